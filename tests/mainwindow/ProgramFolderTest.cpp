// The program data folder: the user's own, filled from the shipped files, which keep arriving
// without overwriting what the person changed there.
#include "mainwindow/ProgramFolder.h"
#include "FifoGuard.h"
#include "TestSupport.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "mainwindow/MainForm.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace {
void Write(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Bytes);
}
QByteArray Read(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ProgramFolder, ShippedFilesFillTheUsersFolderWithoutOverwriting) {
  QTemporaryDir shipped, user;
  Write(shipped.filePath("Label.ini"), "[About]\nVersion=2");
  Write(shipped.filePath("ico/About.png"), "png");
  Write(shipped.filePath("tagweller"), "program");
  QFile(shipped.filePath("tagweller")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  // The data folder does not exist yet on a first start.
  const QString data = user.filePath("share/tagweller");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(Read(data + "/Label.ini"), "[About]\nVersion=2");
  EXPECT_EQ(Read(data + "/ico/About.png"), "png");
  EXPECT_FALSE(QFile::exists(data + "/tagweller"));
  // Copied files can be changed by the user even when the install is read-only.
  EXPECT_TRUE(QFileInfo(data + "/Label.ini").permissions() & QFile::WriteOwner);
}

// A fresh user, then an update that changes the messages and the shipped settings, after the
// person changed a setting: the setting stays, the new message and the new setting arrive, and a
// file the person never touched follows the update whole.
TEST(ProgramFolder, AnUpdateReachesTheUserWithoutTakingWhatTheyChanged) {
  QTemporaryDir shipped, user;
  const QString data = user.filePath("tagweller");
  Write(shipped.filePath("Msg.ini"), "[Msg]\nHello=Hi\r\n");
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\n");
  SyncShippedFiles(shipped.path(), data);
  ASSERT_TRUE(WritePrivateProfileString("Environ", "AutoSave", "True", data + "/User.ini"));

  Write(shipped.filePath("Msg.ini"), "[Msg]\nHello=Hello\nBye=Goodbye\r\n");
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\nUndoRedo=True\r\n[Font]\r\nBold=0\r\n");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(GetPrivateProfileString("Msg", "Bye", "", data + "/Msg.ini"), "Goodbye");
  EXPECT_EQ(GetPrivateProfileString("Msg", "Hello", "", data + "/Msg.ini"), "Hello");
  EXPECT_EQ(GetPrivateProfileString("Environ", "AutoSave", "", data + "/User.ini"), "True");
  EXPECT_EQ(GetPrivateProfileString("Environ", "UndoRedo", "", data + "/User.ini"), "True");
  EXPECT_EQ(GetPrivateProfileString("Font", "Bold", "", data + "/User.ini"), "0");

  // A later start with nothing new changes nothing.
  const QByteArray settings = Read(data + "/User.ini");
  SyncShippedFiles(shipped.path(), data);
  EXPECT_EQ(Read(data + "/User.ini"), settings);
}

TEST(ProgramFolder, SettingsLiveInTheUsersFolderEvenWhereTheInstallCanBeWritten) {
  QTemporaryDir shipped, user;
  Write(shipped.filePath("User.ini"), "[Environ]\r\nAutoSave=False\r\n");
  EXPECT_EQ(ChooseProgramFolder(shipped.path(), user.filePath("data")), user.filePath("data") + "/");
  EXPECT_TRUE(QFile::exists(user.filePath("data/User.ini")));
  // A build tree records what it ships: what else lies beside the program is no shipped file.
  Write(shipped.filePath(".shipped"), "0 User.ini\n");
  Write(shipped.filePath("CopyObj.acp"), "left by a run");
  ChooseProgramFolder(shipped.path(), user.filePath("data"));
  EXPECT_FALSE(QFile::exists(user.filePath("data/CopyObj.acp")));
}

namespace {

// A start that hangs would hold the whole test run: past a generous while, the test program ends
// with the step named instead.
class TStallGuard {
public:
  explicit TStallGuard(const char* Step) : FStep(Step) {
    FThread = std::thread([this] {
      std::unique_lock<std::mutex> lock(FLock);
      if (!FDoneCv.wait_for(lock, std::chrono::minutes(2), [this] { return FDone; })) {
        std::fprintf(stderr, "%s never ended\n", FStep);
        std::abort();
      }
    });
  }
  ~TStallGuard() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FDone = true;
    }
    FDoneCv.notify_one();
    FThread.join();
  }

private:
  const char* FStep;
  std::mutex FLock;
  std::condition_variable FDoneCv;
  bool FDone = false;
  std::thread FThread;
};

enum class TOddFile { Pipe, DevZero, SparseGiant, Folder, Socket };

// Puts the odd file at Path; a pipe comes with its guard, which Pipe keeps alive.
bool MakeOdd(TOddFile Kind, const QString& Path, std::optional<TFifoGuard>& Pipe) {
  switch (Kind) {
  case TOddFile::Pipe:
    Pipe.emplace(Path);
    return Pipe->Made();
  case TOddFile::DevZero:
    return QFile::link(QStringLiteral("/dev/zero"), Path);
  case TOddFile::SparseGiant: {
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.resize(4LL * 1024 * 1024 * 1024);
  }
  case TOddFile::Folder:
    return QDir().mkpath(Path);
  case TOddFile::Socket:
    return MakeSocketFile(Path);
  }
  return false;
}

QString KindOf(const QString& Path) {
  const QFileInfo info(Path);
  if (info.isSymLink()) return QStringLiteral("link");
  if (info.isDir()) return QStringLiteral("folder");
  if (info.isFile()) return QStringLiteral("file of %1").arg(info.size());
  return QStringLiteral("special");
}

} // namespace

// A person's settings file in the data folder that is a pipe, a link to /dev/zero, a sparse file of
// 4 GB, a folder or a socket: the start, as the program makes it (no TW_PROGRAM_FOLDER, the data
// folder under XDG_DATA_HOME), fills the folder from the shipped files, leaves the odd file as it
// is, and the window comes up naming it.
TEST(ProgramFolder, AnOddSettingsFileInTheDataFolderNeverHoldsTheStart) {
  const QByteArray wasFolder = qgetenv("TW_PROGRAM_FOLDER"), wasData = qgetenv("XDG_DATA_HOME");
  const QString wasProgram = Application.ProgramFolder();
  // What the install ships.
  TTempProgramFolder shipped;
  const struct {
    TOddFile User, Label;
  } cases[] = {{TOddFile::Pipe, TOddFile::DevZero},
               {TOddFile::SparseGiant, TOddFile::Folder},
               {TOddFile::Socket, TOddFile::Pipe},
               {TOddFile::Folder, TOddFile::Socket}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "User.ini " << int(c.User) << ", Label.ini " << int(c.Label));
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("tagweller"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString user = data + QStringLiteral("/User.ini"), label = data + QStringLiteral("/Label.ini");
    std::optional<TFifoGuard> userPipe, labelPipe;
    ASSERT_TRUE(MakeOdd(c.User, user, userPipe));
    ASSERT_TRUE(MakeOdd(c.Label, label, labelPipe));
    const QString userKind = KindOf(user), labelKind = KindOf(label);
    qunsetenv("TW_PROGRAM_FOLDER");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    {
      TStallGuard guard("the start's sync of the shipped files");
      UseUsersProgramFolder(shipped.Folder());
    }
    EXPECT_EQ(Application.ProgramFolder(), data + u'/');
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/Msg.ini"))) << "the rest is shipped all the same";
    {
      TStallGuard guard("the start of the window");
      TScriptedBoxes boxes;
      TModalHook previous = SetModalHook([](QDialog&) { return int(mrCancel); });
      {
        TMainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QStringList warnings;
        for (const TMessageBoxCall& call : boxes.Calls)
          if ((call.Flags & 0xF0) == unsigned(MB_ICONWARNING)) warnings << call.Text;
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(user)) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(label)) << warnings[0].toStdString();
        form.drReport()->Store->SetModified(false);
        EXPECT_TRUE(form.close());
      }
      SetModalHook(previous);
    }
    EXPECT_EQ(KindOf(user), userKind);
    EXPECT_EQ(KindOf(label), labelKind);
    Application.SetProgramFolder(wasProgram);
  }
  if (!wasFolder.isEmpty()) qputenv("TW_PROGRAM_FOLDER", wasFolder);
  if (wasData.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", wasData);
}

// A data folder on a read-only disk: the start said nothing, and each later copy and print failed
// without its reason. The window says so once as it comes up, with the system's reason, in the
// person's language. A read-only mount needs the right to mount; without it the case is skipped.
TEST(ProgramFolder, AReadOnlyDataFolderIsSaidAtTheStart) {
  const QByteArray wasFolder = qgetenv("TW_PROGRAM_FOLDER"), wasData = qgetenv("XDG_DATA_HOME");
  const QString wasProgram = Application.ProgramFolder();
  TTempProgramFolder shipped;
  QTemporaryDir home;
  const QString data = home.filePath(QStringLiteral("tagweller"));
  qunsetenv("TW_PROGRAM_FOLDER");
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  UseUsersProgramFolder(shipped.Folder());
  EXPECT_EQ(ProgramFolderWriteProblem(data), QString());
  const auto run = [](const char* Program, const QStringList& Arguments) {
    QProcess p;
    p.start(QString::fromLatin1(Program), Arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  const bool mounted = run("mount", {QStringLiteral("--bind"), data, data});
  if (mounted && run("mount", {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), data, data}) &&
      !ProgramFolderWriteProblem(data).isEmpty()) {
    {
      TScriptedBoxes boxes;
      TModalHook previous = SetModalHook([](QDialog&) { return int(mrCancel); });
      {
        TMainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QStringList warnings;
        for (const TMessageBoxCall& call : boxes.Calls)
          if ((call.Flags & 0xF0) == unsigned(MB_ICONWARNING)) warnings << call.Text;
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(data)) << warnings[0].toStdString();
        // The User.ini read at the start decides the language of the window.
        const bool english = Application.IsEnglish();
        EXPECT_TRUE(warnings[0].contains(english ? QStringLiteral("Read-only file system")
                                                 : QStringLiteral("읽기 전용 파일 시스템")))
            << warnings[0].toStdString();
        EXPECT_TRUE(
            warnings[0].contains(english ? QStringLiteral("not kept") : QStringLiteral("저장되지 않으며")))
            << warnings[0].toStdString();
        form.drReport()->Store->SetModified(false);
        EXPECT_TRUE(form.close());
      }
      SetModalHook(previous);
    }
  }
  if (mounted) run("umount", {QStringLiteral("-l"), data});
  Application.SetProgramFolder(wasProgram);
  if (!wasFolder.isEmpty()) qputenv("TW_PROGRAM_FOLDER", wasFolder);
  if (wasData.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", wasData);
  if (!mounted) GTEST_SKIP() << "no right to mount a read-only folder here";
}
