// The object copy buffer: what copy writes (read back by Python's zlib), where repeated pastes put
// frames, tables and lines, the names pasted objects take, one undo step per object, and damaged
// or missing buffers that change nothing.
#include "surface/CopyBuffer.h"
#include "InteractionFixtures.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/ObjectKinds.h"
#include "tables/DrawGrid.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <set>
#include <unistd.h>

namespace {

struct CopyBuffer : TInteractionTest {
  TScriptedBoxes Boxes;
  CopyBuffer() {
    // Tables first, so that the kind list finds their class.
    RegisterTableClasses();
    RegisterDocumentKinds();
    Report->Document().GetPages()->Add(QStringLiteral("Page2"))->SetLabelSize(SheetStock());
  }
  void Select(std::initializer_list<TPqControl*> Objects) {
    Report->UnselectAll();
    for (TPqControl* o : Objects)
      o->SetSelected(true);
  }
  // The objects a paste added: those after the first Before objects of the page.
  std::vector<TPqControl*> After(TPqPage* P, int Before) {
    std::vector<TPqControl*> out;
    for (int i = Before; i < P->Count(); ++i)
      out.push_back(P->GetObj(i));
    return out;
  }
  static TPoint LeftTop(TPqControl* O) {
    if (auto* g = dynamic_cast<TDrawGrid*>(O)) return TPoint(g->GetLeft(), g->GetTop());
    if (auto* l = dynamic_cast<TCustomDiagramLine*>(O))
      return TPoint(int(l->Handles->Items(0)->GetOrX()), int(l->Handles->Items(0)->GetOrY()));
    auto* f = static_cast<TdCustomFrame*>(O);
    return TPoint(f->Left, f->Top);
  }
  void WriteBuffer(const QByteArray& Bytes) {
    QFile f(CopyBufferFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
  }
};

} // namespace

TEST_F(CopyBuffer, TheFileIsAZlibContainerOfCountClassNamesAndRecords) {
  if (!HaveProgram("/usr/bin/python3")) GTEST_SKIP() << "Debian's python3 is missing";
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  f->FirstTextCell()->SetText(QStringLiteral("홍길동 귀하"));
  TBeeLine* l = AddLine(TPoint(10, 10), TPoint(80, 40), QStringLiteral("BeeLine1"));
  Select({l, f});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  // Python inflates the stored plain length and reads the count and the first two names.
  const QString out =
      RunTool(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"),
               QStringLiteral(
                   "import sys,zlib,struct\nb=open(sys.argv[1],'rb').read()\nn=struct.unpack('<i',b[:4])[0]\n"
                   "p=zlib.decompress(b[4:])\nassert len(p)==n\nc=struct.unpack('<i',p[:4])[0]\n"
                   "k=struct.unpack('<i',p[4:8])[0]\nprint(c, p[8:8+k].decode('utf-16-le'))"),
               CopyBufferFileName()});
  // Written in selection order: the line first.
  EXPECT_EQ(out.trimmed(), QStringLiteral("2 TBeeLine"));
  // Other programs get the copied texts; this program knows its own mark.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("홍길동 귀하"));
  EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(CopiedObjectsMime)));
}

TEST_F(CopyBuffer, RepeatedPastesStepFramesTablesAndLinesOnTheirPage) {
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  TBeeLine* l = AddLine(TPoint(200, 100), TPoint(260, 140), QStringLiteral("BeeLine1"));
  Report->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 300, 200, 60, 40, 2, 2, tpqCenter, tlCenter);
  Report->Document().Store->StopStore = false;
  Select({f, g, l});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  const int base = Page->Count();
  for (int n = 1; n <= 3; ++n) {
    const int before = Page->Count();
    ASSERT_TRUE(Report->PasteFromClipboard(false, QString()))
        << (Boxes.Calls.empty() ? std::string() : Boxes.Calls.back().Text.toStdString());
    const std::vector<TPqControl*> got = After(Page, before);
    ASSERT_EQ(got.size(), 3u) << n;
    EXPECT_EQ(LeftTop(got[0]), TPoint(40 + 10 * n, 50 + 10 * n)) << n;
    EXPECT_EQ(LeftTop(got[1]), TPoint(300 + 10 * n, 200 + 10 * n)) << n;
    EXPECT_EQ(LeftTop(got[2]), TPoint(200 + 30 * n, 100 + 30 * n)) << n;
    // Lines and frames come selected, tables do not.
    EXPECT_TRUE(got[0]->GetSelected());
    EXPECT_TRUE(got[2]->GetSelected());
  }
  EXPECT_FALSE(Report->IsPasting);
  EXPECT_FALSE(Report->Document().Store->StopStore);

  // On another page frames start at their own place and step from there; tables and lines stay.
  Report->SetPageIndex(1);
  TPqPage* other = Report->Document().GetSelectedPage();
  for (int n = 0; n < 2; ++n) {
    const int before = other->Count();
    ASSERT_TRUE(Report->PasteFromClipboard(false, QString()));
    const std::vector<TPqControl*> got = After(other, before);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(LeftTop(got[0]), TPoint(40 + 10 * n, 50 + 10 * n)) << n;
    EXPECT_EQ(LeftTop(got[1]), TPoint(300, 200)) << n;
    EXPECT_EQ(LeftTop(got[2]), TPoint(200, 100)) << n;
  }
  EXPECT_EQ(Page->Count(), base + 9);
}

TEST_F(CopyBuffer, PastedObjectsTakeNewNamesAndLinkNamesAndUndoAsOneStep) {
  TdCustomFrame* a = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  TdCustomFrame* b = AddFrame(TRect(40, 150, 140, 190), QStringLiteral("Square2"));
  // A linked copy: pasting must not link the pasted objects to it or to each other.
  b->SetOnlyName(a->OnlyName);
  TBeeLine* l = AddLine(TPoint(10, 10), TPoint(80, 40), QStringLiteral("BeeLine1"));
  Select({a, b, l});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  const int entries = Report->Document().Store->EntryCount();
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString()));
  const std::vector<TPqControl*> got = After(Page, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->GetName(), QStringLiteral("dCustomFrame1"));
  EXPECT_EQ(got[1]->GetName(), QStringLiteral("dCustomFrame2"));
  EXPECT_EQ(got[2]->GetName(), QStringLiteral("BeeLine2"));
  std::set<QString> linkNames{a->OnlyName, l->OnlyName};
  for (TPqControl* o : got)
    EXPECT_TRUE(linkNames.insert(o->OnlyName).second) << o->OnlyName.toStdString();
  EXPECT_EQ(Report->Document().Store->EntryCount(), entries + 3);
  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(Page->Count(), 3);
  EXPECT_EQ(Page->GetObj(0), a);
  EXPECT_EQ(Report->Document().Store->GetPointer(), entries - 1);
  ASSERT_TRUE(Report->Document().Store->Redo());
  EXPECT_EQ(Page->Count(), 6);
}

// Pastes, their undo and redo and a removal among them leave the names a look at every object
// gives: each paste takes the smallest free numbers, and no name is borne twice.
TEST_F(CopyBuffer, PastesUndoneRedoneAndRemovedLeaveNoNameTwice) {
  TdCustomFrame* a = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("dCustomFrame1"));
  TdCustomFrame* b = AddFrame(TRect(40, 150, 140, 190), QStringLiteral("dCustomFrame2"));
  Select({a, b});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  TPqStore& store = *Report->Document().Store;
  auto names = [&] {
    QStringList all;
    for (int i = 0; i < Page->Count(); ++i)
      all << Page->GetObj(i)->GetName().toCaseFolded();
    all.sort();
    return all.join(u',');
  };
  auto paste = [&] { ASSERT_TRUE(Report->PasteFromClipboard(false, QString())); };
  const struct {
    const char* What;
    std::function<void()> Step;
    const char* Names;
  } steps[] = {
      {"pasted", paste, "dcustomframe1,dcustomframe2,dcustomframe3,dcustomframe4"},
      {"pasted again", paste,
       "dcustomframe1,dcustomframe2,dcustomframe3,dcustomframe4,dcustomframe5,dcustomframe6"},
      {"undone", [&] { ASSERT_TRUE(store.Undo()); },
       "dcustomframe1,dcustomframe2,dcustomframe3,dcustomframe4"},
      {"redone", [&] { ASSERT_TRUE(store.Redo()); },
       "dcustomframe1,dcustomframe2,dcustomframe3,dcustomframe4,dcustomframe5,dcustomframe6"},
      {"one removed", [&] { Page->Remove(Page->GetObj(2)); },
       "dcustomframe1,dcustomframe2,dcustomframe4,dcustomframe5,dcustomframe6"},
      {"pasted into the gap", paste,
       "dcustomframe1,dcustomframe2,dcustomframe3,dcustomframe4,dcustomframe5,dcustomframe6,dcustomframe7"},
  };
  for (const auto& step : steps) {
    step.Step();
    EXPECT_EQ(names().toStdString(), step.Names) << step.What;
  }
}

TEST_F(CopyBuffer, APasteAtAPointPutsTheGroupCornerThereAndAUserSampleCountsFromItsCorner) {
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  TBeeLine* l = AddLine(TPoint(70, 30), TPoint(120, 60), QStringLiteral("BeeLine1"));
  Select({f, l});
  // A user sample is stored relative to its corner less 20, and a band paste shows it at 20, 20.
  Report->Document().IsRegUser = true;
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  EXPECT_EQ(Report->Document().RegPoint, TPoint(20, 10));
  EXPECT_FALSE(Report->Document().IsRegUser);
  const int before = Page->Count();
  ASSERT_TRUE(Report->PasteFromClipboard(true, CopyBufferFileName()));
  std::vector<TPqControl*> got = After(Page, before);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LeftTop(got[0]), TPoint(20, 40));
  EXPECT_EQ(LeftTop(got[1]), TPoint(50, 20));
  EXPECT_TRUE(got[0]->GetName().isEmpty());
  for (auto it = got.rbegin(); it != got.rend(); ++it)
    Page->Remove(*it);

  // An ordinary copy afterwards keeps its own places again.
  Select({f, l});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  EXPECT_EQ(Report->Document().RegPoint, TPoint(0, 0));
  Main.SetClipDrag(true);
  ASSERT_TRUE(Report->DropFromClipboard(TPoint(300, 400)));
  Main.SetClipDrag(false);
  got = After(Page, before);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LeftTop(got[0]), TPoint(300, 420));
  EXPECT_EQ(LeftTop(got[1]), TPoint(330, 400));
}

// A paste handed a point puts the group's corner there, whatever the surface last remembered of a
// menu or a drop, records each object, and leaves the step of the plain pastes where it was.
TEST_F(CopyBuffer, APasteHandedAPointPutsTheGroupCornerThere) {
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  TBeeLine* l = AddLine(TPoint(70, 30), TPoint(120, 60), QStringLiteral("BeeLine1"));
  Select({f, l});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  Report->DragDropPoint = TPoint(5, 5);
  const int before = Page->Count(), entries = Report->Document().Store->EntryCount();
  const Word step = Page->PasteNum;
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString(), TPoint(300, 400)));
  std::vector<TPqControl*> got = After(Page, before);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LeftTop(got[0]), TPoint(300, 420));
  EXPECT_EQ(LeftTop(got[1]), TPoint(330, 400));
  EXPECT_EQ(Report->Document().Store->EntryCount(), entries + 2);
  EXPECT_EQ(Page->PasteNum, step);
  EXPECT_FALSE(Report->Document().Store->StopStore);
  EXPECT_FALSE(Report->Document().Store->IsLoadSave);

  // Without a point the next paste steps on from the copied place.
  const int again = Page->Count();
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString()));
  got = After(Page, again);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LeftTop(got[0]), TPoint(40 + 10 * step, 50 + 10 * step));
}

TEST_F(CopyBuffer, ADamagedOrMissingBufferChangesNothingAndLeavesRecordingOn) {
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  f->FirstTextCell()->SetText(QStringLiteral("원본"));
  Select({f, AddLine(TPoint(10, 10), TPoint(80, 40), QStringLiteral("BeeLine1"))});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  QFile good(CopyBufferFileName());
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray valid = good.readAll();
  good.close();
  // The second object cut short: the first one read must go again.
  TMemoryStream plain;
  {
    TMemoryStream c(valid);
    TPqZlibStream::DecompressionTo(c, plain);
  }
  auto container = [](const QByteArray& Plain) {
    TMemoryStream s(Plain);
    TPqZlibStream::Compress(s, pclDefault);
    return s.Bytes();
  };
  QByteArray hugeCount = plain.Bytes();
  hugeCount[0] = '\xff', hugeCount[1] = '\xff', hugeCount[2] = '\xff', hugeCount[3] = '\x7f';
  const struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"empty file", QByteArray()},
      {"not a container", QByteArray("this is no copy buffer")},
      {"cut in the deflate stream", valid.left(valid.size() / 2)},
      {"second object cut short", container(plain.Bytes().left(plain.Bytes().size() - 20))},
      {"count beyond the bytes", container(hugeCount)},
  };
  const int before = Page->Count();
  const QByteArray saved = Saved();
  for (const auto& c : cases) {
    WriteBuffer(c.Bytes);
    Boxes.Calls.clear();
    EXPECT_FALSE(Report->PasteFromClipboard(false, QString())) << c.What;
    EXPECT_EQ(Page->Count(), before) << c.What;
    ASSERT_EQ(Boxes.Calls.size(), 1u) << c.What;
    EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("오류"));
    EXPECT_TRUE(Boxes.Calls[0].Text.contains(QStringLiteral("손상"))) << c.What;
    EXPECT_FALSE(Boxes.Calls[0].Text.contains(QStringLiteral("Stream read error"))) << c.What;
    EXPECT_FALSE(Report->IsPasting) << c.What;
    EXPECT_FALSE(Report->Document().Store->StopStore) << c.What;
    EXPECT_FALSE(Report->Document().Store->IsLoadSave) << c.What;
  }
  EXPECT_EQ(Saved(), saved);
  // No buffer at all: nothing happens and nobody is asked.
  QFile::remove(CopyBufferFileName());
  Boxes.Calls.clear();
  EXPECT_FALSE(Report->PasteFromClipboard(false, QString()));
  EXPECT_TRUE(Boxes.Calls.empty());
  EXPECT_EQ(Page->Count(), before);
  EXPECT_FALSE(Report->Document().Store->StopStore);
  // A folder under the buffer's name is refused for what it is, in the person's language.
  ASSERT_TRUE(QDir().mkpath(CopyBufferFileName()));
  EXPECT_FALSE(Report->PasteFromClipboard(false, QString()));
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_TRUE(Boxes.Calls[0].Text.contains(QStringLiteral("폴더"))) << Boxes.Calls[0].Text.toStdString();
  EXPECT_EQ(Page->Count(), before);
  QDir().rmdir(CopyBufferFileName());
}

namespace {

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
  TUnprivileged(const TUnprivileged&) = delete;
  TUnprivileged& operator=(const TUnprivileged&) = delete;

private:
  bool FDropped = false;
};

} // namespace

// A settings folder the person cannot write: the copy says which file, where and why, in the
// interface's language, and the earlier buffer stays whole for the next paste.
TEST_F(CopyBuffer, ACopyIntoAFolderThatRefusesWritesSaysWhereAndWhy) {
  TdCustomFrame* f = AddFrame(TRect(40, 50, 140, 90), QStringLiteral("Square1"));
  Select({f});
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  const QByteArray earlier = [] {
    QFile file(CopyBufferFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_FALSE(earlier.isEmpty());
  const QString folder = QFileInfo(CopyBufferFileName()).absolutePath();
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
  struct TLanguage {
    int Tag;
    QString Says;
    QString Reason;
    QString Caption;
  };
  const TLanguage languages[] = {
      {0, QStringLiteral("복사한 개체를 %1 폴더의 CopyObj.acp 파일에 저장할 수 없습니다").arg(folder),
       QStringLiteral("권한이 없습니다"), QStringLiteral("오류")},
      {1,
       QStringLiteral("The copied objects cannot be kept in the file CopyObj.acp of the folder %1")
           .arg(folder),
       QStringLiteral("Permission denied"), QStringLiteral("Error")},
  };
  for (const TLanguage& l : languages) {
    SCOPED_TRACE(l.Tag);
    Application.Tag = l.Tag;
    Boxes.Calls.clear();
    bool copied = true;
    {
      TUnprivileged as;
      copied = Report->CopyDataToClipboard(false);
    }
    Application.Tag = 0;
    EXPECT_FALSE(copied);
    ASSERT_EQ(Boxes.Calls.size(), 1u);
    EXPECT_TRUE(Boxes.Calls[0].Text.contains(l.Says)) << Boxes.Calls[0].Text.toStdString();
    EXPECT_TRUE(Boxes.Calls[0].Text.contains(l.Reason)) << Boxes.Calls[0].Text.toStdString();
    EXPECT_EQ(Boxes.Calls[0].Caption, l.Caption);
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile file(CopyBufferFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), earlier);
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("CopyObj.acp*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("CopyObj.acp")})
      << "no half-written file is left beside the buffer";
}

// A document saved by an earlier run and opened again bears link names this run never handed out.
// A paste, a drop and an insertion made at the very time its names were made give names no stored
// object bears, linked copies' names included, and no object name of the page either.
TEST_F(CopyBuffer, NewObjectsInAReopenedDocumentTakeNamesNoStoredObjectBears) {
  const QString stamp = QStringLiteral("120000");
  const QString path = Folder.Path(QStringLiteral("stored.tgw"));
  {
    // The names of the earlier run: a run from the time text on, two of them linked copies.
    const char* const linkNames[] = {"120000", "120001", "120001", "120002", "120003"};
    for (int i = 0; i < 5; ++i)
      AddFrame(TRect(40, 40 + 50 * i, 140, 80 + 50 * i), QStringLiteral("dCustomFrame%1").arg(i + 1))
          ->SetOnlyName(QString::fromLatin1(linkNames[i]));
    AddLine(TPoint(200, 40), TPoint(260, 80), QStringLiteral("BeeLine1"))
        ->SetOnlyName(QStringLiteral("120004"));
    Report->Document().SaveToFile(path);
  }
  Report->Document().LoadFromFile(path);
  Report->SetPageIndex(0);
  TPqPage* page = Report->Document().GetSelectedPage();
  ASSERT_EQ(page->Count(), 6);
  std::set<QString> stored, storedNames;
  for (int i = 0; i < page->Count(); ++i) {
    stored.insert(page->GetObj(i)->OnlyName);
    storedNames.insert(page->GetObj(i)->GetName().toCaseFolded());
  }
  ASSERT_TRUE(stored.count(stamp));

  const TNameClock previous = SetNameClock([] { return QStringLiteral("120000"); });
  Report->UnselectAll();
  for (int i = 0; i < page->Count(); ++i)
    page->GetObj(i)->SetSelected(true);
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString()));
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString(), TPoint(400, 400)));
  Report->StartInsertingControl(QStringLiteral("TSquare"));
  Drag(At(TPoint(500, 100)), At(TPoint(560, 140)));
  SetNameClock(previous);

  ASSERT_EQ(page->Count(), 6 + 6 + 6 + 1);
  std::set<QString> given;
  for (int i = 6; i < page->Count(); ++i) {
    const TPqControl* o = page->GetObj(i);
    SCOPED_TRACE(o->GetName().toStdString() + " " + o->OnlyName.toStdString());
    EXPECT_FALSE(stored.count(o->OnlyName));
    EXPECT_TRUE(given.insert(o->OnlyName).second);
    EXPECT_FALSE(storedNames.count(o->GetName().toCaseFolded()));
  }
}
