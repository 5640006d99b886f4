#include "DocumentFileFixtures.h"
#include "LanguageScope.h"
#include "base/LostPictures.h"

#include <zlib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

int32_t Int32At(const QByteArray& B, int Offset) {
  int32_t v;
  memcpy(&v, B.constData() + Offset, 4);
  return v;
}

QString PageNames(const TPqPages& Pages) {
  QStringList names;
  for (int i = 0; i < Pages.Count(); ++i)
    names << QStringLiteral("%1:%2").arg(Pages.GetPage(i)->GetName()).arg(Pages.GetPage(i)->Count());
  return names.join(u',');
}

QString ToolPath() {
  return TestDataPath(QStringLiteral("../tools/tgw_doc.py"));
}

} // namespace

TEST(DocumentFile, SavedContentFollowsTheFileLayout) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray plain = Expand(d.Save());
  // 3 pages + 6 objects + 25.
  EXPECT_EQ(Int32At(plain, 0), 34);
  EXPECT_EQ(Int32At(plain, 4), 181201);
  EXPECT_EQ(Int32At(plain, 8), 96);
  // Surface block: ShowVisible, Options, ViewScale, SaveDataInfo, PageIndex, ZipCol ...
  EXPECT_EQ(plain.mid(12, SurfaceBlockSize).toHex(' '),
            Hex("00 07 64000000 00 00000000 04000000 00 00000000 00 01 00000000 07 00 00 02000000 03000000")
                .toHex(' '));
  EXPECT_EQ(Int32At(plain, 49), 0x00F0F0F0); // page colour
  EXPECT_EQ(Int32At(plain, 57), 20);         // margins
  EXPECT_EQ(Int32At(plain, 70 + 4), 181201); // the grid carries the writer's version
  EXPECT_EQ(Int32At(plain, 79), 181201);     // the template page record starts with its version
  // No sheet stored would end in a single 0 byte; this one carries its workbook after index 0.
  EXPECT_TRUE(plain.endsWith(QByteArray("\x01\x00\x00\x00\x00", 5) + TestWorkbook()));
}

TEST(DocumentFile, RoundTripsByteForByte) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray first = d.Save();

  TTestReport report2, template2;
  template2.GetPages()->Add(QString());
  d.Main.Serve(report2, template2);
  d.Main.Job.Source().HonorTitles().Clear();
  d.Data.actNewExecute();
  TMemoryStream in(first);
  LoadDocumentFromStream(report2, in);

  EXPECT_EQ(PageNames(*report2.GetPages()), QStringLiteral("Page1:1,Page2:2,Page3:3"));
  EXPECT_EQ(template2.GetPages()->GetPage(0)->Count(), 1);
  EXPECT_EQ(report2.GetPages()->GetPage(1)->Tag, 7);
  EXPECT_EQ(report2.HonorTitle, QStringLiteral("귀하"));
  EXPECT_EQ(report2.Company, QStringLiteral("TAGWELL"));
  EXPECT_EQ(report2.SelCol, (std::vector<int16_t>{1, 2, -3}));
  EXPECT_EQ(report2.SelRow, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.Main.Job.Source().HonorTitles().GetText(), QStringLiteral("님\r\n선생님\r\n귀하\r\n"));
  EXPECT_EQ(d.Data.SaveWorkbook(), TestWorkbook());
  EXPECT_EQ(d.Data.FSelColList().GetCommaText(), QStringLiteral("1,2,-3"));
  EXPECT_EQ(report2.Gridding->GetSpaceSize(), 181201);
  // The template shares the stock of the first page.
  EXPECT_EQ(template2.GetPages()->GetPage(0)->GetLabelSize(), report2.GetPages()->GetPage(0)->GetLabelSize());
  EXPECT_FLOAT_EQ(report2.GetPages()->GetPage(0)->GetLabelSize()->GetWidth(), 2.5984f);

  TMemoryStream again;
  SaveDocumentToStream(report2, again);
  EXPECT_EQ(Expand(again.Bytes()).toHex(), Expand(first).toHex());
  EXPECT_EQ(again.Bytes(), first);
}

// The container is written while the records are, yet it holds exactly what deflating the whole
// plain copy in one go gives: Python's zlib over the plain bytes makes the same file.
TEST(DocumentFile, SavedContainerIsTheWholePlainCopyDeflated) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  TDocumentSetup d;
  d.FillDocument();
  // Enough pages that the records pass the writer's buffer and deflate's window many times.
  for (int p = 0; p < 80; ++p) {
    TPqPage* page = d.AddPage(QStringLiteral("More%1").arg(p));
    for (int i = 0; i < 12; ++i)
      d.AddBox(page, 13 * i, 7 * p, QStringLiteral("박스%1-%2").arg(p).arg(i));
  }
  const QByteArray saved = d.Save();
  const QByteArray plain = Expand(saved);
  ASSERT_GT(plain.size(), 64 * 1024);

  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"), QStringLiteral("import sys, zlib, struct; d = sys.stdin.buffer.read(); "
                                                     "sys.stdout.buffer.write(struct.pack('<i', len(d)) + "
                                                     "zlib.compress(d, -1))")});
  python.write(plain);
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(60000));
  const QByteArray expected = python.readAllStandardOutput();
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected) << "the container differs from zlib's";

  // And the file on disk is those bytes.
  const QString path = d.Folder.Path(QStringLiteral("streamed.tgw"));
  SaveDocumentToFile(d.Report, path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == saved);
}

TEST(DocumentFile, FailedLoadLeavesTheOpenDocumentAsItWas) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray good = d.Save();
  const QByteArray plain = Expand(good);
  const QString infoBefore = d.Main.lstLabelInfo().GetText();
  d.Main.SetStatusText(0, QStringLiteral("status"));

  // A document cut anywhere before its last value, a container that does not expand, and a
  // workbook the data window refuses.
  std::vector<QByteArray> damaged;
  for (int cut : {0, 3, 11, 40, 75, 100, 300, int(plain.size()) - 30})
    damaged.push_back(Compressed(plain.left(cut)));
  damaged.push_back(good.left(good.size() / 2));
  damaged.push_back(Compressed(plain.left(plain.indexOf("PK\x03\x04")) + "BAD workbook"));

  for (const QByteArray& bytes : damaged) {
    TMemoryStream in(bytes);
    EXPECT_THROW(LoadDocumentFromStream(d.Report, in), Exception);
    EXPECT_EQ(PageNames(*d.Report.GetPages()), QStringLiteral("Page1:1,Page2:2,Page3:3"));
    EXPECT_EQ(d.Template.GetPages()->GetPage(0)->Count(), 1);
    EXPECT_EQ(d.Main.lstLabelInfo().GetText(), infoBefore);
    EXPECT_EQ(d.Main.GetStatusText(0), QStringLiteral("status"));
    EXPECT_EQ(d.Report.Gridding->GetSpaceSize(), 181201);
    EXPECT_EQ(d.Data.SaveWorkbook(), TestWorkbook());
  }
  // Nothing of the failed attempts shows in the next save.
  EXPECT_EQ(d.Save(), good);
}

TEST(DocumentFile, LoadErrorNamesTheFileAndTheOldFileStays) {
  TDocumentSetup d;
  d.FillDocument();
  const QString path = d.Folder.Path(QStringLiteral("broken.tgw"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Compressed(QByteArray(20, '\x07')));
  f.close();
  try {
    LoadDocumentFromFile(d.Report, path);
    FAIL() << "a damaged document was read";
  } catch (const EDocumentLoadError& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
  }
  EXPECT_EQ(d.Report.GetPages()->Count(), 3);
  // A file that is not there is the platform's own file error.
  EXPECT_THROW(LoadDocumentFromFile(d.Report, d.Folder.Path(QStringLiteral("none.tgw"))), EFOpenError);
}

// A stored sheet the data window refuses costs the sheet, not the labels, and the refusal keeps
// the reader's own reason for the person opening it; the next document read starts without it.
TEST(DocumentFile, ARefusedDataSheetKeepsTheReadersReason) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray plain = Expand(d.Save());
  const QString good = d.Folder.Path(QStringLiteral("good.tgw"));
  const QString refused = d.Folder.Path(QStringLiteral("refused.tgw"));
  for (const auto& [path, bytes] :
       {std::pair{good, Compressed(plain)},
        std::pair{refused, Compressed(plain.left(plain.indexOf("PK\x03\x04")) + "BAD workbook")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  for (int round = 0; round < 2; ++round) {
    LoadDocumentFromFile(d.Report, refused);
    EXPECT_EQ(PageNames(*d.Report.GetPages()), QStringLiteral("Page1:1,Page2:2,Page3:3"));
    EXPECT_TRUE(d.Report.DataSheetLost);
    EXPECT_EQ(LastDataSheetLostReason(), QStringLiteral("not a workbook"));
    LoadDocumentFromFile(d.Report, good);
    EXPECT_FALSE(d.Report.DataSheetLost);
    EXPECT_TRUE(LastDataSheetLostReason().isEmpty()) << LastDataSheetLostReason().toStdString();
    EXPECT_EQ(d.Data.SaveWorkbook(), TestWorkbook());
  }
}

TEST(DocumentFile, ExtensionsDecideWhatIsSavedAndOpened) {
  TDocumentSetup d;
  d.FillDocument();
  for (const char* name : {"A.TGW", "b.~tgw", "c.BKG"}) {
    const QString path = d.Folder.Path(QString::fromLatin1(name));
    d.Report.SaveToFile(path);
    ASSERT_TRUE(QFile::exists(path)) << name;
    d.Report.GetPages()->Clear();
    d.Report.LoadFromFile(path);
    EXPECT_EQ(d.Report.GetPages()->Count(), 3) << name;
  }
  const QString txt = d.Folder.Path(QStringLiteral("d.txt"));
  EXPECT_THROW(d.Report.SaveToFile(txt), EDocumentSaveError);
  EXPECT_FALSE(QFile::exists(txt));
  QFile(txt).open(QIODevice::WriteOnly);
  EXPECT_THROW(d.Report.LoadFromFile(txt), EDocumentLoadError);
  EXPECT_EQ(d.Report.GetPages()->Count(), 3);

  // Legacy documents need a module that does not exist here: one message, nothing changes.
  // The refusal reaches the caller, so that it does not take the file as the open document.
  EXPECT_THROW(d.Report.LoadFromFile(d.Folder.Path(QStringLiteral("old.lmd"))), EAbort);
  ASSERT_EQ(d.Main.Asked.size(), 1u);
  EXPECT_TRUE(d.Main.Asked[0].Text.contains(QStringLiteral("old.lmd")));
  EXPECT_FALSE(d.Main.Asked[0].Text.contains(QStringLiteral(".dll")));
  EXPECT_EQ(d.Report.GetPages()->Count(), 3);
}

TEST(DocumentFile, OlderFilesHaveNoVersionAndAByteColumnCount) {
  TDocumentSetup d;
  // A document of the older layout, written value by value.
  TMemoryStream plain;
  TPqWriterStream w(plain);
  w.WriteInteger(26);
  w.WriteInteger(96); // no version: this is the resolution
  TMemoryStream block(QByteArray(SurfaceBlockSize, '\0'));
  w.WriteBuffer(block.Memory(), SurfaceBlockSize);
  w.WriteBuffer(QByteArray(30, '\0').constData(), 30);
  for (int page = 0; page < 2; ++page) {
    if (page == 1) w.WriteInteger(1); // one page in the list
    w.WriteInteger(100100);           // not above 100100: the tag, no version
    w.WriteStringW(QStringLiteral("P"));
    w.WriteStringW(QString());
    w.WriteInteger(0);
    w.WriteStrList(d.Main.lstLabelInfo());
  }
  w.WriteStringW(QString());
  w.WriteStringW(QStringLiteral("TAGWELL"));
  w.WriteFont(TFont());
  w.WriteByte(2);
  w.WriteInteger(5);
  w.WriteInteger(6);
  w.WriteInteger(0);
  w.WriteBoolean(false);
  TMemoryStream in(Compressed(plain.Bytes()));
  d.Report.FileVer = 0;
  LoadDocumentFromStream(d.Report, in);
  EXPECT_EQ(d.Report.Version, 0);
  EXPECT_EQ(d.Report.ScreenDPI, 96);
  EXPECT_EQ(d.Report.SelCol, (std::vector<int16_t>{5, 6}));
  EXPECT_EQ(d.Report.GetPages()->GetPage(0)->Tag, 100100);
  EXPECT_EQ(d.Report.FileVer, 0);
  // A zoom of 0 would be nothing to divide by: the view stays at 100 %.
  EXPECT_EQ(d.Report.GetViewScale(), 100);
}

TEST(DocumentFile, PageVersionRule) {
  TDocumentSetup d;
  TPqPage* page = d.AddPage(QStringLiteral("P"));
  for (int first : {100100, 100101}) {
    TMemoryStream s;
    TPqWriterStream w(s);
    w.WriteInteger(first);
    w.WriteInteger(42);
    w.WriteStringW(QStringLiteral("Named"));
    w.WriteStringW(QString());
    w.WriteInteger(0);
    w.WriteStrList(d.Main.lstLabelInfo());
    s.SetPosition(0);
    TPqReaderStream r(s);
    d.Report.FileVer = 0;
    if (first == 100100) {
      // Taken as the tag; the 42 then starts the name and the record no longer fits.
      EXPECT_THROW(page->ReadData(r), EReadError);
      EXPECT_EQ(page->Tag, 100100);
      EXPECT_EQ(d.Report.FileVer, 0);
    } else {
      page->ReadData(r);
      EXPECT_EQ(page->Tag, 42);
      EXPECT_EQ(d.Report.FileVer, 100101);
      EXPECT_EQ(page->GetName(), QStringLiteral("Named"));
    }
  }
}

TEST(DocumentFile, CountsBeyondTheDataAreRefusedBeforeAnythingIsMade) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray plain = Expand(d.Save());
  const int templateStart = 79;
  struct Case {
    const char* Name;
    int Offset;
  };
  // The template page's object count sits after version, tag and two empty texts.
  const int objectCount = templateStart + 16;
  const int lineCount = objectCount + 4;
  for (Case c : {Case{"objects", objectCount}, Case{"lines", lineCount}}) {
    for (int32_t bad : {-1, 0x7FFFFFFF, 1 << 20}) {
      QByteArray broken = plain;
      memcpy(broken.data() + c.Offset, &bad, 4);
      TMemoryStream in(Compressed(broken));
      EXPECT_THROW(LoadDocumentFromStream(d.Report, in), Exception) << c.Name << " " << bad;
    }
  }
  EXPECT_EQ(d.Report.GetPages()->Count(), 3);
}

TEST(DocumentFile, MergeDataIsStoredWhenLinkedAskedOrBackedUp) {
  TDocumentSetup d;
  d.AddPage(QStringLiteral("Page1"));
  // Nothing linked, empty sheet: a single 0 byte after the rows.
  EXPECT_TRUE(Expand(d.Save()).endsWith(QByteArray("\x00\x00\x00\x00\x00", 5)));
  EXPECT_TRUE(d.Main.Asked.empty());

  d.Data.SetSheet("PK workbook", 2, 2);
  d.Main.Answers = {IDNO};
  EXPECT_TRUE(Expand(d.Save()).endsWith(QByteArray("\x00\x00\x00\x00\x00", 5)));
  ASSERT_EQ(d.Main.Asked.size(), 1u);
  EXPECT_EQ(d.Main.Asked[0].Caption, QStringLiteral("자료 저장"));
  EXPECT_EQ(d.Main.Asked[0].Flags, 0x24u);
  EXPECT_EQ(d.Main.Asked[0].Text, MsgText(QStringLiteral("SaveDB")));
  EXPECT_FALSE(d.Main.Asked[0].Text.isEmpty());

  d.Main.Answers = {IDYES};
  EXPECT_TRUE(Expand(d.Save()).endsWith(QByteArray("\x01\x00\x00\x00\x00PK workbook", 16)));

  d.Report.IsSaveBackup = true;
  EXPECT_TRUE(Expand(d.Save()).endsWith("PK workbook"));
  EXPECT_EQ(d.Main.Asked.size(), 2u);
}

TEST(DocumentFile, WorkbookCopyLivesInTheTemporaryFolderOnlyWhileSaving) {
  TDocumentSetup d;
  d.FillDocument();
  const QString doc = d.Folder.Path(QStringLiteral("labels.tgw"));
  d.Main.SaveFileName = doc;
  d.Report.SaveToFile(doc);
  ASSERT_EQ(d.Data.CopiesWritten.size(), 1u);
  const QString copy = d.Data.CopiesWritten[0];
  EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("labels(")));
  EXPECT_TRUE(copy.endsWith(QStringLiteral(").xlsx")));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(QDir(d.Folder.Folder()).entryList({QStringLiteral("*.xlsx")}).size(), 0);
}

// What a read document hands its job: the labels' rows ticked on the data, and a title for each.
TEST(DocumentFile, AReadDocumentTicksItsLabelRowsAndGivesItsJobTheirTitles) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray saved = d.Save();
  d.Main.Job.Source().HonorTitles().Clear();
  d.Data.FSelRowList().Clear();
  TMemoryStream in(saved);
  LoadDocumentFromStream(d.Report, in);
  EXPECT_EQ(d.Report.SelRow, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.Data.FSelRowList().GetCommaText(), QStringLiteral("1,2,3"));
  EXPECT_EQ(d.Main.Job.Source().HonorTitles().GetCommaText(), QStringLiteral("님,선생님,귀하"));
  EXPECT_EQ(d.Report.TitleOfRow(d.Main.Job.Source().HonorTitles(), 2), QStringLiteral("선생님"));
}

// A job whose window offers no data window over the job's data (none made yet, or no window at
// all) reads a document's ticks, titles and workbook into the job's one merge data, where its merge
// then finds them.
TEST(DocumentFile, AJobWithNoDataWindowReadsTheTicksWhereItsMergeReadsThem) {
  TDocumentSetup d;
  d.FillDocument();
  const QByteArray saved = d.Save();
  d.Main.Data = nullptr;
  d.Main.Job.Source().HonorTitles().Clear();
  d.Main.Job.Source().FSelRowList().Clear();
  d.Main.Job.Source().FSelColList().Clear();
  TMemoryStream in(saved);
  LoadDocumentFromStream(d.Report, in);
  const TMergeSource& merged = d.Report.MergeSource();
  ASSERT_EQ(&merged, &d.Main.Job.Source());
  EXPECT_EQ(merged.FSelRowList().GetCommaText(), QStringLiteral("1,2,3"));
  EXPECT_EQ(merged.FSelColList().GetCommaText(), QStringLiteral("1,2,-3"));
  EXPECT_EQ(merged.HonorTitles().GetCommaText(), QStringLiteral("님,선생님,귀하"));
  EXPECT_EQ(d.Template.DataWindow().SaveWorkbook(), TestWorkbook());
  d.Main.Data = &d.Data;
}

TEST(DocumentFile, HonorificLinesArePaddedToTheRows) {
  TDocumentSetup d;
  d.AddPage(QStringLiteral("Page1"));
  d.Report.SelRow = {4, 5, 6};
  d.Report.MergeSource().HonorTitles().SetText(QStringLiteral("님"));
  const QByteArray saved = d.Save();
  d.Report.MergeSource().HonorTitles().Clear();
  TMemoryStream in(saved);
  LoadDocumentFromStream(d.Report, in);
  EXPECT_EQ(d.Report.MergeSource().HonorTitles().Count(), 3);
  EXPECT_EQ(d.Report.MergeSource().HonorTitles().GetCommaText(), QStringLiteral("님,\" \",\" \""));
}

TEST(DocumentFile, MoreThan255ColumnsComeBack) {
  TDocumentSetup d;
  d.AddPage(QStringLiteral("Page1"));
  for (int i = 0; i < 300; ++i)
    d.Report.SelCol.push_back(int16_t(i));
  const QByteArray saved = d.Save();
  d.Report.SelCol.clear();
  TMemoryStream in(saved);
  LoadDocumentFromStream(d.Report, in);
  ASSERT_EQ(d.Report.SelCol.size(), 300u);
  EXPECT_EQ(d.Report.SelCol[299], 299);
}

TEST(DocumentFile, AFailedSaveLeavesThePreviousFile) {
  TDocumentSetup d;
  d.FillDocument();
  const QString path = d.Folder.Path(QStringLiteral("keep.tgw"));
  d.Report.SaveToFile(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();

  d.AddBox(d.Report.GetPages()->GetPage(0), 1, 1, QStringLiteral("999999"));
  TTestBox::FailNextSave = true;
  try {
    d.Report.SaveToFile(path);
    FAIL() << "the save did not fail";
  } catch (const EWriteError&) {
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  EXPECT_EQ(QDir(d.Folder.Folder()).entryList(QDir::Files).filter(QStringLiteral("keep")).size(), 1);

  // A folder that does not exist: the reason reaches the caller.
  EXPECT_THROW(d.Report.SaveToFile(d.Folder.Path(QStringLiteral("no/such/folder/x.tgw"))),
               EDocumentSaveError);
}

// A disk that runs out says so, in the user's language, rather than "Unknown error".
TEST(DocumentFile, AFailedWriteNamesTheSystemsReason) {
  TDocumentSetup d;
  d.FillDocument();
  const QString path = d.Folder.Path(QStringLiteral("limited.tgw"));
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit makes every write beyond the first bytes fail, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      d.Report.SaveToFile(path);
    } catch (const EDocumentSaveError& e) {
      _exit(e.Message().contains(QStringLiteral(": 파일이 너무 큽니다\n")) ? 0 : 2);
    } catch (...) {
    }
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A process killed while it saves over a document never leaves a document that cannot be opened.
TEST(DocumentFile, KillingASaveKeepsTheDocumentReadable) {
  TDocumentSetup d;
  d.FillDocument();
  // A document of some megabytes that do not compress away, so that a save takes long enough for
  // the kill to land while it runs.
  uint32_t seed = 12345;
  for (int i = 0; i < 150; ++i) {
    QString text(20000, u' ');
    for (QChar& c : text) {
      seed = seed * 1103515245u + 12345u;
      c = QChar(u'가' + (seed >> 16) % 2000);
    }
    d.AddBox(d.Report.GetPages()->GetPage(2), i, i, QStringLiteral("K%1").arg(i))->Text = text;
  }
  const QString path = d.Folder.Path(QStringLiteral("killed.tgw"));
  d.Report.SaveToFile(path);

  QElapsedTimer timer;
  timer.start();
  d.Report.SaveToFile(path);
  const qint64 saveUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
  // Kills spread over the whole save, from building the content to putting the file in place.
  for (int step = 1; step <= 8; ++step) {
    const qint64 delayUs = saveUs * step / 8 + saveUs / 16;
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        try {
          d.Report.SaveToFile(path);
        } catch (...) {
          _exit(3);
        }
      }
    }
    usleep(delayUs);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    TTestReport reader, templ;
    templ.GetPages()->Add(QString());
    d.Main.Serve(reader, templ);
    EXPECT_NO_THROW(reader.LoadFromFile(path)) << "after " << delayUs << " us";
    EXPECT_EQ(reader.GetPages()->Count(), 3);
    d.Main.Serve(d.Report, d.Template);
  }
}

TEST(DocumentFile, IndependentReaderReadsWhatTheProgramWrote) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  TDocumentSetup d;
  d.AddPage(QStringLiteral("첫 장"));
  d.AddPage(QStringLiteral("Page2"))->Tag = 9;
  d.Report.HonorTitle = QStringLiteral("귀하");
  d.Report.SelCol = {3, 1};
  d.Report.SelRow = {2};
  d.Report.MergeSource().HonorTitles().SetText(QStringLiteral("님"));
  d.Report.MarginSize->SetLeftRight(33);
  d.Report.FourCorner->SetVisible(false);
  d.Report.SetViewScale(150);
  const QString path = d.Folder.Path(QStringLiteral("peer.tgw"));
  d.Report.SaveToFile(path);

  QProcess py;
  py.start(QStringLiteral("python3"), {ToolPath(), QStringLiteral("read"), path});
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject doc = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  EXPECT_EQ(doc[u"AllCount"].toInt(), 27);
  EXPECT_EQ(doc[u"FormatVersion"].toInt(), 181201);
  EXPECT_EQ(doc[u"ScreenDPI"].toInt(), 96);
  EXPECT_EQ(doc[u"Surface"].toObject()[u"ViewScale"].toInt(), 150);
  EXPECT_EQ(doc[u"MarginSize"].toObject()[u"LeftRight"].toInt(), 33);
  EXPECT_EQ(doc[u"FourCorner"].toObject()[u"Visible"].toInt(), 0);
  EXPECT_EQ(doc[u"Gridding"].toObject()[u"SpaceSize"].toInt(), 181201);
  const QJsonArray pages = doc[u"Pages"].toArray();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].toObject()[u"Name"].toString(), QStringLiteral("첫 장"));
  EXPECT_EQ(pages[1].toObject()[u"Tag"].toInt(), 9);
  EXPECT_EQ(pages[1].toObject()[u"LabelInfo"].toArray().size(), 16);
  EXPECT_EQ(doc[u"HonorTitle"].toString(), QStringLiteral("귀하"));
  EXPECT_EQ(doc[u"Company"].toString(), QStringLiteral("TAGWELL"));
  EXPECT_EQ(doc[u"SelCol"].toArray(), QJsonArray({3, 1}));
  EXPECT_EQ(doc[u"SelRow"].toArray()[0].toArray(), QJsonArray({2, QStringLiteral("님")}));
  EXPECT_FALSE(doc[u"HasSheet"].toBool());
  EXPECT_EQ(doc[u"Rest"].toInt(), 0);

  // With objects the reader stops at the first one, which it finds by its class name.
  d.AddBox(d.Template.GetPages()->GetPage(0), 1, 1, QStringLiteral("1"));
  d.Report.SaveToFile(path);
  py.start(QStringLiteral("python3"), {ToolPath(), QStringLiteral("read"), path});
  ASSERT_TRUE(py.waitForFinished(30000));
  EXPECT_EQ(QJsonDocument::fromJson(py.readAllStandardOutput()).object()[u"stopped_at"].toString(),
            QStringLiteral("TTestBox"));
}

TEST(DocumentFile, DocumentWrittenByTheIndependentWriterLoads) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  TDocumentSetup d;
  const QString path = d.Folder.Path(QStringLiteral("fromtool.tgw"));
  QJsonArray info;
  for (const QString& line : d.Main.lstLabelInfo().ToQStringList())
    info.append(line);
  QJsonObject page1{{QLatin1String("Version"), 181201},
                    {QLatin1String("Tag"), 4},
                    {QLatin1String("Name"), QStringLiteral("Page1")},
                    {QLatin1String("LabelInfo"), info}};
  QJsonObject page2{{QLatin1String("Version"), 181201},
                    {QLatin1String("Name"), QStringLiteral("둘째")},
                    {QLatin1String("LabelInfo"), info}};
  QJsonObject doc{{QLatin1String("Surface"),
                   QJsonObject{{QLatin1String("ViewScale"), 75}, {QLatin1String("HonorCol"), 2}}},
                  {QLatin1String("PageInfo"), QJsonObject{{QLatin1String("Color"), 0xFFFFFF}}},
                  {QLatin1String("Gridding"), QJsonObject{{QLatin1String("SpaceSize"), 130615}}},
                  {QLatin1String("Template"), page1},
                  {QLatin1String("Pages"), QJsonArray{page1, page2}},
                  {QLatin1String("HonorTitle"), QStringLiteral("님")},
                  {QLatin1String("SelCol"), QJsonArray{7}},
                  {QLatin1String("SelRow"), QJsonArray{QJsonArray{1, QStringLiteral("귀하")}}}};
  QProcess py;
  py.start(QStringLiteral("python3"), {ToolPath(), QStringLiteral("write"), path});
  ASSERT_TRUE(py.waitForStarted());
  py.write(QJsonDocument(doc).toJson());
  py.closeWriteChannel();
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

  d.Report.LoadFromFile(path);
  EXPECT_EQ(PageNames(*d.Report.GetPages()), QStringLiteral("Page1:0,둘째:0"));
  EXPECT_EQ(d.Report.GetPages()->GetPage(0)->Tag, 4);
  EXPECT_EQ(d.Report.GetViewScale(), 75);
  EXPECT_EQ(d.Report.HonorCol, 2);
  EXPECT_EQ(d.Report.HonorTitle, QStringLiteral("님"));
  EXPECT_EQ(d.Report.SelCol, (std::vector<int16_t>{7}));
  EXPECT_EQ(d.Report.MergeSource().HonorTitles().GetCommaText(), QStringLiteral("귀하"));
  EXPECT_EQ(d.Report.GetPages()->GetPage(1)->GetLabelSize()->fRows, 7);
  // After reading, the grid holds the running program's version again.
  EXPECT_EQ(d.Report.Gridding->GetSpaceSize(), 181201);
}

// A stored zoom is brought within the window's steps where it is read: every coordinate drawn is
// multiplied by it, and 1,953,523,043 % (four letters of text where the zoom belongs) overflowed
// each of them.
TEST(DocumentFile, StoredZoomIsBroughtWithinTheSteps) {
  const std::pair<int32_t, int> cases[] = {{1953523043, 200}, {201, 200},      {200, 200}, {150, 150},
                                           {25, 25},          {24, 25},        {1, 25},    {0, 100},
                                           {-5, 100},         {INT32_MIN, 100}};
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    TDocumentSetup d;
    d.AddPage(QStringLiteral("Page1"));
    d.Report.SetViewScale(stored);
    const QByteArray saved = d.Save();
    d.Report.SetViewScale(100);
    TMemoryStream in(saved);
    LoadDocumentFromStream(d.Report, in);
    EXPECT_EQ(d.Report.GetViewScale(), read);
  }
}

namespace {

QByteArray PngChunk(const char* Type, const QByteArray& Data) {
  QByteArray out;
  auto big32 = [&out](quint32 V) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out += char((V >> shift) & 0xFF);
  };
  big32(quint32(Data.size()));
  const QByteArray body = QByteArray(Type, 4) + Data;
  out += body;
  big32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
  return out;
}

// A PNG whose header declares Width x Height pixels over a few zero rows.
QByteArray DeclaredPng(quint32 Width, quint32 Height) {
  QByteArray header;
  for (quint32 v : {Width, Height})
    for (int shift = 24; shift >= 0; shift -= 8)
      header += char((v >> shift) & 0xFF);
  header += QByteArray("\x08\x06\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
         PngChunk("IDAT", qCompress(QByteArray(1024, '\0')).mid(4)) + PngChunk("IEND", {});
}

} // namespace

// A sound document whose picture is beyond what a picture may take (30,000 x 30,000 pixels) opens
// without that picture, and the person is told which object came without it and why; the file is
// never called damaged.
TEST(DocumentFile, APictureOverTheBoundIsLeftOutWithItsReasonNotCalledDamage) {
  QByteArray plain;
  {
    TDocumentSetup d;
    d.Report.Store->StopStore = true;
    TPqPage* page = d.AddPage(QStringLiteral("Page1"));
    d.Report.SetPageIndex(0);
    auto* f = new TdCustomFrame(page);
    f->SetDiagram(page);
    f->SetBounds(10, 10, 90, 90);
    f->SetName(QStringLiteral("Photo1"));
    const QString small = d.Folder.Path(QStringLiteral("small.png"));
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(small, "PNG"));
    f->Image->Picture.LoadFromFile(small);
    ASSERT_FALSE(f->Image->Picture.Empty());
    plain = Expand(d.Save());
  }
  const qsizetype at = plain.indexOf("\x89PNG");
  ASSERT_GT(at, 8);
  int64_t old = 0;
  memcpy(&old, plain.constData() + at - 8, 8);
  const QByteArray png = DeclaredPng(30000, 30000);
  const int64_t size = png.size();
  plain =
      plain.left(at - 8) + QByteArray(reinterpret_cast<const char*>(&size), 8) + png + plain.mid(at + old);
  for (const bool english : {false, true}) {
    TLanguage language(english ? 1 : 0);
    TDocumentSetup d;
    const QString path = d.Folder.Path(QStringLiteral("big-picture.tgw"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Compressed(plain));
    f.close();
    try {
      LoadDocumentFromFile(d.Report, path);
    } catch (const Exception& e) {
      FAIL() << "refused: " << e.Message().toStdString();
    }
    ASSERT_EQ(d.Report.GetPages()->Count(), 1) << "the rest of the document is there";
    ASSERT_EQ(TLostPictures::LastDocument(), QStringList{QStringLiteral("Photo1")});
    ASSERT_EQ(TLostPictures::LastDocumentReasons().size(), 1);
    const QString why = TLostPictures::LastDocumentReasons().front();
    EXPECT_TRUE(why.contains(QStringLiteral("30,000 x 30,000"))) << why.toStdString();
    EXPECT_EQ(english, !why.contains(QStringLiteral("점")))
        << "in the person's language: " << why.toStdString();
  }
}
