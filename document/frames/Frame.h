#pragma once
// The frame: the rectangular box that carries what a user puts on a label (texts, picture, fill,
// border, shadow, gradient, barcode, art text, a basic outline), turned by Angle about its centre.
// Shapes and the polygon derive from it. Its record is the one documents and undo blocks store.
#include "document/Change.h"
#include "document/barcode/Barcode.h"
#include "document/frames/ArtText.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"
#include "platform/Pictures.h"

#include <QStringList>
#include <array>
#include <memory>

class TRegion;
struct TRenderContext;

enum TPqImageAlign : Byte { piaNone, piaClient, piaAuto };
enum TBlockShape : Byte { bsNoShape, bsRectangle, bsEllipse, bsRoundRect, bsDiamond };
// What an outline is painted for. A kind draws only its area for the shadow, leaves the
// invisible fill pen out of the border, and strokes even a clear border while it is dragged.
enum TOutlineCoat : Byte { ocFill, ocShadow, ocBorder, ocDrag };

enum TPqReportFrameOption : Byte { prfoCanSelect = 0, prfoCanDrag = 1, prfoCanEdit = 2 };
using TPqReportFrameOptions = Byte; // bit set of TPqReportFrameOption
constexpr TPqReportFrameOptions AllFrameOptions = 0x07;

enum TPqReportFrameHitTest : Byte { prftNowhere, prftInputEdit, prftFramePoint };
using TPqReportFrameHitTests = Byte;
enum TPqReportFrameDragObject : Byte { prfdNowhere, prfdInputEdit, prfdFramePoint };

// The fixed part at the head of a frame record, packed as documents store it.
#pragma pack(push, 1)
struct TFrameRecordBlock {
  int32_t Left;
  int32_t Right;
  int32_t Top;
  int32_t Bottom;
  int32_t Width;
  int32_t Height;
  uint8_t ShapeCursor;
  uint8_t ClipText;
  uint8_t Shape;
  int32_t Reserved1;
  uint8_t Restrictions;
  uint8_t InsertStyle;
  int32_t Reserved2;
  int32_t Color;
  int32_t SelColor;
  int16_t Reserved3;
  uint8_t ParentColor;
  uint8_t Options;
  uint8_t AlHorzPos;
  uint8_t AlVertPos;
  double Angle;
  uint8_t WordWrap;
  uint8_t LinkDB;
  uint8_t DBCol;
  uint16_t DBRow;
  uint8_t IsZipBar;
  uint8_t IsBarcode;
  uint8_t IsZipcode;
  int32_t ZipColor;
  uint8_t ZipPanelColor;
  uint8_t IsSerialNum;
  uint8_t IsSerialBarcode;
  uint16_t SerialNum;
  int32_t SerialSNum;
  int32_t SerialENum;
  int16_t SerialGab;
  uint8_t SerialNumEqal;
  uint16_t SerialStartLabel;
  int32_t IndexLeft;
  int32_t IndexTop;
  uint8_t ReadOnly;
  uint8_t Visible;
  uint8_t Transparent;
  int32_t MaxLength;
  uint8_t SaveDataInfo;
};
#pragma pack(pop)
static_assert(sizeof(TFrameRecordBlock) == 105);

// The six-position bar pattern of a postal bar code digit.
const char* ZipBarPattern(int Digit);
// The digits a postal bar code draws for Text: its decimal digits from the last to the first,
// then the check digit.
QList<int> ZipBarDigits(const QString& Text);

// Wraps Lines (in place) to Width pixels as the plain frame text is wrapped: at the last blank
// that fits, else inside a word; a piece of which not even one character fits stays whole and
// ends the wrapping of the text. Measure gives a text's width.
void WrapFrameLines(QStringList& Lines, int Width, const std::function<int(const QString&)>& Measure);

class TdCustomFrame : public TPqControl, public TPqFrameOnPage {
  TW_DCONTROL_CLASS(TdCustomFrame)
private:
  template <class T> static std::unique_ptr<T> MakePart(TdCustomFrame* Owner) {
    return std::make_unique<T>(Owner);
  }
  static std::unique_ptr<TImage> MakeImage(TdCustomFrame* Owner);
  static std::unique_ptr<TDBarcode> MakeBarcode(TdCustomFrame* Owner);

public:
  explicit TdCustomFrame(TObjectPage* AOwner);
  ~TdCustomFrame() override;

  TObjectPage* Owner() const { return FOwner; }
  // The page the frame lies on, else the page it was made for.
  TObjectPage* Page() const;
  // The class name without its first letter and the smallest number free on the page. Kinds
  // derived from the frame call it again in their own constructor, where their class name is known.
  void MakeDefaultName();

  // ---- record (documents and undo blocks) ----
  void SaveToStream(TPqWriterStream& Writer, int Number) override;
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  void RestoreData(const QString& Script, int Number, TMemoryStream& Stream) override;
  // One block of an undo entry: the record of group Number (with WithData), compressed.
  virtual void StoreData(TPqStoreMgr& Entry, const QString& Script, int Number, bool IsUndo, bool WithData);
  // What a kind appends to the data of a single group (the whole record reads its own through
  // LoadFromStream), read back after the frame's part when an undo block of that group is restored.
  virtual void RestoreGroupTail(TPqReaderStream& /*Reader*/, int /*Number*/) {}
  // Takes the settings of another frame as one undoable step.
  void Assign(const TPersistent* Source) override;

  // ---- names ----
  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override;
  const QString& GetIndexName() const override { return IndexName; }
  void SetIndexName(const QString& Value);
  void SetOnlyName(const QString& Value) override { OnlyName = Value; }
  void SetIndexLeft(int Value) override { IndexLeft = Value; }
  void SetIndexTop(int Value) override { IndexTop = Value; }
  virtual void SetTag(int Value) { KeepRare(&TFrameRare::Tag, int32_t(Value)); }

  int FrameLeft() const override { return Left; }
  int FrameTop() const override { return Top; }

  // ---- geometry ----
  TRect GetBoundsRect() const { return TRect(Left, Top, Left + Width, Top + Height); }
  void SetBoundsRect(const TRect& Value);
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int Value) { SetBounds(Value, Top, Width, Height); }
  void SetTop(int Value) { SetBounds(Left, Value, Width, Height); }
  void SetWidth(int Value) override { SetBounds(Left, Top, Value, Height); }
  void SetHeight(int Value) override { SetBounds(Left, Top, Width, Value); }
  int GetWidth() override { return Width; }
  int GetHeight() override { return Height; }
  int GetRight() const override { return Left + Width; }
  int GetBottom() const override { return Top + Height; }
  void SetMinWidth(int Value) { KeepRare(&TFrameRare::MinWidth, Value < 5 ? 5 : Value); }
  void SetMinHeight(int Value) { KeepRare(&TFrameRare::MinHeight, Value < 5 ? 5 : Value); }
  TRect ControlRect() override { return GetBoundsRect(); }
  // A text cell's rectangle is given in the frame's 100 x 100 square and follows the frame.
  TRect CellToSurfaceRect(const TRect& CellRect) const override {
    return CellRectAt(CellRect, GetBoundsRect());
  }
  // The same on the frame standing at Place.
  virtual TRect CellRectAt(const TRect& CellRect, const TRect& Place) const;
  TRect TextCellRectAt(const TTextCell& Cell, const TRect& Place) const override {
    return CellRectAt(Cell.GetBoundsRect(), Place);
  }
  TRect DisplayRect() override { return GetBoundsRect(); }
  // The bounds in view coordinates (each value zoomed on its own).
  virtual TRect GetZoomedRect();
  // The bounds at Zoom percent, unscrolled.
  TRect ZoomedRect(int Zoom) const;
  // The rectangle of the plain text.
  virtual TRect GetZoomedTextRect();
  TRect SurroundRect() override;
  // The window rectangle to repaint for the frame (R is not used).
  virtual TRect RotateRect(const TRect& R);
  std::vector<TRect> GetRepaintRectArr() override;
  bool RepaintReaches(const TRect& Area) override;
  void Redraw() override;
  // P turned by Angle about R's centre.
  TPoint Rot(const TPoint& P, const TRect& R) const;
  static TRect MoveRectByDelta(const TRect& R, const TPoint& Delta) { return OffsetRectByPoint(R, Delta); }

  // ---- hit tests ----
  std::vector<TPoint> GetSurroundPts() { return SurroundPtsAt(GetBoundsRect()); }
  // The outline the frame has standing at Place: its kind's outline there.
  std::vector<TPoint> SurroundPtsAt(const TRect& Place);
  bool PointInControl(const TPoint& P) override;
  bool PtInSubassembly(const TPoint& P) override;
  bool PointOnGrip(const TPoint& P);
  // The eight grip points of the zoomed bounds, clockwise from the top left.
  std::array<TPoint, 8> DragFramePoints();
  bool RectInSubassembly(const TRect& R) override;
  bool TrackMouse(TShiftState Shift) override { return Shift & ssLeft; }

  // ---- handles and drags ----
  void UpdateBlockHandles();
  void AngleApplied() override;
  void HandlesMoved() override {}
  TPoint HandleSurfacePoint(const TStretchHandle* Handle) const override;
  void BeginObjectDrag() override {}
  void BeginHandleDrag() override {}
  void DrawDrag(TControlDrawInfo&) override {}
  void MoveDrag(TControlMoveInfo& Info) override;
  void InsertDrag(TControlInsertInfo& Info) override;
  void DragHandle(THandleMoveInfo& Info) override;
  double AngleFromHandleDrag(const TStretchHandle* Handle, const TPoint& Delta) const;
  // False when the handle gives no bounds.
  bool BoundsFromHandleDrag(const TStretchHandle* Handle, const TPoint& Delta, TRect& Result);
  void OffsetControl(int DX, int DY, bool DoInvalidate) override;
  void DiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) override;
  void BringToFront() override;
  void SendToBack() override;
  // Sizes the frame to its first text cell's text (without word wrap).
  void CompoSizing() override;

  // ---- drawing ----
  void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
  void Paint(TCanvas& Canvas, const TRenderContext& Context) override;
  virtual void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context);
  // The outline of Coat on Canvas, in R turned by AAngle, mapped by Drawer (aimed at R and AAngle).
  virtual void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                            double AAngle);
  virtual void PaintDecoration(TCanvas&, const TBlockDrawer&) {}
  virtual void PaintFrameBackground(TCanvas&) {}
  virtual void PaintFrameText(TCanvas& Canvas, const TRenderContext& Context);
  virtual void PaintFrameShape(TCanvas& Canvas, const TRenderContext& Context);
  std::vector<TPoint> MakeFrameOutline() { return OutlineAt(GetBoundsRect()); }
  // The kind's hit-test outline on Place at the frame's angle.
  virtual std::vector<TPoint> OutlineAt(const TRect& Place);
  virtual void PaintDragOutline(TCanvas& Canvas, const TRect& R, double AAngle, bool Flag = false);
  void DrawShape(TCanvas& Canvas, const TRect& R, TOutlineCoat Coat, double AAngle);
  void DrawPicture(TCanvas& Canvas, const TRect& R);
  void DrawZipBar(TCanvas& Canvas, const TRect& R, const QString& Text, double SX, double SY);
  // A drawer for R (device pixels) turned by AAngle about R's centre, mapping the kind's design
  // rectangle onto R; Canvas is what its own drawing routines draw on.
  TBlockDrawer AimDrawer(const TRect& R, double AAngle, TCanvas* Canvas = nullptr) const;
  // The design coordinates outlines and text cells are written in.
  virtual TRect DesignRect() const { return TRect(0, 0, 100, 100); }
  // The design coordinates the eight sizing grips and the turning grip are laid out on, as
  // fractions of it: a kind whose design rectangle is not the unit square but keeps its grips on
  // the unit square (a polygon moves them onto its vertices itself) answers the unit square.
  virtual TRect GripSpace() const { return TRect(0, 0, 100, 100); }
  // Clips to the block as Context maps it; without one, as the design view shows it.
  void ClipBlock(TCanvas& Canvas, const TRenderContext& Context);
  void ClipBlock(TCanvas& Canvas);
  void UnclipBlock(TCanvas& Canvas);
  void DrawFrameTexts(TCanvas& Canvas, const TRenderContext& Context);
  // The clip region of clipped text, in canvas coordinates.
  TRegion ClipRegionOfBlock(const TRenderContext& Context);
  // The frame lies in one of the labels Context outputs (always true when none are listed).
  bool InSelectedLabels(const TRenderContext& Context);

  // ---- properties ----
  void SetText(const QString& Value) override;
  void SetInnerText(const QString& Value) override;
  void SetReserve(TShapeReserve Value) override;
  void SetZipPanelColor(Byte Value) override;
  void SetZipColor(TColor Value) override { ZipColor = Value; }
  void SetFont(const TFont& Value) override;
  void SetOptions(TPqReportFrameOptions Value);
  void SetReadOnly(bool Value);
  void SetVisible(bool Value);
  void SetWordWrap(bool Value) override;
  void SetParentColor(bool Value) override;
  bool GetParentColor() const override { return ParentColor; }
  void SetMaxLength(int Value);
  void SetLayText(bool Value);
  void SetFitText(bool Value);
  void SetPictureAlign(TPqImageAlign Value);
  void SetRestrictions(TfrxRestrictions Value) override;
  TColor GetColor() const override { return Color; }
  void SetColor(TColor Value) override;
  void SetSelColor(TColor Value);
  void SetTransparent(bool Value) override;
  bool GetTransparent() const override { return Transparent; }
  // The format commands' setters (see TPqControl).
  bool TakesBorder() const override { return true; }
  void SetBorderWidth(int Code, int Width) override;
  void SetBorderStyle(int Code) override;
  void SetBorderColor(TColor Color) override;
  bool TakesTextShadow() const override { return true; }
  void SetTextShadowColor(TColor Color) override;
  bool TakesTransparency() const override { return true; }
  void SetTransparency(bool On) override;
  std::optional<TChange> FaceColorChange(bool First, bool OnText) const override;
  void SetFaceColor(TColor Color, bool First, bool OnText) override;
  void SetTextPlace(std::optional<TPqAlignment> H, std::optional<TTextLayout> V, bool Upturn) override;
  // A linked copy takes Source's text place. A rich text holds its place in its own paragraphs: a
  // copy whose rich text differs from Source's only by the place takes Source's text as it is, any
  // other takes the place into its own.
  void TakeTextPlace(const TdCustomFrame& Source);
  TFormatRecord FormatRecord(TChange Kind) const override;
  bool GetLayText() const override { return LayText; }
  bool IsFrameKind() const override { return true; }
  void SetClipText(bool Value) { ClipText = Value; }
  void SetShape(TBlockShape Value) { Shape = Value; }
  void SetUpturn(bool Value) override;
  void SetBrush(const TBrush& Value);
  void SetSelBrush(const TBrush& Value);
  virtual void SetPen(const TPen& Value);
  void SetFrame(const TfrxFrame& Value) { Frame->Assign(&Value); }
  void SetShadow(const TBlockShadow& Value) { Shadow->Assign(&Value); }
  void SetGradient(const TDiagramGradient& Value) { Gradient->Assign(&Value); }
  void SetBarcode(const TDBarcode& Value) { Barcode->Assign(&Value); }
  void SetArt(const TArt& Value) { Art->Assign(&Value); }
  void SetImage(const TImage& Value) { Image->Picture.Assign(Value.Picture); }
  void SetPicture(const TPicture& Value);
  TPicture* GetPicture() const { return &Image->Picture; }
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; }
  bool GetStretch() const { return Image->Stretch; }
  void SetStretch(bool Value) { Image->Stretch = Value; }
  bool GetEdited() const;
  void SetEdited(bool Value);
  void ShowEditor();

  // ---- selection, keys, search ----
  void SelectedStateChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word&, TShiftState) override {}
  void DblClick(const TPoint& P) override;
  TPqControl* FindCompValue(TPqControl* Start, const QString& AText, bool MatchCase, bool WholeText) override;

  // The surface's zoom percentage (100 without a surface) and the page canvas.
  int GetViewScale() const;

  // The last point of the mouse drag in progress, where Escape ends it. One drag runs at a time,
  // so the frames share it rather than each keeping a copy.
  static inline TPoint MovePt;

  // ---- rarely set fields ----
  // What few frames set away from its default: the selection colour and brush, the size limits,
  // the text limit, the read-only flag, the tag and the shape cursor. A frame holds them in one
  // part made when the first of them changes, so that the many plain frames of a document do not
  // carry them. Readers, writers and painters read them through Rare(), which makes nothing.
  struct TFrameRare {
    TFrameRare();
    TBrush SelBrush;
    TColor SelColor = 0xFFFFFF;
    int MinWidth = 5;
    int MinHeight = 5;
    int32_t MaxLength = 0;
    int32_t Tag = 0;
    // The angle the handle cursors were last turned to.
    double HandleAngle = 0;
    bool ShapeCursor = false;
    bool IsKeyEsc = false;
    bool ReadOnly = false;
  };
  const TFrameRare& Rare() const;
  TFrameRare& EditRare();
  // The selection colour and brush of Source, as plain fields (no undo step, no redraw).
  void TakeSelectionLook(const TdCustomFrame& Source) {
    if (!FRare && !Source.FRare) return;
    EditRare().SelColor = Source.Rare().SelColor;
    FRare->SelBrush = Source.Rare().SelBrush;
  }
  // Sets one rare field, making the part only for a value other than the default.
  template <class T> void KeepRare(T TFrameRare::*Field, const T& Value) {
    if (FRare)
      FRare.get()->*Field = Value;
    else if (!(Value == Rare().*Field))
      EditRare().*Field = Value;
  }

  // ---- fields ----
  // Grouped by size: a document holds tens of thousands of frames, and padding between
  // mixed sizes would cost each of them.
  TPartInside<TfrxFrame> Frame{this};
  // Made on first use: a frame without them stores and paints them as their defaults (off, empty).
  TPartOnDemand<TImage, TdCustomFrame, &MakeImage> Image{this};
  TPartOnDemand<TBlockShadow, TdCustomFrame, &MakePart<TBlockShadow>> Shadow{this};
  TPartOnDemand<TDiagramGradient, TdCustomFrame, &MakePart<TDiagramGradient>> Gradient{this};
  TPartOnDemand<TDBarcode, TdCustomFrame, &MakeBarcode> Barcode{this};
  TPartOnDemand<TArt, TdCustomFrame, &MakePart<TArt>> Art{this};
  TPartInside<TPen> Pen;
  TPartInside<TBrush> Brush;
  TRareString IndexName;
  int32_t Left = 0;
  int32_t Right = 0; // stored edge only; geometry uses Left + Width
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Top = 0;
  int32_t Bottom = 0; // stored edge only
  TColor Color = 0xFFFFFF;
  bool ClipText = false;
  TPqImageAlign PictureAlign = piaNone;
  TBlockShape Shape = bsNoShape;
  bool Transparent = false;
  bool ParentColor = true;
  TPqReportFrameOptions Options = AllFrameOptions;
  bool Visible = true;
  bool LayText = false;
  bool FitText = false;

protected:
  // Brings places and sizes read from a file within the design area.
  void BoundStoredGeometry();
  // Makes Change as one undo step recorded under group Number (nothing recorded while the store
  // is stopped or undo is off, or without a page).
  void RecordChange(TChange Number, const std::function<void()>& Change);
  // StoreData without the checks of the store's state (the caller made them).
  void FillBlock(TPqStoreMgr& Entry, const QString& Script, int Number, bool IsUndo, bool WithData);
  // The whole record, whatever the group.
  virtual void WriteWholeRecord(TPqWriterStream& Writer);
  // The fixed block at the head of the whole record, which frames and polygons share. A polygon
  // differs in these fields only: its right and bottom edges are its position plus its size, its
  // kind and insert style are kept to the known values, and it keeps no selection colour, data
  // link, zip-code or serial settings (zero in the block, not read back). Only a frame moves by
  // the user-sample origin on writing and mends empty sizes on reading.
  enum class TBlockForm { Frame, Polygon };
  TFrameRecordBlock MakeRecordBlock(TBlockForm Form) const;
  void TakeRecordBlock(const TFrameRecordBlock& B, TBlockForm Form);
  // The selection brush of a record, read without making the rare part for a default one.
  void ReadSelBrush(TPqReaderStream& Reader);
  // The end of the whole record that the polygon shares: picture, border, shadow, gradient,
  // barcode and art text, then the handles and the text cells.
  void WriteRecordTail(TPqWriterStream& Writer);
  // Shadow, gradient, barcode and art text as the whole record stores them; a part that is off
  // and was never made stays unmade.
  void ReadOptionalParts(TPqReaderStream& Reader);
  // Group 202: the sizes and the angle; the polygon adds its points.
  virtual void WriteSizeGroup(TPqWriterStream& Writer);
  virtual void ReadSizeGroup(TPqReaderStream& Reader);
  // A restored change goes on to the linked copies of the object (same OnlyName); the polygon
  // and the table pass it through their own routine.
  virtual void PassToLinkedCopies(TChange Change, int DX, int DY);
  void WritePictureGroup(TPqWriterStream& Writer);
  void ReadPictureGroup(TPqReaderStream& Reader);
  // The plain text lines with macros expanded, tabs turned to blanks.
  QStringList PlainTextLines(const TRenderContext& Context);
  bool SelectedFillRule(const TRenderContext& Context) const;
  // The shadow's offset in the design view's pixels, or in those Context maps to.
  TPoint ShadowOffsetCanvas() const;
  TPoint ShadowOffsetCanvas(const TRenderContext& Context) const;

  // The nine standard handles (eight sizing grips, one turning grip) on the grip space, with the
  // cursors of CursorAngle, put into Part in place of handles with the same data.
  void PlaceStandardHandles(TStretchHandles& Part, double CursorAngle) const;
  void HandlesMade(TStretchHandles& Part) override { PlaceStandardHandles(Part, Rare().HandleAngle); }
  // The handles as the record stores them: the standard set is written without being made.
  void WriteBlockHandles(TPqWriterStream& Writer);
  // A stored standard set is not kept; any other set is read as it stands.
  void ReadBlockHandles(TPqReaderStream& Reader);

  bool FAutoSize = false;
  bool FCenter = false;
  TObjectPage* FOwner = nullptr;
  std::unique_ptr<TFrameRare> FRare;
};
