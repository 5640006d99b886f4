/*
 * Prepares the environment before starting Qt, which reads the platform name at construction; a
 * process-wide flag holds a refusal until it is taken.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>

void FuzzInit(int* argc, char*** argv) {
  // The final 0 keeps a platform the caller has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The resources are copied beside the fuzz binaries by the build.
  if (!getenv("TW_PROGRAM_FOLDER") && *argc > 0) {
    const QByteArray folder =
        QFileInfo(QString::fromLocal8Bit((*argv)[0])).absolutePath().toLocal8Bit() + '/';
    setenv("TW_PROGRAM_FOLDER", folder.constData(), 1);
  }
  static QGuiApplication app(*argc, *argv);
}

namespace {
bool GRefused = false;
}

void FuzzRefused() {
  GRefused = true;
}

bool FuzzTakeRefused() {
  const bool r = GRefused;
  GRefused = false;
  return r;
}
