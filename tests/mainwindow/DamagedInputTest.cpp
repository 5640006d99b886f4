// Damaged and foreign files met through the window as a person meets them: documents through the
// open command, saves to places that refuse them, data files for the data window, pictures, and
// settings and catalogue files at the program's start. Each ends in the program's own message; the
// open document and every file on disk stay as they were.
#include "CommandWindow.h"
#include "FifoGuard.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Takes the preset stock at start-up and answers file dialogs from a queue (empty: cancel).
class TDamagedAnswers {
public:
  TDamagedAnswers() {
    FPrevious = SetModalHook([this](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return d.result();
      }
      if (auto* files = qobject_cast<QFileDialog*>(&d)) {
        if (Files.empty()) return int(mrCancel);
        files->selectFile(Files.front());
        Files.pop_front();
        return int(mrOk);
      }
      return int(mrCancel);
    });
  }
  ~TDamagedAnswers() { SetModalHook(FPrevious); }
  std::deque<QString> Files;

private:
  TModalHook FPrevious;
};

QByteArray ReadBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
  f.write(Bytes);
}

// What a file on disk is, to show that a failed command left it alone.
struct TFileState {
  bool Exists = false;
  QByteArray Bytes;
  QDateTime Modified;
  explicit TFileState(const QString& Path) {
    const QFileInfo info(Path);
    Exists = info.exists();
    if (info.isFile()) Bytes = ReadBytes(Path);
    Modified = info.lastModified();
  }
  bool operator==(const TFileState&) const = default;
};

// As root every folder is writable; a folder that refuses writes needs another user for the call.
class TUnprivileged {
public:
  TUnprivileged() {
    if (::geteuid() == 0) FDropped = ::seteuid(65534) == 0;
  }
  ~TUnprivileged() {
    if (FDropped) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

private:
  bool FDropped = false;
};

// A disk that fills up while a file is written: writes beyond the limit fail as they would.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FPrevious);
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FPrevious;
    limit.rlim_cur = Bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FPrevious);
    std::signal(SIGXFSZ, FSignal);
  }

private:
  rlimit FPrevious{};
  void (*FSignal)(int) = nullptr;
};

struct TDamagedWindow {
  TTempProgramFolder Folder;
  TDamagedAnswers Answers;
  TMainForm Form;
  QString Good;
  TDamagedWindow() {
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
    TPqPage* page = Form.drReport()->GetPages()->GetPage(0);
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 10, 100, 40);
    frame->FirstTextCell()->SetText(QStringLiteral("keep me"));
    Good = Folder.Path(QStringLiteral("good.tgw"));
    Answers.Files = {Good};
    Form.Action(TCommand::ActFile_Save)->trigger();
    EXPECT_EQ(Form.SaveFileName, Good);
  }
  // The document the window had before the damaged input came.
  void ExpectUnchanged(bool Modified) {
    EXPECT_EQ(Form.SaveFileName, Good);
    EXPECT_EQ(Form.drReport()->Store->GetModified(), Modified);
    ASSERT_EQ(Form.drReport()->GetPages()->Count(), 1);
    TPqPage* page = Form.drReport()->GetPages()->GetPage(0);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("keep me"));
    EXPECT_NE(page->GetLabelSize(), nullptr);
  }
};

// Exactly one error box in the program's own words, naming the file when it names any.
void ExpectOneErrorBox(const TScriptedBoxes& Boxes, const QString& Name) {
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  const TMessageBoxCall& box = Boxes.Calls[0];
  EXPECT_EQ(box.Flags & 0xF0, unsigned(MB_ICONERROR)) << box.Text.toStdString();
  EXPECT_FALSE(box.Text.isEmpty());
  // The platform's and the libraries' own words mean nothing to the user.
  for (const char* foreign : {"Stream read error", "Cannot open file", "Unknown error", "QFile", "zlib",
                              "not valid", "Unknown picture", "JPEG error", "Not a directory"})
    EXPECT_FALSE(box.Text.contains(QLatin1String(foreign))) << box.Text.toStdString();
  if (!Name.isEmpty()) {
    EXPECT_TRUE(box.Text.contains(QLatin1Char('"') + Name + QLatin1Char('"'))) << box.Text.toStdString();
  }
}

} // namespace

TEST(DamagedInput, TheOpenCommandLeavesTheDocumentAndTheDamagedFileAsTheyWere) {
  TDamagedWindow w;
  const QByteArray good = ReadBytes(w.Good);
  ASSERT_GT(good.size(), 64);
  QByteArray zlibBroken = good;
  for (qsizetype i = good.size() / 3; i < good.size() / 3 + 24; ++i)
    zlibBroken[i] = char(zlibBroken[i] ^ 0x5A);
  QByteArray huge = good;
  huge[0] = char(0xF0), huge[1] = char(0xFF), huge[2] = char(0xFF), huge[3] = char(0x7F);
  QByteArray tail = good;
  tail[tail.size() - 2] = char(tail[tail.size() - 2] ^ 0xFF);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString png = w.Folder.Path(QStringLiteral("p.png"));
  ASSERT_TRUE(picture.save(png));
  const QByteArray xlsx = ReadBytes(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  ASSERT_FALSE(xlsx.isEmpty());

  struct TCase {
    const char* Name;
    QByteArray Bytes;
  };
  const TCase cases[] = {
      {"truncated.tgw", good.left(good.size() / 2)},
      {"head only.tgw", good.left(6)},
      {"broken stream.tgw", zlibBroken},
      {"broken check.tgw", tail},
      {"empty.tgw", QByteArray()},
      {"workbook.tgw", xlsx},
      {"picture.tgw", ReadBytes(png)},
      {"huge.tgw", huge},
      {"손상된 라벨 문서 1.tgw", good.left(good.size() - 9)},
      {"backup.~tgw", good.left(good.size() / 4)},
  };
  // The ways a person opens a document: the open command, the recent list and a drop on the window.
  const std::function<void(const QString&)> routes[] = {
      [&](const QString& Path) {
        w.Answers.Files = {Path};
        w.Form.Action(TCommand::ActFile_Open)->trigger();
      },
      [&](const QString& Path) {
        w.Form.ReadRecentFile(Path);
        for (QAction* item : w.Form.mnuRecent->actions())
          if (item->data().toString() == Path) {
            item->trigger();
            return;
          }
        ADD_FAILURE() << "not in the recent list";
      },
      [&](const QString& Path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Path)});
        const QPoint at = w.Form.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.Form, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.Form, &drop);
      },
  };
  const char* routeNames[] = {"open command", "recent list", "drop"};
  for (int route = 0; route < 3; ++route)
    for (bool modified : {false, true}) {
      w.Form.drReport()->Store->SetModified(modified);
      for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + ", " + routeNames[route] + (modified ? ", modified" : ""));
        const QString path = w.Folder.Path(QString::fromUtf8(c.Name));
        WriteBytes(path, c.Bytes);
        const TFileState before(path);
        TScriptedBoxes boxes;
        // A modified document is not saved first: the question is answered No.
        if (modified) boxes.Answers = {IDNO};
        routes[route](path);
        if (modified) {
          ASSERT_FALSE(boxes.Calls.empty());
          EXPECT_EQ(boxes.Calls[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
          boxes.Calls.erase(boxes.Calls.begin());
        }
        ExpectOneErrorBox(boxes, path);
        w.ExpectUnchanged(modified);
        EXPECT_FALSE(w.Form.IsLoading);
        EXPECT_TRUE(TFileState(path) == before);
      }
    }
  // A folder under a document's name is no file to read either.
  const QString folder = w.Folder.Path(QStringLiteral("a folder.tgw"));
  ASSERT_TRUE(QDir().mkpath(folder));
  TScriptedBoxes boxes;
  w.Form.OpenDocument(folder);
  ExpectOneErrorBox(boxes, folder);
  w.ExpectUnchanged(true);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(ReadBytes(w.Good), good);
}

TEST(DamagedInput, AFileThatCannotBeReadSaysSoAndStaysUnchanged) {
  TDamagedWindow w;
  const QString path = w.Folder.Path(QStringLiteral("locked.tgw"));
  WriteBytes(path, ReadBytes(w.Good));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  ASSERT_TRUE(QFile::setPermissions(w.Folder.Folder(), QFileDevice::Permissions(0x7755)));
  const TFileState before(path);
  TScriptedBoxes boxes;
  bool opened = true;
  {
    TUnprivileged as;
    opened = w.Form.OpenDocument(path);
  }
  EXPECT_FALSE(opened);
  ExpectOneErrorBox(boxes, path);
  w.ExpectUnchanged(false);
  EXPECT_TRUE(TFileState(path) == before);
}

TEST(DamagedInput, ASaveThatCannotBeWrittenKeepsThePreviousFileAndTheDocumentsState) {
  TDamagedWindow w;
  const QByteArray good = ReadBytes(w.Good);
  const QString aFile = w.Folder.Path(QStringLiteral("plain file"));
  WriteBytes(aFile, "not a folder");
  const QString aFolder = w.Folder.Path(QStringLiteral("folder.tgw"));
  ASSERT_TRUE(QDir().mkpath(aFolder));
  enum TAs { Plain, Unprivileged, DiskFull };
  struct TCase {
    const char* What;
    QString Name;
    TAs As;
  };
  const TCase cases[] = {
      {"a folder's name", aFolder, Plain},
      {"a file as the folder", aFile + QStringLiteral("/doc.tgw"), Plain},
      {"a missing folder", w.Folder.Path(QStringLiteral("nowhere/doc.tgw")), Plain},
      {"a read-only folder", w.Folder.Path(QStringLiteral("ro/doc.tgw")), Unprivileged},
      {"a disk that fills up", w.Good, DiskFull},
  };
  ASSERT_TRUE(QDir().mkpath(w.Folder.Path(QStringLiteral("ro"))));
  WriteBytes(w.Folder.Path(QStringLiteral("ro/doc.tgw")), "earlier document");
  ASSERT_TRUE(QFile::setPermissions(w.Folder.Path(QStringLiteral("ro")), QFileDevice::Permissions(0x5555)));
  ASSERT_TRUE(QFile::setPermissions(w.Folder.Folder(), QFileDevice::Permissions(0x7755)));
  w.Form.drReport()->Store->SetModified(true);
  for (const TCase& c : cases) {
    for (const char* command : {"ActFile_SaveAs", "ActFile_Save"}) {
      SCOPED_TRACE(std::string(c.What) + " / " + command);
      const TFileState before(c.Name);
      const QStringList beside = QDir(QFileInfo(c.Name).path()).entryList(QDir::AllEntries | QDir::Hidden);
      TScriptedBoxes boxes;
      // Save writes over the file it knows; Save As asks for the name and whether to replace it.
      const QString previous = w.Form.SaveFileName;
      if (QByteArray(command) == "ActFile_Save")
        w.Form.SaveFileName = c.Name;
      else
        w.Answers.Files = {c.Name};
      const QString title = w.Form.windowTitle();
      {
        std::unique_ptr<TUnprivileged> as(c.As == Unprivileged ? new TUnprivileged : nullptr);
        std::unique_ptr<TFileSizeLimit> full(c.As == DiskFull ? new TFileSizeLimit(64) : nullptr);
        w.Form.CommandNamed(QString::fromLatin1(command))->trigger();
      }
      ASSERT_FALSE(boxes.Calls.empty());
      // Replacing an existing name is asked first.
      if (before.Exists && boxes.Calls.size() == 2 && (boxes.Calls[0].Flags & 0xF0) == MB_ICONQUESTION)
        boxes.Calls.erase(boxes.Calls.begin());
      ExpectOneErrorBox(boxes, QString());
      EXPECT_EQ(w.Form.SaveFileName, QByteArray(command) == "ActFile_Save" ? c.Name : previous);
      w.Form.SaveFileName = previous;
      EXPECT_TRUE(w.Form.drReport()->Store->GetModified());
      EXPECT_EQ(w.Form.windowTitle(), title);
      EXPECT_TRUE(TFileState(c.Name) == before);
      EXPECT_EQ(QDir(QFileInfo(c.Name).path()).entryList(QDir::AllEntries | QDir::Hidden), beside)
          << "no backup or part file left behind";
    }
  }
  w.ExpectUnchanged(true);
  EXPECT_EQ(ReadBytes(w.Good), good);
  QFile::setPermissions(w.Folder.Path(QStringLiteral("ro")), QFileDevice::Permissions(0x7755));
}

namespace {

// The damaged workbooks and pictures, made once per test in the window's folder.
QString MakeDamagedFiles(const TTempProgramFolder& Folder) {
  QImage seed(40, 30, QImage::Format_RGB32);
  seed.fill(Qt::darkGreen);
  const QString jpg = Folder.Path(QStringLiteral("seed.jpg"));
  EXPECT_TRUE(seed.save(jpg, "JPEG"));
  const QString dir = Folder.Path(QStringLiteral("damaged"));
  QDir().mkpath(dir);
  RunTool(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("make_damaged.py")), dir,
                                               TestDataPath(QStringLiteral("sheet/mailing200.xlsx")), jpg});
  return dir;
}

int ErrorBoxes(const TScriptedBoxes& Boxes) {
  int n = 0;
  for (const TMessageBoxCall& c : Boxes.Calls)
    n += (c.Flags & 0xF0) == MB_ICONERROR;
  return n;
}

} // namespace

TEST(DamagedInput, DamagedDataFilesEndInAMessageAndChangeNeitherDataNorDocument) {
  TDamagedWindow w;
  const QString dir = MakeDamagedFiles(w.Folder);
  struct TCase {
    const char* Name;
    bool MustFail;
  };
  // Sizes the zip headers declare are hints; what counts is what the parts hold.
  const TCase cases[] = {
      {"bad zip.xlsx", true},      {"no sheet.xlsx", true},
      {"string index.xlsx", true}, {"broken xml.xlsx", true},
      {"cut.xlsx", true},          {"not a workbook.xls", true},
      {"picture.xls", true},       {"declared size.xlsx", false},
      {"hundred mb.xlsx", false},  {"utf16 without mark.txt", false},
      {"binary.txt", false},
  };
  TfrxObjectInspector& data = *w.Form.FInspector;
  auto heading = [&] {
    TMergeCell cell;
    return data.GetCell(0, 0, cell) ? cell.DisplayText : QString();
  };
  // Once unlinked and once with the labels linked to good data.
  for (bool linked : {false, true}) {
    if (linked) {
      TScriptedBoxes boxes;
      w.Answers.Files = {TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))};
      w.Form.Action(TCommand::ActFile_Open)->trigger();
      ASSERT_TRUE(data.LinkPaperNDB());
      w.Form.drReport()->Store->SetModified(false);
    }
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (linked ? " (linked)" : ""));
      const QString path = dir + u'/' + QString::fromUtf8(c.Name);
      ASSERT_TRUE(QFile::exists(path));
      const TFileState before(path);
      const QString shown = heading();
      const bool wasLinked = data.LinkPaperNDB();
      const size_t rows = w.Form.drReport()->SelRow.size();
      TScriptedBoxes boxes;
      w.Answers.Files = {path};
      w.Form.Action(TCommand::ActFile_Open)->trigger();
      const int errors = ErrorBoxes(boxes);
      EXPECT_EQ(errors, c.MustFail ? 1 : 0);
      if (errors == 1) {
        const TMessageBoxCall& box = boxes.Calls.back();
        EXPECT_TRUE(box.Text.contains(QString::fromUtf8(c.Name))) << box.Text.toStdString();
        EXPECT_EQ(heading(), shown) << "the data shown before stays";
        EXPECT_EQ(data.LinkPaperNDB(), wasLinked);
        EXPECT_EQ(w.Form.drReport()->SelRow.size(), rows);
      }
      EXPECT_FALSE(w.Form.IsLoading);
      EXPECT_TRUE(TFileState(path) == before);
      EXPECT_EQ(w.Form.SaveFileName, w.Good);
      TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
      ASSERT_GE(page->Count(), 1);
      EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("keep me"));
    }
  }
}

TEST(DamagedInput, DamagedPicturesEndInAMessageAsBackgroundAndAsPictureBox) {
  TDamagedWindow w;
  const QString dir = MakeDamagedFiles(w.Folder);
  auto* surface = w.Form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  ASSERT_NE(surface, nullptr);
  auto at = [&](int X, int Y) {
    const TPoint p = surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  };
  struct TCase {
    const char* Name;
    bool MustFail;
    const char* Why = nullptr; // what the message must say, beside the file's name
  };
  // A drawing of more shapes than it may hold, and a Dr. Halo picture whose header declares
  // 3,000 x 3,000 pixels over ten rows of bytes: the reader used to take seconds over either.
  {
    QByteArray shapes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
    for (int i = 0; i < 60'000; ++i)
      shapes += "<rect width=\"5\" height=\"5\"/>";
    WriteBytes(dir + QStringLiteral("/many shapes.svg"), shapes + "</svg>");
    QByteArray cut("\xB8\x0B\xB8\x0B\0\0", 6);
    QByteArray row;
    for (int left = 3000; left > 0; left -= 127)
      row.append(char(0x80 | std::min(left, 127))).append('\x40');
    row.append('\0');
    for (int y = 0; y < 10; ++y)
      cut.append(char(row.size())).append('\0').append(row);
    WriteBytes(dir + QStringLiteral("/short.cut"), cut);
  }
  // A JPEG cut short still shows its upper part, as every viewer does.
  const TCase cases[] = {
      {"garbage.png", true},
      {"empty.png", true},
      {"huge.png", true},
      {"huge.bmp", true},
      {"cut.bmp", true},
      {"head only.jpg", true},
      {"cut.jpg", false},
      {"huge.jpg", true},
      {"picture.xls", false},
      {"many shapes.svg", true, "50,000"},
      {"short.cut", true, "3,000 x 3,000"},
  };
  TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
  TPqPage* templ = w.Form.VirtualReport()->GetPages()->GetPage(0);
  // Only a picture that was placed changes the document; a refused one leaves it as saved.
  bool placed = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir + u'/' + QString::fromUtf8(c.Name);
    ASSERT_TRUE(QFile::exists(path));
    const TFileState before(path);
    {
      TScriptedBoxes boxes;
      w.Answers.Files = {path};
      w.Form.Action(TCommand::ActPage_BackImage)->trigger();
      EXPECT_LE(boxes.Calls.size(), 1u);
      if (c.MustFail || !boxes.Calls.empty()) {
        ExpectOneErrorBox(boxes, path);
        if (c.Why && !boxes.Calls.empty()) {
          EXPECT_TRUE(boxes.Calls[0].Text.contains(QLatin1String(c.Why)))
              << boxes.Calls[0].Text.toStdString();
        }
        EXPECT_TRUE(w.Form.imgLabel().Picture.Empty());
        EXPECT_EQ(templ->Count(), 0);
      } else if (templ->Count() > 0) {
        placed = true;
        w.Form.Action(TCommand::pmDelBackImage)->trigger();
      }
    }
    {
      TScriptedBoxes boxes;
      w.Answers.Files = {path};
      QTest::mouseClick(w.Form.findChild<QToolButton*>(QStringLiteral("btnImage")), Qt::LeftButton);
      QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, at(200, 220));
      QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, at(280, 260));
      EXPECT_LE(boxes.Calls.size(), 1u);
      if (c.MustFail || !boxes.Calls.empty()) {
        ExpectOneErrorBox(boxes, QString());
        EXPECT_EQ(page->Count(), 1);
      } else {
        placed = true;
        while (page->Count() > 1)
          page->Extract(page->GetDControls(page->Count() - 1));
      }
    }
    EXPECT_TRUE(TFileState(path) == before);
  }
  w.ExpectUnchanged(placed);
}

// Settings and catalogue files damaged between two runs: the program starts with its defaults,
// and a damaged file is never replaced by defaults without its bytes being kept.
TEST(DamagedInput, DamagedSettingsAndCatalogueFilesStillStartAndAreKept) {
  struct TDamage {
    const char* What;
    std::function<void(const QString&)> Apply;
  };
  const TDamage damages[] = {
      {"binary",
       [](const QString& p) { WriteBytes(p, QByteArray("\0\x01\xFF\xFE[\0]=\r\x80\n", 12).repeated(300)); }},
      {"empty", [](const QString& p) { WriteBytes(p, QByteArray()); }},
      {"cut in half", [](const QString& p) { WriteBytes(p, ReadBytes(p).left(ReadBytes(p).size() / 2)); }},
      {"odd utf-16",
       [](const QString& p) { WriteBytes(p, QByteArray("\xFF\xFE[\0E\0", 6) + ReadBytes(p).left(101)); }},
      {"a folder", [](const QString& p) { QFile::remove(p), QDir().mkpath(p + QStringLiteral("/x")); }},
  };
  for (const char* file : {"User.ini", "Label.ini", "Size.ini", "Msg.ini"}) {
    for (const TDamage& d : damages) {
      SCOPED_TRACE(std::string(file) + ": " + d.What);
      TTempProgramFolder folder;
      const QString path = folder.Path(QString::fromLatin1(file));
      d.Apply(path);
      const TFileState damaged(path);
      {
        TDamagedAnswers answers;
        TScriptedBoxes boxes;
        TMainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(form.First);
        ASSERT_EQ(form.drReport()->GetPages()->Count(), 1);
        EXPECT_NE(form.drReport()->GetPages()->GetPage(0)->GetLabelSize(), nullptr);
        form.drReport()->Store->SetModified(false);
        EXPECT_TRUE(form.close());
      }
      if (TFileState(path) == damaged) continue;
      // Rewritten: every line it had is still in it, or its bytes lie beside it.
      const QByteArray now = ReadBytes(path);
      bool kept = ReadBytes(path + QStringLiteral(".damaged")) == damaged.Bytes;
      if (!kept) {
        kept = true;
        for (const QByteArray& line : damaged.Bytes.split('\n'))
          kept = kept && now.contains(line.endsWith('\r') ? line.chopped(1) : line);
      }
      EXPECT_TRUE(kept) << "rewritten without keeping the damaged file";
    }
  }
}

// The data sheet a document carries at its end, damaged: the labels around it are the user's work.
TEST(DamagedInput, ADocumentWhoseDataSheetIsDamaged) {
  TDamagedWindow w;
  {
    TScriptedBoxes boxes;
    w.Answers.Files = {TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))};
    w.Form.Action(TCommand::ActFile_Open)->trigger();
    ASSERT_TRUE(w.Form.FInspector->LinkPaperNDB());
  }
  const QString withData = w.Folder.Path(QStringLiteral("with data.tgw"));
  {
    TScriptedBoxes boxes;
    w.Answers.Files = {withData};
    w.Form.Action(TCommand::ActFile_SaveAs)->trigger();
    ASSERT_EQ(w.Form.SaveFileName, withData);
  }
  // The plain bytes end with the workbook, whose zip directory is at its very end.
  const QString damaged = w.Folder.Path(QStringLiteral("damaged data.tgw"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys,zlib,struct\n"
                          "b=open(sys.argv[1],'rb').read(); n=struct.unpack('<i',b[:4])[0]\n"
                          "p=bytearray(zlib.decompress(b[4:])); assert len(p)==n\n"
                          "p[-60:]=b'\\x55'*60\n"
                          "open(sys.argv[2],'wb').write(b[:4]+zlib.compress(bytes(p)))\n"),
           withData, damaged});
  ASSERT_TRUE(QFile::exists(damaged));
  const TFileState before(damaged);
  w.Form.ActFile_CloseFileExecute();
  TScriptedBoxes boxes;
  w.Answers.Files = {damaged};
  w.Form.Action(TCommand::ActFile_Open)->trigger();
  // The labels open; the user is told the data is gone and a save asks for a new name.
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONWARNING));
  EXPECT_TRUE(boxes.Calls[0].Text.contains(QLatin1Char('"') + damaged + QLatin1Char('"')));
  // The reader's own words say what is wrong with the sheet.
  EXPECT_FALSE(LastDataSheetLostReason().isEmpty());
  EXPECT_TRUE(boxes.Calls[0].Text.contains(LastDataSheetLostReason())) << boxes.Calls[0].Text.toStdString();
  TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
  ASSERT_GE(page->Count(), 1);
  EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("keep me"));
  EXPECT_TRUE(w.Form.SaveFileName.isEmpty());
  TMergeCell cell;
  EXPECT_FALSE(w.Form.FInspector->GetCell(0, 0, cell)) << "no data from the damaged sheet";
  // Labels still linked to rows that are gone are drawn empty.
  EXPECT_FALSE(w.Form.grab().isNull());
  w.Form.drReport()->Store->SetModified(true);
  w.Answers.Files = {};
  w.Form.Action(TCommand::ActFile_Save)->trigger(); // the name is asked, and refused
  EXPECT_TRUE(TFileState(damaged) == before);
  // Opening it again is the same; the good copy still opens whole.
  boxes.Calls.clear();
  w.Form.drReport()->Store->SetModified(false);
  ASSERT_TRUE(w.Form.OpenDocument(withData));
  EXPECT_TRUE(boxes.Calls.empty());
  EXPECT_EQ(w.Form.SaveFileName, withData);
  EXPECT_FALSE(w.Form.drReport()->DataSheetLost);
  ASSERT_TRUE(w.Form.FInspector->GetCell(0, 0, cell));
}

// A stored sheet the reader refuses for a limit (70,000 fonts) is not called damaged: the box says
// which limit, in the person's language, and the labels open as with a damaged sheet.
TEST(DamagedInput, ADocumentWhoseDataSheetIsOverALimitSaysWhy) {
  TDamagedWindow w;
  {
    TScriptedBoxes boxes;
    w.Answers.Files = {TestDataPath(QStringLiteral("sheet/mailing200.xlsx"))};
    w.Form.Action(TCommand::ActFile_Open)->trigger();
    ASSERT_TRUE(w.Form.FInspector->LinkPaperNDB());
  }
  const QString withData = w.Folder.Path(QStringLiteral("with data.tgw"));
  {
    TScriptedBoxes boxes;
    w.Answers.Files = {withData};
    w.Form.Action(TCommand::ActFile_SaveAs)->trigger();
    ASSERT_EQ(w.Form.SaveFileName, withData);
  }
  // The plain bytes end with the workbook: put one of 70,000 fonts in its place.
  const QString styles = w.Folder.Path(QStringLiteral("many styles.tgw"));
  RunTool(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys,zlib,struct,io,zipfile\n"
                          "b=open(sys.argv[1],'rb').read(); p=zlib.decompress(b[4:])\n"
                          "x=io.BytesIO(); z=zipfile.ZipFile(x,'w',zipfile.ZIP_DEFLATED)\n"
                          "z.writestr('xl/styles.xml','<styleSheet><fonts>'+'<font/>'*70000+"
                          "'</fonts></styleSheet>')\n"
                          "z.close(); p=p[:p.index(b'PK\\x03\\x04')]+x.getvalue()\n"
                          "open(sys.argv[2],'wb').write(struct.pack('<i',len(p))+zlib.compress(p))\n"),
           withData, styles});
  ASSERT_TRUE(QFile::exists(styles));
  for (const bool english : {false, true}) {
    TLanguage language(english ? 1 : 0);
    TScriptedBoxes boxes;
    w.Form.drReport()->Store->SetModified(false);
    ASSERT_TRUE(w.Form.OpenDocument(styles));
    ASSERT_EQ(boxes.Calls.size(), 1u);
    const QString text = boxes.Calls[0].Text;
    EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONWARNING));
    EXPECT_TRUE(text.contains(QLatin1Char('"') + styles + QLatin1Char('"'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("65,536"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"?\""))) << "the stored sheet has no file name of its own";
    EXPECT_FALSE(text.contains(english ? QStringLiteral("damaged") : QStringLiteral("손상")))
        << text.toStdString();
    EXPECT_EQ(english, !text.contains(QStringLiteral("서식"))) << text.toStdString();
    TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
    ASSERT_GE(page->Count(), 1);
    EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("keep me"));
    EXPECT_TRUE(w.Form.SaveFileName.isEmpty());
    TMergeCell cell;
    EXPECT_FALSE(w.Form.FInspector->GetCell(0, 0, cell));
  }
}

// The help entries come from a file the update server sends: a damaged count must not hold the
// start.
TEST(DamagedInput, AHugeHelpCountFromTheServerStartsAtOnce) {
  TTempProgramFolder folder;
  QDir().mkpath(folder.Path(QStringLiteral("temp")));
  WriteBytes(folder.Path(QStringLiteral("temp/Update.inf")),
             QStringLiteral("[Help]\r\nCount=2000000000\r\n1=라벨 만들기\r\n").toUtf8());
  QElapsedTimer clock;
  clock.start();
  TMainForm form;
  EXPECT_LT(clock.elapsed(), 60000);
  QList<QAction*> entries;
  for (QAction* a : form.pmHelp->actions())
    if (a->objectName().startsWith(QLatin1String("mnuHelp"))) entries << a;
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("라벨 만들기"));
  EXPECT_EQ(ReadIniValue(QStringLiteral("Label"), QStringLiteral("Help"), QStringLiteral("Count")),
            QStringLiteral("100"));
}

// In the English window the same failures speak English.
TEST(DamagedInput, TheMessagesSpeakTheWindowsLanguage) {
  TDamagedWindow w;
  TLanguage english(1);
  const QString cut = w.Folder.Path(QStringLiteral("cut.tgw"));
  WriteBytes(cut, ReadBytes(w.Good).left(20));
  const QString folder = w.Folder.Path(QStringLiteral("folder.tgw"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString picture = w.Folder.Path(QStringLiteral("bad.png"));
  WriteBytes(picture, "\x89PNG\r\n\x1a\nbroken");
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"cannot be opened", [&] { w.Form.OpenDocument(cut); }},
      {"cannot be opened", [&] { w.Form.OpenDocument(folder); }},
      {"could not be saved",
       [&] {
         w.Answers.Files = {folder};
         w.Form.Action(TCommand::ActFile_SaveAs)->trigger();
       }},
      {"cannot be loaded",
       [&] {
         w.Answers.Files = {picture};
         w.Form.Action(TCommand::ActPage_BackImage)->trigger();
       }},
  };
  for (const auto& [words, act] : cases) {
    SCOPED_TRACE(words);
    TScriptedBoxes boxes;
    act();
    ASSERT_FALSE(boxes.Calls.empty());
    const QString text = boxes.Calls.back().Text;
    EXPECT_TRUE(text.contains(QLatin1String(words))) << text.toStdString();
    for (QChar c : text)
      EXPECT_FALSE(c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) << text.toStdString();
  }
}

// Counts in the settings that no list ever reached: the start reads what is there and goes on.
TEST(DamagedInput, HugeListCountsInTheSettingsStartAtOnce) {
  TTempProgramFolder folder;
  for (const char* section : {"RecentFiles", "RecentDB"}) {
    WriteIniValue(QStringLiteral("User"), QString::fromLatin1(section), QStringLiteral("count"),
                  QStringLiteral("2000000000"));
    WriteIniValue(QStringLiteral("User"), QString::fromLatin1(section), QStringLiteral("0"),
                  folder.Path(QStringLiteral("a.tgw")));
  }
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("RecentNum"),
                QStringLiteral("2000000000"));
  TDamagedAnswers answers;
  QElapsedTimer clock;
  clock.start();
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_LT(clock.elapsed(), 60000);
  EXPECT_GE(form.RecentList.Count(), 1);
  EXPECT_TRUE(form.close());
}

// The align panel is built from Label.ini when first opened.
TEST(DamagedInput, ADamagedAlignListStillOpensThePanel) {
  TTempProgramFolder folder;
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("Align"), QStringLiteral("count"),
                QStringLiteral("2000000000"));
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("Align"), QStringLiteral("0"),
                QString(QStringLiteral("x|")).repeated(5000));
  TDamagedAnswers answers;
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Something to align, selected as a click selects it.
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  AddTextBox(*surface, 40, 40, 80, 40)->SetSelected(true);
  surface->UpdatePopupMenu(1);
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnAlign")), Qt::LeftButton);
  auto* panel = form.findChild<QFrame*>(QStringLiteral("pnlAlign"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_LE(panel->findChildren<QToolButton*>().size(), 100);
  EXPECT_LE(panel->height(), 25 * 10 + 10);
}

namespace {

// A 24-bit bitmap file that declares W x H pixels and holds only Data bytes of them.
QByteArray DeclaredBmp(int32_t W, int32_t H, int Data) {
  QByteArray b(54 + Data, '\0');
  auto put32 = [&](int At, int32_t V) { std::memcpy(b.data() + At, &V, 4); };
  b[0] = 'B', b[1] = 'M';
  put32(2, int32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, W);
  put32(22, H);
  b[26] = 1, b[28] = 24;
  return b;
}

} // namespace

TEST(DamagedInput, PicturesOfADocumentThatCannotBeShownAreNamedAndTheRestOpens) {
  TDamagedWindow w;
  TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString redBmp = w.Folder.Path(QStringLiteral("red.bmp"));
  ASSERT_TRUE(red.save(redBmp, "BMP"));
  for (const char* name : {"Logo", "Stamp"}) {
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 60, 40, 40);
    frame->Name = QString::fromLatin1(name);
    frame->GetPicture()->LoadFromFile(redBmp);
  }
  const QString withPictures = w.Folder.Path(QStringLiteral("pictures.tgw"));
  w.Answers.Files = {withPictures};
  w.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  ASSERT_EQ(w.Form.SaveFileName, withPictures);

  const struct {
    const char* Name;
    QByteArray Picture;
    bool Lost;
  } cases[] = {
      {"damaged.tgw", QByteArray("BM") + QByteArray(40, '\xFF'), true},
      {"wide 16777217.tgw", DeclaredBmp(16777217, 1, 48), false},
      {"wide 8388609.tgw", DeclaredBmp(8388609, 2, 48), false},
      {"wide 5963781.tgw", DeclaredBmp(5963781, 3, 49), false},
      {"declared 6000.tgw", DeclaredBmp(6000, 6000, 48), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = w.Folder.Path(QString::fromLatin1(c.Name));
    const QString picture = w.Folder.Path(QStringLiteral("picture.bin"));
    WriteBytes(picture, c.Picture);
    // The first picture of the document (Logo's) is replaced, its length before it.
    RunTool(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,zlib,struct\n"
                            "b=open(sys.argv[1],'rb').read(); p=zlib.decompress(b[4:])\n"
                            "pic=open(sys.argv[3],'rb').read(); i=p.find(b'BM')\n"
                            "while struct.unpack('<q',p[i-8:i])[0]!=struct.unpack('<I',p[i+2:i+6])[0]:\n"
                            "  i=p.find(b'BM',i+1)\n"
                            "n=struct.unpack('<q',p[i-8:i])[0]\n"
                            "p=p[:i-8]+struct.pack('<q',len(pic))+pic+p[i+n:]\n"
                            "open(sys.argv[2],'wb').write(struct.pack('<i',len(p))+zlib.compress(p))\n"),
             withPictures, path, picture});
    ASSERT_TRUE(QFile::exists(path));
    w.Form.drReport()->Store->SetModified(false);
    TScriptedBoxes boxes;
    ASSERT_TRUE(w.Form.OpenDocument(path));
    TPqPage* opened = w.Form.drReport()->GetPages()->GetPage(0);
    ASSERT_EQ(opened->Count(), 3);
    EXPECT_FALSE(w.Form.grab().isNull());
    if (c.Lost) {
      // Told which object came without its picture; a save asks for a new name.
      ASSERT_EQ(boxes.Calls.size(), 1u);
      EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONWARNING));
      EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("Logo")));
      EXPECT_FALSE(boxes.Calls[0].Text.contains(QStringLiteral("Stamp")));
      EXPECT_TRUE(boxes.Calls[0].Text.contains(QLatin1Char('"') + path + QLatin1Char('"')));
      EXPECT_TRUE(w.Form.SaveFileName.isEmpty());
    } else {
      EXPECT_TRUE(boxes.Calls.empty());
      EXPECT_EQ(w.Form.SaveFileName, path);
    }
  }
}

TEST(DamagedInput, APhotoNamedByABoxThatBecameAWebPageStillOpensAndIsToldOnce) {
  // A box shows the photo its text names; the photo is replaced by a web page (a download that
  // failed) while the document waits on disk. Opening the document used to end the program.
  TDamagedWindow w;
  TPqPage* page = w.Form.drReport()->GetPages()->GetPage(0);
  QImage green(64, 48, QImage::Format_RGB32);
  green.fill(qRgb(0, 200, 0));
  const QString photo = w.Folder.Path(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(green.save(photo, "JPG"));
  auto* frame = new TdCustomFrame(page);
  frame->SetDiagram(page);
  frame->SetBounds(10, 60, 160, 120);
  frame->Name = QStringLiteral("Photo");
  frame->FirstTextCell()->SetText(photo);
  const QString saved = w.Folder.Path(QStringLiteral("photo.tgw"));
  w.Answers.Files = {saved};
  w.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  ASSERT_EQ(w.Form.SaveFileName, saved);
  EXPECT_FALSE(w.Form.grab().isNull());

  WriteBytes(photo, "<!DOCTYPE html><html><body>Not Found</body></html>");
  w.Form.drReport()->Store->SetModified(false);
  TScriptedBoxes boxes;
  w.Answers.Files = {saved};
  w.Form.Action(TCommand::ActFile_Open)->trigger();
  // Painted again and again, as a window is; the box opens once a paint is over.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(w.Form.grab().isNull());
    QCoreApplication::processEvents();
  }
  WaitUntil([&] { return !boxes.Calls.empty(); });
  EXPECT_EQ(w.Form.SaveFileName, saved);
  TPqPage* opened = w.Form.drReport()->GetPages()->GetPage(0);
  ASSERT_EQ(opened->Count(), 2);
  EXPECT_EQ(opened->GetDControls(1)->FirstTextCell()->GetText(), photo);
  ASSERT_EQ(boxes.Calls.size(), 1u) << "told once, not at every paint";
  EXPECT_TRUE(boxes.Calls[0].Text.contains(photo));
  EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONWARNING));
}

// Files that never end or cost their whole size, opened with Ctrl+O: a named pipe, a link to a
// device, a socket and a sparse giant, as a document, a workbook and a text file. Each ends at once in one
// message that names the file and why, and the open document and data stay.
TEST(DamagedInput, PipesDevicesAndSparseGiantsAreRefusedByName) {
  TDamagedWindow w;
  TLanguage english(1);
  const QDir dir(w.Folder.Folder());
  std::vector<std::unique_ptr<TFifoGuard>> pipes;
  const auto pipe = [&](const char* Name) {
    pipes.push_back(std::make_unique<TFifoGuard>(dir.filePath(Name)));
    EXPECT_TRUE(pipes.back()->Made());
  };
  const auto sparse = [&](const char* Name, qint64 Size) {
    QFile f(dir.filePath(Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(Size));
  };
  pipe("x.tgw");
  pipe("pipe.xlsx");
  pipe("pipe.txt");
  QFile::link("/dev/zero", dir.filePath("zero.tgw"));
  QFile::link("/dev/zero", dir.filePath("zero.xlsx"));
  ASSERT_TRUE(MakeSocketFile(dir.filePath("sock.tgw")));
  sparse("giant.tgw", 4LL * 1024 * 1024 * 1024);
  sparse("giant.xlsx", 4LL * 1024 * 1024 * 1024);
  sparse("giant.txt", 4LL * 1024 * 1024 * 1024);
  const std::pair<const char*, const char*> cases[] = {
      {"x.tgw", "named pipe"},
      {"pipe.xlsx", "named pipe"},
      {"pipe.txt", "named pipe"},
      {"zero.tgw", "a device"},
      {"zero.xlsx", "a device"},
      {"sock.tgw", "a socket"},
      {"giant.tgw", "larger than 256 MB"},
      {"giant.xlsx", "larger than 256 MB"},
      {"giant.txt", "more than 64 MB of text"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    TScriptedBoxes boxes;
    w.Answers.Files = {dir.filePath(name)};
    w.Form.Action(TCommand::ActFile_Open)->trigger();
    ASSERT_EQ(ErrorBoxes(boxes), 1);
    const QString text = boxes.Calls.back().Text;
    EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(why))) << text.toStdString();
    EXPECT_FALSE(w.Form.IsLoading);
    w.ExpectUnchanged(false);
  }
}

// A settings file that is a pipe is passed over at start-up, named in one message.
TEST(DamagedInput, ASettingsFileThatIsAPipeDoesNotHoldTheStart) {
  TTempProgramFolder folder;
  const QString user = IniFilePath(QStringLiteral("User"));
  ASSERT_TRUE(QFile::remove(user));
  TFifoGuard pipe(user);
  ASSERT_TRUE(pipe.Made());
  TScriptedBoxes boxes;
  TDamagedAnswers answers;
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto named = std::count_if(boxes.Calls.begin(), boxes.Calls.end(),
                                   [&](const TMessageBoxCall& c) { return c.Text.contains(user); });
  EXPECT_EQ(named, 1);
  form.drReport()->Store->SetModified(false);
}
