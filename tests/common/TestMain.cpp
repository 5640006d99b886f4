// Every test program runs with a QApplication on the offscreen platform, and with message boxes
// answered by a script, so that no test can wait on a window.
#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace {

// Tests write settings only into their own temporary program folder. One that writes into the
// build's program folder changes what later runs and the program itself start with, so the
// settings there are compared after every test and the test that changed them is named.
class TProgramFolderWatch : public ::testing::EmptyTestEventListener {
public:
  explicit TProgramFolderWatch(const QString& Folder) : FFolder(Folder), FFiles(Snapshot()) {}
  bool Changed() const { return FChanged; }

private:
  QString FFolder;
  std::map<QString, QByteArray> FFiles;
  bool FChanged = false;

  std::map<QString, QByteArray> Snapshot() const {
    std::map<QString, QByteArray> files;
    const QDir dir(FFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
      QFile f(dir.filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
    }
    return files;
  }

  void OnTestEnd(const ::testing::TestInfo& Test) override {
    auto now = Snapshot();
    if (now == FFiles) return;
    std::fprintf(stderr, "%s.%s changed the settings in the program folder %s\n", Test.test_suite_name(),
                 Test.name(), qPrintable(FFolder));
    FChanged = true;
    FFiles = std::move(now);
  }
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  SetMessageBoxHook([](const TMessageBoxCall& c) {
    unsigned buttons = c.Flags & 0xF;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
  });
  SetModalHook([](QDialog&) { return int(mrCancel); });
  ::testing::InitGoogleTest(&argc, argv);
  auto* watch = new TProgramFolderWatch(Application.ProgramFolder());
  ::testing::UnitTest::GetInstance()->listeners().Append(watch); // owned by the listener list
  const int result = RUN_ALL_TESTS();
  return watch->Changed() ? 1 : result;
}
