#include "base/FileFolders.h"
#include "base/PqIni.h"
#include "platform/Application.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString& Section() {
  static const QString s = QStringLiteral("Environ");
  return s;
}

const QString& Key() {
  static const QString k = QStringLiteral("FileDialogDir");
  return k;
}

} // namespace

QString LastFileFolder() {
  const QString kept = ReadIniValue(QStringLiteral("User"), Section(), Key());
  if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void StartInFileFolder(QFileDialog& Dialog, const QString& Preferred) {
  Dialog.setDirectory(!Preferred.isEmpty() && QFileInfo(Preferred).isDir() ? Preferred : LastFileFolder());
}

int ShowFileDialog(QFileDialog& Dialog) {
  const int result = ShowModal(Dialog);
  if (result == mrOk && !Dialog.selectedFiles().isEmpty()) {
    const QString folder = QFileInfo(Dialog.selectedFiles().constFirst()).absolutePath();
    // The settings keep a value of 254 characters at most: a longer folder is not kept at all
    // rather than kept cut to a folder the person never chose.
    if (folder.size() <= 254)
      WriteIniValue(QStringLiteral("User"), Section(), Key(), QDir::toNativeSeparators(folder));
  }
  return result;
}
