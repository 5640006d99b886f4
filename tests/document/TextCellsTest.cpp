/*
 * Tests the text cells of an object on a page: their defaults, their binary record, undo steps,
 * property groups, and the font and angle they take from the object. Record turns a collection
 * into bytes and ReadRecord loads bytes into another, so a test can compare a record with expected
 * bytes, with a second write, or with the getters of a fresh object. Records have a newer and an
 * older form, and the document's version, an ini setting and the main form decide which one is
 * read. CellFixture sets a version that selects the newer form before a test touches the cells.
 */
#include "DocumentFixtures.h"
#include "TestSupport.h"

#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/Store.h"
#include "document/pages/PageDecorations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// An object on a page of a surface, whose whole record is its text cells.
class TCellObject : public TTestObject {
  TW_DCONTROL_CLASS(TCellObject)
public:
  using TTestObject::TTestObject;
  // The undo test depends on this record holding nothing else: it hands a stored block straight to
  // TextCells->ReadData.
  void SaveToStream(TPqWriterStream& Writer, int) override { TextCells->WriteData(Writer); }
};

// Member order matters: Page is initialised from Report, so Report has to be declared before it.
struct CellFixture {
  TTempProgramFolder Folder;
  TTestReport Report;
  TPqPage* Page = Report.GetPages()->Add();
  TCellObject* Obj = nullptr;
  CellFixture() {
    Obj = new TCellObject(Page);
    Obj->SetDiagram(Page);
    Obj->Name = QStringLiteral("Frame1");
    // Versions from 130615 on read the newer form when no date in the ini file moves that limit,
    // so 181201 is well inside it.
    Report.Gridding->SetSpaceSize(181201);
  }
};

// The bytes are taken with no Flush here, so the helper relies on the whole record having reached
// the stream when WriteData returns.
QByteArray Record(TTextCells& Cells) {
  TMemoryStream s;
  TPqWriterStream w(s);
  Cells.WriteData(w);
  return s.Bytes();
}

// Writing leaves the position at the end, so it goes back to 0 before the reader starts. Read
// errors are not caught here; the damaged-record test needs them to reach the caller.
void ReadRecord(TTextCells& Cells, const QByteArray& Bytes) {
  TMemoryStream s;
  s.WriteBuffer(Bytes.constData(), Bytes.size());
  s.SetPosition(0);
  TPqReaderStream r(s);
  Cells.ReadData(r);
}

} // namespace

TEST(TextCells, DefaultsOfCollectionAndCell) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  EXPECT_EQ(cells.GetCharScale(), 100);
  EXPECT_EQ(cells.GetAngle2(), 45.0);
  EXPECT_EQ(cells.GetDWidth(), 10.0f);
  EXPECT_EQ(cells.GetTBColor(), 0x808080);
  EXPECT_EQ(cells.GetTEColor(), 0xFFFFFF);
  EXPECT_FALSE(cells.GetTVisible());
  // Set before Add, so that the new cell starts with the object's 30 and the angle check below can
  // tell it from a plain 0.
  f.Obj->SetAngle(30);
  TTextCell* c = cells.Add();
  EXPECT_TRUE(c->GetWordWrap());
  EXPECT_FALSE(c->GetClip());
  EXPECT_EQ(c->GetAngle(), 30);
  EXPECT_EQ(c->GetAlignment(), tpqCenter);
  EXPECT_EQ(c->GetAlignVert(), tlCenter);
  EXPECT_TRUE(c->GetRotateFont());
  EXPECT_TRUE(c->GetDControlFont());
  EXPECT_TRUE(c->GetDControlAngle());
  EXPECT_EQ(c->GetFont().Name, f.Obj->Font->Name);
  EXPECT_EQ(c->GetFont().Height, f.Obj->Font->Height);
}

TEST(TextCells, RecordOfADefaultObjectHasTheDocumentedBytes) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  TTextCell* c = cells.Add();
  // Four different numbers make the stored order visible: left 1, top 2, width 3, height 4 come
  // out as 4, 2, 1, 3.
  c->SetBounds(1, 2, 3, 4);
  TFont font;
  font.Name = QStringLiteral("AB");
  font.SetSize(9);
  font.Color = 0x123456;
  font.Style = fsBold | fsUnderline;
  // Setting a font stops the cell from following the object's font, which is why the first of the
  // five flag bytes below is 00.
  c->SetFont(font);
  const QByteArray got = Record(cells);
  // Numbers are little-endian: scale 100 is 64 00 00 00. The last row is the font: the name's
  // length in bytes (4 for two UTF-16 characters), the name, size 9, four more bytes, the colour,
  // and the style byte 05 for bold plus underline.
  const QByteArray want = Hex("00"                            // no 3D text, no block
                              "00 00 00 00 00 00 00 00"       // line gap
                              "00 00 00 00 00 00 00 00"       // character gap
                              "00 00 00"                      // equal spacing, change-scale flags
                              "64 00 00 00"                   // scale 100
                              "00 00"                         // start offsets
                              "01 00 00 00"                   // one cell
                              "01 00 00 00 00 00 00 00 00 00" // wrap, clip, angle
                              "04 00 00 00 02 00 00 00 01 00 00 00 03 00 00 00" // height, top, left, width
                              "00 02 01 01 01" // own font, centre, centre, rotate, follows angle
                              "00 00 00 00"    // empty text
                              "04 00 00 00 41 00 42 00 09 00 00 00 01 00 00 00 56 34 12 00 05");
  EXPECT_EQ(got.toHex(' '), want.toHex(' '));
  // The header takes 30 bytes. The cell adds 31 fixed bytes (10 + 16 + 5), a 4-byte length for its
  // empty text and 21 for the font, 86 in total.
  EXPECT_EQ(got.size(), 1 + 8 + 8 + 3 + 4 + 2 + 4 + (31 + 4 + 21));
}

TEST(TextCells, RecordRoundTripsEverySetting) {
  CellFixture f;
  TTextCells& a = *f.Obj->TextCells;
  a.Add();
  a.SetTVisible(true);
  a.SetAngle2(30.5);
  a.SetDWidth(7);
  a.SetTBColor(0x010203);
  a.SetTEColor(0x040506);
  a.SetALineGab(1.5f);
  a.SetACharGab(0.25f);
  a.SetEqualHoriz(true);
  a.SetCharScale(80);
  a.SetCharLeftStart(12);
  a.SetCharTopStart(34);
  TTextCell* c = a.Items(0);
  c->SetText(QStringLiteral("받는 사람\r\nLine 2"));
  // An explicit angle also ends following the object's angle, which the reader has to bring back
  // as a cleared flag.
  c->SetAngle(12.5);
  c->SetAlignment(tpqRightJustify);
  c->SetAlignVert(tlBottom);
  c->SetClip(true);
  c->SetWordWrap(false);
  c->SetRotateFont(false);
  a.Add()->SetText(QStringLiteral("second"));

  CellFixture g;
  TTextCells& b = *g.Obj->TextCells;
  ReadRecord(b, Record(a));
  // Comparing a second write covers the settings that have no getter check below, such as the left
  // start offset.
  EXPECT_EQ(Record(b), Record(a));
  ASSERT_EQ(b.Count(), 2);
  EXPECT_TRUE(b.GetTVisible());
  EXPECT_EQ(b.GetAngle2(), 30.5);
  EXPECT_EQ(b.GetDWidth(), 7);
  EXPECT_EQ(b.GetCharScale(), 80);
  EXPECT_EQ(b.GetCharTopStart(), 34);
  const TTextCell* d = b.Items(0);
  EXPECT_EQ(d->GetText(), c->GetText());
  EXPECT_EQ(d->GetAngle(), 12.5);
  EXPECT_FALSE(d->GetDControlAngle());
  EXPECT_EQ(d->GetAlignVert(), tlBottom);
  // The first cell mirrors the collection's line gap and 3D settings.
  EXPECT_EQ(d->GetALineGab(), 1.5f);
  EXPECT_TRUE(d->GetTVisible());
  EXPECT_EQ(d->GetAngle2(), 30.5);
  EXPECT_EQ(d->GetDWidth(), 7);
  EXPECT_EQ(d->GetTEColor(), 0x040506);
  EXPECT_EQ(b.Items(1)->GetText(), QStringLiteral("second"));
}

// Settings left at their defaults are not held by each cell; a stored negative zero is not the
// default and must be written back as it was read.
TEST(TextCells, NegativeZerosComeBackBitForBit) {
  // Negative zero compares equal to 0.0, so a reader that tests for the default with == would drop
  // the sign. The three values set here are nonzero and distinct so that their bytes can be found
  // in the record.
  CellFixture f;
  TTextCells& a = *f.Obj->TextCells;
  a.Add();
  a.SetALineGab(1.5f);
  a.SetACharGab(0.25f);
  a.Items(0)->SetAngle(12.5);
  QByteArray bytes = Record(a);
  // Swaps the first 8-byte match of From for -0.0. The length stays the same, so the offsets of
  // later fields do not move. A failed ASSERT_GE leaves only this lambda, not the whole test.
  const auto patch = [&bytes](double From) {
    QByteArray from(8, 0), negativeZero(8, 0);
    std::memcpy(from.data(), &From, 8);
    const double z = -0.0;
    std::memcpy(negativeZero.data(), &z, 8);
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0) << From;
    bytes.replace(at, 8, negativeZero);
  };
  patch(1.5);
  patch(0.25);
  patch(12.5);

  CellFixture g;
  TTextCells& b = *g.Obj->TextCells;
  ReadRecord(b, bytes);
  EXPECT_EQ(Record(b), bytes);
  // EXPECT_EQ against 0 would pass for either sign, so the sign bit is tested directly.
  EXPECT_TRUE(std::signbit(b.GetALineGab()));
  EXPECT_TRUE(std::signbit(b.Items(0)->GetAngle()));
}

TEST(TextCells, OlderDocumentsSkipTheNewerFields) {
  // The record of an older writer: no character gap, flags, scale or start offsets.
  CellFixture src;
  TTextCell* c = src.Obj->TextCells->Add();
  c->SetText(QStringLiteral("old"));
  QByteArray newer = Record(*src.Obj->TextCells);
  // Keeps the first 9 bytes (3D flag and line gap) and resumes at offset 26, the cell count,
  // dropping 17 bytes. The offsets hold only because 3D text is off, so no 3D block follows the
  // flag.
  QByteArray older = newer.left(1 + 8) + newer.mid(1 + 8 + 8 + 3 + 4 + 2);

  // Without a usable date in the setting, 130614 is older and 130615 is newer. A date moves the
  // limit: with 14.01.01, version 140101 is newer, while 131231 is older although it lies past
  // 130615.
  const struct {
    const char* Setting;
    int Version;
    bool NewForm;
  } cases[] = {
      {"", 130614, false},        {"", 130615, true},          {"Null", 130614, false},
      {"14.01.01", 140101, true}, {"14.01.01", 131231, false}, {"not a date", 130615, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.Setting) + " " + std::to_string(t.Version));
    CellFixture f;
    WriteIniValue(QString(), QStringLiteral("About"), QStringLiteral("ConvertDate2"),
                  QString::fromLatin1(t.Setting));
    f.Report.Gridding->SetSpaceSize(t.Version);
    TTextCells& cells = *f.Obj->TextCells;
    // 55 differs from the 100 held in the newer record, so the last check shows whether the scale
    // was read or left alone.
    cells.SetCharScale(55);
    ReadRecord(cells, t.NewForm ? newer : older);
    EXPECT_EQ(TextCellsNewForm(f.Obj), t.NewForm);
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.Items(0)->GetText(), QStringLiteral("old"));
    // An older record leaves the fields it lacks as they were.
    EXPECT_EQ(cells.GetCharScale(), t.NewForm ? 100 : 55);
  }
}

TEST(TextCells, ConvertingSamplesAndTheVisibleSurfaceDecideTheForm) {
  CellFixture f;
  TFakeMainForm main;
  f.Report.SetFormLink(&main);
  f.Report.Gridding->SetSpaceSize(181201);
  main.IsConvertSample = true;
  // Version 181201 alone would give the newer form, so the converting flag outranks it.
  EXPECT_FALSE(TextCellsNewForm(f.Obj));
  // A surface whose first page has no name reads the newer form while the visible surface is new.
  TTestReport visible;
  visible.Gridding->SetSpaceSize(181201);
  main.Job.SetDocuments(&visible, &f.Report);
  EXPECT_TRUE(TextCellsNewForm(f.Obj));
  // Naming the first page removes the exception, and the converting flag decides again.
  f.Page->SetNameDirect(QStringLiteral("Page1"));
  EXPECT_FALSE(TextCellsNewForm(f.Obj));
}

TEST(TextCells, ZeroScaleReadsAsHundred) {
  CellFixture f;
  f.Obj->TextCells->SetCharScale(0);
  const QByteArray bytes = Record(*f.Obj->TextCells);
  CellFixture g;
  ReadRecord(*g.Obj->TextCells, bytes);
  EXPECT_EQ(g.Obj->TextCells->GetCharScale(), 100);
}

TEST(TextCells, DamagedRecordsEndInReadErrors) {
  CellFixture f;
  f.Obj->TextCells->Add()->SetText(QStringLiteral("abc"));
  const QByteArray good = Record(*f.Obj->TextCells);
  QByteArray hugeCount = good;
  // Offset 29 is the high byte of the little-endian cell count, so a count of 1 becomes
  // 0x7F000001, over two billion cells with data for one.
  hugeCount[1 + 8 + 8 + 3 + 4 + 2 + 3] = char(0x7F);
  // The first cut loses the last byte of the cell's font. The second ends right after the count,
  // which promises a cell that has no bytes.
  for (const QByteArray& bad : {good.left(good.size() - 1), good.left(30), hugeCount}) {
    CellFixture g;
    EXPECT_THROW(ReadRecord(*g.Obj->TextCells, bad), EReadError);
  }
}

TEST(TextCells, SettersRedrawOnlyOnChange) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  cells.Add();
  // Taken after Add, so a redraw caused by adding the cell is not counted against the setters.
  const int before = f.Report.Invalidates;
  cells.SetDWidth(cells.GetDWidth());
  EXPECT_EQ(f.Report.Invalidates, before);
  cells.SetDWidth(3);
  EXPECT_GT(f.Report.Invalidates, before);
  EXPECT_EQ(cells.Items(0)->GetDWidth(), 3);
  const int mid = f.Report.Invalidates;
  cells.Items(0)->SetClip(false);
  EXPECT_EQ(f.Report.Invalidates, mid);
  cells.Items(0)->SetClip(true);
  EXPECT_GT(f.Report.Invalidates, mid);
}

TEST(TextCells, AssignCopiesTheCellButNotGapsOr3D) {
  CellFixture f;
  TTextCell* src = f.Obj->TextCells->Add();
  src->SetBounds(5, 6, 7, 8);
  src->SetText(QStringLiteral("copy"));
  src->SetAngle(15);
  src->SetClip(true);
  src->SetALineGab(2);
  TTextCell* dst = f.Obj->TextCells->Add();
  dst->SetTVisible(true);
  // The copy must start out following the object's font; otherwise the cleared flag below would
  // not prove that Assign ended it.
  ASSERT_TRUE(dst->GetDControlFont());
  dst->Assign(src);
  EXPECT_EQ(dst->GetBoundsRect(), src->GetBoundsRect());
  EXPECT_EQ(dst->GetText(), QStringLiteral("copy"));
  EXPECT_EQ(dst->GetAngle(), 15);
  EXPECT_TRUE(dst->GetClip());
  EXPECT_FALSE(dst->GetDControlFont());
  // The source's gap of 2 stays behind, while the 3D flag set on the target before the copy
  // survives it.
  EXPECT_EQ(dst->GetALineGab(), 0);
  EXPECT_TRUE(dst->GetTVisible());
  // Whole collections copy through the same path.
  CellFixture g;
  g.Obj->SetTextCells(*f.Obj->TextCells);
  EXPECT_EQ(g.Obj->TextCells->Count(), 2);
}

TEST(TextCells, AngleFlagClearedWhileLoadingResetsTheAngle) {
  CellFixture f;
  TTextCell* c = f.Obj->TextCells->Add();
  c->SetAngle(20);
  // SetAngle(20) ended the following, so it is switched on again to let the object's 40 reach the
  // cell.
  c->SetDControlAngle(true);
  f.Obj->SetAngle(40);
  EXPECT_EQ(c->GetAngle(), 40);
  // Has to be set before the flag is cleared, since the reset to 0 is the behaviour while loading.
  f.Obj->IsLoadSave = true;
  c->SetDControlAngle(false);
  EXPECT_EQ(c->GetAngle(), 0);
}

TEST(TextCells, TextAndVerticalAlignmentAreUndoSteps) {
  CellFixture f;
  // Undo recording is switched on through the ini file, and this must happen before the first edit
  // that is to be counted.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("True")));
  TTextCell* c = f.Obj->TextCells->Add();
  c->SetText(QStringLiteral("a"));
  ASSERT_EQ(f.Report.Store->EntryCount(), 1);
  TPqStoreMgr* e = f.Report.Store->GetEntry(0);
  // Despite its name, CompClass holds the object's name, here the one given by the fixture.
  EXPECT_EQ(e->CompClass, QStringLiteral("Frame1"));
  EXPECT_EQ(e->UndoData->Script, QStringLiteral("Update"));
  EXPECT_EQ(e->UndoData->Number, 0);
  EXPECT_EQ(e->UndoData->Depict, QStringLiteral("문자열"));
  // The blocks hold the object before and after.
  auto text = [](TPqStoreItem& block) {
    auto plain = TPqControl::ExpandStoreStream(block.Stream);
    TCellObject probe(nullptr);
    TPqReaderStream r(*plain);
    probe.TextCells->ReadData(r);
    return probe.TextCells->Items(0)->GetText();
  };
  EXPECT_EQ(text(*e->UndoData), QString());
  EXPECT_EQ(text(*e->RedoData), QStringLiteral("a"));
  c->SetAlignVert(tlTop);
  EXPECT_EQ(f.Report.Store->EntryCount(), 2);
  // Setting the same alignment again adds no undo step.
  c->SetAlignVert(tlTop);
  EXPECT_EQ(f.Report.Store->EntryCount(), 2);
  // StopStore suppresses only the recording; the text itself still changes.
  f.Report.Store->StopStore = true;
  c->SetText(QStringLiteral("b"));
  EXPECT_EQ(c->GetText(), QStringLiteral("b"));
  EXPECT_EQ(f.Report.Store->EntryCount(), 2);
}

TEST(TextCells, PropertyGroups) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  cells.Add()->SetText(QStringLiteral("g"));
  cells.SetTVisible(false);
  cells.SetDWidth(4);
  // Reserve belongs to the object, not to the cells, yet group 110 carries it: srFitText is stored
  // as 9.
  f.Obj->Reserve = srFitText;
  for (int n : {99, 112, 219, 224})
    EXPECT_FALSE(TTextCells::IsTextGroup(n)) << n;
  auto group = [&](int n) {
    TMemoryStream s;
    TPqWriterStream w(s);
    EXPECT_TRUE(cells.WriteGroup(w, n));
    return s.Bytes();
  };
  EXPECT_EQ(group(110), Hex("09 00 00 00"));
  // The 3D block is written whatever TVisible says.
  EXPECT_EQ(group(111).size(), 20);
  EXPECT_EQ(group(101), Record(cells));
  EXPECT_EQ(group(223), Record(cells));

  CellFixture g;
  auto restore = [&](int n, const QByteArray& bytes) {
    TMemoryStream s;
    s.WriteBuffer(bytes.constData(), bytes.size());
    s.SetPosition(0);
    TPqReaderStream r(s);
    EXPECT_TRUE(g.Obj->TextCells->RestoreGroup(r, n));
  };
  restore(110, group(110));
  EXPECT_EQ(g.Obj->Reserve, srFitText);
  // 0x63 is 99, not a known value, and it falls back to srNone instead of being kept.
  restore(110, Hex("63 00 00 00"));
  EXPECT_EQ(g.Obj->Reserve, srNone);
  restore(111, group(111));
  EXPECT_EQ(g.Obj->TextCells->GetDWidth(), 4);
  // Nothing calls Add on the second object, so the cell checked next must come from restoring the
  // groups.
  restore(107, group(107));
  EXPECT_EQ(g.Obj->TextCells->Items(0)->GetText(), QStringLiteral("g"));
}

// Cells that follow their object share its font; whichever way a cell comes to hold a font of its
// own, a later change of the object's font must not reach it, and its record keeps its font.
TEST(TextCells, OnlyFollowingCellsTakeTheObjectsFont) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  TFont own;
  own.Name = QStringLiteral("Own");
  // The pointers from Add are used after more cells are added, so growing the collection must not
  // move existing cells.
  TTextCell* following = cells.Add();
  TTextCell* set = cells.Add();
  set->SetFont(own);
  TTextCell* stopped = cells.Add();
  stopped->SetDControlFont(false);
  const TFont before = *f.Obj->Font;

  // A stored cell that follows its object but carries another font reads and writes as it was.
  TTextCell loose(nullptr);
  loose.SetFont(own);
  // The order matters: SetFont clears the flag, so it is set afterwards. With no collection behind
  // it, the cell keeps its own font while marked as following.
  loose.SetDControlFont(true);
  TMemoryStream s;
  TPqWriterStream w(s);
  loose.WriteData(w);
  w.Flush();
  const QByteArray stored = s.Bytes();
  TTextCell* read = cells.Add();
  s.SetPosition(0);
  TPqReaderStream r(s);
  read->ReadData(r);
  EXPECT_TRUE(read->GetDControlFont());
  EXPECT_EQ(read->GetFont().Name, QStringLiteral("Own"));
  TMemoryStream again;
  TPqWriterStream w2(again);
  read->WriteData(w2);
  w2.Flush();
  EXPECT_EQ(again.Bytes(), stored);

  TFont changed = before;
  changed.Name = QStringLiteral("Changed");
  // The cell that was read gives up its stored font here, because its flag, not the font it
  // carried, decides whether it follows.
  f.Obj->ChangeFont(changed);
  for (TTextCell* c : {following, read})
    EXPECT_EQ(c->GetFont().Name, QStringLiteral("Changed"));
  EXPECT_EQ(set->GetFont().Name, QStringLiteral("Own"));
  EXPECT_EQ(stopped->GetFont().Name, before.Name);
  // Second route: the font is edited in place and announced with FontChanged, rather than replaced
  // through ChangeFont.
  f.Obj->Font.Change([](TFont& Font) { Font.Height = -40; });
  f.Obj->FontChanged();
  EXPECT_EQ(following->GetFont().Height, -40);
  EXPECT_EQ(stopped->GetFont().Height, before.Height);
}

// The first cell is kept inside the collection; growing past it and shrinking back must keep
// every cell, in order, and free each one once.
TEST(TextCells, CellsKeepTheirOrderAsTheCollectionGrowsAndShrinks) {
  CellFixture f;
  TTextCells& cells = *f.Obj->TextCells;
  cells.Clear();
  auto texts = [&] {
    QStringList out;
    for (int i = 0; i < cells.Count(); ++i)
      out << cells.Items(i)->GetText();
    return out.join(QLatin1Char(','));
  };
  auto insert = [&](int Index, const char* Text) {
    static_cast<TTextCell*>(cells.InsertItem(Index))->SetText(QString::fromLatin1(Text));
  };
  insert(0, "b");
  // Inserting at 0 again pushes the cell held inside the collection to second place.
  insert(0, "a");
  EXPECT_EQ(texts(), "a,b");
  for (const char* t : {"c", "d", "e", "f", "g", "h", "i"})
    insert(cells.Count(), t);
  insert(4, "x");
  EXPECT_EQ(texts(), "a,b,c,d,x,e,f,g,h,i");
  cells.Delete(0);
  // Index 3 is the inserted x, because deleting a has already shifted the rest down. The last
  // delete then removes i.
  cells.Delete(3);
  cells.Delete(cells.Count() - 1);
  EXPECT_EQ(texts(), "b,c,d,e,f,g,h");
  while (cells.Count() > 1)
    cells.Delete(1);
  EXPECT_EQ(texts(), "b");
  // Growing again after shrinking to one cell checks that the way back to several cells still
  // works.
  insert(1, "z");
  EXPECT_EQ(texts(), "b,z");
  // With two cells left, index 2 is one past the end and must be refused.
  EXPECT_THROW(cells.Delete(2), EListError);
}
