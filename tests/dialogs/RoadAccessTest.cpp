// Access databases into the address lookup's SQLite, through the worker program: real Jet 3 and
// Jet 4 files that Debian's packages ship as examples convert table for table and row for row;
// damaged, locked and special files, a worker that dies and a Cancel in the progress window end in
// a message that says why, and the database in place stays.
#include "dialogs/RoadAccess.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "dialogs/RoadDownload.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Jet 4 (Access 2000), from mrtg-contrib; Jet 3 (Access 97), gzipped, from fp-units-db.
const char* const Jet4Sample = "/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb";
const char* const Jet3Sample = "/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz";

// The sample as a plain file in Dir; empty when its package is not installed.
QString AccessSample(const char* Sample, const QTemporaryDir& Dir) {
  const QString from = QString::fromLatin1(Sample);
  if (!QFile::exists(from)) return {};
  const QString to = Dir.filePath(QFileInfo(from).fileName().remove(QStringLiteral(".gz")));
  if (!from.endsWith(QLatin1String(".gz"))) return QFile::copy(from, to) ? to : QString();
  QProcess gz;
  gz.setStandardOutputFile(to);
  gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), from});
  return gz.waitForFinished(60000) && gz.exitCode() == 0 ? to : QString();
}

// Every row of a converted table, each value with SQLite's own type name.
QStringList Dump(const QString& Db, const QString& Sql) {
  const QString name = QUuid::createUuid().toString();
  QStringList out;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(Db);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i).toString();
      out << row.join(QLatin1Char('|'));
    }
  }
  QSqlDatabase::removeDatabase(name);
  return out;
}

QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Bytes);
}

// Makes the worker programs started in its lifetime fail as a real fault would (see the worker).
class TWorkerFault {
public:
  explicit TWorkerFault(const char* How) { qputenv("TW_ACCESS_WORKER_FAULT", How); }
  ~TWorkerFault() { qunsetenv("TW_ACCESS_WORKER_FAULT"); }
  TWorkerFault(const TWorkerFault&) = delete;
  TWorkerFault& operator=(const TWorkerFault&) = delete;
};

// Worker processes still alive that were given a file in Folder.
int WorkersIn(const QString& Folder) {
  int n = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray cmd = f.readAll();
    if (cmd.contains("tagweller-access") && cmd.contains(QFile::encodeName(Folder))) ++n;
  }
  return n;
}

// A data folder with a database in place and a Road.mdb beside it, which the next install converts.
struct TPlacedMdb {
  QTemporaryDir Samples, Data;
  QString Target = Data.filePath(QStringLiteral("Road.db"));
  bool Made = false;
  TPlacedMdb() {
    const QString jet4 = AccessSample(Jet4Sample, Samples);
    if (jet4.isEmpty()) return;
    WriteAll(Target, "the database in place");
    Made = QFile::copy(jet4, Data.filePath(QStringLiteral("Road.mdb")));
  }
  QStringList Files() const {
    QStringList left =
        QDir(Data.path()).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot);
    left.sort();
    return left;
  }
};

} // namespace

TEST(RoadAccess, EveryUserTableArrivesWithItsRowsAndTypes) {
  QTemporaryDir dir;
  const QString jet4 = AccessSample(Jet4Sample, dir), jet3 = AccessSample(Jet3Sample, dir);
  if (jet4.isEmpty() || jet3.isEmpty())
    GTEST_SKIP() << "the sample Access databases of mrtg-contrib and fp-units-db are not installed";
  struct TCase {
    QString Source;
    QString Table;
    QString Select;
    QStringList Rows;
  };
  const std::vector<TCase> cases{
      {jet4,
       QStringLiteral("Monitor_Authenticate"),
       QStringLiteral("select ID, typeof(ID), LineNumber, LinePassword, LineSpeed, EMail_Address, Graph_Day, "
                      "Graph_EMail, LastVisit, Comment from Monitor_Authenticate"),
       {QStringLiteral("1|integer|1234567890|12345678|33600|nobody@sunnyline.co.za|1|0|2000-06-17 20:36:24|"
                       "Example Circuit Added For Monitor Example To Potential New Clients")}},
      // Rows keep the order they are stored in, which is not the order of their keys.
      {jet3,
       QStringLiteral("FPdev"),
       QStringLiteral("select id, typeof(id), UserName from FPdev"),
       {QStringLiteral("1|integer|Michael Van Canneyt"), QStringLiteral("2|integer|Florian Klaempfl"),
        QStringLiteral("3|integer|Carl-Eric Codere"), QStringLiteral("4|integer|Daniel Mantione"),
        QStringLiteral("5|integer|Pierre Muller"), QStringLiteral("7|integer|Peter Vreman"),
        QStringLiteral("8|integer|Gerry Dubois"), QStringLiteral("6|integer|Jonas Maebe")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table.toStdString());
    const QString out = dir.filePath(c.Table + QStringLiteral(".db"));
    const QByteArray before = ReadAll(c.Source);
    qint64 done = -1, all = -1;
    const TAccessConversion r =
        ConvertAccessDatabase(c.Source, out, [&](qint64 Done, qint64 All) { done = Done, all = All; });
    ASSERT_TRUE(r.Converted) << r.Message.toStdString();
    EXPECT_TRUE(r.Message.isEmpty());
    // Only the user's tables: Access's own MSys tables stay behind.
    EXPECT_EQ(Dump(out, QStringLiteral("select name from sqlite_master where type = 'table'")),
              QStringList{c.Table});
    EXPECT_EQ(Dump(out, c.Select), c.Rows);
    EXPECT_EQ(done, c.Rows.size());
    EXPECT_EQ(all, c.Rows.size());
    EXPECT_EQ(ReadAll(c.Source), before) << "the source is only read";
  }
}

TEST(RoadAccess, WhatCannotBeReadSaysWhyAndLeavesNothing) {
  QTemporaryDir dir;
  const QString jet4 = AccessSample(Jet4Sample, dir);
  if (jet4.isEmpty()) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  const QByteArray good = ReadAll(jet4);
  QByteArray noCatalog = good;
  // The table of tables lives on page 2.
  noCatalog.replace(2 * 4096, 4096, QByteArray(4096, '\xff'));
  QByteArray locked(4096, '\0');
  locked.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Why;
  };
  const std::vector<TCase> cases{
      {"empty", QByteArray(), "not an Access database"},
      {"text", QByteArray(8192, 'x'), "not an Access database"},
      {"header only", good.left(4096), "damaged"},
      {"cut short", good.left(3 * 4096), "damaged"},
      {"no catalogue", noCatalog, "damaged"},
      {"encrypted accdb", locked, "password"},
  };
  TLanguage english(1);
  const QString out = dir.filePath(QStringLiteral("out.db"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString in = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".mdb"));
    WriteAll(in, c.Bytes);
    const TAccessConversion r = ConvertAccessDatabase(in, out);
    EXPECT_FALSE(r.Converted);
    EXPECT_TRUE(r.Message.contains(QLatin1String(c.Why))) << r.Message.toStdString();
    EXPECT_TRUE(r.Message.contains(QFileInfo(in).fileName())) << r.Message.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  // A named pipe with no writer is refused at once instead of waited on.
  const QString fifo = dir.filePath(QStringLiteral("pipe.mdb"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const TAccessConversion r = ConvertAccessDatabase(fifo, out);
  EXPECT_FALSE(r.Converted);
  EXPECT_TRUE(r.Message.contains(QLatin1String("pipe"))) << r.Message.toStdString();
}

// A Road.mdb put into the data folder is converted on first need; one that is not an address
// database says so in both languages and the database already in place stays as it was.
TEST(RoadAccess, APlacedRoadMdbIsConvertedOrRefusedWithItsReason) {
  QTemporaryDir samples, data;
  const QString jet4 = AccessSample(Jet4Sample, samples);
  if (jet4.isEmpty()) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  const QString target = data.filePath(QStringLiteral("Road.db"));
  WriteAll(target, "the database in place");
  ASSERT_TRUE(QFile::copy(jet4, data.filePath(QStringLiteral("ROAD.MDB"))));
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    const TRoadInstallResult r = InstallRoadDatabase(QString(), data.path());
    SCOPED_TRACE(r.Message.toStdString());
    EXPECT_FALSE(r.Installed);
    EXPECT_TRUE(r.Message.contains(QString::fromUtf8("도로")));
    EXPECT_TRUE(r.Message.contains(QLatin1String("ROAD.MDB")));
    EXPECT_EQ(ReadAll(target), "the database in place");
  }
  QStringList left = QDir(data.path()).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{QStringLiteral("ROAD.MDB"), QStringLiteral("Road.db")}));
}

// The download may bring the database in Access's format: the archive's Road.mdb is taken and
// converted, not refused as an archive without a database.
TEST(RoadAccess, ADownloadedRoadMdbIsConverted) {
  QTemporaryDir root, data;
  const QString jet4 = AccessSample(Jet4Sample, root);
  if (jet4.isEmpty()) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "python3 missing";
  for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
    qunsetenv(v);
  QDir().mkpath(root.filePath(QStringLiteral("mdb/down1")));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral(
               "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'Road.mdb')\n"
               "z.close()"),
           root.filePath(QStringLiteral("mdb/down1/Road.zip")), jet4});
  QProcess server;
  server.start(QStringLiteral("python3"), {TestDataPath(QStringLiteral("download_server.py")), root.path(),
                                           root.filePath(QStringLiteral("requests.log"))});
  ASSERT_TRUE(server.waitForStarted(30000) && server.waitForReadyRead(60000));
  const int port = server.readLine().trimmed().toInt();
  ASSERT_GT(port, 0);
  TLanguage english(1);
  const TRoadInstallResult r = InstallRoadDatabase(QStringLiteral("127.0.0.1:%1/mdb").arg(port), data.path());
  EXPECT_FALSE(r.Installed);
  EXPECT_EQ(r.Message, QStringLiteral("The downloaded file is not an address database."));
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot),
            QStringList());
  server.kill();
  server.waitForFinished(5000);
}

// A conversion that runs a while shows its progress, and a Cancel there stops the worker: the
// database in place stays as it was, and nothing of the half-made one is left.
TEST(RoadAccess, CancelInTheProgressWindowStopsTheWorkerAndKeepsTheOldDatabase) {
  TPlacedMdb placed;
  if (!placed.Made) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  TWorkerFault hold("hold");
  TLanguage english(1);
  bool clicked = false, partial = false;
  int workers = 0;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // No window is open, so the progress window is one of its own.
    QProgressDialog* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("dlgAccessProgress")) progress = qobject_cast<QProgressDialog*>(w);
    if (!progress || !progress->isVisible()) return;
    watch.stop();
    // The worker is at work on the new file while the old one is still in use.
    partial = QFile::exists(placed.Target + QStringLiteral(".new"));
    workers = WorkersIn(placed.Data.path());
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    clicked = true;
  });
  watch.start();
  const TRoadInstallResult r = InstallRoadDatabase(QString(), placed.Data.path());
  watch.stop();
  ASSERT_TRUE(clicked) << "the progress window never showed: " << r.Message.toStdString();
  EXPECT_TRUE(partial);
  EXPECT_EQ(workers, 1);
  EXPECT_FALSE(r.Installed);
  EXPECT_TRUE(r.Message.contains(QLatin1String("cancelled"))) << r.Message.toStdString();
  EXPECT_EQ(ReadAll(placed.Target), "the database in place");
  EXPECT_EQ(placed.Files(), (QStringList{QStringLiteral("Road.db"), QStringLiteral("Road.mdb")}));
  EXPECT_EQ(WorkersIn(placed.Data.path()), 0);
}

// A worker that dies halfway (as the Access reader may on a damaged file) ends in a message; this
// program goes on, and the old database stays.
TEST(RoadAccess, AWorkerThatDiesEndsInAMessage) {
  TPlacedMdb placed;
  if (!placed.Made) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  TWorkerFault crash("abort");
  TLanguage english(1);
  const TRoadInstallResult r = InstallRoadDatabase(QString(), placed.Data.path());
  EXPECT_FALSE(r.Installed);
  EXPECT_TRUE(r.Message.contains(QLatin1String("stopped before it finished"))) << r.Message.toStdString();
  EXPECT_TRUE(r.Message.contains(QLatin1String("Road.mdb"))) << r.Message.toStdString();
  EXPECT_EQ(ReadAll(placed.Target), "the database in place");
  EXPECT_EQ(placed.Files(), (QStringList{QStringLiteral("Road.db"), QStringLiteral("Road.mdb")}));
}

// A damaged database can drive the Access reader to gigabytes or round a loop for ever: the worker
// holds itself to its own share of memory and processor time, and the stop is told as damage, in the
// person's language, while the old database stays.
TEST(RoadAccess, AWorkerBeyondItsMemoryOrTimeIsStoppedAsDamage) {
  TPlacedMdb placed;
  if (!placed.Made) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  for (const char* how : {"hog", "spin"}) {
    SCOPED_TRACE(how);
    TWorkerFault fault(how);
    for (int language : {1, 0}) {
      TLanguage lang(language);
      const TRoadInstallResult r = InstallRoadDatabase(QString(), placed.Data.path());
      EXPECT_FALSE(r.Installed);
      EXPECT_TRUE(r.Message.contains(language ? QStringLiteral("damaged") : QStringLiteral("손상")))
          << r.Message.toStdString();
      EXPECT_TRUE(r.Message.contains(QLatin1String("Road.mdb"))) << r.Message.toStdString();
      EXPECT_EQ(ReadAll(placed.Target), "the database in place");
      // Another pass would only repeat the same stop.
      if (std::strcmp(how, "spin") == 0) break;
    }
  }
  // The largest worker of this test program, every one of them waited for.
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  std::printf("the largest worker took %ld MB at its peak\n", children.ru_maxrss / 1024);
  EXPECT_LT(children.ru_maxrss / 1024, 2048);
  EXPECT_EQ(WorkersIn(placed.Data.path()), 0);
}

// A damaged database whose table holds two columns of one name is called damaged in the person's
// language, not by SQLite's English words for the statement it made impossible.
TEST(RoadAccess, ATableOfTwoColumnsOfOneNameIsDamage) {
  QTemporaryDir dir;
  const QString jet4 = AccessSample(Jet4Sample, dir);
  if (jet4.isEmpty()) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  QByteArray twice = ReadAll(jet4);
  const auto utf16 = [](const char16_t* Text) {
    return QByteArray(reinterpret_cast<const char*>(Text),
                      qsizetype(std::char_traits<char16_t>::length(Text) * 2));
  };
  twice.replace(utf16(u"LastVisit"), utf16(u"Graph_Day"));
  const QString in = dir.filePath(QStringLiteral("twice.mdb")), out = dir.filePath(QStringLiteral("out.db"));
  WriteAll(in, twice);
  for (int language : {1, 0}) {
    TLanguage lang(language);
    const TAccessConversion r = ConvertAccessDatabase(in, out);
    EXPECT_FALSE(r.Converted);
    EXPECT_TRUE(r.Message.contains(language ? QStringLiteral("damaged") : QStringLiteral("손상")))
        << r.Message.toStdString();
    EXPECT_FALSE(r.Message.contains(QLatin1String("duplicate"))) << r.Message.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

namespace {

// Runs the worker on Source from a shell that tells, once the worker has ended, how many bytes the
// worker wrote (the kernel adds a finished child's counts to its parent's); -1 when unknown.
qint64 WorkerWrites(const QString& Source, const QString& Target, QString& LastLine) {
  QProcess sh;
  sh.start(QStringLiteral("/bin/sh"),
           {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" \"$2\"; grep '^wchar' /proc/$$/io"),
            AccessWorkerPath(), Source, Target});
  if (!sh.waitForFinished(300000)) return -1;
  const QStringList lines = QString::fromUtf8(sh.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
  if (lines.size() < 2 || !lines.last().startsWith(QLatin1String("wchar:"))) return -1;
  LastLine = lines[lines.size() - 2].trimmed();
  return lines.last().section(QLatin1Char(':'), 1).trimmed().toLongLong();
}

} // namespace

// A sparse file of 2 GB costs what its data does: one that is no database by its first page is
// refused before anything is copied, and one that starts as a database is copied with its holes.
TEST(RoadAccess, ASparseGiantIsNotCopiedWhole) {
  QTemporaryDir dir;
  const QString jet4 = AccessSample(Jet4Sample, dir);
  if (jet4.isEmpty()) GTEST_SKIP() << "the sample Access database of mrtg-contrib is not installed";
  const qint64 size = MaxAccessBytes;
  const QString zeros = dir.filePath(QStringLiteral("zeros.mdb")),
                headed = dir.filePath(QStringLiteral("headed.mdb"));
  {
    QFile f(zeros);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
    QFile g(headed);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(ReadAll(jet4).left(4096));
    ASSERT_TRUE(g.resize(size));
  }
  const QString out = dir.filePath(QStringLiteral("out.db"));
  const struct {
    QString Source;
    const char* Ends;
  } cases[] = {{zeros, "error not-access"}, {headed, "error damaged"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source.toStdString());
    QString last;
    const qint64 written = WorkerWrites(c.Source, out, last);
    std::printf("a sparse %lld-byte Road.mdb: the worker wrote %lld bytes\n", size, written);
    ASSERT_GE(written, 0);
    EXPECT_LT(written, 64LL << 20);
    EXPECT_EQ(last, QLatin1String(c.Ends));
    EXPECT_FALSE(QFile::exists(out));
  }
  TLanguage english(1);
  const TAccessConversion r = ConvertAccessDatabase(zeros, out);
  EXPECT_TRUE(r.Message.contains(QLatin1String("not an Access database"))) << r.Message.toStdString();
}
