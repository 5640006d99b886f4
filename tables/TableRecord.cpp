// The stored table record (documents, copy buffer, undo snapshots) and applying undo blocks.
#include "tables/DrawGrid.h"
#include "tables/Extended.h"

#include "base/LostPictures.h"
#include "base/PqZlib.h"
#include "document/Document.h"
#include "document/JobLink.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/Store.h"
#include "document/pages/Page.h"

#include <QRegularExpression>
#include <cstring>

namespace {
#pragma pack(push, 1)
// The grid's fixed part, copied to and from the stream as raw bytes, so the order and width of the
// fields are the format itself. Packing leaves no gaps: 12 + 2 + 12 + 1 + 4 + 1 + 1 + 4 + 1 = 38
// bytes, which the assertion below holds fixed.
struct TGridHeaderBlock {
  int32_t SerialSNum;
  int32_t SerialENum;
  int32_t SerialNum;
  uint16_t SerialStartLabel;
  int32_t IndexLeft;
  int32_t IndexTop;
  int32_t Tag;
  uint8_t ShowVisibleCell;
  int32_t MinSpace;
  uint8_t Options;
  uint8_t DrawGridTool;
  int32_t Color;
  uint8_t ParentColor;
};
static_assert(sizeof(TGridHeaderBlock) == 38);

// Frame sides in the order top, left, bottom, right.
struct TCellBlock {
  // The edges go left, right, top, bottom, which is not the usual rectangle order.
  int32_t Left, Right, Top, Bottom;
  int32_t CellIndex;
  uint8_t FrameIs[4];
  uint8_t FrameS[4];
  uint8_t PenWidth[4];
  uint8_t PenStyle[4];
  int32_t PenColor[4];
  uint8_t DiagonalLeft, DiagonalRight, ParentFont;
  int32_t Color, EColor;
  // NotLayText holds the opposite of the cell's LayText; both directions negate it.
  uint8_t GradiIs, GradiDirection, NotLayText, ReadOnly, Visible, AlHorzPos, AlVertPos, WordWrap,
      PictureAlign, CellType;
  double MaxDate, MinDate;
  uint8_t FreeNumber;
  // The number limits take ten bytes each in extended format, while the cell works with doubles,
  // so they are converted on writing and on reading.
  uint8_t MinNumber[10];
  uint8_t MaxNumber[10];
  int32_t DecimalLen, MaxLength;
  // Tells the reader whether the part that depends on the cell type was written with its data.
  uint8_t DataFlag;
};
static_assert(sizeof(TCellBlock) == 119);

// DataFlag here says whether a record count and the values follow the titles; without it the
// record ends after the last title.
struct TStaticGridBlock {
  int32_t TitleHeight, DataHeight;
  uint8_t ColWidthSet, DataFillMode, ShowLine, ShowTitle;
  int32_t TitleBackColor, LineColor;
  uint8_t DataFlag;
};
static_assert(sizeof(TStaticGridBlock) == 21);

struct TTitleBlock {
  int32_t Width;
  uint8_t HorzPos, VertPos, FieldType;
};
static_assert(sizeof(TTitleBlock) == 7);

struct TValueInfoBlock {
  uint8_t HorzPos, VertPos, WordWrap;
};
static_assert(sizeof(TValueInfoBlock) == 3);
#pragma pack(pop)

// The fewest bytes a stored cell and a stored title can take: what counts are checked against.
constexpr int64_t MinCellBytes = sizeof(TCellBlock) + 4 + 4 + 17 + 3 * 4;
// 7 + 17 + 4 + 3 + 17 + 4 = 52 bytes: title block, font, text length, value block, font, format
// length. Adding a field to either record means raising this sum.
constexpr int64_t MinTitleBytes = sizeof(TTitleBlock) + 17 + 4 + sizeof(TValueInfoBlock) + 17 + 4;

// Gives up the whole load by throwing, as a record has no marks from which reading could pick up
// again.
[[noreturn]] void Damaged() {
  throw EReadError(QStringLiteral("Stream read error"));
}

// Reads a count and rejects it before any object is made for it. With 1000 bytes left and 156 per
// cell, 1000 / 156 gives 6, so a count of 7 throws. Dividing, rather than multiplying the count,
// cannot overflow. Zero passes even at the end of the stream.
int64_t CheckedCount(TPqReaderStream& Reader, int64_t MinEach) {
  const int64_t n = Reader.ReadInteger();
  if (n < 0 || (n > 0 && n > Reader.Stream().Remaining() / MinEach)) Damaged();
  return n;
}

// Enumeration bytes outside their range come from damage; they fall back to the first value.
template <class E> E EnumOf(uint8_t V, int Count) {
  // Count is the number of accepted values, starting at 0: with Count 4, a stored 3 is kept and a
  // stored 4 becomes 0. It has to grow with the enumeration, or new values would load as the first
  // one.
  return V < Count ? E(V) : E(0);
}

// Decides whether SaveToStream writes the cells' contents or just their layout.
bool DataFlagOf(const TPqControl& C) {
  TPqCustomReportPmm* report = C.GetReport();
  // A table that lies on no surface is a copy in transit: it keeps its data.
  return report ? report->SaveDataInfo : true;
}
} // namespace

// ---- colour blocks ---------------------------------------------------------------------------------

void TPqReportCellInfo::WriteData(TPqWriterStream& Writer) const {
  // Three bare integers without tag or count, so ReadData has to take them in this same order.
  Writer.WriteInteger(FrameColor);
  Writer.WriteInteger(NotFrameColor);
  Writer.WriteInteger(InnerFrameColor);
}

void TPqReportCellInfo::ReadData(TPqReaderStream& Reader) {
  FrameColor = Reader.ReadInteger();
  NotFrameColor = Reader.ReadInteger();
  InnerFrameColor = Reader.ReadInteger();
}

void TPqReportDrawLineInfo::WriteData(TPqWriterStream& Writer) const {
  Writer.WriteInteger(DrawLineColor);
  Writer.WriteInteger(ErasureLineColor);
  Writer.WriteInteger(ShowLineColor);
  Writer.WriteInteger(HideLineColor);
}

void TPqReportDrawLineInfo::ReadData(TPqReaderStream& Reader) {
  DrawLineColor = Reader.ReadInteger();
  ErasureLineColor = Reader.ReadInteger();
  ShowLineColor = Reader.ReadInteger();
  HideLineColor = Reader.ReadInteger();
}

// ---- data table ------------------------------------------------------------------------------------

void TPqReportStaticGridValueInfo::WriteData(TPqWriterStream& Writer) const {
  // The enumerations are narrowed to one byte each; ReadData checks their range when widening them
  // again.
  Writer.WriteRecord(TValueInfoBlock{uint8_t(HorzPos), uint8_t(VertPos), uint8_t(WordWrap)});
  Writer.WriteFont(Font);
  // Written with its full byte count; older records hold half of it, which reads the same way.
  Writer.WriteString(FormatStr);
}

void TPqReportStaticGridValueInfo::ReadData(TPqReaderStream& Reader) {
  const auto b = Reader.ReadRecord<TValueInfoBlock>();
  HorzPos = EnumOf<TPqAlignment>(b.HorzPos, 4);
  VertPos = EnumOf<TTextLayout>(b.VertPos, 3);
  WordWrap = b.WordWrap != 0;
  Reader.ReadFont(Font);
  FormatStr = Reader.ReadStringW();
}

void TPqReportStaticGridTitle::WriteData(TPqWriterStream& Writer) const {
  // The record nests the column's value settings after the title's own text. No part carries its
  // total length, so a reader that skips or adds one field misreads what follows.
  Writer.WriteRecord(TTitleBlock{Width, uint8_t(HorzPos), uint8_t(VertPos), uint8_t(FieldType)});
  Writer.WriteFont(Font);
  Writer.WriteString(Text);
  ValueInfo.WriteData(Writer);
}

void TPqReportStaticGridTitle::ReadData(TPqReaderStream& Reader) {
  const auto b = Reader.ReadRecord<TTitleBlock>();
  Width = b.Width;
  HorzPos = EnumOf<TPqAlignment>(b.HorzPos, 4);
  VertPos = EnumOf<TTextLayout>(b.VertPos, 3);
  FieldType = EnumOf<TPqFieldType>(b.FieldType, 4);
  Reader.ReadFont(Font);
  Text = Reader.ReadStringW();
  ValueInfo.ReadData(Reader);
}

// WithData goes into the block as DataFlag, so ReadData learns from the record itself, not from
// its caller, whether values follow.
void TPqReportStaticGrid::WriteData(TPqWriterStream& Writer, bool WithData) const {
  Writer.WriteRecord(TStaticGridBlock{TitleHeight, DataHeight, uint8_t(ColWidthSet), uint8_t(DataFillMode),
                                      uint8_t(ShowLine), uint8_t(ShowTitle), TitleBackColor, LineColor,
                                      uint8_t(WithData)});
  Writer.WriteInteger(TitleCount());
  for (const auto& t : FTitleList)
    t->WriteData(Writer);
  if (!WithData) return;
  // Values go row by row, each row in title order. The title count is not repeated, so the reader
  // relies on the number of titles it has just read.
  Writer.WriteInteger(RecordCount());
  for (int r = 0; r < RecordCount(); ++r)
    for (int c = 0; c < TitleCount(); ++c)
      Writer.WriteString(GetCell(r, c));
}

void TPqReportStaticGrid::ReadData(TPqReaderStream& Reader) {
  // Titles are appended below, so what the grid held before has to go first.
  Clear();
  const auto b = Reader.ReadRecord<TStaticGridBlock>();
  TitleHeight = b.TitleHeight;
  DataHeight = b.DataHeight;
  ColWidthSet = EnumOf<TPqColWidthSet>(b.ColWidthSet, 2);
  DataFillMode = EnumOf<TPqDataFillMode>(b.DataFillMode, 3);
  ShowLine = b.ShowLine != 0;
  ShowTitle = b.ShowTitle != 0;
  TitleBackColor = b.TitleBackColor;
  LineColor = b.LineColor;
  // The count is checked against 52 bytes per title before the first one is added.
  const int64_t titles = CheckedCount(Reader, MinTitleBytes);
  for (int64_t i = 0; i < titles; ++i)
    AddTitle()->ReadData(Reader);
  if (!b.DataFlag) return;
  const int32_t stored = Reader.ReadInteger();
  if (stored < 0) Damaged();
  // Without columns a record holds no value and takes no bytes: nothing bounds such a count, and
  // nothing would be shown of it, so none is kept.
  if (titles == 0) return;
  // Every value takes at least its 4-byte length.
  const int64_t records = stored;
  // With 3 titles a record needs at least 12 bytes, so 120 remaining bytes allow 10 records and a
  // count of 11 throws. The product is taken in 64 bits, and titles is not zero here because of
  // the return above.
  if (records > Reader.Stream().Remaining() / (4 * titles)) Damaged();
  // The titles exist and the record count is set before the first SetCell, so values go into a
  // table that already has its full size.
  SetRecordCount(int(records));
  for (int r = 0; r < records; ++r)
    for (int c = 0; c < titles; ++c)
      SetCell(r, c, Reader.ReadStringW(MaxLabelTextChars));
}

// ---- cell ------------------------------------------------------------------------------------------

void TDrawGridCell::WriteData(TPqWriterStream& Writer, bool WithData, const TPoint& Shift) const {
  // The cell record is this fixed block, then fields common to the cell types, then a tail chosen
  // by CellType. ReadData branches the same way, so a change in one switch needs its match in the
  // other.
  TCellBlock b{};
  // Edges are stored relative to Shift: with a shift of 10, a left edge at 30 is stored as 20.
  // ReadData does not add it back.
  b.Left = Left - Shift.X;
  b.Right = Right - Shift.X;
  b.Top = Top - Shift.Y;
  b.Bottom = Bottom - Shift.Y;
  b.CellIndex = CellIndex;
  // The three arrays share one order: top, left, bottom, right. An entry moved in one of them
  // would join one side's flag to another side's pen.
  const bool is[4] = {FrameIsT, FrameIsL, FrameIsB, FrameIsR};
  const Byte st[4] = {FrameST, FrameSL, FrameSB, FrameSR};
  const TPen* pens[4] = {&FrameLTPen, &FrameLLPen, &FrameLBPen, &FrameLRPen};
  for (int i = 0; i < 4; ++i) {
    b.FrameIs[i] = is[i];
    b.FrameS[i] = st[i];
    b.PenWidth[i] = uint8_t(pens[i]->Width);
    b.PenStyle[i] = uint8_t(pens[i]->Style);
    b.PenColor[i] = pens[i]->Color;
  }
  b.DiagonalLeft = DiagonalLeft;
  b.DiagonalRight = DiagonalRight;
  b.ParentFont = ParentFont;
  b.Color = Color;
  b.EColor = EColor;
  b.GradiIs = GradiIs;
  b.GradiDirection = GradiDirection;
  b.NotLayText = !LayText;
  b.ReadOnly = ReadOnly;
  b.Visible = Visible;
  b.AlHorzPos = uint8_t(AlHorzPos);
  b.AlVertPos = uint8_t(AlVertPos);
  b.WordWrap = WordWrap;
  b.PictureAlign = uint8_t(PictureAlign);
  b.CellType = uint8_t(CellType);
  b.MaxDate = MaxDate;
  b.MinDate = MinDate;
  b.FreeNumber = FreeNumber;
  const TExtended10 mn = ExtendedFromDouble(MinNumber), mx = ExtendedFromDouble(MaxNumber);
  std::memcpy(b.MinNumber, mn.data(), 10);
  std::memcpy(b.MaxNumber, mx.data(), 10);
  b.DecimalLen = DecimalLen;
  b.MaxLength = MaxLength;
  b.DataFlag = WithData;
  Writer.WriteRecord(b);
  Writer.WriteInteger(int32_t(Reserve));
  Writer.WriteString(InnerText);
  Writer.WriteFont(*Font);
  Writer.WriteString(PrefixStr);
  Writer.WriteString(PostfixStr);
  Writer.WriteString(CellFormat);
  // There is no default branch: a type not listed gets no tail, and ReadData expects none for it.
  switch (CellType) {
  case pgctString:
  case pgctNumber:
  case pgctDate:
  case pgctCheckBox:
    if (WithData) Writer.WriteString(Text);
    break;
  case pgctImage:
    if (WithData) {
      // A missing and an empty graphic are stored alike, as a single false, with no image bytes
      // after it.
      const TGraphic* g = Image.Picture.Graphic();
      const bool has = g && !g->Empty();
      Writer.WriteBoolean(has);
      if (has) Writer.WriteImage(Image);
    }
    break;
  case pgctButton:
    // A button's text is written whatever WithData says, and ReadData reads it without looking at
    // the flag.
    Writer.WriteString(Text);
    break;
  case pgctComboList:
    // The choices are part of the layout and are stored in either case; the cell's current text
    // depends on WithData.
    Writer.WriteStrList(ComboList);
    if (WithData) Writer.WriteString(Text);
    break;
  case pgctStaticGrid:
    StaticGrid.WriteData(Writer, WithData);
    break;
  }
}

void TDrawGridCell::ReadData(TPqReaderStream& Reader) {
  // RestoreData also reads into a cell already in use, so earlier contents are dropped before the
  // record is applied.
  ClearDrawData();
  ComboList.Clear();
  // This needs the grid's ShowVisibleCell to be current, which is why LoadFromStream sets it from
  // the header before it reads the rows.
  if (TDrawGrid* grid = Grid(); grid && !grid->ShowVisibleCell) BkBrush.Style = bsClear;
  const auto b = Reader.ReadRecord<TCellBlock>();
  // Edges beyond any sheet are damage; kept within range, the table's zoomed and turned
  // rectangles cannot overflow.
  Left = ClampCoord(int64_t(b.Left));
  Right = ClampCoord(int64_t(b.Right));
  Top = ClampCoord(int64_t(b.Top));
  Bottom = ClampCoord(int64_t(b.Bottom));
  CellIndex = b.CellIndex;
  // Indexes follow the order used by WriteData: 0 top, 1 left, 2 bottom, 3 right.
  FrameIsT = b.FrameIs[0];
  FrameIsL = b.FrameIs[1];
  FrameIsB = b.FrameIs[2];
  FrameIsR = b.FrameIs[3];
  FrameST = b.FrameS[0];
  FrameSL = b.FrameS[1];
  FrameSB = b.FrameS[2];
  FrameSR = b.FrameS[3];
  TPen* pens[4] = {&FrameLTPen, &FrameLLPen, &FrameLBPen, &FrameLRPen};
  // The width codes are the pens' widths; the record keeps them only once.
  Byte* codes[4] = {&FrameLTPenW, &FrameLLPenW, &FrameLBPenW, &FrameLRPenW};
  // One stored byte sets both the pen's width and its width code, which keeps the two equal after
  // loading.
  for (int i = 0; i < 4; ++i) {
    pens[i]->Width = b.PenWidth[i];
    *codes[i] = b.PenWidth[i];
    pens[i]->Color = b.PenColor[i];
    pens[i]->Style = EnumOf<TPenStyle>(b.PenStyle[i], 9);
  }
  DiagonalLeft = b.DiagonalLeft;
  DiagonalRight = b.DiagonalRight;
  ParentFont = b.ParentFont;
  Color = b.Color;
  EColor = b.EColor;
  GradiIs = b.GradiIs;
  GradiDirection = b.GradiDirection;
  LayText = !b.NotLayText;
  ReadOnly = b.ReadOnly;
  Visible = b.Visible;
  AlHorzPos = EnumOf<TPqAlignment>(b.AlHorzPos, 4);
  AlVertPos = EnumOf<TTextLayout>(b.AlVertPos, 3);
  WordWrap = b.WordWrap;
  PictureAlign = EnumOf<TPqImageAlign>(b.PictureAlign, 3);
  // Unknown types are kept: their record has no tail and they paint as empty cells.
  CellType = TPqGridCellType(b.CellType);
  MaxDate = b.MaxDate;
  MinDate = b.MinDate;
  FreeNumber = b.FreeNumber;
  TExtended10 e;
  std::memcpy(e.data(), b.MinNumber, 10);
  MinNumber = ExtendedToDouble(e);
  std::memcpy(e.data(), b.MaxNumber, 10);
  MaxNumber = ExtendedToDouble(e);
  DecimalLen = b.DecimalLen;
  MaxLength = b.MaxLength;
  const bool withData = b.DataFlag != 0;
  // The value was written as a full integer, but just its low byte is kept: 0x0103 becomes 3.
  Reserve = TShapeReserve(Reader.ReadInteger() & 0xFF);
  // A cell's text is as long as the person made it, as a box's is.
  InnerText = Reader.ReadStringW(MaxLabelTextChars);
  Reader.ReadFont(Font);
  PrefixStr = Reader.ReadStringW();
  PostfixStr = Reader.ReadStringW();
  CellFormat = Reader.ReadStringW();
  switch (CellType) {
  case pgctString:
  case pgctNumber:
  case pgctDate:
  case pgctCheckBox:
    if (withData) Text = Reader.ReadStringW(MaxLabelTextChars);
    break;
  case pgctImage:
    if (withData) {
      if (Reader.ReadBoolean()) {
        // The counter is compared before and after the read to learn whether this very picture was
        // dropped; if so, the cell's name is noted. Loading goes on either way.
        const int dropped = TLostPictures::Dropped();
        Reader.ReadImage(Image);
        if (TLostPictures::Dropped() != dropped) TLostPictures::Note(Name);
      } else
        Image.Picture.SetGraphic(nullptr);
    }
    break;
  case pgctButton:
    Text = Reader.ReadStringW();
    break;
  case pgctComboList:
    Reader.ReadStrList(ComboList);
    if (withData) Text = Reader.ReadStringW(MaxLabelTextChars);
    break;
  case pgctStaticGrid:
    // The data table carries its own DataFlag, so withData is not consulted here.
    StaticGrid.ReadData(Reader);
    break;
  }
  // Comes last, when the text, prefix, postfix and format of the record are all in place.
  FillShownText();
}

void TDrawGridCell::StoreData(TPqStoreMgr& AStore, bool AIsUndoData) {
  // AIsUndoData picks which of the item's blocks is filled. With no block, or for a cell outside a
  // grid, nothing is recorded.
  TPqStoreItem* block = AStore.Block(AIsUndoData);
  TDrawGrid* grid = Grid();
  if (!block || !grid) return;
  if (TObjectPage* page = grid->Diagram) {
    AStore.PageName = page->GetName();
    AStore.PageIndex = page->GetIndex();
  }
  AStore.CompClass = grid->GetName();
  // RestoreData parses this text to find the cell again: row first, then the index within the row,
  // as in "Update.Cells[2,3]".
  block->Script = QStringLiteral("Update.Cells[%1,%2]").arg(GetRow()).arg(Index());
  block->Depict = QStringLiteral("그리드셀");
  block->Stream.Clear();
  {
    // Snapshots always carry the cell's data.
    TPqWriterStream writer(block->Stream, true);
    // The zero shift keeps the cell's real coordinates, since the snapshot is read back into the
    // same table.
    WriteData(writer, true, TPoint(0, 0));
  }
  // The writer's scope has ended, so the record is complete before it is compressed in place.
  // RestoreData expands it before reading.
  TPqZlibStream::Compress(block->Stream, pclDefault);
}

// ---- row -------------------------------------------------------------------------------------------

void TDrawGridRow::WriteData(TPqWriterStream& Writer, bool WithData, const TPoint& Shift) const {
  // The count comes first, even for an empty row, whose record is then just these 4 bytes.
  Writer.WriteInteger(GetCount());
  for (const TDrawGridCell* c : FList)
    c->WriteData(Writer, WithData, Shift);
}

void TDrawGridRow::ReadData(TPqReaderStream& Reader) {
  ClearCells();
  // A cell takes at least 119 + 4 + 4 + 17 + 12 = 156 bytes, so a count that the rest of the
  // stream cannot hold throws before any cell is added.
  const int64_t n = CheckedCount(Reader, MinCellBytes);
  for (int64_t i = 0; i < n; ++i)
    DoAddCell()->ReadData(Reader);
}

// ---- table -----------------------------------------------------------------------------------------

void TDrawGrid::SaveToStream(TPqWriterStream& Writer, int Number) {
  // Has to run before Count() is written, so that the stored count and the rows after it describe
  // the same state of the table.
  AdjustClearNullRow();
  // Number selects the form of the record. 202 stores size and angle, 201 just the position, and
  // other values the full table. The short forms carry no mark of their own; RestoreData must be
  // given the same number to read them.
  if (Number == 202) {
    Writer.WriteInteger(GetWidth());
    Writer.WriteInteger(GetHeight());
    Writer.WriteFloat(Angle);
    return;
  }
  if (Number == 201) {
    Writer.WriteInteger(GetLeft());
    Writer.WriteInteger(GetTop());
    return;
  }
  Writer.WriteRecord(TGridHeaderBlock{SerialSNum, SerialENum, int32_t(SerialNum), SerialStartLabel, IndexLeft,
                                      IndexTop, Tag, uint8_t(ShowVisibleCell), MinSpace, Options,
                                      uint8_t(DrawGridTool), FColor, uint8_t(FParentColor)});
  Writer.WriteString(OnlyName);
  CellInfo.WriteData(Writer);
  DrawLineInfo.WriteData(Writer);
  TPqCustomReportPmm* report = GetReport();
  // In a report with IsRegUser set, cells are stored relative to RegPoint; otherwise their
  // coordinates go out unchanged.
  const TPoint shift = report && report->IsRegUser ? report->RegPoint : TPoint(0, 0);
  const bool withData = DataFlagOf(*this);
  Writer.WriteInteger(Count());
  for (const auto& row : FList)
    row->WriteData(Writer, withData, shift);
}

void TDrawGrid::LoadFromStream(TPqReaderStream& Reader, int /*Number*/) {
  // Reads the full form whatever the number; RestoreData reads the short 201 and 202 forms itself.
  const auto h = Reader.ReadRecord<TGridHeaderBlock>();
  SerialSNum = h.SerialSNum;
  SerialENum = h.SerialENum;
  // Stored in 32 bits but held in 16, so the upper half is cut: 65537 would load as 1.
  SerialNum = Word(h.SerialNum & 0xFFFF);
  SerialStartLabel = h.SerialStartLabel;
  IndexLeft = h.IndexLeft;
  IndexTop = h.IndexTop;
  Tag = h.Tag;
  ShowVisibleCell = h.ShowVisibleCell;
  MinSpace = h.MinSpace;
  Options = h.Options;
  DrawGridTool = EnumOf<TPqReportDrawGridTool>(h.DrawGridTool, 5);
  FColor = h.Color;
  FParentColor = h.ParentColor;
  OnlyName = Reader.ReadStringW();
  CellInfo.ReadData(Reader);
  DrawLineInfo.ReadData(Reader);
  // The selection refers to cells that the next call removes, so it is emptied first.
  SelectedCells.Clear();
  DoClearRows();
  // The smallest row is its 4-byte cell count.
  const int64_t rows = CheckedCount(Reader, 4);
  for (int64_t i = 0; i < rows; ++i)
    DoAddRow()->ReadData(Reader);
  // Runs after the last row is read, when the table's layout is complete.
  GrowDataTables();
}

// Grows the data tables that fill dynamically, provided they are shown, have titles and at least
// two records, and MayGrow agrees. A table outside a report is left as it is. It is called after a
// full load and after a single cell is restored.
void TDrawGrid::GrowDataTables() {
  if (!GetReport()) return;
  for (const auto& row : FList)
    for (int i = 0; i < row->GetCount(); ++i) {
      TDrawGridCell* c = row->GetCell(i);
      TPqReportStaticGrid& data = c->StaticGrid;
      if (c->CellType == pgctStaticGrid && c->IsShown() && data.TitleCount() > 0 &&
          data.DataFillMode == pcwsDynamic && data.RecordCount() > 1 && data.MayGrow())
        data.Grow();
    }
}

// Records a step in one of two forms: with ASaveStream the table's contents go into the block;
// without it just the script, the kind of change and the place are noted, and the stream is left
// empty.
void TDrawGrid::StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData, bool ASaveStream,
                          TChange AKind) {
  TPqStoreItem* block = AStore.Block(AIsUndoData);
  if (!block) return;
  if (ASaveStream) {
    WriteStoreBlock(AStore, AIsUndoData, AScript, int(AKind), QStringLiteral("그리드"));
    return;
  }
  if (Diagram) {
    AStore.PageName = Diagram->GetName();
    AStore.PageIndex = Diagram->GetIndex();
  }
  AStore.CompClass = GetName();
  block->Script = AScript;
  block->Number = int(AKind);
  block->Depict = QStringLiteral("그리드");
  // The block may hold an earlier step's bytes, which must not be taken for this one's.
  block->Stream.Clear();
}

// Applies one undo or redo block. "Update" concerns the whole table, in the form given by Number;
// "Update.Cells[r,c]" concerns one cell. Scripts without "Update" are ignored. Areas from before
// and after the change are both collected, so the old image is erased as well.
void TDrawGrid::RestoreData(const QString& Script, int Number, TMemoryStream& Stream) {
  if (!Script.contains(QLatin1String("Update"))) return;
  TDrawGridCell* cell = nullptr;
  const bool forCell = Script != QLatin1String("Update");
  if (forCell) {
    const int open = Script.indexOf(QLatin1Char('[')), comma = Script.indexOf(QLatin1Char(','));
    const int close = Script.indexOf(QLatin1Char(']'));
    bool okRow = false, okCol = false;
    int row = -1, col = -1;
    // The three marks must stand in order. In "Update.Cells[2,3]" they are at 12, 14 and 16, so
    // the two pieces are one character each and give row 2, column 3.
    if (open >= 0 && comma > open && close > comma) {
      row = Script.mid(open + 1, comma - open - 1).toInt(&okRow);
      col = Script.mid(comma + 1, close - comma - 1).toInt(&okCol);
    }
    cell = okRow && okCol ? GetCell(row, col) : nullptr;
    // A rename or other script, or a cell that is gone: the block is not a table record, and is
    // not read as one.
    if (!cell && Script.startsWith(QLatin1String("Update.Cells["))) return;
  }
  std::vector<TRect> rects;
  if (!cell) rects = GetRepaintRectArr();
  // The expanded copy has to outlive the reader, which works on it directly.
  std::unique_ptr<TMemoryStream> plain = ExpandStoreStream(Stream);
  TPqReaderStream reader(*plain);
  TPqCustomReportPmm* report = GetReport();
  // SaveDataInfo is set to true while the block is applied and put back on both ways out, normal
  // and by exception.
  const bool saved = report ? report->SaveDataInfo : false;
  if (report) report->SaveDataInfo = true;
  try {
    if (Number == 202 && !cell) {
      // Separate initialisers run from left to right, so width is read before height, as
      // SaveToStream wrote them; as arguments of one call their order would not be fixed. The
      // angle follows.
      const int w = reader.ReadInteger(), h = reader.ReadInteger();
      SetAngle(reader.ReadFloat());
      // In document units: going through the zoom would lose a unit here and there at every
      // undo and redo.
      StretchTo(GetLeft() + w, GetTop() + h, 100);
      if (TJobLink* job = JobOf(GetDocument())) job->MoveAllVisibleGrid(OnlyName, TChange(Number), w, h);
    } else if (Number == 201 && !cell) {
      // The block holds an absolute position but ShiftCells takes a distance: going from 40 back
      // to 25 is a shift of -15. The old position is needed again to tell the linked tables how
      // far this one really moved.
      const int oldLeft = GetLeft(), oldTop = GetTop();
      const int l = reader.ReadInteger(), t = reader.ReadInteger();
      // The reference position stays, as the move that recorded the step left it.
      ShiftCells(l - oldLeft, t - oldTop);
      if (TJobLink* job = JobOf(GetDocument()))
        job->MoveAllVisibleGrid(OnlyName, TChange(Number), GetLeft() - oldLeft, GetTop() - oldTop);
    } else if (cell) {
      // The area is taken on both sides of the read because the record can change the cell's
      // edges.
      rects.push_back(cell->CanvasRect());
      cell->ReadData(reader);
      // Reading one cell does not grow its data table by itself, as a full load does.
      GrowDataTables();
      rects.push_back(cell->CanvasRect());
    } else {
      // Reading the record makes new cells; the selection is carried over by place, so that the
      // property bar and the next command still have cells to work on.
      std::vector<std::pair<int, int>> selected;
      // Must be gathered before LoadFromStream, which empties the selection and replaces the
      // cells; row and column numbers survive that, references to cells do not.
      for (int r = 0; r < Count(); ++r)
        for (int c = 0; c < GetRow(r)->GetCount(); ++c)
          if (SelectedCells.IndexOf(GetCell(r, c)) >= 0) selected.emplace_back(r, c);
      LoadFromStream(reader, 0);
      for (const auto& [r, c] : selected)
        if (TDrawGridCell* kept = GetCell(r, c)) SelectedCells.Add(kept);
      // If none of the former places exists in the restored table, the first cell stands in for
      // the selection.
      if (!selected.empty() && SelectedCells.Count() == 0)
        if (TDrawGridCell* first = GetCell(0, 0)) SelectedCells.Add(first);
      if (TJobLink* job = JobOf(GetDocument()); job && !forCell)
        job->MoveAllVisibleGrid(OnlyName, TChange(Number), 0, 0);
    }
  } catch (...) {
    // Without this a damaged block would leave the report's flag changed for later saves.
    if (report) report->SaveDataInfo = saved;
    throw;
  }
  if (report) report->SaveDataInfo = saved;
  // A restored cell has already added its two areas; the whole-table forms add their new outline
  // here.
  if (!cell)
    for (const TRect& r : GetRepaintRectArr())
      rects.push_back(r);
  if (report)
    for (const TRect& r : rects)
      report->InvalidateRect(r, false);
}
