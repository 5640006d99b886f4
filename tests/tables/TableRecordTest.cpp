// The stored table record: hand-laid bytes read into the expected table and written back
// unchanged, the extended-number codec, the data flag, group records, undo blocks and damage.
#include "TableFixtures.h"
#include "base/PqZlib.h"
#include "document/DocumentFile.h"
#include "document/ReadLimits.h"
#include "tables/Extended.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Checks the stored form of a table. CellHead, Title and TwoByThree append fields in stored order,
// with TCellSpec giving what differs between cells; Read loads such bytes into a grid and Write
// stores the grid again for a byte-by-byte comparison. A field added, dropped or resized shifts
// all that follows it, so the offsets used by the damage tests are sums of the field sizes laid
// here. SaveDataInfo on the report decides whether contents are written, so tests that need them
// set it before calling Write. The later tests apply undo steps to a live table and send whole
// documents through saving and loading.
struct TCellSpec {
  // Stored as left, right, top, bottom: {0, 200, 0, 30} is 200 wide and 30 high. TRect takes its
  // edges in another order.
  int L, R, T, B, Index;
  bool DiagonalLeft = false;
  Byte Type = 0;
  const char* MinExt = "00 00 00 00 00 00 00 00 00 00";
  const char* MaxExt = "00 00 00 00 00 00 00 00 00 00";
  int DecimalLen = 0;
  bool Data = true;
};

// The 119-byte cell block, field by field in stored order, then the strings that follow it.
void CellHead(TBytes& b, const TCellSpec& c) {
  const int start = b.B.size();
  b.I32(c.L).I32(c.R).I32(c.T).I32(c.B).I32(c.Index);
  b.U8(1).U8(1).U8(1).U8(1);             // FrameIsT, L, B, R
  b.U8(0).U8(0).U8(0).U8(0);             // frame styles
  b.U8(1).U8(1).U8(1).U8(1);             // pen widths
  b.U8(0).U8(0).U8(0).U8(0);             // pen styles
  b.I32(0).I32(0).I32(0).I32(0);         // pen colours
  b.U8(c.DiagonalLeft).U8(0).U8(0);      // diagonals, ParentFont
  b.I32(0xFFFFFF).I32(0xFFFFFF);         // Color, EColor
  b.U8(0).U8(0).U8(1).U8(0).U8(1);       // GradiIs, direction, inverted LayText, ReadOnly, Visible
  b.U8(2).U8(1).U8(1).U8(2).U8(c.Type);  // alignments, WordWrap, PictureAlign, CellType
  b.F64(401768.0).F64(2.0).U8(1);        // MaxDate, MinDate, FreeNumber
  b.Raw(c.MinExt).Raw(c.MaxExt);         // MinNumber, MaxNumber
  b.I32(c.DecimalLen).I32(0).U8(c.Data); // DecimalLen, MaxLength, data flag
  // 20 for edges and index, 16 flag and pen bytes, 16 for pen colours, 3, 8 for colours, 10, 17,
  // 20 for the two numbers and 9 come to 119.
  EXPECT_EQ(b.B.size() - start, 119);
  b.I32(0).WStr(QString()); // Reserve, InnerText
  b.Font(QStringLiteral("굴림"), 9, 1, 0, 1);
  // What comes next depends on the cell type, so the caller appends it: a text, a data table or a
  // combo list.
  b.WStr(QString()).WStr(QString()).WStr(QStringLiteral("yyyy-MM-dd"));
}

// One data-table column: the heading's settings ending in its text, then the value's settings
// ending in the format string.
void Title(TBytes& b, const QString& Text, const QString& Format) {
  b.I32(60).U8(0).U8(1).U8(0);
  b.Font(QStringLiteral("굴림체"), 10, 1, 0, 0).WStr(Text);
  b.U8(0).U8(1).U8(0).Font(QStringLiteral("굴림체"), 10, 1, 0, 0).WStr(Format);
}

// A 2 x 3 table: the first row holds a cell merged over two columns (with a diagonal) and a
// data-table cell; the second a text, a button and a combo-list cell.
QByteArray TwoByThree() {
  TBytes b;
  // 4 + 4 + 4 + 2 + 4 + 4 + 4 + 1 + 4 + 1 + 1 + 4 + 1 = 38 bytes. 65535, 7 and 42 come back as
  // SerialNum, IndexLeft and Tag.
  b.I32(1).I32(1).I32(65535).U16(1).I32(7).I32(9).I32(42).U8(1).I32(5).U8(0x7F).U8(0).I32(0xFFFFFF).U8(1);
  EXPECT_EQ(b.B.size(), 38);
  b.WStr(QStringLiteral("142530"));
  b.I32(0).I32(12632256).I32(16711680);
  b.I32(16711680).I32(255).I32(0).I32(12632256);
  // The row count, then the first row's own cell count: rows need not have the same number of
  // cells.
  b.I32(2);
  b.I32(2);
  TCellSpec merged{0, 200, 0, 30, 0};
  merged.DiagonalLeft = true;
  merged.MinExt = "00 00 00 00 00 00 00 80 FF 3F"; // 1.0
  merged.MaxExt = "00 00 00 00 00 00 00 A0 00 C0"; // -2.5
  merged.DecimalLen = 2;
  CellHead(b, merged);
  b.WStr(QStringLiteral("합계"));
  TCellSpec data{200, 300, 0, 30, 1};
  data.Type = pgctStaticGrid;
  CellHead(b, data);
  // The last byte says that records are stored. Two columns follow, then one record with a value
  // for each column.
  b.I32(20).I32(20).U8(0).U8(0).U8(1).U8(1).I32(0xFFFFFF).I32(0).U8(1);
  b.I32(2);
  Title(b, QStringLiteral("이름"), QStringLiteral("ab"));
  Title(b, QStringLiteral("값"), QString());
  b.I32(1).WStr(QStringLiteral("홍길동")).WStr(QStringLiteral("3"));
  b.I32(3);
  CellHead(b, {0, 100, 30, 60, 2});
  b.WStr(QStringLiteral("가"));
  CellHead(b, {100, 200, 30, 60, 3, false, pgctButton});
  b.WStr(QStringLiteral("OK"));
  CellHead(b, {200, 300, 30, 60, 4, false, pgctComboList});
  b.I32(2).WStr(QStringLiteral("a")).WStr(QStringLiteral("b")).WStr(QStringLiteral("b"));
  return b.B;
}

// Number picks the record: 0 is the whole table, 201 its position, 202 its size and angle.
QByteArray Write(TDrawGrid& G, int Number = 0) {
  TMemoryStream s;
  {
    // The inner scope ends the writer before the bytes are taken, so nothing it may still buffer
    // is missing.
    TPqWriterStream w(s);
    G.SaveToStream(w, Number);
  }
  return s.Bytes();
}

void Read(TDrawGrid& G, const QByteArray& Bytes) {
  TMemoryStream s(Bytes);
  TPqReaderStream r(s);
  G.LoadFromStream(r, 0);
}

TDrawGrid* EmptyGrid(TTablePage& P) {
  return TDrawGrid::CreateDrawGrid(P.Page, {}, {});
}
} // namespace

TEST(TableRecord, ExtendedCodecRoundTripsEveryKindOfDouble) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           0.1,
                           1e308,
                           -1e-300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min() * 12345,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    SCOPED_TRACE(v);
    const double back = ExtendedToDouble(ExtendedFromDouble(v));
    // Bits are compared because == would take -0.0 for 0.0.
    EXPECT_EQ(std::memcmp(&back, &v, 8), 0);
  }
  // NaN is unequal to itself and many bit patterns stand for it, so only its kind is checked.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(ExtendedFromDouble(std::nan("")))));
  const TExtended10 one = ExtendedFromDouble(1.0);
  // The mantissa's leading 1 is stored, giving the 0x80; 0x3FFF is the exponent bias, so this is 1
  // x 2^0.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(one.data()), 10), Hex("00 00 00 00 00 00 00 80 FF 3F"));
  // Extended values beyond the double range.
  EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F - 1}), INFINITY);
  // Exponent 1 means 2^-16382, far below the smallest double near 2^-1074, so it becomes zero.
  EXPECT_EQ(ExtendedToDouble({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}), 0.0);
  // 1 + 2^-63 is nearer to 1 than to the next double.
  EXPECT_EQ(ExtendedToDouble({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}), 1.0);
}

TEST(TableRecord, HandLaidTableReadsIntoTheExpectedObjectsAndWritesBackUnchanged) {
  TTablePage p;
  // Without this the write at the end would leave out the texts and records and could not match.
  p.Report.SaveDataInfo = true;
  TDrawGrid* g = EmptyGrid(p);
  const QByteArray bytes = TwoByThree();
  Read(*g, bytes);
  EXPECT_EQ(g->SerialNum, 65535);
  EXPECT_EQ(g->IndexLeft, 7);
  EXPECT_EQ(g->Tag, 42);
  EXPECT_EQ(g->OnlyName, QStringLiteral("142530"));
  ASSERT_EQ(g->Count(), 2);
  ASSERT_EQ(g->GetRow(0)->GetCount(), 2);
  ASSERT_EQ(g->GetRow(1)->GetCount(), 3);
  EXPECT_EQ(g->GetBoundsRect(), TRect(0, 0, 300, 60));
  TDrawGridCell* merged = g->GetCell(0, 0);
  EXPECT_EQ(merged->Width(), 200);
  EXPECT_TRUE(merged->DiagonalLeft);
  // The record holds this flag inverted: the stored 1 reads as false.
  EXPECT_FALSE(merged->LayText);
  EXPECT_EQ(merged->MinNumber, 1.0);
  EXPECT_EQ(merged->MaxNumber, -2.5);
  EXPECT_EQ(merged->Text, QStringLiteral("합계"));
  EXPECT_EQ(merged->Font->Name, QStringLiteral("굴림"));
  EXPECT_EQ(merged->Font->GetSize(), 9);
  const TPqReportStaticGrid& sg = g->GetCell(0, 1)->StaticGrid;
  ASSERT_EQ(sg.TitleCount(), 2);
  EXPECT_EQ(sg.GetTitle(0)->Text, QStringLiteral("이름"));
  EXPECT_EQ(sg.GetTitle(0)->ValueInfo.FormatStr, QStringLiteral("ab"));
  EXPECT_EQ(sg.RecordCount(), 1);
  EXPECT_EQ(sg.GetCell(0, 0), QStringLiteral("홍길동"));
  EXPECT_EQ(g->GetCell(1, 1)->CellType, pgctButton);
  EXPECT_EQ(g->GetCell(1, 1)->Text, QStringLiteral("OK"));
  EXPECT_EQ(g->GetCell(1, 2)->ComboList.Count(), 2);
  EXPECT_EQ(g->GetCell(1, 2)->Text, QStringLiteral("b"));

  EXPECT_EQ(Write(*g).toHex(' '), bytes.toHex(' '));
}

TEST(TableRecord, WithoutTheDataFlagOnlyButtonTextsAndComboListsAreKept) {
  TTablePage p;
  p.Report.SaveDataInfo = true;
  TDrawGrid* g = EmptyGrid(p);
  Read(*g, TwoByThree());
  g->GetCell(1, 0)->CellType = pgctImage;
  p.Report.SaveDataInfo = false;
  const QByteArray bare = Write(*g);
  TDrawGrid* back = EmptyGrid(p);
  Read(*back, bare);
  EXPECT_TRUE(back->GetCell(0, 0)->Text.isEmpty());
  EXPECT_EQ(back->GetCell(1, 1)->Text, QStringLiteral("OK"));
  EXPECT_EQ(back->GetCell(1, 2)->ComboList.Count(), 2);
  // The list belongs to the cell's design and stays; the choice made from it is data and goes.
  EXPECT_TRUE(back->GetCell(1, 2)->Text.isEmpty());
  EXPECT_EQ(back->GetCell(0, 1)->StaticGrid.TitleCount(), 2);
  EXPECT_EQ(back->GetCell(0, 1)->StaticGrid.RecordCount(), 0);
  EXPECT_EQ(Write(*back), bare);
}

TEST(TableRecord, EmptyRowsAreDroppedAndGroupRecordsAreShort) {
  TTablePage p;
  TDrawGrid* g = EmptyGrid(p);
  TBytes empty;
  empty.B = Write(*g);
  // The header, the name as a length and six two-byte characters, runs of 12 and 16 bytes, and a
  // row count of zero: 86 bytes.
  EXPECT_EQ(empty.B.size(), 38 + 4 + 12 + 12 + 16 + 4);
  g = p.Grid(10, 20, 60, 40, 2, 2);
  // A row without cells; saving takes it out of the live table, so Count is 2 at the end.
  g->DoAddRow();
  g->SetAngle(30);
  EXPECT_EQ(Write(*g, 201), TBytes().I32(10).I32(20).B);
  // Width and height as four bytes each, then the angle as a double: 16 bytes.
  EXPECT_EQ(Write(*g, 202), TBytes().I32(60).I32(40).F64(30).B);
  EXPECT_EQ(g->Count(), 2);
}

TEST(TableRecord, ShortTextsOfOldDataTablesReadAsHalfTheirCount) {
  TTablePage p;
  TBytes b;
  b.I32(20).I32(20).U8(0).U8(0).U8(1).U8(1).I32(0xFFFFFF).I32(0).U8(0);
  b.I32(1);
  b.I32(60).U8(0).U8(1).U8(0).Font(QStringLiteral("굴림체"), 10, 1, 0, 0).WStr(QStringLiteral("t"));
  b.U8(0).U8(1).U8(0).Font(QStringLiteral("굴림체"), 10, 1, 0, 0);
  b.I32(4).U16('a').U16('b'); // a four-character format written with half its bytes
  TDrawGridCell* c = p.Grid(0, 0, 10, 10, 1, 1)->GetCell(0, 0);
  TMemoryStream s(b.B);
  TPqReaderStream r(s);
  // Four characters would need eight bytes and only four are left; the count is then taken as two
  // characters.
  c->StaticGrid.ReadData(r);
  EXPECT_EQ(c->StaticGrid.GetTitle(0)->ValueInfo.FormatStr, QStringLiteral("ab"));
}

TEST(TableRecord, DamagedRecordsEndInTheReadErrorWithoutHugeAllocations) {
  TTablePage p;
  p.Report.SaveDataInfo = true;
  const QByteArray good = TwoByThree();
  TDrawGrid* g = EmptyGrid(p);
  // Each proper prefix of a good record must fail; the full length is left out because it reads
  // without error. The same table takes the next read after each failure.
  for (int n = 0; n < good.size(); ++n) {
    EXPECT_THROW(Read(*g, good.left(n)), EReadError) << n;
  }
  // Counts far beyond the bytes: rows, cells, titles, data records.
  const int rowCount = 38 + 4 + 12 + 12 + 16;
  // 82 bytes lie before the row count, so it sits at offset 82 and the first row's cell count at
  // 86.
  const int firstCellCount = rowCount + 4;
  for (int at : {rowCount, firstCellCount}) {
    QByteArray bad = good;
    // The reader must run out of bytes and throw, not first make room for over two billion
    // entries.
    qToLittleEndian<int32_t>(0x7FFFFFF0, bad.data() + at);
    EXPECT_THROW(Read(*g, bad), EReadError) << at;
  }
  TBytes sg;
  sg.I32(20).I32(20).U8(0).U8(0).U8(1).U8(1).I32(0).I32(0).U8(1).I32(1);
  sg.I32(60).U8(0).U8(1).U8(0).Font(QStringLiteral("굴림체"), 10, 1, 0, 0).WStr(QString());
  sg.U8(0).U8(1).U8(0).Font(QStringLiteral("굴림체"), 10, 1, 0, 0).WStr(QString());
  // A record count with no records behind it: there is one column, so the first value read already
  // finds the end.
  sg.I32(0x7FFFFFFF);
  TDrawGridCell* c = p.Grid(0, 0, 10, 10, 1, 1)->GetCell(0, 0);
  TMemoryStream s(sg.B);
  TPqReaderStream r(s);
  EXPECT_THROW(c->StaticGrid.ReadData(r), EReadError);
}

TEST(TableRecord, CellEdgesBeyondAnySheetAreKeptInRange) {
  TTablePage p;
  p.Report.SaveDataInfo = true;
  QByteArray bad = TwoByThree();
  // The first cell's right edge, far beyond any sheet, and its top far before it.
  const int firstCell = 38 + 4 + 12 + 12 + 16 + 4 + 4;
  qToLittleEndian<int32_t>(1191182536, bad.data() + firstCell + 4);
  qToLittleEndian<int32_t>(-2147483000, bad.data() + firstCell + 8);
  TDrawGrid* g = EmptyGrid(p);
  Read(*g, bad);
  // Unlimited, 1191182536 scaled by five would pass the 32-bit maximum of 2147483647.
  EXPECT_EQ(g->GetCell(0, 0)->Right, MaxCoord);
  EXPECT_EQ(g->GetCell(0, 0)->Top, -MaxCoord);
  // At the largest zoom the repaint area is still a sane rectangle.
  p.Report.SetViewScale(500);
  for (const TRect& r : g->GetRepaintRectArr())
    EXPECT_LE(r.Left, r.Right);
}

TEST(TableRecord, UndoStepsOfATableAndOfOneCell) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 60, 40, 3, 2);
  g->SetColor(clRed);
  TPqStoreMgr* step = p.Report.Store->GetEntry(p.Report.Store->EntryCount() - 1);
  EXPECT_EQ(step->UndoData->Script, QStringLiteral("Update"));
  EXPECT_EQ(step->UndoData->Depict, QStringLiteral("그리드"));
  p.Report.ApplyStoreItem(*step, *step->UndoData);
  EXPECT_EQ(g->GetCell(2, 1)->Color, clWhite);
  p.Report.ApplyStoreItem(*step, *step->RedoData);
  EXPECT_EQ(g->GetCell(2, 1)->Color, clRed);

  TDrawGridCell* c = g->GetCell(2, 0);
  TPqStoreMgr entry;
  // Takes the undo half before the text changes; the script names the row and column the table
  // will look up on restoring.
  c->StoreData(entry, true);
  EXPECT_EQ(entry.UndoData->Script, QStringLiteral("Update.Cells[2,0]"));
  c->Text = QStringLiteral("바뀜");
  p.Report.InvalidatedRects.clear();
  g->RestoreData(entry.UndoData->Script, 0, entry.UndoData->Stream);
  EXPECT_TRUE(c->Text.isEmpty());
  EXPECT_EQ(p.Report.InvalidatedRects, (std::vector<TRect>{c->CanvasRect(), c->CanvasRect()}));
  // A cell script for a cell that is gone, or a rename, changes nothing.
  g->RestoreData(QStringLiteral("Update.Cells[9,0]"), 0, entry.UndoData->Stream);
  g->RestoreData(QStringLiteral("Delete"), 0, entry.UndoData->Stream);
  EXPECT_EQ(g->CellCount(), 6);

  // A move step holds the 8-byte position record.
  TPqStoreMgr move;
  g->StoreData(move, QStringLiteral("Update"), true, true, TChange::Move);
  g->OffsetControl(30, 10, false);
  // 201 tells the table that the stream holds left and top alone; the size stays as it is.
  g->RestoreData(QStringLiteral("Update"), 201, move.UndoData->Stream);
  EXPECT_EQ(g->GetBoundsRect(), TRect(0, 0, 60, 40));
  EXPECT_EQ(g->IndexLeft, 0);
}

TEST(TableRecord, UndoAndRedoOfATableStepKeepTheSelectedCells) {
  TTablePage p;
  TDrawGrid* g = p.Grid(0, 0, 90, 60, 2, 3);
  // Gives the selected cells as row and column in the order of the selection list, since restoring
  // a record can bring new cell objects and old pointers would say nothing.
  auto selectedPlaces = [g] {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g->SelectedCells.Count(); ++i)
      for (int r = 0; r < g->Count(); ++r)
        for (int c = 0; c < g->GetRow(r)->GetCount(); ++c)
          if (g->GetCell(r, c) == g->SelectedCells.GetItem(i)) out.emplace_back(r, c);
    return out;
  };
  g->GetCell(0, 1)->SetSelected(true);
  g->GetCell(1, 2)->SetSelected(true);
  g->SetSelectedCellFrames(FrameBit(pgfLeft), false);
  p.Report.Store->Undo();
  const std::vector<std::pair<int, int>> both{{0, 1}, {1, 2}};
  EXPECT_EQ(selectedPlaces(), both);
  p.Report.Store->Redo();
  EXPECT_EQ(selectedPlaces(), both);

  // A step that took the selected cell's row away falls back to the first cell.
  g->ClearSelection(nullptr);
  g->AddRow();
  g->GetCell(2, 0)->SetSelected(true);
  // Selecting a cell is no step of its own, so this takes back AddRow.
  p.Report.Store->Undo();
  ASSERT_EQ(g->Count(), 2);
  EXPECT_EQ(selectedPlaces(), (std::vector<std::pair<int, int>>{{0, 0}}));

  // Nothing selected stays nothing selected.
  g->ClearSelection(nullptr);
  p.Report.Store->Redo();
  EXPECT_EQ(g->SelectedCells.Count(), 0);
}

TEST(TableRecord, ATableInADocumentReopensByItsClassName) {
  TTablePage p;
  p.Report.SaveDataInfo = true;
  TDrawGrid* g = EmptyGrid(p);
  Read(*g, TwoByThree());
  TMemoryStream doc;
  SaveDocumentToStream(p.Report, doc);
  TTestReport other;
  TMemoryStream in(doc.Bytes());
  LoadDocumentFromStream(other, in);
  TPqPage* page = other.GetPages()->GetPage(0);
  ASSERT_NE(page, nullptr);
  auto* back = dynamic_cast<TDrawGrid*>(page->FindObject(g->GetName()));
  ASSERT_NE(back, nullptr);
  // Write goes by the flag of the table's own report, so this second report needs it too.
  other.SaveDataInfo = true;
  EXPECT_EQ(Write(*back), Write(*g));
}

// A cell's text is as long as the person made it, as a box's is: one beyond four million
// characters, in a cell and in a data table's value, opens whole rather than as a damaged document.
TEST(TableRecord, ACellTextOfMillionsOfCharactersOpensWhole) {
  QString text((1 << 22) + 999, Qt::Uninitialized);
  // Runs through the 11172 Hangul syllables in turn, so a cut or shifted text differs from the
  // expected one.
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(u'가' + i % 11172));
  TTablePage p;
  p.Report.SaveDataInfo = true;
  TDrawGrid* g = EmptyGrid(p);
  Read(*g, TwoByThree());
  g->GetCell(0, 0)->Text = text;
  // Three different texts, so a value read into the wrong field would show.
  g->GetCell(0, 0)->InnerText = text.mid(1);
  g->GetCell(0, 1)->StaticGrid.SetCell(0, 0, text.left(text.size() - 1));
  TMemoryStream doc;
  SaveDocumentToStream(p.Report, doc);
  TTestReport other;
  other.SaveDataInfo = true;
  TMemoryStream in(doc.Bytes());
  LoadDocumentFromStream(other, in);
  TPqPage* page = other.GetPages()->GetPage(0);
  ASSERT_NE(page, nullptr);
  auto* back = dynamic_cast<TDrawGrid*>(page->FindObject(g->GetName()));
  ASSERT_NE(back, nullptr);
  // EXPECT_TRUE, as EXPECT_EQ would print millions of characters on failure.
  EXPECT_TRUE(back->GetCell(0, 0)->Text == text);
  EXPECT_TRUE(back->GetCell(0, 0)->InnerText == text.mid(1));
  EXPECT_TRUE(back->GetCell(0, 1)->StaticGrid.GetCell(0, 0) == text.left(text.size() - 1));
}

TEST(TableRecord, RecordsWithoutColumnsAreNotKept) {
  TTablePage p;
  TBytes b;
  // No columns but a record count of 0x7FFFFFFF. Such records take no bytes, so the end of the
  // stream cannot stop a reader that loops over them.
  b.I32(20).I32(20).U8(0).U8(0).U8(1).U8(1).I32(0).I32(0).U8(1).I32(0).I32(0x7FFFFFFF);
  TDrawGridCell* c = p.Grid(0, 0, 10, 10, 1, 1)->GetCell(0, 0);
  TMemoryStream s(b.B);
  TPqReaderStream r(s);
  c->StaticGrid.ReadData(r);
  EXPECT_EQ(c->StaticGrid.RecordCount(), 0);
}

// What the make-table command and the copy engine rely on: a table just laid out, with and
// without its data, written through the buffered writer the copy engine uses.
TEST(TableRecord, ANewTableReadsBackItsOwnRecord) {
  struct TCase {
    bool WithData;
    TPqAlignment Horz;
    TTextLayout Vert;
  } cases[] = {{true, tpqCenter, tlCenter}, {false, tpqCenter, tlCenter}, {true, tpqRightJustify, tlBottom}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.WithData);
    TTablePage p;
    p.Report.SaveDataInfo = c.WithData;
    TDrawGrid* g = TDrawGrid::CreateDrawGrid(p.Page, 10, 20, 90, 40, 2, 3, c.Horz, c.Vert);
    g->GetCell(1, 2)->Text = QStringLiteral("가나");
    TMemoryStream s;
    {
      // The true asks for buffering; the scope ends the writer before the bytes are read.
      TPqWriterStream w(s, true);
      g->SaveToStream(w, 0);
    }
    const QByteArray bytes = s.Bytes();
    EXPECT_EQ(bytes, Write(*g));
    TDrawGrid* back = EmptyGrid(p);
    ASSERT_NO_THROW(Read(*back, bytes));
    ASSERT_EQ(back->CellCount(), 6);
    EXPECT_EQ(back->GetBoundsRect(), g->GetBoundsRect());
    EXPECT_EQ(back->OnlyName, g->OnlyName);
    EXPECT_EQ(back->GetCell(1, 2)->Text, c.WithData ? QStringLiteral("가나") : QString());
    EXPECT_EQ(back->GetCell(0, 0)->AlHorzPos, c.Horz);
    EXPECT_EQ(back->GetCell(0, 0)->AlVertPos, c.Vert);
    // Writing the copy again shows that stored fields not checked one by one also came back.
    EXPECT_EQ(Write(*back), bytes);
  }
}
