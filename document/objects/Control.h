#pragma once
// The base classes of every object on a page (frames and shapes, lines, polygons, tables) and of
// the table's cells: their common data, the virtual operations each object kind fills in, and the
// record protocol by property-group number (0: the whole object as documents store it).
#include "base/BlockDrawer.h"
#include "document/Change.h"
#include "document/Collections.h"
#include "document/ObjectTypes.h"
#include "document/PartOnDemand.h"
#include "document/RareString.h"
#include "document/objects/LinkPoints.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/StretchHandles.h"
#include "document/text/TextCells.h"
#include "platform/Graphics.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDocumentServices;
class TPqCustomReportPmm;
class TCanvas;
class TBlockDrawer;
class TPqWriterStream;
class TPqReaderStream;
class TMemoryStream;
class TPqControl;
class TPqStoreMgr;
class TRegion;
struct TRenderContext;

using TDControlLinkEvent = std::function<void(TPqControl* Object, TPqControl* Line, TLinkPoint* Point)>;

// What only the objects that lines attach to use: how their link points are drawn and who hears
// of lines coming and going. Every other object holds one empty pointer for all of it.
struct TLinkSide {
  TLinkSide();
  TBrush LinkPointBrush;
  TPen LinkPointPen;
  TDControlLinkEvent OnLinkAdded;
  TDControlLinkEvent OnLinkRemoved;
};

class TDefaultNameIndex;

// An object's name: a plain text to read, but every assignment keeps the count of the name index
// of the page holding the object (see TDefaultNameIndex) in step, so that no writer of the name (a
// record read, an undo step, a paste) can leave the index stale. The edits in place that would
// pass the count by are closed.
class TObjectNameText : public QString {
public:
  TObjectNameText() = default;
  // A copy is a plain text: it is counted nowhere.
  TObjectNameText(const TObjectNameText& Other) : QString(Other) {}
  ~TObjectNameText();
  TObjectNameText& operator=(const QString& Value);
  TObjectNameText& operator=(const TObjectNameText& Value) {
    return *this = static_cast<const QString&>(Value);
  }

  void clear() = delete;
  void append() = delete;
  void prepend() = delete;
  void insert() = delete;
  void remove() = delete;
  void replace() = delete;
  void resize() = delete;
  void truncate() = delete;
  void chop() = delete;
  void fill() = delete;
  void swap() = delete;
  void operator+=(const QString&) = delete;

private:
  friend class TDefaultNameIndex;
  // The index (and the counting run of it) this name is counted in; 0: none.
  quint64 FIndexKey = 0;
};

// The default-name numbers the objects of one page bear ("Square12": 12 of "square"), each with
// the number of objects bearing it, so that the smallest free number of a kind is found without
// looking at the page's objects. The page starts counting when a default name is first asked of
// it (by one pass over its objects); from then on it counts the objects that come and leave, and
// each name counts its own changes.
class TDefaultNameIndex {
public:
  TDefaultNameIndex() = default;
  ~TDefaultNameIndex();
  TDefaultNameIndex(const TDefaultNameIndex&) = delete;
  TDefaultNameIndex& operator=(const TDefaultNameIndex&) = delete;

  bool Counting() const { return FKey != 0; }
  // Starts counting afresh (nothing counted yet).
  void Begin();
  // Counts Name here (once, however often it is added); nothing unless counting. A name counted
  // in another index leaves that one.
  void Add(TObjectNameText& Name);
  // Name no longer counts in the index it is counted in.
  static void Leave(TObjectNameText& Name);
  // Whether Base (a kind's base that ends in no digit) has an index of its own here; bases ending
  // in a digit are read into other kinds' numbers.
  static bool Indexes(const QString& Base) { return !Base.isEmpty() && !Base.back().isDigit(); }
  // Whether a counted object bears Base followed by N, and the smallest number no counted
  // object bears after Base (Base as Indexes accepts).
  bool Taken(const QString& Base, qlonglong N);
  qlonglong LowestFree(const QString& Base);

private:
  friend class TObjectNameText;
  struct TKind {
    std::unordered_map<qlonglong, int> Counts;
    // Every number below it is borne: it only goes back when a number is freed.
    qlonglong Lowest = 1;
  };
  void Count(const QString& Name, int Delta);
  TKind& KindOf(const QString& Base) { return FKinds[Base.toCaseFolded()]; }
  quint64 FKey = 0;
  std::unordered_map<QString, TKind> FKinds;
};

// The component base: a name, a class name and the destroying state.
class TPqBaseControl : public TPersistent {
  static std::unique_ptr<TStretchHandles> MakeHandles(TPqBaseControl* Owner);
  static void FillHandles(TPqBaseControl* Owner, TStretchHandles& Part) { Owner->HandlesMade(Part); }

public:
  TPqBaseControl() = default;
  ~TPqBaseControl() override;
  TPqBaseControl(const TPqBaseControl&) = delete;
  TPqBaseControl& operator=(const TPqBaseControl&) = delete;
  QString ClassName() const override { return QStringLiteral("TPqBaseControl"); }
  bool IsDestroying() const { return FDestroying; }

  virtual void SetText(const QString& /*Value*/) {}
  virtual void SetName(const QString& /*Value*/) {}
  virtual void SetInnerText(const QString& /*Value*/) {}
  // The base font of table cells; page objects use the object font of TPqControl.
  virtual void SetFont(const TFont& /*Value*/) {}
  virtual void SetAlHorzPos(TPqAlignment /*Value*/) {}
  virtual void SetAlVertPos(TTextLayout /*Value*/) {}
  virtual void SetReserve(TShapeReserve /*Value*/) {}

  // Copies the given handles into the owned collection.
  void SetHandles(const TStretchHandles& Value);

  QString Text;
  TRareString InnerText;
  // Shared with the objects that have an equal font; changed through ChangeFont or Font.Change.
  TSharedFont Font;
  // Made when the object is selected, dragged or asks for them; a frame writes its standard set
  // without making them.
  TPartOnDemand<TStretchHandles, TPqBaseControl, &MakeHandles, &FillHandles> Handles{this};
  TObjectPage* Diagram = nullptr;
  TObjectNameText Name;
  // The one-byte fields last, together with the flag below, so that the kinds built on this one
  // can put their own small fields right after them.
  TPqAlignment AlHorzPos = tpqLeftJustify;
  TTextLayout AlVertPos = tlTop;
  TShapeReserve Reserve = srNone;

protected:
  // The handles of a kind that has a standard set put them into Part when they are first made.
  virtual void HandlesMade(TStretchHandles& /*Part*/) {}
  // Set first thing in a destructor, so that notifications during tear-down can tell.
  bool FDestroying = false;
};

class TOnlyNameIndex;

// An object's link name: a plain text to read, but every assignment keeps the count of the name
// index it is counted in (the document's, see TOnlyNameIndex) in step, so that no writer of the
// name (a record read, an undo step, a paste, a linked copy) can leave the index stale. The edits
// in place that would pass the count by are closed.
class TOnlyNameText : public QString {
public:
  TOnlyNameText() = default;
  // A copy is a plain text: it is counted nowhere.
  TOnlyNameText(const TOnlyNameText& Other) : QString(Other) {}
  ~TOnlyNameText();
  TOnlyNameText& operator=(const QString& Value);
  TOnlyNameText& operator=(const TOnlyNameText& Value) { return *this = static_cast<const QString&>(Value); }

  void clear() = delete;
  void append() = delete;
  void prepend() = delete;
  void insert() = delete;
  void remove() = delete;
  void replace() = delete;
  void resize() = delete;
  void truncate() = delete;
  void chop() = delete;
  void fill() = delete;
  void swap() = delete;
  void operator+=(const QString&) = delete;

private:
  friend class TOnlyNameIndex;
  friend class TLinkNameIndex;
  // The index (and the counting run of it) this name is counted in; 0: none.
  quint32 FIndexKey = 0;
  // The page's index of link names (and the run of it) the object bearing this name is found by;
  // 0: none. Two halves of one word, so that every object of a large sheet pays nothing for it.
  quint32 FLinkKey = 0;
};

// The link names of one document's objects, each with the number of objects bearing it, so that a
// fresh name is checked against the document without looking at its objects. The document starts
// counting when a name is first asked of it (by one pass over its pages) and from then on its
// pages count the objects that come and leave, and each name counts its own changes.
class TOnlyNameIndex {
public:
  TOnlyNameIndex() = default;
  ~TOnlyNameIndex();
  TOnlyNameIndex(const TOnlyNameIndex&) = delete;
  TOnlyNameIndex& operator=(const TOnlyNameIndex&) = delete;

  bool Counting() const { return FKey != 0; }
  // Tells this counting run apart from every other of any index (0: not counting).
  quint64 Key() const { return FKey; }
  // Starts counting afresh (nothing counted yet); names counted before no longer count here.
  void Begin();
  // Counts Name here (once, however often it is added); nothing unless counting. A name counted
  // in another index leaves that one.
  void Add(TOnlyNameText& Name);
  // Room for More names beyond those counted, so that counting a large document grows no table.
  void Reserve(size_t More) { FCounts.reserve(FCounts.size() + More); }
  // Whether an object counted here bears Name.
  bool Has(const QString& Name) const { return FCounts.find(Name) != FCounts.end(); }
  // How many different names are counted.
  size_t Size() const { return FCounts.size(); }

  // Name no longer counts in the index it is counted in.
  static void Leave(TOnlyNameText& Name);

private:
  friend class TOnlyNameText;
  void Count(const QString& Name, int Delta);
  // Not noexcept on purpose: the table then keeps each name's hash beside it, and a look-up in a
  // large index compares hashes instead of reading (and hashing again) the texts of its neighbours.
  struct THash {
    size_t operator()(const QString& Name) const { return qHash(Name); }
  };
  quint32 FKey = 0;
  std::unordered_map<QString, int, THash> FCounts;
};

class TPqControl;

// The objects of one page by link name, so that the linked copies of an object are found without
// looking at every object of a sheet of thousands. The page starts it when copies are first looked
// for (by one pass over its objects); from then on the page adds the objects that come and lets go
// of those that leave, and each link name reports its own changes, so that no writer of the name
// (a record read, an undo step, a repeat) can leave it stale.
class TLinkNameIndex {
public:
  TLinkNameIndex() = default;
  ~TLinkNameIndex();
  TLinkNameIndex(const TLinkNameIndex&) = delete;
  TLinkNameIndex& operator=(const TLinkNameIndex&) = delete;

  // Starts afresh (nothing indexed yet).
  void Begin();
  // Indexes Object under its link name (once, however often it is added); nothing unless begun.
  // An object indexed in another index leaves that one.
  void Add(TPqControl& Object);
  // The object bearing Name is no longer found by the index it was in.
  static void Leave(TOnlyNameText& Name);
  // The objects bearing Name, in no order; none: an empty list.
  const std::vector<TPqControl*>& Bearing(const QString& Name) const;
  // How many objects are indexed.
  size_t Size() const { return FSlots.size(); }

private:
  friend class TOnlyNameText;
  void Drop(TOnlyNameText& Name);
  void Put(TPqControl& Object, const QString& Name);
  void Renamed(TOnlyNameText& Name, const QString& Value);
  struct THash {
    size_t operator()(const QString& Name) const { return qHash(Name); }
  };
  // Each indexed name's object and its place in the list of its name: leaving swaps the last of
  // that list into the place, so no list is searched.
  struct TSlot {
    TPqControl* Object;
    size_t At;
  };
  quint32 FKey = 0;
  std::unordered_map<const TOnlyNameText*, TSlot> FSlots;
  std::unordered_map<QString, std::vector<TPqControl*>, THash> FByName;
};

class TPqControl : public TPqBaseControl, public TTextOwner, public TLinkPointOwner {
  static std::unique_ptr<TLinkPoints> MakeLinkPoints(TPqControl* Owner);
  static std::unique_ptr<TLinkSide> MakeLinkSide(TPqControl* Owner);

public:
  // Creates the object for a page; the page's object list keeps it (the constructor does not add
  // it there).
  explicit TPqControl(TObjectPage* AOwner);
  ~TPqControl() override;
  QString ClassName() const override { return QStringLiteral("TPqControl"); }

  // Property setters and notifications (the virtual slots every kind may fill in).
  void SetAlHorzPos(TPqAlignment Value) override;
  void SetAlVertPos(TTextLayout Value) override;
  void SetReserve(TShapeReserve Value) override;
  virtual void SetZipColor(TColor /*Value*/) {}
  virtual void SetZipPanelColor(Byte /*Value*/) {}
  virtual void SelectedStateChanged();
  virtual void DiagramChanged(TObjectPage* /*OldDiagram*/, TObjectPage* /*NewDiagram*/) {}
  virtual void PaintLinkPoint(TCanvas& Canvas, TLinkPoint* Point, const TPoint& P);
  // What its link points and the lines hanging on them ask of the object.
  TPqControl* LinkedObject() override { return this; }
  TLinkPoints* OwnLinkPoints() override { return LinkPoints.get(); }
  bool LinkPointOwnerDestroying() const override { return IsDestroying(); }
  double LinkPointsAngle() const override { return GetAngle(); }
  TLinkPointStyle ShownLinkPointStyle() const override { return Diagram ? LinkPointStyle : ptCross; }
  void LineAttached(TPqControl* Line, TLinkPoint* Point) override;
  void LineDetached(TPqControl* Line, TLinkPoint* Point) override;
  void LinkPointMoved(TLinkPoint* Point) override;
  void LinkPointAnchorMoved(TLinkPoint* Point, TAnchorChange Change) override;
  void LinkPointsChanged() override {
    if (Diagram) Redraw();
  }
  virtual void PaintHandle(TCanvas& Canvas, TStretchHandle* Handle);
  virtual void AngleApplied();
  virtual void HandlesMoved();
  virtual TPoint HandleSurfacePoint(const TStretchHandle* Handle) const;
  virtual void SetRestrictions(TfrxRestrictions Value);
  virtual TRect ControlRect();
  virtual void BeginHandleDrag();
  virtual void DragHandle(THandleMoveInfo& Info);
  virtual void BeginObjectDrag();
  virtual void MoveDrag(TControlMoveInfo& Info);
  virtual void InsertDrag(TControlInsertInfo& Info);
  virtual void DrawDrag(TControlDrawInfo& Info);
  TRect CellToSurfaceRect(const TRect& CellRect) const override { return CellRect; }
  // Draws one text cell: mapped to the canvas, turned about the object's centre, clipped when the
  // cell clips (document/objects/TextCellDrawing.cpp).
  virtual void PaintTextCell(TCanvas& Canvas, TTextCell* Cell, const TRenderContext& Context);
  // The surface rectangle a text cell is drawn in: its own, unless the kind gives it more room.
  virtual TRect TextCellDrawRect(const TTextCell& Cell) const;
  // The same for the object drawn at Place (see PlaceIn). Only frames are drawn away from their
  // own bounds; any other kind draws its cell where it is.
  virtual TRect TextCellRectAt(const TTextCell& Cell, const TRect& /*Place*/) const {
    return TextCellDrawRect(Cell);
  }
  // Where the object is drawn, in design pixels: the place the paint hands it, or its own.
  TRect PlaceIn(const TRenderContext& Context);
  // The data-sheet cells (row, column) the object shows by their address, besides its own record:
  // a page reads them before any of its objects paints (TRenderContext::SheetCells).
  virtual void SheetCellsShown(std::vector<std::pair<int, int>>& /*Cells*/) const {}
  // What text drawing asks of the object kind; frames answer for themselves.
  virtual bool GetLayText() const { return false; }
  virtual bool IsFrameKind() const { return false; }
  // The frames of an address block carry an index name ("ZipcodeC", ...); other kinds have none.
  virtual const QString& GetIndexName() const {
    static const QString none;
    return none;
  }
  // What a kind can do, asked of the object rather than read from its class name, so that shapes
  // and tables answer for themselves. Ellipse gradients fit the object's own outline (the oval)
  // instead of reaching past its corners.
  virtual bool IsEllipseShape() const { return false; }
  // Without a visible border the kind shows a light outline while designing (the plain square).
  virtual bool OutlinesWhenBorderless() const { return false; }
  virtual bool GetTransparent() const { return false; }
  virtual void SetTransparent(bool /*Value*/) {}
  // What the format commands over a selection set, each kind by its own fields, so that a command
  // asks every selected object alike. A Takes… query says whether the kind has the property at all:
  // a kind without it is passed over and records nothing. A table sets the sides, texts or fonts of
  // its selected cells.
  // The border: its width code (a table's sides keep only the code) and pixel width, its style
  // (5: none, which hides the border and leaves its style), its colour.
  virtual bool TakesBorder() const { return false; }
  virtual void SetBorderWidth(int /*Code*/, int /*Width*/) {}
  virtual void SetBorderStyle(int /*Code*/) {}
  virtual void SetBorderColor(TColor /*Color*/) {}
  // The colour of the text's shadow, which the line colour sets when it is aimed at the text.
  virtual bool TakesTextShadow() const { return false; }
  virtual void SetTextShadowColor(TColor /*Color*/) {}
  // What the transparency command sets: more than the fill's own flag (SetTransparent) where the
  // kind shows something else through (a frame's picture, a table's hidden cells).
  virtual bool TakesTransparency() const { return false; }
  virtual void SetTransparency(bool /*On*/) {}
  // The first (First) or second face colour, of the text (OnText) or of the object: the change
  // it makes, by what the object shows now (nothing: the kind has no face), and the setter.
  virtual std::optional<TChange> FaceColorChange(bool /*First*/, bool /*OnText*/) const {
    return std::nullopt;
  }
  virtual void SetFaceColor(TColor /*Color*/, bool /*First*/, bool /*OnText*/) {}
  // Every kind has a font colour and a text place. An axis not given keeps its place; Upturn is
  // for the kinds that can stand their text upright.
  virtual void SetFontColor(TColor Color);
  virtual void SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool Upturn);
  // How a format change Kind of the object is recorded: as its property group's entry, as the
  // whole object (what lies in no one group: a rich text's place, a block of a table's cells'
  // sides) or by the entries the kind's own setters write (a table's cells record themselves).
  enum class TFormatRecord : Byte { Group, Whole, Own };
  virtual TFormatRecord FormatRecord(TChange /*Kind*/) const { return TFormatRecord::Group; }
  virtual int GetBottom() const { return 0; }
  virtual int GetRight() const { return 0; }
  virtual bool GetSelected() const;
  virtual TColor GetColor() const { return 0; }
  virtual void SetColor(TColor /*Value*/) {}
  virtual int GetWidth() { return DisplayRect().Width(); }
  virtual void SetWidth(int /*Value*/) {}
  virtual int GetHeight() { return DisplayRect().Height(); }
  virtual void SetHeight(int /*Value*/) {}
  virtual bool GetParentColor() const { return false; }
  virtual void SetParentColor(bool /*Value*/) {}
  virtual QString GetName() const { return QString(); }
  virtual void SetOnlyName(const QString& Value);
  virtual void SetIndexLeft(int Value);
  virtual void SetIndexTop(int Value);
  virtual void SetSelected(bool Value);
  virtual void SetWordWrap(bool Value);
  virtual void SetUpturn(bool Value);
  virtual TRect SurroundRect();
  virtual bool PointInControl(const TPoint& P);
  virtual void ShiftHandles(int DX, int DY);
  virtual bool PtInSubassembly(const TPoint& /*P*/) { return false; }
  virtual bool RectInSubassembly(const TRect& /*R*/) { return false; }
  virtual bool TrackMouse(TShiftState /*Shift*/) { return false; }
  virtual TPqControl* FindCompValue(TPqControl* /*Start*/, const QString& /*Text*/, bool /*MatchCase*/,
                                    bool /*WholeText*/) {
    return nullptr;
  }
  virtual void Invalidate() { Redraw(); }
  // The short paint path of the design view without selection forefront.
  virtual void Paint(TCanvas& /*Canvas*/, const TRenderContext& /*Context*/) {}
  // Draws the object into R (canvas pixels) for what Context names; reads the context, never the
  // document's view, and changes nothing of the object's data.
  virtual void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context);
  virtual void Click() {}
  virtual void MouseDown(TMouseButton /*Button*/, TShiftState /*Shift*/, const TPoint& /*P*/) {}
  virtual void MouseMove(TShiftState /*Shift*/, const TPoint& /*P*/) {}
  virtual void MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, const TPoint& /*P*/) {}
  virtual void DblClick(const TPoint& /*P*/) {}
  virtual void KeyDown(Word& /*Key*/, TShiftState /*Shift*/) {}
  virtual void KeyPress(QChar& /*Key*/) {}
  virtual void KeyUp(Word& /*Key*/, TShiftState /*Shift*/) {}
  virtual void ReservedA() {}
  virtual void ReservedB() {}
  // Applies an undo or redo block: Stream holds the compressed record of group Number.
  virtual void RestoreData(const QString& /*Script*/, int /*Number*/, TMemoryStream& /*Stream*/) {}
  // Repaints the whole design surface of the owning page.
  void Redraw() override;
  virtual void LoadFromStream(TPqReaderStream& /*Reader*/, int /*Number*/) {}
  virtual void SaveToStream(TPqWriterStream& /*Writer*/, int /*Number*/) {}
  virtual TRect DisplayRect() { return TRect(); }
  virtual TRect RealDisplayRect() { return TRect(); }
  virtual void CompoSizing() {}
  virtual std::vector<TRect> GetRepaintRectArr() { return {}; }
  // Whether a repaint of Area (zoomed design pixels) reaches the object: one of its repaint areas
  // meets Area, or it names none.
  virtual bool RepaintReaches(const TRect& Area);
  virtual void OffsetControl(int /*DX*/, int /*DY*/, bool /*DoInvalidate*/) {}
  virtual void BringToFront() {}
  virtual void SendToBack() {}

  // Moves the object to another page (nullptr: off its page).
  void SetDiagram(TObjectPage* Value);
  void IntDiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram);
  // The document of the owning page, nullptr when the object lies on no page.
  TDocumentServices* GetDocument() const override;
  // The same document, typed for the surface and the folders above the document model
  // (defined with the document).
  TPqCustomReportPmm* GetReport() const;

  double GetAngle() const override { return Angle; }
  bool OwnerLoadSave() const override { return IsLoadSave; }
  bool OwnerOnPage() const override { return Diagram != nullptr; }
  TShapeReserve OwnerReserve() const override { return Reserve; }
  void SetOwnerReserve(TShapeReserve Value) override { Reserve = Value; }
  const TFont& OwnerFont() const override { return *Font; }
  // Keeps the angle in [0, 360).
  void SetAngle(double Value);
  TfrxRestrictions GetRestrictions() const { return Restrictions; }
  bool HasRestriction(TfrxRestriction R) const { return ::HasRestriction(Restrictions, R); }
  // Draws the object into R (canvas pixels) for what Context names.
  void PaintObj(TCanvas& Canvas, const TRect& R, const TRenderContext& Context);
  void DrawHandles(TCanvas& Canvas);
  // Draws the first text cell unless an in-place editor shows this object's text.
  void DrawTextCells(TCanvas& Canvas, const TRenderContext& Context);
  // The cell after (Forward) or before Cell, wrapping round; cell 0 for nullptr; nullptr without
  // cells.
  TTextCell* GetNextTextCell(TTextCell* Cell, bool Forward);
  // Through the surface, when the object lies on a page.
  void ClipToRegion(TCanvas& Canvas, const TRegion& Region);
  void UnclipRegion(TCanvas& Canvas);
  void EditText();
  bool HasTextCells() const { return TextCells->Count() > 0; }
  TTextCell* FirstTextCell();
  void SetTextCells(const TTextCells& Value);
  TMouseState InsertingMouseState() const { return InsertStyle == isDraw ? msToDraw : msToInsert; }
  // Tells every line point hanging on this object's link points that the object moved (0) or
  // went away (1).
  void NotifyAnchoreds(TAnchorChange Change);
  // DControlID, or the class name when that is empty.
  QString GetDControlID() const;
  // The component streaming property "DControlID" is written only when the identifier differs
  // from the class name.
  bool DControlIDStored() const { return GetDControlID() != ClassName(); }
  void ReadDControlID(TPqReaderStream& Reader);
  void WriteDControlID(TPqWriterStream& Writer) const;
  void SetDiagramFont(bool Value);
  void ApplyDiagramFont();
  // The object font changed: stops following the surface font, tells the text cells, redraws.
  // Code that changes Font in place calls it afterwards (or uses ChangeFont).
  void FontChanged();
  void ChangeFont(const TFont& Value);
  // Change of the link-point pen or brush (and of a frame's brushes).
  void StyleChanged() { Redraw(); }
  void OnChange() { Redraw(); }
  // After component loading: the surface font and the angle apply again.
  void Loaded();

  // Fills one block of an undo entry: the entry names this object's page and the object; the
  // block gets Script, Number and Depict and the record of group Number (written by
  // SaveToStream with the surface's SaveDataInfo set), compressed. Nothing when the entry
  // records nothing.
  void WriteStoreBlock(TPqStoreMgr& Entry, bool IsUndo, const QString& Script, int Number,
                       const QString& Depict) override;
  // The plain record of a block's compressed stream, positioned at its start, for RestoreData.
  static std::unique_ptr<TMemoryStream> ExpandStoreStream(TMemoryStream& Stream);

  void SetLinkDB(bool Value) { LinkDB = Value; }
  void SetDBCol(Byte Value) { DBCol = Value; }
  void SetDBRow(int32_t Value) { DBRow = Value; }
  void SetIsZipBar(bool Value) { IsZipBar = Value; }
  void SetIsBarcode(bool Value) { IsBarcode = Value; }
  void SetIsZipcode(bool Value) { IsZipcode = Value; }
  void SetIsSerialNum(bool Value) { IsSerialNum = Value; }
  void SetIsSerialBarcode(bool Value) { IsSerialBarcode = Value; }
  void SetSerialNum(Word Value) { SerialNum = Value; }
  const QString& GetSerialHeader() const { return FSerialTexts ? FSerialTexts->Header : NoSerialText(); }
  const QString& GetSerialTail() const { return FSerialTexts ? FSerialTexts->Tail : NoSerialText(); }
  void SetSerialHeader(const QString& Value) { SetSerialText(&TSerialTexts::Header, Value); }
  void SetSerialTail(const QString& Value) { SetSerialText(&TSerialTexts::Tail, Value); }
  void SetSerialSNum(int32_t Value) { SerialSNum = Value; }
  void SetSerialENum(int32_t Value) { SerialENum = Value; }
  void SetSerialGab(int16_t Value) { SerialGab = Value; }
  void SetSerialNumEqal(bool Value) { SerialNumEqal = Value; }
  void SetSerialStartLabel(Word Value) { SerialStartLabel = Value; }

  // Grouped by size, the small ones first where the base's fields leave room: every object of a
  // document holds these.
  bool Selected = false;
  bool DiagramFont = true;
  bool LinkDB = false;
  Byte DBCol = 0;
  bool IsZipBar = false;
  bool IsBarcode = false;
  bool IsZipcode = false;
  Byte ZipPanelColor = 0;
  bool IsSerialNum = false;
  bool IsSerialBarcode = false;
  bool SerialNumEqal = false;
  TLinkPointStyle LinkPointStyle = ptCross;
  TfrxRestrictions Restrictions = 0;
  TInsertStyle InsertStyle = isInsert;
  bool WordWrap = true;
  bool Upturn = false;
  bool Notifying = false;
  bool IsLoadSave = false;
  Word SerialNum = 0;
  int16_t SerialGab = 0;
  Word SerialStartLabel = 1;
  TCursor Cursor = crDefault;
  // A sheet row; wider than the stored 16 bits so that merges past row 65535 read their own rows.
  int32_t DBRow = 0;
  TColor ZipColor = -1;
  int32_t SerialSNum = 0;
  int32_t SerialENum = 0;
  int32_t IndexLeft = 0;
  int32_t IndexTop = 0;
  // Font (the object font) is the inherited member.
  // The texts around a serial number, held together and only by the objects that have one.
  struct TSerialTexts {
    QString Header;
    QString Tail;
  };
  std::unique_ptr<TSerialTexts> FSerialTexts;
  // Only lines and the objects lines attach to have link points; the rest never make them.
  TPartOnDemand<TLinkPoints, TPqControl, &MakeLinkPoints> LinkPoints{this};
  TPartOnDemand<TLinkSide, TPqControl, &MakeLinkSide> LinkSide{this};
  TPartInside<TTextCells> TextCells{this};
  TOnlyNameText OnlyName;
  TRareString DControlID;

protected:
  double Angle = 0;

protected:
  static const QString& NoSerialText() {
    static const QString none;
    return none;
  }
  void SetSerialText(QString TSerialTexts::*Field, const QString& Value) {
    if (!FSerialTexts) {
      if (Value.isEmpty()) return;
      FSerialTexts = std::make_unique<TSerialTexts>();
    }
    FSerialTexts.get()->*Field = Value;
    if (FSerialTexts->Header.isEmpty() && FSerialTexts->Tail.isEmpty()) FSerialTexts.reset();
  }

  // An operation the object kind must supply was called on a kind that does not.
  [[noreturn]] void AbstractError(const char* Operation) const;
};

// Tables are told by their class name: this folder does not know the table class.
inline bool IsTable(const TPqControl* Obj) {
  return Obj && Obj->ClassName().compare(QLatin1String("TDrawGrid"), Qt::CaseInsensitive) == 0;
}

// A fresh link name for a new object (the creation time "HHMMSS", or the next free number when an
// object of the open documents has it or it was handed out before in this run). The open documents
// are those of the main window Document reports to; without a document, or for one no window
// shows, only the names handed out before are avoided.
QString NewOnlyName(const TDocumentServices* Document = nullptr);
// Hands NewOnlyName a time text of its own in place of the clock's (none: the clock again), so
// that names can be foreseen; returns the one it replaces.
using TNameClock = QString (*)();
TNameClock SetNameClock(TNameClock Clock);
// Counts Obj's link name in the name index of Document, the document of the page Obj was put on
// (nothing for no document or one not counting).
void CountOnlyName(TPqControl& Obj, const TDocumentServices* Document);
// While one of these lives, new objects are being made to read stored records, which carry their
// own names: NewOnlyName then gives the time text without searching the open documents.
class TOnlyNameReadScope {
public:
  TOnlyNameReadScope();
  ~TOnlyNameReadScope();
  TOnlyNameReadScope(const TOnlyNameReadScope&) = delete;
  TOnlyNameReadScope& operator=(const TOnlyNameReadScope&) = delete;
  // Objects are being made to read their records.
  static bool Active();
};
// Tells the generator about names in use in a document outside the main window's surfaces.
void ReserveOnlyName(const QString& Name);
