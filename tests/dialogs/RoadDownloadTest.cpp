// Installing the address database from a local HTTP server: only a real archive with Road.db
// installs; a missing file, an empty body, a traversal entry or no server say why and change
// nothing.
#include "dialogs/RoadDownload.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "dialogs/RoadAddress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Zips Entries (archive name -> file) into Zip with Python's zipfile.
void MakeZip(const QString& Zip, const QStringList& NamesAndFiles) {
  // Python sees Zip as argv[1] and the rest as alternating archive names and files, which the two
  // slices pair up again. A name at the end without its file is dropped by zip().
  QStringList args{QStringLiteral("-c"),
                   QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                                  "a=sys.argv[2:]\nfor n,f in zip(a[::2],a[1::2]): z.write(f,n)\nz.close()"),
                   Zip};
  args << NamesAndFiles;
  QProcess::execute(QStringLiteral("/usr/bin/python3"), args);
}

} // namespace

TEST(RoadDownload, OnlyARealArchiveInstallsTheDatabase) {
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "python3 missing";
  // A proxy set in the environment could draw the requests away from the server on 127.0.0.1.
  for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
    qunsetenv(v);
  QTemporaryDir root, data;
  const QString db = root.filePath(QStringLiteral("built.db"));
  RunTool(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("../../scripts/make-road-db")), db,
                                               TestDataPath(QStringLiteral("road"))});
  ASSERT_TRUE(QFile::exists(db));
  // The installer is given the part before down1 and asks for down1/Road.zip below it. No folder
  // is made for "missing", so that request finds nothing.
  for (const char* folder : {"good/down1", "empty/down1", "evil/down1", "junk/down1"})
    QDir().mkpath(root.filePath(QString::fromLatin1(folder)));
  MakeZip(root.filePath(QStringLiteral("good/down1/Road.zip")), {QStringLiteral("Road.db"), db});
  // Opening for writing is enough to create the file with no bytes in it; the temporary QFile
  // closes it at once.
  QFile(root.filePath(QStringLiteral("empty/down1/Road.zip"))).open(QIODevice::WriteOnly);
  // The database itself is good here and only its entry name is wrong, so a refusal can come from
  // nothing but the path.
  MakeZip(root.filePath(QStringLiteral("evil/down1/Road.zip")), {QStringLiteral("../Road.db"), db});
  {
    QFile junk(root.filePath(QStringLiteral("junk/down1/Road.zip")));
    junk.open(QIODevice::WriteOnly);
    // The first four bytes are the signature of a zip entry, so a check of the file's start alone
    // would let this through.
    junk.write("PK\x03\x04 not an archive");
  }
  // If an assertion below ends the test early, the QProcess destructor still kills the server.
  QProcess server;
  server.start(QStringLiteral("python3"), {TestDataPath(QStringLiteral("download_server.py")), root.path(),
                                           root.filePath(QStringLiteral("requests.log"))});
  ASSERT_TRUE(server.waitForStarted(30000) && server.waitForReadyRead(60000));
  // The server prints its port as its first line. Text that is no number becomes 0 and stops the
  // test at the next line.
  const int port = server.readLine().trimmed().toInt();
  ASSERT_GT(port, 0);
  const QString base = QStringLiteral("127.0.0.1:%1/").arg(port);
  const QString target = data.filePath(QStringLiteral("Road.db"));

  TTempProgramFolder folder;
  EXPECT_FALSE(InstallRoadDatabase(QString(), data.path()).Installed) << "no server: nothing is fetched";
  for (const char* bad : {"missing", "empty", "evil", "junk"}) {
    SCOPED_TRACE(bad);
    const TRoadInstallResult r = InstallRoadDatabase(base + QString::fromLatin1(bad), data.path());
    EXPECT_FALSE(r.Installed);
    EXPECT_FALSE(r.Message.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
  }
  // The entry ../Road.db would land here if it were unpacked relative to the data folder.
  EXPECT_FALSE(QFile::exists(QFileInfo(data.path()).dir().filePath(QStringLiteral("Road.db"))))
      << "nothing is written beside the data folder";
  // Stays 0 unless the progress callback runs, so a value above 0 afterwards shows that the
  // download reported its bytes.
  qint64 seen = 0;
  const TRoadInstallResult ok = InstallRoadDatabase(base + QStringLiteral("good"), data.path(),
                                                    [&seen](qint64 Now, qint64) { seen = Now; });
  EXPECT_TRUE(ok.Installed) << ok.Message.toStdString();
  EXPECT_GT(seen, 0);
  ASSERT_TRUE(QFile::exists(target));
  // A search that finds rows proves that the installed file is a working database, not merely
  // present.
  EXPECT_FALSE(TRoadDatabase(target).Search(QStringLiteral("청운동"), true).empty());
  // A later failure keeps the installed database.
  EXPECT_FALSE(InstallRoadDatabase(base + QStringLiteral("evil"), data.path()).Installed);
  EXPECT_FALSE(TRoadDatabase(target).Search(QStringLiteral("청운동"), true).empty());
  // Neither the successful install nor the failed ones may leave the working folder behind.
  EXPECT_FALSE(QDir(data.filePath(QStringLiteral(".download"))).exists());
  server.kill();
  server.waitForFinished(5000);
}

// Without a server the person is told, in their language, what to fetch and the folder it goes
// into; nothing about the program's build scripts or settings keys.
TEST(RoadDownload, WithoutAServerTheMessageSaysWhereTheDataGoes) {
  // The folder has to be empty: with a Road.mdb in it, the same call without a server would try to
  // convert that file and give another message.
  QTemporaryDir data;
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    const QString m = InstallRoadDatabase(QString(), data.path()).Message;
    SCOPED_TRACE(m.toStdString());
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(data.path())));
    EXPECT_TRUE(m.contains("Road.db"));
    for (const char* inner : {"scripts/", "make-road-db", "User.ini", "RoadServer", "[Environ]"})
      EXPECT_FALSE(m.contains(QLatin1String(inner))) << inner;
    // One comparison covers both languages: the Korean message (tag 0) must contain 설치 and the
    // English one (tag 1) must not.
    EXPECT_EQ(tag == 1, !m.contains(QString::fromUtf8("설치")));
  }
}
