// Downloads against a real HTTP server on 127.0.0.1 (Python's http.server with a few misbehaving
// answers), checking the bytes that land on disk, the events and the messages.
#include "base/Download.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Comparing hashes keeps a failed check readable: 64 hex digits are printed instead of up to a
// megabyte of bytes.
QByteArray Sha256(const QByteArray& b) {
  return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// A file that is missing or cannot be opened reads as empty, so the tests that care about absence
// ask QFile::exists instead.
QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& Name, const QByteArray& Data) {
  QFile f(Name);
  // A fatal assertion leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Data);
}

// Bytes that differ from block to block, so a block written twice or skipped changes the hash.
QByteArray Pattern(int Size) {
  QByteArray b(Size, Qt::Uninitialized);
  // The size goes into the seed, so a shorter file is not simply the start of a longer one.
  uint32_t x = 0x12345678u + static_cast<uint32_t>(Size);
  for (int i = 0; i < Size; ++i) {
    x = x * 1664525u + 1013904223u;
    // Takes the top byte because the low byte of such a generator repeats every 256 steps, nearly
    // the block size of 255. The unsigned arithmetic wraps at 32 bits by definition.
    b[i] = static_cast<char>(x >> 24);
  }
  return b;
}

QStringList PartFiles(const QString& Folder) {
  return QDir(Folder).entryList({QStringLiteral("*.part")}, QDir::Files);
}

// Records the events of a component; runs of progress events show as one "Progress" entry.
struct TEventLog {
  QStringList Events;
  std::vector<std::pair<int, int>> Progress; // CurrentBytes, TotalBytes of every progress event
  std::function<void(TDownLoadItem*, int)> OnProgress;

  // The handlers keep a pointer to this log, so it must stay in place while the component can
  // still fire. A test may replace a single handler afterwards.
  void Attach(TWinHTTPDownload& D) {
    D.OnDownloadBegin = [this](TObject*) { Events << QStringLiteral("Begin"); };
    D.OnDownloadEnd = [this](TObject*) { Events << QStringLiteral("End"); };
    D.OnDownloadStop = [this](TObject*) { Events << QStringLiteral("Stop"); };
    D.OnItemGetHeader = [this](TObject*, TDownLoadItem* I) {
      Events << QStringLiteral("Header ") + I->FileName;
    };
    D.OnItemDownloadBegin = [this](TObject*, TDownLoadItem* I) {
      Events << QStringLiteral("ItemBegin ") + I->FileName;
    };
    D.OnItemDownloadEnd = [this](TObject*, TDownLoadItem* I) {
      Events << QStringLiteral("ItemEnd ") + I->FileName;
    };
    // The sizes are stored before the hook runs, so a hook that stops the download still leaves
    // its own event in the list.
    D.OnItemDownloadProgress = [this](TObject*, TDownLoadItem* I, int32_t Cur, int32_t Total) {
      if (Events.isEmpty() || Events.last() != QStringLiteral("Progress"))
        Events << QStringLiteral("Progress");
      Progress.emplace_back(Cur, Total);
      if (OnProgress) OnProgress(I, Cur);
    };
  }
};

// One server and its folder serve the whole suite through the static members, while each test gets
// a fresh component, log and output folder. Port doubles as the sign of success: 0 makes SetUp
// skip the test with SkipReason.
class DownloadTest : public ::testing::Test {
protected:
  static inline QTemporaryDir* Root = nullptr;
  static inline QProcess* Server = nullptr;
  static inline int Port = 0;
  static inline QString SkipReason;

  static void SetUpTestSuite() {
    if (!HaveProgram("python3")) {
      SkipReason = QStringLiteral("python3 is not installed: no local HTTP server to download from");
      return;
    }
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      qunsetenv(v);
    Root = new QTemporaryDir;
    // The sizes cover an empty file, less than one block of 255, exactly two blocks (510), three
    // blocks and 235 bytes (1000), and 4112 blocks and 16 bytes (1 << 20).
    for (int size : {0, 100, 510, 1000, 1 << 20}) {
      QFile f(Root->filePath(QString::number(size) + QStringLiteral(".bin")));
      if (f.open(QIODevice::WriteOnly)) f.write(Pattern(size));
    }
    Server = new QProcess;
    Server->start(QStringLiteral("python3"), {TestDataPath(QStringLiteral("download_server.py")),
                                              Root->path(), Root->filePath(QStringLiteral("requests.log"))});
    // The first line of output is expected to be the port. Anything that is not a number turns
    // into 0 and so into a skip, as does a server that does not start in time.
    if (Server->waitForStarted(30000) && Server->waitForReadyRead(60000))
      Port = Server->readLine().trimmed().toInt();
    if (Port <= 0)
      SkipReason = QStringLiteral("the local HTTP server did not start: ") + Server->readAllStandardError();
  }

  static void TearDownTestSuite() {
    // Server is null when python3 was not found. The process ends before Root is deleted, since
    // that deletion removes the folder it serves from.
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
    if (Port <= 0) GTEST_SKIP() << SkipReason.toStdString();
    // The log file is shared by the suite, so it is removed for Requests() to show this test's
    // requests alone.
    QFile::remove(Root->filePath(QStringLiteral("requests.log")));
    Log.Attach(D);
  }

  QString Url(const QString& Path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(Path);
  }
  QString Dir() const { return Out.path() + u'/'; }
  TDownLoadItem* AddItem(const QString& Path, const QString& Folder = QString()) {
    TDownLoadItem* item = D.DownLoadItems().Add();
    item->SetURL(Url(Path));
    item->SetLocalDir(Folder.isEmpty() ? Dir() : Folder);
    return item;
  }
  // Gives one path per request, such as /1048576.bin. Without a log file the list is empty, as
  // ReadAll then returns no bytes.
  QStringList Requests() const {
    return QString::fromUtf8(ReadAll(Root->filePath(QStringLiteral("requests.log"))))
        .split(u'\n', Qt::SkipEmptyParts);
  }

  TWinHTTPDownload D;
  TEventLog Log;
  QTemporaryDir Out;
};

} // namespace

TEST(DownloadItem, UrlAndFolderAreNormalised) {
  struct Case {
    const char* In;
    const char* Url;
    const char* FileName;
  };
  for (const Case& c :
       {Case{"www.example.com/HTTP/TW/Update.inf", "http://www.example.com/HTTP/TW/Update.inf", "Update.inf"},
        Case{"ftp://files.example.com/pub/a.txt", "ftp://files.example.com/pub/a.txt", "a.txt"},
        Case{"http://example.com:280/HTTP/down1/", "http://example.com:280/HTTP/down1/", ""}}) {
    TDownLoadItem item;
    item.SetURL(QString::fromUtf8(c.In));
    EXPECT_EQ(item.GetURL(), QString::fromUtf8(c.Url)) << c.In;
    EXPECT_EQ(item.FileName, QString::fromUtf8(c.FileName)) << c.In;
  }
  struct DirCase {
    const char* In;
    const char* Out;
  };
  for (const DirCase& c :
       {DirCase{"C:\\Data", "C:\\Data\\"}, DirCase{"C:\\Data\\", "C:\\Data\\"},
        DirCase{"/opt/tw/Data", "/opt/tw/Data/"}, DirCase{"/opt/tw/temp/", "/opt/tw/temp/"}}) {
    TDownLoadItem item;
    item.SetLocalDir(QString::fromUtf8(c.In));
    EXPECT_EQ(item.GetLocalDir(), QString::fromUtf8(c.Out)) << c.In;
  }

  TDownLoadItems items;
  TDownLoadItem* a = items.Add();
  a->SetURL(QStringLiteral("host/a.zip"));
  a->SetLocalDir(QStringLiteral("/tmp/x"));
  a->FileSize = 42;
  a->ContentType = QStringLiteral("text/plain");
  TDownLoadItem* b = items.Add();
  // Assign takes over the URL, the folder and FileSize, but neither ContentType nor the place in
  // the list.
  b->Assign(a);
  EXPECT_EQ(b->GetURL(), a->GetURL());
  EXPECT_EQ(b->FullFileName(), QStringLiteral("/tmp/x/a.zip"));
  EXPECT_EQ(b->FileSize, 42);
  EXPECT_EQ(b->ContentType, QString());
  EXPECT_EQ(b->Index(), 1);
  EXPECT_THROW(b->Assign(&items), EConvertError);
  EXPECT_THROW(items.GetItem(2), EListError);

  TWinHTTPDownload d;
  EXPECT_EQ(d.Version(), QStringLiteral("v1.0"));
  EXPECT_EQ(d.Agent, QStringLiteral("TWinHTTPDownload"));
  EXPECT_TRUE(d.ErrorMsg().isEmpty());
}

// No server is needed, hence no fixture. An empty list is reported through ErrorMsg, and the Begin
// and End events still come as a pair.
TEST(DownloadItem, EmptyListReportsAndEnds) {
  TWinHTTPDownload d;
  TEventLog log;
  log.Attach(d);
  d.DownLoad();
  EXPECT_EQ(log.Events, QStringList({"Begin", "End"}));
  EXPECT_EQ(d.ErrorMsg(), QStringLiteral("아이템을 찾을 수 없습니다"));
}

TEST_F(DownloadTest, FilesArriveWholeInBlocksOf255) {
  // The folder is two levels deep and missing; a stale part file of an earlier crash is replaced.
  const QString folder = Dir() + QStringLiteral("temp/sub");
  for (const char* name : {"100.bin", "510.bin", "1000.bin", "1048576.bin"})
    AddItem(QString::fromLatin1(name), folder);
  // Has the same file name as the first item, so it needs another folder to keep the two results
  // apart.
  TDownLoadItem* redirected = AddItem(QStringLiteral("x/redirect/100.bin"), Dir());
  TDownLoadItem* agent = AddItem(QStringLiteral("x/agent/agent.txt"), Dir());
  D.Stop(); // a stop while idle is forgotten when the run starts
  D.DownLoad();

  EXPECT_EQ(D.ErrorMsg(), QString());
  QStringList expected{"Begin"};
  for (const char* name : {"100.bin", "510.bin", "1000.bin", "1048576.bin", "100.bin", "agent.txt"})
    expected << QStringLiteral("Header %1").arg(name) << QStringLiteral("ItemBegin %1").arg(name)
             << QStringLiteral("Progress") << QStringLiteral("ItemEnd %1").arg(name);
  expected << "End";
  EXPECT_EQ(Log.Events, expected);

  for (int size : {100, 510, 1000, 1 << 20}) {
    const QByteArray got = ReadAll(folder + QStringLiteral("/%1.bin").arg(size));
    EXPECT_EQ(Sha256(got), Sha256(Pattern(size))) << size;
  }
  EXPECT_EQ(Sha256(ReadAll(redirected->FullFileName())), Sha256(Pattern(100)));
  EXPECT_EQ(ReadAll(agent->FullFileName()), QByteArray("TWinHTTPDownload"));
  EXPECT_EQ(D.DownLoadItems()[3]->FileSize, 1 << 20);
  EXPECT_EQ(D.DownLoadItems()[3]->ContentType, QStringLiteral("application/octet-stream"));
  EXPECT_TRUE(PartFiles(folder).isEmpty());
  EXPECT_TRUE(PartFiles(Dir()).isEmpty());

  // Full blocks, then the remainder (a read of nothing when the size is a multiple of 255).
  using P = std::vector<std::pair<int, int>>;
  // The first three files give 1, 3 and 4 events, the megabyte 4112 full blocks and a remainder,
  // and the last two items one each.
  ASSERT_EQ(Log.Progress.size(), 8u + (1u << 20) / 255 + 1 + 2);
  const P small(Log.Progress.begin(), Log.Progress.begin() + 1 + 3 + 4);
  // 510 is reported twice for the second file: after two full blocks a third read returns nothing
  // and still raises the event.
  EXPECT_EQ(small, (P{{100, 100},
                      {255, 510},
                      {510, 510},
                      {510, 510},
                      {255, 1000},
                      {510, 1000},
                      {765, 1000},
                      {1000, 1000}}));
  const P big(Log.Progress.begin() + 8, Log.Progress.begin() + 8 + (1 << 20) / 255 + 1);
  EXPECT_EQ(big.front(), std::make_pair(255, 1 << 20));
  EXPECT_EQ(big.back(), std::make_pair(1 << 20, 1 << 20));
  // The last entry is left out because it grows by 16 bytes only, from 1048560 to 1048576.
  for (size_t i = 0; i + 1 < big.size(); ++i)
    ASSERT_EQ(big[i].first, 255 * int(i + 1));
}

TEST_F(DownloadTest, FailureLeavesTheEarlierFileAsItWas) {
  D.StallTimeout = 1;
  // A port nobody listens on.
  int deadPort = 0;
  {
    // The zeroed address asks for port 0, which makes the system pick a free port; getsockname
    // reads it back. The socket never listens and is closed again.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    deadPort = ntohs(a.sin_port);
    ::close(fd);
  }

  struct Case {
    QString Url;
    QString Message; // %1 is the URL
    bool BodyStarted;
  };
  const QString cannotOpen = QStringLiteral("다음을 열 수 없습니다 [%1]");
  // An answer without a length gets the same message as an empty file.
  const QString zero = QStringLiteral("(%1) 파일 크기가 0입니다.");
  const QString incomplete = QStringLiteral("(%1) 파일을 끝까지 받지 못했습니다.");
  const std::vector<Case> cases{
      {Url(QStringLiteral("missing.bin")), cannotOpen + QStringLiteral(" (HTTP 404)"), false},
      {Url(QStringLiteral("0.bin")), zero, false},
      {Url(QStringLiteral("x/nolength/1000.bin")), zero, false},
      {Url(QStringLiteral("x/short/1000.bin")), incomplete, true},
      {Url(QStringLiteral("x/stall/1000.bin")), incomplete, true},
      {Url(QStringLiteral("x/hang/1000.bin")), cannotOpen, false},
      {QStringLiteral("http://127.0.0.1:%1/1000.bin").arg(deadPort), cannotOpen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url.toStdString());
    QTemporaryDir out;
    D.DownLoadItems().Clear();
    TDownLoadItem* item = D.DownLoadItems().Add();
    item->SetURL(c.Url);
    item->SetLocalDir(out.path());
    WriteAll(item->FullFileName(), "the good file of yesterday");
    // The log spans all cases; without this the ItemBegin of one 1000.bin would count for the
    // next.
    Log.Events.clear();

    D.DownLoad();
    EXPECT_EQ(D.ErrorMsg(), c.Message.arg(c.Url));
    EXPECT_EQ(ReadAll(item->FullFileName()), QByteArray("the good file of yesterday"));
    EXPECT_TRUE(PartFiles(out.path()).isEmpty());
    EXPECT_EQ(Log.Events.contains(QStringLiteral("ItemBegin ") + item->FileName), c.BodyStarted);
    EXPECT_EQ(Log.Events.last(), QStringLiteral("End"));
  }
}

TEST_F(DownloadTest, StopEndsTheRunAndKeepsTheEarlierFile) {
  TDownLoadItem* first = AddItem(QStringLiteral("1048576.bin"));
  AddItem(QStringLiteral("100.bin"));
  AddItem(QStringLiteral("1000.bin"));
  WriteAll(first->FullFileName(), "old");
  Log.OnProgress = [this](TDownLoadItem*, int Cur) {
    // Stops at 510 bytes, the second block, which leaves exactly two progress events.
    if (Cur == 2 * 255) D.Stop();
  };
  D.DownLoad();

  // The stopped item still gets its ItemEnd before Stop and End; the two items behind it raise no
  // events and, as Requests() shows, are not asked for. A stop is no error, so ErrorMsg stays
  // empty.
  EXPECT_EQ(Log.Events, QStringList({"Begin", "Header 1048576.bin", "ItemBegin 1048576.bin", "Progress",
                                     "ItemEnd 1048576.bin", "Stop", "End"}));
  EXPECT_EQ(Log.Progress.size(), 2u);
  EXPECT_EQ(D.ErrorMsg(), QString());
  EXPECT_EQ(ReadAll(first->FullFileName()), QByteArray("old"));
  EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), QStringList({"1048576.bin"}));
  EXPECT_EQ(Requests(), QStringList({"/1048576.bin"}));

  // The next run starts afresh.
  Log.OnProgress = nullptr;
  // The hook had to go first, or it would stop this run at 510 bytes again.
  D.DownLoad();
  EXPECT_EQ(Sha256(ReadAll(first->FullFileName())), Sha256(Pattern(1 << 20)));
  EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), QStringList({"100.bin", "1000.bin", "1048576.bin"}));
}

TEST_F(DownloadTest, ErrorMsgHoldsTheLastFailureOfTheLatestRunOnly) {
  AddItem(QStringLiteral("missing.bin"));
  TDownLoadItem* good = AddItem(QStringLiteral("100.bin"));
  // A failed item does not end the run, and the success after it does not wipe its message. The
  // message goes when the next run has no failure of its own.
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(),
            QStringLiteral("다음을 열 수 없습니다 [%1] (HTTP 404)").arg(Url(QStringLiteral("missing.bin"))));
  EXPECT_EQ(ReadAll(good->FullFileName()), Pattern(100));
  EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("missing.bin")));

  D.DownLoadItems().Delete(0);
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(), QString());
}

TEST_F(DownloadTest, HeaderHandlerCanRefuseTheItem) {
  TDownLoadItem* item = AddItem(QStringLiteral("1000.bin"));
  // Replaces the log's handler, so no Header entry appears. Setting FileSize to 0 makes the
  // component treat the item as empty, before ItemBegin and before a file is made.
  D.OnItemGetHeader = [](TObject*, TDownLoadItem* I) {
    EXPECT_EQ(I->FileSize, 1000);
    I->FileSize = 0;
  };
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(), QStringLiteral("(%1) 파일 크기가 0입니다.").arg(item->GetURL()));
  EXPECT_EQ(Log.Events, QStringList({"Begin", "ItemEnd 1000.bin", "End"}));
  EXPECT_FALSE(QFile::exists(item->FullFileName()));
}

TEST_F(DownloadTest, LocalFileThatCannotBeCreatedRaisesAfterTheItemEnds) {
  // A folder below a plain file can never be made, whoever runs the test.
  WriteAll(Dir() + QStringLiteral("plain"), "x");
  AddItem(QStringLiteral("100.bin"), Dir() + QStringLiteral("plain/sub"));
  AddItem(QStringLiteral("1000.bin"));
  // Unlike a server failure, a local one leaves DownLoad as an exception: the failing item still
  // gets ItemEnd, but there is no End event and the second item is not started.
  EXPECT_THROW(D.DownLoad(), EFCreateError);
  EXPECT_EQ(Log.Events, QStringList({"Begin", "Header 100.bin", "ItemBegin 100.bin", "ItemEnd 100.bin"}));
  EXPECT_TRUE(D.ErrorMsg().startsWith(QStringLiteral("Cannot create file")));
  EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("1000.bin")));
}

TEST_F(DownloadTest, ItemWithoutFileNameFailsBeforeConnecting) {
  // The URL ends in a slash, so FileName is empty and the ItemEnd entry below ends in a blank.
  TDownLoadItem* item = AddItem(QStringLiteral("x/"));
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(), QStringLiteral("(%1) 파일 이름이 없습니다.").arg(item->GetURL()));
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_EQ(Log.Events, QStringList({"Begin", "ItemEnd ", "End"}));
}

TEST_F(DownloadTest, NameFromTheUrlNeverLeavesItsFolder) {
  // The folder the item names is two levels below a folder the server would like to write to.
  const QString folder = Dir() + QStringLiteral("a/b");
  // The names cover backslashes, the two dot entries and a leading dot; each must be refused
  // before a request goes out.
  for (const char* path : {"ok/..\\..\\escaped.bin", "ok/..", "ok/.", "ok/.profile", "ok/a\\b.bin"}) {
    SCOPED_TRACE(path);
    D.DownLoadItems().Clear();
    TDownLoadItem* item = AddItem(QString::fromLatin1(path), folder);
    D.DownLoad();
    EXPECT_EQ(D.ErrorMsg(), QStringLiteral("(%1) 파일 이름이 올바르지 않습니다.").arg(item->GetURL()));
    EXPECT_TRUE(Requests().isEmpty());
  }
  EXPECT_TRUE(QDir(Out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("escaped.bin")));
  // A backslash is an ordinary character in a Linux file name, so the name could also have landed
  // here unsplit.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/..\\..\\escaped.bin")));
}

TEST_F(DownloadTest, ServerSurprisesEndInTheRealReason) {
  // A length beyond what the item can hold is not a missing one.
  TDownLoadItem* huge = AddItem(QStringLiteral("x/huge/100.bin"));
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(), QStringLiteral("(%1) 파일이 너무 커서 받을 수 없습니다.").arg(huge->GetURL()));
  EXPECT_FALSE(QFile::exists(huge->FullFileName()));

  // A compressed body the server sends unasked is saved as the file it stands for.
  D.DownLoadItems().Clear();
  TDownLoadItem* packed = AddItem(QStringLiteral("x/gzip/1048576.bin"));
  D.DownLoad();
  EXPECT_EQ(D.ErrorMsg(), QString());
  EXPECT_EQ(Sha256(ReadAll(packed->FullFileName())), Sha256(Pattern(1 << 20)));
  // FileSize and the last progress event count the unpacked bytes, not those sent over the wire.
  EXPECT_EQ(packed->FileSize, 1 << 20);
  ASSERT_FALSE(Log.Progress.empty());
  EXPECT_EQ(Log.Progress.back(), std::make_pair(1 << 20, 1 << 20));
}

TEST_F(DownloadTest, FullDiskSaysSoInTheUsersLanguage) {
  // The part file leads to /dev/full, where every write fails for want of space.
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "/dev/full is missing";
  TDownLoadItem* item = AddItem(QStringLiteral("1000.bin"));
  WriteAll(item->FullFileName(), "the good file of yesterday");
  // The component writes to the target name plus .part, so a link planted there sends its writes
  // to the device, and the finished file must stay untouched.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), item->FullFileName() + QStringLiteral(".part")));
  EXPECT_THROW(D.DownLoad(), EWriteError);
  EXPECT_TRUE(D.ErrorMsg().endsWith(QStringLiteral("장치에 남은 공간이 없습니다")))
      << D.ErrorMsg().toStdString();
  EXPECT_EQ(ReadAll(item->FullFileName()), QByteArray("the good file of yesterday"));
}
