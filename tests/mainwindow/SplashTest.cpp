// The start before the main window: the hand-over of the command-line document, the tidying of
// update leftovers, and the update check against a real HTTP server that answers well, badly or
// not at all. The start must go on every time; the question comes only for a newer version.
#include "mainwindow/Splash.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "base/PqIni.h"
#include "platform/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Bytes);
}

class UpdateCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!HaveProgram("python3")) return;
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      qunsetenv(v);
    Root = new QTemporaryDir;
    Server = new QProcess;
    Server->start(QStringLiteral("python3"), {TestDataPath(QStringLiteral("download_server.py")),
                                              Root->path(), Root->filePath(QStringLiteral("requests.log"))});
    if (Server->waitForStarted(30000) && Server->waitForReadyRead(60000))
      Port = Server->readLine().trimmed().toInt();
  }
  static void TearDownTestSuite() {
    if (Server) {
      Server->kill();
      Server->waitForFinished(5000);
    }
    delete Server;
    delete Root;
    Server = nullptr;
    Root = nullptr;
    Port = 0;
  }
  void SetUp() override {
    if (Port <= 0) GTEST_SKIP() << "no local HTTP server (python3)";
    TSplashForm::SplashTime = 0;
    // The question's caption is judged in Korean; a test before may have left English on.
    Application.SetLanguage(0);
    QFile::remove(Root->filePath(QStringLiteral("requests.log")));
  }
  // What the server offers as its version file.
  void Offer(const QByteArray& Body) {
    WriteFile(Root->filePath(QStringLiteral("HTTP/TW/Update.inf")), Body);
  }
  void UseServer(const QString& Path = QString()) {
    WriteIniValue(QStringLiteral("Label"), QStringLiteral("Update"), QStringLiteral("Server"),
                  QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(Path));
  }
  int Requests() const {
    QFile log(Root->filePath(QStringLiteral("requests.log")));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
  }

  static inline QTemporaryDir* Root = nullptr;
  static inline QProcess* Server = nullptr;
  static inline int Port = 0;
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
};

} // namespace

TEST(Splash, VersionsCompareAsTheirDigits) {
  int v = 0;
  EXPECT_TRUE(VersionNumber(" 19.01.02 ", v));
  EXPECT_EQ(v, 190102);
  EXPECT_TRUE(VersionNumber("19.1.2", v));
  EXPECT_EQ(v, 1912);
  EXPECT_FALSE(VersionNumber("Null", v));
  EXPECT_FALSE(VersionNumber("", v));
}

TEST(Splash, PicturePixelsAreWeightedByTheirAlpha) {
  QImage picture(3, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(200, 100, 51, 0));
  picture.setPixel(1, 0, qRgba(255, 128, 1, 128));
  picture.setPixel(2, 0, qRgba(10, 20, 30, 255));
  const QImage out = SplashPixels(picture);
  ASSERT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(out.pixel(0, 0), 0u);
  // 255 x 128/255 = 128, 128 x 0.50196 = 64.25 -> 64, 1 x 0.50196 -> 1
  const QRgb half = reinterpret_cast<const QRgb*>(out.constScanLine(0))[1];
  EXPECT_EQ(qRed(half), 128);
  EXPECT_EQ(qGreen(half), 64);
  EXPECT_EQ(qBlue(half), 1);
  EXPECT_EQ(qAlpha(half), 128);
  EXPECT_EQ(reinterpret_cast<const QRgb*>(out.constScanLine(0))[2], qRgba(10, 20, 30, 255));
}

TEST_F(UpdateCheck, OnlyANewerVersionIsOffered) {
  UseServer();
  struct TCase {
    QByteArray Served;
    int Questions;
  };
  const TCase cases[] = {
      {"[About]\r\nVersion=19.01.10\r\n", 1},                        // newer than the shipped 18.12.01
      {"[About]\r\nVersion=18.12.01\r\n", 0},                        // equal
      {"[About]\r\nVersion=17.01.01\r\n", 0},                        // older
      {"[About]\r\nHangeul=1\r\n", 0},                               // no version at all
      {"[About]\r\nVersion=next\r\n", 0},                            // not a number
      {QByteArray("\x89PNG\r\n\x1a\n\0\0[About]Version=99", 23), 0}, // not a settings file
  };
  for (const TCase& c : cases) {
    Offer(c.Served);
    Boxes.Calls.clear();
    Boxes.Answers = {IDNO};
    auto splash = TSplashForm::Execute({});
    EXPECT_FALSE(splash->Terminate) << c.Served.constData();
    EXPECT_EQ(int(Boxes.Calls.size()), c.Questions) << c.Served.constData();
    if (c.Questions) {
      EXPECT_EQ(Boxes.Calls[0].Caption, "TAGWELLer 업데이트");
      EXPECT_EQ(Boxes.Calls[0].Flags & 0xF, unsigned(MB_YESNO));
    }
  }
}

TEST_F(UpdateCheck, ABrokenOrSilentServerNeverHoldsTheStart) {
  // Long enough that the stalling and the short answers cut it.
  Offer("[About]\r\nVersion=99.01.01\r\n;" + QByteArray(400, 'x') + "\r\n");
  for (const char* path : {"/missing", "/x/hang", "/x/stall", "/x/endless", "/x/short"}) {
    UseServer(QString::fromLatin1(path));
    QFile::remove(Folder.Path("temp/Update.inf"));
    Boxes.Calls.clear();
    QElapsedTimer took;
    took.start();
    auto splash = TSplashForm::Execute({});
    // The download gives up after five seconds; a start still waiting far beyond that never gave
    // up, however slow the machine.
    EXPECT_LT(took.elapsed(), 60000) << path;
    EXPECT_TRUE(Boxes.Calls.empty()) << path;
    EXPECT_FALSE(splash->Terminate);
    // Nothing half-written is left for the next start to read.
    EXPECT_FALSE(QFile::exists(Folder.Path("temp/Update.inf"))) << path;
  }
}

TEST_F(UpdateCheck, WithoutAServerNothingIsAskedOrFetched) {
  Offer("[About]\r\nVersion=99.01.01\r\n");
  auto splash = TSplashForm::Execute({});
  EXPECT_EQ(Requests(), 0);
  EXPECT_TRUE(Boxes.Calls.empty());
}

TEST_F(UpdateCheck, ADocumentOnTheCommandLineIsHandedOverAndNeverAsked) {
  UseServer();
  Offer("[About]\r\nVersion=99.01.01\r\n");
  auto splash = TSplashForm::Execute({Folder.Path("a b&c.tgw")});
  EXPECT_EQ(Requests(), 1); // the download still runs
  EXPECT_TRUE(Boxes.Calls.empty());
  EXPECT_EQ(ReadIniValue("Label", "MainMessage", "FileSaveCaption"), Folder.Path("a b&c.tgw"));
  // A path still waiting is kept: no new argument, no download.
  splash = TSplashForm::Execute({Folder.Path("other.tgw")});
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(ReadIniValue("Label", "MainMessage", "FileSaveCaption"), Folder.Path("a b&c.tgw"));
}

TEST_F(UpdateCheck, InstalledVersionComesFromTheWaitingFragmentOrIsAskedWithoutSettings) {
  UseServer();
  Offer("[About]\r\nVersion=19.01.10\r\n");
  // A fragment waiting with the newer version counts as installed.
  WriteFile(Folder.Path("Label.in0"), "[About]\r\nVersion=19.01.10\r\n");
  auto splash = TSplashForm::Execute({});
  EXPECT_TRUE(Boxes.Calls.empty());
  QFile::remove(Folder.Path("Label.in0"));
  // Settings without a version get the first release's and compare with it.
  WriteFile(Folder.Path("Label.ini"),
            QStringLiteral("[Update]\r\nServer=http://127.0.0.1:%1\r\n").arg(Port).toUtf8());
  Boxes.Answers = {IDNO};
  splash = TSplashForm::Execute({});
  EXPECT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(ReadIniValue("Label", "About", "Version"), "19.01.02");
}

TEST_F(UpdateCheck, YesStartsTheUpdaterOrSaysWhereTheNewVersionIs) {
  UseServer();
  Offer("[About]\r\nVersion=99.01.01\r\n");
  Boxes.Answers = {IDYES, IDOK};
  auto splash = TSplashForm::Execute({});
  ASSERT_EQ(Boxes.Calls.size(), 2u);
  EXPECT_TRUE(Boxes.Calls[1].Text.contains(QStringLiteral("http://127.0.0.1:%1/HTTP/TW/").arg(Port)));
  EXPECT_FALSE(splash->Terminate);
  EXPECT_NE(ReadIniValue("Label", "Update", "Work"), "True");

  const QString marker = Folder.Path("updater-ran");
  WriteFile(Folder.Path("LabelUpdater"), ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
  QFile(Folder.Path("LabelUpdater")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteIniValue("Label", "Update", "Updater", "LabelUpdater");
  Boxes.Calls.clear();
  Boxes.Answers = {IDYES};
  splash = TSplashForm::Execute({});
  EXPECT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_TRUE(splash->Terminate);
  EXPECT_EQ(ReadIniValue("Label", "Update", "Work"), "True");
  // The updater runs on its own, after the program has gone on.
  WaitUntil([&] { return QFile::exists(marker); });
  EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(UpdateCheck, LeftoversOfTheInstalledVersionAreRemovedAndNothingElse) {
  WriteFile(Folder.Path("181201.zip"), "old archive");
  WriteFile(Folder.Path("190101.zip"), "someone's file");
  WriteFile(Folder.Path("temp/Update.ini"), "[x]");
  auto splash = TSplashForm::Execute({});
  EXPECT_FALSE(QFile::exists(Folder.Path("181201.zip")));
  EXPECT_TRUE(QFile::exists(Folder.Path("190101.zip")));
  EXPECT_FALSE(QFile::exists(Folder.Path("temp/Update.ini")));
}
