#pragma once
// The table object: a page object made of rows of cells, each cell with its own rectangle, frame
// sides, colours and typed content. The table keeps no rectangle of its own; its bounds are
// derived from the cells whenever they are asked for. Also its stored record and undo snapshots.
#include "document/Change.h"
#include "document/frames/Frame.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"
#include "tables/DragState.h"

#include <memory>
#include <optional>
#include <vector>

class TDrawGrid;
class TDrawGridRow;
class TDrawGridCell;
class TMainFormLink;
struct TRenderContext;

enum TPqReportDrawGridOption : Byte {
  prdoCanSelect,
  prdoCanSelReadOnly,
  prdoCanMultiSel,
  prdoCanDrag,
  prdoCanDrawLine,
  prdoCanEdit,
  prdoCanToolLine,
  prdoHideSelected
};
// One byte, bit n for the option of ordinal n.
using TPqReportDrawGridOptions = Byte;
constexpr TPqReportDrawGridOptions OptionBit(TPqReportDrawGridOption O) {
  return Byte(1u << O);
}

enum TPqReportDrawGridTool : Byte { prdtNone, prdtDrawLine, prdtErasure, prdtShowLine, prdtHideLine };
enum TPqGridCellType : Byte {
  pgctString,
  pgctNumber,
  pgctDate,
  pgctImage,
  pgctButton,
  pgctCheckBox,
  pgctComboList,
  pgctStaticGrid
};
enum TPqColWidthSet : Byte { pcwsScale, pcwsAbs };
enum TPqDataFillMode : Byte { pdfmAutoHeight, pdfmFixHeight, pcwsDynamic };
enum TPqFieldType : Byte { pftString, pftNumber, pftDate, pftBoolean };
enum TPqReportDrawDragObject : Byte {
  prddNowhere,
  prddPosition,
  prddSize,
  prddHorzSplit,
  prddVertSplit,
  prddCell,
  prddDrawLine
};
enum TPqReportDrawGridHitTestValue : Byte {
  prdhNowhere,
  prdhGrid,
  prdhGridCell,
  prdhDragGridPosition,
  prdhDragGridSize,
  prdhHorzSplit,
  prdhVertSplit
};
// Frame parts of the selected cells: the outer sides, the inner lines, the diagonals.
enum TPqGridFrame : Byte {
  pgfLeft,
  pgfTop,
  pgfRight,
  pgfBottom,
  pgfHorz,
  pgfVert,
  pgfDiagonalLeft,
  pgfDiagonalRight
};
// One byte, bit n for the part of ordinal n.
using TPqGridFrames = Byte;
constexpr TPqGridFrames FrameBit(TPqGridFrame F) {
  return Byte(1u << F);
}
// One byte, bit n for the value of ordinal n.
using TPqReportDrawGridHitTest = Byte;
constexpr TPqReportDrawGridHitTest HitBit(TPqReportDrawGridHitTestValue V) {
  return Byte(1u << V);
}
enum TPqFindward { pfwForward, pfwBackward };

// Frame colours of a table's cells.
class TPqReportCellInfo {
public:
  TColor FrameColor = 0;
  TColor NotFrameColor = 12632256;
  TColor InnerFrameColor = 16711680;
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
};

// Colours of the line tools' feedback.
class TPqReportDrawLineInfo {
public:
  TColor DrawLineColor = 16711680;
  TColor ErasureLineColor = 255;
  TColor ShowLineColor = 0;
  TColor HideLineColor = 12632256;
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
};

// The value format of one data-table column.
class TPqReportStaticGridValueInfo {
public:
  TPqReportStaticGridValueInfo();
  TPqAlignment HorzPos = tpqLeftJustify;
  TTextLayout VertPos = tlCenter;
  bool WordWrap = false;
  bool ShowZeroValue = true;
  TFont Font;
  QString FormatStr;
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
};

// One data-table column.
class TPqReportStaticGridTitle {
public:
  TPqReportStaticGridTitle();
  QString Text;
  TFont Font;
  int32_t Width = 60;
  TPqAlignment HorzPos = tpqLeftJustify;
  TTextLayout VertPos = tlCenter;
  TPqFieldType FieldType = pftString;
  TPqReportStaticGridValueInfo ValueInfo;
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
};

// The data table a cell can show: columns with titles and value formats, and record values.
class TPqReportStaticGrid {
public:
  explicit TPqReportStaticGrid(TDrawGridCell* AOwner) : FOwner(AOwner) {}
  TDrawGridCell* Owner() const { return FOwner; }
  int TitleCount() const { return static_cast<int>(FTitleList.size()); }
  TPqReportStaticGridTitle* GetTitle(int Index) const;
  TPqReportStaticGridTitle* AddTitle();
  void SetTitleCount(int Value);
  int RecordCount() const { return static_cast<int>(FDataGrid.size()); }
  void SetRecordCount(int Value);
  QString GetCell(int ARecord, int ACol) const;
  void SetCell(int ARecord, int ACol, const QString& Value);
  void DeleteTitle(int AIndex);
  void MoveTitle(int ACurIndex, int ANewIndex);
  void Assign(const TPqReportStaticGrid& Source);
  void SetColWidthSet(TPqColWidthSet Value);
  void SetDataFillMode(TPqDataFillMode Value);
  void SetShowLine(bool Value);
  void SetDataHeight(int32_t Value);
  void SetTitleHeight(int32_t Value);
  void SetLineColor(TColor Value);
  void SetShowTitle(bool Value);
  void SetTitleBackColor(TColor Value);
  void Invalidate();
  void InvalidateTitles();
  void InvalidateData();
  // In the dynamic fill mode: whether the owner cell may grow (no cell spans across its bottom),
  // and growing it, with the cells below, to hold every record.
  bool MayGrow() const;
  void Grow();
  // Titles and values gone.
  void Clear();
  // Paints the titles and data rows into the owner cell's rectangle on the canvas.
  void Paint(TCanvas& Canvas, const TRenderContext& Context);
  // Column widths in canvas pixels for a cell AWidth pixels wide at AScale canvas pixels per unit.
  std::vector<int> ColumnWidths(int AWidth, double AScale) const;
  void WriteData(TPqWriterStream& Writer, bool WithData) const;
  void ReadData(TPqReaderStream& Reader);

  int32_t TitleHeight = 20;
  int32_t DataHeight = 20;
  TPqColWidthSet ColWidthSet = pcwsScale;
  TPqDataFillMode DataFillMode = pdfmAutoHeight;
  bool ShowLine = true;
  bool ShowTitle = true;
  TColor TitleBackColor = 16777215;
  TColor LineColor = 0;

private:
  TDrawGridCell* FOwner;
  std::vector<std::unique_ptr<TPqReportStaticGridTitle>> FTitleList;
  std::vector<std::vector<QString>> FDataGrid;
};

// One cell: its rectangle in document units, frame sides and pens, colours and content.
class TDrawGridCell : public TPqBaseControl {
public:
  explicit TDrawGridCell(TDrawGridRow* AOwner);
  ~TDrawGridCell() override;
  QString ClassName() const override { return QStringLiteral("TDrawGridCell"); }

  TDrawGridRow* Owner() const { return FOwner; }
  TDrawGrid* Grid() const;
  void SetName(const QString& Value) override;

  int Index() const;
  int GetRow() const;
  int GetCol() const;
  TDrawGridCell* GetNextCell() const;
  TDrawGridCell* GetPrevCell() const;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  int ViewScale() const;
  int ScaledLeft() const { return Left * ViewScale() / 100; }
  int ScaledTop() const { return Top * ViewScale() / 100; }
  int ScaledRight() const { return Right * ViewScale() / 100; }
  int ScaledBottom() const { return Bottom * ViewScale() / 100; }
  int ScaledWidth() const { return ScaledRight() - ScaledLeft(); }
  int ScaledHeight() const { return ScaledBottom() - ScaledTop(); }
  TRect DisplayRect() const { return TRect(Left, Top, Right, Bottom); }
  TRect CanvasRect() const { return TRect(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom()); }
  bool OnLeftEdge(int X, int Y, int N) const;
  bool OnRightEdge(int X, int Y, int N) const;
  bool OnTopEdge(int X, int Y, int N) const;
  bool OnBottomEdge(int X, int Y, int N) const;
  bool MatchText(const QString& AFindText, bool ACaseSensitive, bool AWholeWordsOnly) const;

  bool GetSelected() const;
  void SetSelected(bool Value);
  void SetReadOnly(bool Value);

  // Setters that make one undo step of the cell (its record before and after) and repaint.
  void SetText(const QString& Value) override;
  void SetInnerText(const QString& Value) override;
  void SetFont(const TFont& Value) override;
  void SetAlHorzPos(TPqAlignment Value) override;
  void SetAlVertPos(TTextLayout Value) override;
  void SetVisible(bool Value);
  void SetWordWrap(bool Value);
  void SetColor(TColor Value);
  void SetEColor(TColor Value);
  void SetParentColor(bool Value);
  void SetParentFont(bool Value);
  void SetGradiIs(bool Value);
  void SetDiagonalLeft(bool Value);
  void SetDiagonalRight(bool Value);
  // Side 0 left, 1 top, 2 right, 3 bottom.
  void SetFrameIs(int Side, bool Value);
  void SetFrameWidthCode(int Side, Byte Value);
  void SetCellType(TPqGridCellType Value);
  void SetPrefixStr(const QString& Value);
  void SetPostfixStr(const QString& Value);
  void SetPictureAlign(TPqImageAlign Value);
  void SetCellFormat(const QString& Value);
  void SetDecimalLen(int32_t Value);
  void SetFreeNumber(bool Value);
  void SetMinNumber(double Value);
  void SetMaxNumber(double Value);
  void SetMinDate(double Value);
  void SetMaxDate(double Value);
  void SetMaxLength(int32_t Value);
  void SetLayText(bool Value);
  void SetGradiDirection(Byte Value);
  // Setters without an undo step: frame style and pen of a side, the background brush, the picture.
  void SetFrameStyleOf(int Side, Byte Value);
  void SetFramePen(int Side, const TPen& Value);
  void SetBkBrush(const TBrush& Value);
  // Reading the picture repaints the cell: whoever reads it may be about to change it.
  const TPicture& GetPicture();
  void SetPicture(const TPicture& Value);
  void SetImage(const TImage& Value);
  // Edges set through the table's border moves, so neighbouring cells follow; one undo step each.
  void SetLeft(int32_t Value);
  void SetTop(int32_t Value);
  void SetWidth(int32_t Value);
  void SetHeight(int32_t Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Content, place and text settings of another cell, one undo step.
  using TPqBaseControl::Assign;
  void Assign(const TDrawGridCell& Source);
  // Repaint requests on the surface window.
  void Invalidate();
  void InvalidateContent();
  void InvalidateRect(const TRect& R);

  // Splits the cell by a vertical line at canvas X / a horizontal line at canvas Y.
  void HorzDisjoinCell(int ALeftPos, bool ARepaint);
  void VertDisjoinCell(int ATopPos, bool ARepaint);

  // The frame side pens hold the width code; the style setters map frame styles to pen styles.
  void SetFrameStyle(Byte& Field, TPen& Pen, Byte Value);
  // Content of the current type gone (no undo).
  void ClearDrawData();
  // The content of the cell's type and its typed text gone, one undo step.
  void ClearData();
  // The text as the cell holds it for showing: a cell that has not been filled shows its typed
  // text, and a check box without a state of its own its typed state.
  QString ShownText() const;
  // A typed text the cell shows becomes its own text, as the cell is filled when it is shown; done
  // where the text, the typed text or the type changes, so the box, its editors and its search agree.
  void FillShownText();
  // How the cell's text is drawn: the text worked out afresh on every paint (data-sheet link, date
  // format, combo choice, macros, prefix and postfix) and the look a data-sheet link lends it (the
  // data cell's or the template cell's font, colour and alignment), leaving the cell's own as it is.
  struct TTextLook {
    QString Text;
    TFont Font;
    TColor Color;
    TPqAlignment HorzPos;
    TTextLayout VertPos;
  };
  // Context: what the cell is drawn for (nullptr: the design view, which leaves macros as they are).
  TTextLook DisplayLook(const TRenderContext* Context = nullptr) const;
  QString DisplayText(const TRenderContext* Context = nullptr) const { return DisplayLook(Context).Text; }
  // AText as this cell shows a date: reformatted with CellFormat when it reads as one.
  QString DateText(const QString& AText) const;
  // "(B, 3)": column 1, row 3 of the data sheet.
  static bool SheetReference(const QString& AText, int& ACol, int& ARow);
  // The data-sheet cell (row, column) the cell shows at its table's record; false when its text
  // names none. Named: the text is a sheet reference at all, though it may name no cell.
  bool SheetCellShown(int& ARow, int& ACol, bool* Named = nullptr) const;
  // The cell at the same place in the table of the same link name on the template page.
  const TDrawGridCell* TemplateCell() const;
  // Draws the picture file a text names stretched into R; false when there is none to draw or it is
  // no picture (told once through Link). A name that is no file is looked for in Folder (the
  // folder of the last data file, which the paint is handed) as well.
  static bool DrawPictureFile(TCanvas& Canvas, const QString& AText, const TRect& R, const QString& Folder,
                              TMainFormLink& Link);
  // Rich text laid out at R's size divided by the canvas scale, then mapped onto R.
  static void DrawRichText(TCanvas& Canvas, const QString& AText, const TRect& R, TTextLayout VertPos,
                           double AScaleX, double AScaleY);
  // Where a line drawn at X (or Y) lands in this cell: on an edge within MinSpace of it.
  int SnapHorzPos(int X) const;
  int SnapVertPos(int Y) const;
  // The face of a combo-list cell's drop button, in canvas pixels.
  TRect ComboButtonRect() const;
  // Whether the surface's edit box is open on this cell; setting it opens or closes the box.
  bool GetEdited() const;
  void SetEdited(bool Value);

  void WriteData(TPqWriterStream& Writer, bool WithData, const TPoint& Shift) const;
  void ReadData(TPqReaderStream& Reader);
  // The cell's undo snapshot.
  void StoreData(TPqStoreMgr& AStore, bool AIsUndoData);

  // Painting, on the canvas of the page's one drawing routine, in canvas pixels.
  void Paint(TCanvas& Canvas, const TRenderContext& Context);
  bool IsShown() const;
  bool HasText() const;
  bool HasPicture() const;
  bool IsSelectionShown() const;
  // The cell rectangle on the canvas being drawn (zoom, scroll or print mapping included).
  TRect PaintRect(const TRenderContext& Context) const;
  // Device width in pixels of a frame width code on a canvas of APixelsPerInch.
  static double FrameDeviceWidth(int ACode, int APixelsPerInch);

  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
  int32_t CellIndex = 0;
  bool FrameIsT = true, FrameIsL = true, FrameIsB = true, FrameIsR = true;
  Byte FrameSL = 0, FrameST = 0, FrameSR = 0, FrameSB = 0;
  TPen FrameLTPen, FrameLLPen, FrameLRPen, FrameLBPen;
  TBrush BkBrush;
  bool DiagonalLeft = false;
  bool DiagonalRight = false;
  bool ParentFont = false;
  TColor Color = 16777215;
  TColor EColor = 16777215;
  bool GradiIs = false;
  Byte GradiDirection = 0;
  bool LayText = false;
  bool ReadOnly = false;
  bool Visible = true;
  bool WordWrap = true;
  TPqImageAlign PictureAlign = piaAuto;
  TPqGridCellType CellType = pgctString;
  TPqReportStaticGrid StaticGrid;
  TStringList ComboList;
  QString PrefixStr, PostfixStr;
  QString CellFormat = QStringLiteral("yyyy-MM-dd");
  double MaxDate, MinDate;
  bool FreeNumber = true;
  double MinNumber = 0, MaxNumber = 0;
  int32_t DecimalLen = 0, MaxLength = 0;
  TObject* Obj = nullptr;
  bool ParentColor = true;
  Byte FrameLLPenW = 0, FrameLBPenW = 0, FrameLTPenW = 0, FrameLRPenW = 0;
  TImage Image;

private:
  TDrawGridRow* FOwner;
  void RecordChange(const std::function<void()>& Change);
  void MoveEdge(int32_t& Field, int32_t Value, const std::function<void()>& Move);
  template <class T> bool Change(T& Field, const T& Value) {
    if (Field == Value) return false;
    RecordChange([&] { Field = Value; });
    return true;
  }
};

// A row: an ordered list of cells it owns. Rows are list membership, not geometry.
class TDrawGridRow {
public:
  explicit TDrawGridRow(TDrawGrid* AOwner) : FOwner(AOwner) {}
  ~TDrawGridRow();
  TDrawGridRow(const TDrawGridRow&) = delete;
  TDrawGridRow& operator=(const TDrawGridRow&) = delete;
  TDrawGrid* Owner() const { return FOwner; }
  int GetCount() const { return static_cast<int>(FList.size()); }
  TDrawGridCell* GetCell(int Index) const;
  int IndexOf(const TDrawGridCell* ACell) const;
  int GetIndex() const;
  TDrawGridRow* GetNextRow() const;
  TDrawGridRow* GetPrevRow() const;
  TDrawGridCell* FindText(const QString& AText) const;
  TDrawGridCell* DoInsertCell(int AIndex);
  TDrawGridCell* DoInsertCellAt(int AIndex);
  TDrawGridCell* DoAddCell();
  bool DoDeleteCell(int AIndex);
  void ClearCells();
  void MoveCell(int ACurIndex, int ANewIndex);
  // One table undo step each: a new cell of the given rectangle, a cell deleted, the cells of
  // another row copied.
  TDrawGridCell* Add(int ALeft, int ATop, int AWidth, int AHeight);
  void Delete(int AIndex);
  void Assign(const TDrawGridRow& Source);
  void WriteData(TPqWriterStream& Writer, bool WithData, const TPoint& Shift) const;
  void ReadData(TPqReaderStream& Reader);

private:
  friend class TDrawGridCell;
  TDrawGrid* FOwner;
  // Owned; a cell's destructor takes it out of this list.
  std::vector<TDrawGridCell*> FList;
};

// A list of cells that owns nothing (the selection, the find order, border walks).
class TPqInnerReportDrawGridCellList {
public:
  void Assign(const TDrawGrid& ADrawGrid);
  int Count() const { return static_cast<int>(FItems.size()); }
  TDrawGridCell* GetItem(int Index) const;
  int IndexOf(const TDrawGridCell* ACell) const;
  void Add(TDrawGridCell* ACell) { FItems.push_back(ACell); }
  void Remove(const TDrawGridCell* ACell);
  void Clear() { FItems.clear(); }
  TDrawGridCell* FindLeftFrame(int ALeft) const;
  TDrawGridCell* FindRightFrame(int ARight) const;
  TDrawGridCell* FindTopFrame(int ATop) const;
  TDrawGridCell* FindBottomFrame(int ABottom) const;
  // For each cell, the outermost border reached by walking across adjacent cells.
  void GetLeftmosts(std::vector<int>& AIntList) const;
  void GetRightmosts(std::vector<int>& AIntList) const;
  void GetTopmosts(std::vector<int>& AIntList) const;
  void GetBottommosts(std::vector<int>& AIntList) const;

private:
  std::vector<TDrawGridCell*> FItems;
};

class TDrawGrid : public TPqControl {
  TW_DCONTROL_CLASS(TDrawGrid)
public:
  explicit TDrawGrid(TPqPage* AOwner);
  ~TDrawGrid() override;

  // ARows x ACols equal cells; nullptr for zero rows or columns.
  static TDrawGrid* CreateDrawGrid(TPqPage* AOwner, int ALeft, int ATop, int AWidth, int AHeight, int ARows,
                                   int ACols, TPqAlignment AHorzPos, TTextLayout AVertPos);
  // Placed horizontally by AGridAlignPos on the surface.
  static TDrawGrid* CreateDrawGrid(TPqPage* AOwner, int ATop, int AWidth, int AHeight, int ARows, int ACols,
                                   TPqAlignment AGridAlignPos);
  // Column borders Xarray and row borders Yarray; nullptr when either holds exactly one value.
  static TDrawGrid* CreateDrawGrid(TPqPage* AOwner, const std::vector<int>& Xarray,
                                   const std::vector<int>& Yarray);
  // Takes the table off its page and frees it, as one undo step that puts it back with its cells
  // in its place in the drawing order.
  static void RemoveFromPage(TDrawGrid* AGrid);

  int Count() const { return static_cast<int>(FList.size()); }
  TDrawGridRow* GetRow(int Index) const;
  TDrawGridCell* GetCell(int ARow, int ACol) const;
  int IndexOf(const TDrawGridRow* ARow) const;
  TDrawGridRow* DoAddRow();
  TDrawGridRow* DoInsertRow(int AIndex);
  void DoDeleteRow(int AIndex);
  void DoClearRows();
  void AdjustClearNullRow();
  int CellCount() const;
  void SheetCellsShown(std::vector<std::pair<int, int>>& Cells) const override;
  // One undo step each: a row under the table with one cell as large as the table; the table
  // made one cell over its whole rectangle; rows, font and colours of another table.
  TDrawGridRow* AddRow();
  void ClearRow();
  using TPqControl::Assign;
  void Assign(const TDrawGrid& Source);

  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override;
  int GetLeft() const;
  int GetTop() const;
  int GetRight() const override;
  int GetBottom() const override;
  int GetWidth() override;
  int GetHeight() override;
  TRect GetBoundsRect() const;
  TRect ControlRect() override { return GetBoundsRect(); }
  TRect DisplayRect() override;
  TRect RealDisplayRect() override;
  std::vector<TRect> GetRepaintRectArr() override;
  int ViewScale() const;
  TColor GetColor() const override { return FColor; }
  void SetColor(TColor Value) override;
  bool GetParentColor() const override { return FParentColor; }
  void SetParentColor(bool Value) override;
  void SetOnlyName(const QString& Value) override { OnlyName = Value; }
  void SetIndexLeft(int Value) override { IndexLeft = Value; }
  void SetIndexTop(int Value) override { IndexTop = Value; }
  // The outline for hit testing: the bounds' corners turned by Angle about their centre.
  void BuildOutline(std::vector<TPoint>& APoints);
  std::vector<TPoint> GetSurroundPts();
  TRect SurroundRect() override;
  bool PointInControl(const TPoint& Pos) override;
  bool PtInSubassembly(const TPoint& APt) override;
  bool RectInSubassembly(const TRect& ARect) override;
  void SetSelected(bool Value) override;
  bool GetSelected() const override;
  // Asks for the repaint of the table, leaving out what lies under nothing drawn above it.
  void Invalidate() override;
  void Redraw() override { Invalidate(); }
  void SetShowVisibleCell(bool Value);
  // The format commands' setters (see TPqControl), over the selected cells. A cell's pens, side
  // styles and painting order have no undo entry of their own: the border's changes are recorded
  // with the whole table, the rest by the cells' own setters.
  bool TakesBorder() const override { return true; }
  // Each drawn side of the selected cells takes the width code (the table keeps no pixel width) or
  // the style, each cell brought on top so its sides win over the neighbour's.
  void SetBorderWidth(int Code, int Width) override;
  void SetBorderStyle(int Code) override;
  // Every side of the selected cells, raised over their neighbours; without selected cells, the
  // table's own colour.
  void SetBorderColor(TColor Color) override;
  // Whether hidden cells show.
  bool TakesTransparency() const override { return true; }
  void SetTransparency(bool On) override {
    SetShowVisibleCell(!On);
    Invalidate();
  }
  // The cells' own first and second colours, whatever OnText says.
  std::optional<TChange> FaceColorChange(bool First, bool OnText) const override;
  void SetFaceColor(TColor Color, bool First, bool OnText) override;
  void SetFontColor(TColor Color) override;
  void SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool Upturn) override;
  TFormatRecord FormatRecord(TChange Kind) const override;
  void SetFont(const TFont& Value) override;
  void OffsetControl(int AOffX, int AOffY, bool AInvalidate) override;
  void MoveToLeftTop(int ALeft, int ATop);
  TPqControl* FindCompValue(TPqControl*, const QString&, bool, bool) override { return nullptr; }
  TDrawGridCell* FindCellValue(TDrawGridCell* AStartObj, const QString& AFindText, bool ACaseSensitive,
                               bool AWholeWordsOnly, TPqFindward AFindward) const;
  bool HasOption(TPqReportDrawGridOption O) const { return Options & OptionBit(O); }

  // ---- mouse and keys (canvas pixels) ----
  void HitTest(int X, int Y);
  TPqReportDrawGridHitTest GetHitTest() const { return FHitTest; }
  TDrawGridCell* CellAt() const { return FCellAt; }
  TPqReportDrawDragObject DragObject() const { return FDragObject; }
  int GetScaledLeft() const { return GetLeft() * ViewScale() / 100; }
  int GetScaledTop() const { return GetTop() * ViewScale() / 100; }
  int GetScaledRight() const { return GetRight() * ViewScale() / 100; }
  int GetScaledBottom() const { return GetBottom() * ViewScale() / 100; }
  bool IsDragPaneShown() const { return FMouseEnter || FDragEnter; }
  TRect GetPositionMarkRect() const;
  TRect GetSizeMarkRect() const;
  TRect GetDragPaneRect();
  bool CanDragFramePosition(const TPoint& APt) const;
  bool CanDragFrameSize(const TPoint& APt) const;
  void ClearDrawDragPane();
  void DrawDragMarks(TCanvas& Canvas);
  void InvalidateDragMarks();
  void InvalidateSelectedCells();
  // Every cell but ANotCell leaves the selection.
  void ClearSelection(TDrawGridCell* ANotCell);
  bool TrackMouse(TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, const TPoint& Pt) override;
  void MouseMove(TShiftState Shift, const TPoint& Pt) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, const TPoint& Pt) override;
  // MouseUp, telling the surface what kind of change the released drag made (a move, the size,
  // a border, a line tool's stroke), which the table's linked copies take; none for a release
  // that changes nothing of the table's own (a cell clicked, a drag cancelled before it began).
  std::optional<TChange> Release(TMouseButton Button, TShiftState Shift, const TPoint& Pt);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // AKind: the change the step ending the drag records (the table's own drag: a move; the
  // surface's move of the table: the whole record, as for any other object it moves).
  void DragMoveGrid(const TPoint& AToPt, TDragState ADragState, TChange AKind = TChange::Whole);
  void DragSizeGrid(const TPoint& AToPt, TDragState ADragState);
  void DragHorzSplitGrid(const TPoint& AToPt, TDragState ADragState);
  void DragVertSplitGrid(const TPoint& AToPt, TDragState ADragState);
  void DragSelectCells(TShiftState AShift, const TPoint& AToPt, TDragState ADragState);
  // Moves the vertical border at x AFromPos to AToPos (only the segment through ACell's chain
  // when ACell is given), one undo step.
  // AKind: the change the step records.
  void MoveHorzCurPosToNewPos(int AY, int AFromPos, int AToPos, TDrawGridCell* ACell,
                              TChange AKind = TChange::Whole);
  void MoveVertCurPosToNewPos(int AX, int AFromPos, int AToPos, TDrawGridCell* ACell,
                              TChange AKind = TChange::Whole);
  // How far the border at APos may move.
  int GetLeftPos(int APos) const;
  int GetRightPos(int APos) const;
  int GetTopPos(int APos) const;
  int GetBottomPos(int APos) const;
  // Stretches the table so that its bottom-right corner lands on the canvas point, one undo step
  // of change AKind.
  void ResizeToRightBottom(int ARight, int ABottom, TChange AKind = TChange::Whole);
  void DoButtonClick(TDrawGridCell* ACell);
  // The line tools' press, move and release.
  void LineToolMouse(const TPoint& APt, TDragState ADragState);
  void DrawLineTool(const TPoint& APt, TDragState ADragState);
  void EraseTool(const TPoint& APt, TDragState ADragState);
  void ShowHideLineTool(const TPoint& APt, TDragState ADragState, bool AVisible);
  // The line the draw-line tool makes of a stroke from the press point to APt; false for a stroke
  // too short to count.
  bool GetSnappedLine(TDrawGridCell* ACell, TPoint APt, TPoint& AStart, TPoint& AEnd);
  void SplitCellsAlongLine(TDrawGridCell* ACell, const TPoint& AStart, const TPoint& AEnd);
  void EraseCellsInRect(const TRect& ARect);
  void SetFramesInRect(const TRect& ARect, bool AVisible);
  // Toggles the eraser's and the show and hide tools' preview from ARect1 to ARect2.
  void DrawToolPreview(const TRect& ARect1, const TRect& ARect2, TColor AColor);
  // Frame parts of the selected cells on or off, one undo step; then they are painted last.
  void SetSelectedCellFrames(TPqGridFrames AGridFrames, bool AVisible);
  // The parts AOn switched on and AOff off in one undo step, which also holds what AAlso changes
  // (the sides' pens and styles).
  void SetSelectedCellFrames(TPqGridFrames AOn, TPqGridFrames AOff, const std::function<void()>& AAlso);
  void BringSelectedCellsToTop(int ACount);
  // The in-place edit box over a cell.
  void ShowEditor(TDrawGridCell* ACell);
  void HideEditor();
  // P in canvas pixels: opens the edit box over the one selected cell.
  void DblClick(const TPoint& P) override;
  // The neighbour of a cell in each direction (document units, exact edges).
  TDrawGridCell* GetUpCell(const TDrawGridCell* ASrcCell) const;
  TDrawGridCell* GetDownCell(const TDrawGridCell* ASrcCell) const;
  TDrawGridCell* GetLeftCell(const TDrawGridCell* ASrcCell) const;
  TDrawGridCell* GetRightCell(const TDrawGridCell* ASrcCell) const;

  // While printing or previewing a choice of labels: whether the table's top-left corner lies in
  // one of them (always, otherwise).
  bool InPrintedLabels(const TRenderContext& Context);
  void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
  void Paint(TCanvas& Canvas, const TRenderContext& Context) override;
  // Cells in ascending CellIndex, ties in row order.
  void PaintCells(TCanvas& Canvas, const TRenderContext& Context);
  void SaveToStream(TPqWriterStream& Writer, int Number) override;
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  // Data tables in the dynamic fill mode grow, with the cells below them, to hold every record
  // they were given; records arrive only with a read record, so this follows every read.
  void GrowDataTables();
  // AKind is the block's group number: the change the step made.
  void StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData, bool ASaveStream,
                 TChange AKind = TChange::Whole);
  void RestoreData(const QString& Script, int Number, TMemoryStream& Stream) override;

  std::unique_ptr<TPen> Pen;
  int32_t Tag = 0;
  bool ShowVisibleCell = true;
  int32_t MinSpace = 5;
  TPqReportDrawGridOptions Options = 127;
  TPqReportCellInfo CellInfo;
  TPqReportDrawLineInfo DrawLineInfo;
  TPqReportDrawGridTool DrawGridTool = prdtNone;
  // Records the table's before and after snapshots around Change: one undo step of kind Kind
  // however many cells Change edits.
  void RecordUpdate(const std::function<void()>& Change, TChange Kind = TChange::Whole);
  TPqInnerReportDrawGridCellList SelectedCells;
  bool FMouseIsDown = false;

private:
  TPqReportDrawGridHitTest FHitTest = 0;
  TDrawGridCell* FCellAt = nullptr;
  TPoint FOldDragPt, FDownPt, FMovePt;
  TPqReportDrawDragObject FDragObject = prddNowhere;
  bool FIsKeyEsc = false;
  bool FMouseEnter = false, FDragEnter = false;
  bool FFocused = false;
  // Between a press and its release.
  bool FPressing = false;
  void SetCursor(TCursor ACursor);
  // The border of FCellAt nearest to the press, across or down.
  int DraggedBorderX() const;
  int DraggedBorderY() const;
  void MoveBorder(bool AVertical, int AAt, int AFromPos, int AToPos, TDrawGridCell* ACell, TChange AKind);
  std::vector<TRect> MarkRects() const;
  void InvalidateRegion(const std::vector<TRect>& ARects);
  TRect SizeCandidate(const TPoint& P);
  // An inverting segment on the surface, thin or as the tools' dashed 3-pixel line.
  void XorSegment(const TPoint& A, const TPoint& B, TColor AColor, bool AThick);
  void DrawLinePreview(const TPoint& P);
  // Renders the table and the gesture's rectangle from the document again: inverted dashes of
  // differing lengths do not always cancel, and an area repainted during the gesture would get
  // them back when they are inverted away.
  void ClearToolPreview(const TPoint& APt);
  // ResizeToRightBottom with edges compared at AScale percent.
  void StretchTo(int ARight, int ABottom, int AScale, TChange AKind = TChange::Whole);
  // Moves every cell by document units.
  void ShiftCells(int ADX, int ADY);
  void ChangeSelectedCellFrames(TPqGridFrames AGridFrames, bool AVisible, std::vector<TRect>& rects);
  friend class TDrawGridRow;
  friend class TDrawGridCell;
  TColor FColor = clWhite;
  bool FParentColor = true;
  std::vector<std::unique_ptr<TDrawGridRow>> FList;
  void RecordCreation();
  void StoreDeletion();
};

// The cell-shaped stroke that puts a diagonal into a cell, and which diagonal it is.
bool IsDiagonalStroke(const TDrawGridCell& ACell, const TPoint& APt1, const TPoint& APt2);
bool IsOnLeftDiagonal(const TDrawGridCell& ACell, const TPoint& APt);

// Every cell of the table, row by row.
template <class F> void ForEachCell(const TDrawGrid& G, F Fn) {
  for (int r = 0; r < G.Count(); ++r) {
    TDrawGridRow* row = G.GetRow(r);
    for (int i = 0; i < row->GetCount(); ++i)
      Fn(row->GetCell(i));
  }
}

// The table's selected cells in selection order.
inline std::vector<TDrawGridCell*> SelectedCells(TDrawGrid& Grid) {
  std::vector<TDrawGridCell*> cells;
  for (int i = 0; i < Grid.SelectedCells.Count(); ++i)
    cells.push_back(Grid.SelectedCells.GetItem(i));
  return cells;
}

// Makes the table findable by its class name.
void RegisterTableClasses();
