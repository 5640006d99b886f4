#pragma once
// One label job: the document whose sheets the person designs and prints, the off-screen document
// whose first page is the single-label template, and what keeps the two in step (the linked-copy
// rule and its bookkeeping). Whoever makes the documents hands them in; from then on they report
// their changes and their undo restores here, so the rule runs the same with or without a window.
// The views learn of what the rule changed through the documents' own repaint.
//
// The job also holds the merge data its labels are filled from (a workbook and its ticked rows
// and columns): its documents read it, and the data window shows and edits this same object.
#include "document/EditScope.h"
#include "document/JobLink.h"
#include "job/LabelFill.h"
#include "job/LinkedCopies.h"
#include "job/Sheets.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "sheet/MergeSource.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataWindowLink;
class TDocumentServices;
class TPlainDataWindow;
class TIndexLabelSize;
class TMainFormLink;
class TPqControl;
class TPqCustomReportPmm;
class TPqControl;
class QFont;
class TPqPage;
class TdCustomFrame;
class TDBarcode;
class TGesture;
class TPicture;
struct TAddressPlacement;
struct TDrawReportDesignAddGridParam;
struct TAddressRun;
struct TLabelNumbering;
struct TLabelApply;
struct TDeletion;
struct TLabelRange;
struct TCopyRunHooks;
struct TCopyRunResult;
struct TWizardRunExtras;
class TPqStoreMgr;

// What moving the sheets' objects onto a new stock asks of the layers above the job, which repeat
// an object over labels, lay sheets for the merge data and show long work. The window hands in its
// own; a window-less caller one over its own surface and merge engine.
class TStockRelayout {
public:
  virtual ~TStockRelayout() = default;
  // The label of the shown document's selected page under (X, Y) and the point's place inside it.
  // LabelNo: counted from 1 over all the sheets; a point past the last column or row belongs to it.
  virtual TPointX LabelAt(int& LabelNo, int X, int Y) = 0;
  // Object, whose own place is its place inside a label, copied to labels FromLabel..EndLabel of
  // the sheets as linked copies, with no copy on the template; false when nothing was copied.
  virtual bool CopyToLabels(TPqControl& Object, int FromLabel, int EndLabel) = 0;
  // How far adding the sheets a numbered run needs has come; false stops the adding.
  virtual bool SheetsProgress(int Done, int Total) = 0;
  // Sheets enough for the ticked rows of the merge data, the template's linked boxes as they are.
  virtual void AddRecordSheets() = 0;
  // The template's data-linked boxes, already on the new stock's first label, laid out again where
  // they no longer fit it, and the shown sheet's copies of them made.
  virtual void LayLinkedFields() = 0;
};

// The look of a drop shadow, as the shadow panel sets it.
struct TShadowLook {
  int Alpha = 70, Blur = 80, OffsetX = 2, OffsetY = 2;
  TColor Color = 0x808080;
};
// One value of a words' drop shadow.
enum class TShadowValue { Alpha, Blur, OffsetX, OffsetY };
// The 3D sides of a box's words: their angle, depth and the colours they run from and to.
struct TSidesLook {
  int Angle = 45, Width = 10;
  TColor Begin = 0x808080, End = 0xFFFFFF;
};

// The box shows text of its own: no table, no barcode, no picture without a word on it. A text
// layout on anything else squared or restyled a box that shows no text.
bool TakesTextLayout(TdCustomFrame& Frame);

// Where the alignment panel's commands put the selected objects. Into the label holding an
// object's top-left corner: across (LabelLeft, LabelCentre, LabelRight) and down (LabelTop,
// LabelMiddle, LabelBottom; the Boxes forms leave tables where they are). Against each other: an
// edge to the leftmost's or the rightmost's left or right edge, to the topmost's or the lowest's top
// or bottom edge. Spread evenly across or down, the outermost staying. Sized to the narrowest or
// widest width, the lowest or tallest height.
enum class TArrange {
  LabelLeft = 0,
  LabelCentre = 1,
  LabelRight = 2,
  LabelTopBoxes = 7,
  LabelMiddleBoxes = 8,
  LabelBottomBoxes = 9,
  LeftToLeftmost = 10,
  RightToLeftmost = 11,
  LeftToRightmost = 12,
  RightToRightmost = 13,
  LabelTop = 20,
  LabelMiddle = 21,
  LabelBottom = 22,
  TopToTopmost = 30,
  BottomToTopmost = 31,
  TopToLowest = 32,
  BottomToLowest = 33,
  SpreadAcross = 40,
  SpreadDown = 41,
  NarrowestWidth = 50,
  WidestWidth = 51,
  LowestHeight = 52,
  TallestHeight = 53,
};
// The command a button of the alignment panel names by its tag (its row times ten and its column);
// none for a tag that names no command.
std::optional<TArrange> ArrangeOfTag(int Tag);

class TLabelJob : public TJobLink {
  // Declared first: the documents that read it go before it.
  TMergeSource FSource;
  // Over FSource, made when a document first needs it (PlainDataWindow).
  std::unique_ptr<TPlainDataWindow> FPlainWindow;
  // The template this job made for itself (MakeTemplate), gone with the job.
  struct TOwnTemplate;
  std::unique_ptr<TOwnTemplate> FOwnTemplate;
  // The document this job made to be shown (MakeShown), gone with the job.
  std::unique_ptr<TPqCustomReportPmm> FOwnShown;

public:
  TLabelJob();
  ~TLabelJob() override;
  TLabelJob(const TLabelJob&) = delete;
  TLabelJob& operator=(const TLabelJob&) = delete;

  // The merge data of the job's documents.
  TMergeSource& Source() override { return FSource; }
  const TMergeSource& Source() const { return FSource; }
  TDataWindowLink& PlainDataWindow() override;
  // Makes the job's own label template: a document no window shows, with the designer's
  // defaults and one empty unnamed page, asking the person through FormLink (nullptr: nobody).
  // It replaces any template made before; hand it to SetDocuments to make it the job's.
  TPqCustomReportPmm& MakeTemplate(TMainFormLink* FormLink);

  // Makes the document the job's window shows and designs on; the job holds it, and whoever shows
  // it (the design surface) lets go of it before the job goes. It replaces any made before; hand it
  // to SetDocuments to make it the job's.
  TPqCustomReportPmm& MakeShown();

  // The documents of the job (either may be null). Each one handed in reports to this job; one
  // handed in before and not again reports to none.
  void SetDocuments(TPqCustomReportPmm* Shown, TPqCustomReportPmm* Template);
  // Document left this job or is going: the job holds it no longer.
  void Forget(const TDocumentServices& Document) override;
  TPqCustomReportPmm* Shown() const override { return FShown; }
  TPqCustomReportPmm* Template() const override { return FTemplate; }
  // The label template: the template document's selected page; nullptr without one.
  TPqPage* TemplatePage() const override;
  // The shown document's selected page; nullptr without one.
  TPqPage* ShownPage() const;
  // Object, on a sheet, has a linked copy on the label template, which records what it is given.
  bool HasTemplateTwin(const TPqControl& Object) const;
  // Object's linked copies on every sheet of the shown document and on the label template.
  std::vector<TPqControl*> LinkedCopiesOf(const TPqControl& Object) const;
  // Opens one edit over the job's two documents (either may be absent): their stores edit as
  // Mode says until the scope closes, then come back as they were.
  TEditScope Edit(TEditMode Mode) const { return TEditScope({FShown, FTemplate}, Mode); }

  // ---- the linked-copy rule ----
  // A change Change of Object, an object of the shown sheet, reaches its linked copies on the
  // template and on every sheet, wherever Object stands in the selection: what a gesture carries
  // when it closes.
  virtual void CarryObject(TPqControl& Object, TChange Change);
  // The same carry recording nothing: while a slider is still moving the copies follow at once,
  // as the slider's release records the one step the drag makes.
  void CarryLive(TPqControl& Object, TChange Change);
  // An undo or redo restored change Change (the property-group number) of the template copy
  // named OnlyName: its linked copies on every sheet take it too. DX, DY: how far a restored move
  // went; Moves and VertexMoves: how far each handle of a line or each vertex of a polygon went.
  void MoveAllVisibleFrame(const QString& OnlyName, TChange Change, int DX, int DY) override;
  void MoveAllVisibleDLine(const QString& OnlyName, TChange Change,
                           const std::vector<TPointX>& Moves) override;
  void MoveAllVisiblePolygon(const QString& OnlyName, TChange Change, int DX, int DY,
                             const std::vector<TPoint>& VertexMoves) override;
  void MoveAllVisibleGrid(const QString& OnlyName, TChange Change, int DX, int DY) override;

  // ---- operations on the shown sheet ----
  // Each selected frame of the shown sheet's selected page takes the bounds of the label holding
  // its top-left corner, grown by Bleed pixels on every side, and wraps its words, carried to its
  // linked copies: one undo step for all. Frames on no label stay as they are. True when a frame
  // was fitted.
  bool FitSelectionToLabels(int Bleed);
  // The first selected object of the shown sheet's selected page to the front or the back of the
  // drawing order, its linked copies with it, or one place forward or back alone. One undo step
  // puts every object on every sheet and on the template back where it lay.
  enum class TReorder { ToFront, StepFront, StepBack, ToBack };
  void Reorder(TReorder How);
  // The alignment panel's commands over the selected frames and tables of the shown sheet's
  // selected page (TArrange says where each puts them). The whole command is one undo step (an object whose
  // template twin records the change keeps no entry of its own); every object's change reaches its linked
  // copies, in the order the objects were placed. False when no frame or table is selected.
  bool ArrangeSelection(TArrange Kind);
  // Takes away the objects Alone of the shown sheet's selected page and, for each link name of
  // Everywhere, every object bearing it on every sheet and on the template: one undo step puts each
  // back on its page at its place in the drawing order. Objects locked against deletion stay. The
  // number of objects taken away.
  int DeleteObjects(const std::vector<TPqControl*>& Alone, const QStringList& Everywhere);
  // The person's delete command as answered (Deletion.h): its data columns and record taken off,
  // then its objects as DeleteObjects takes them, in one gesture. The number of objects taken away
  // by DeleteObjects.
  int Delete(const TDeletion& What);
  // The data row Row of the merge source repeated for Count labels: a new worksheet, added through
  // the shown document's data window, holds it once per label, in the shown document's linked
  // columns, and becomes the active one with those columns and its Count rows ticked, while the
  // source worksheet keeps the rows ticked there. The merged labels take the rows in order; their
  // honorific titles repeat Row's when a label showed it. False, and nothing changed, when the
  // data window cannot take a worksheet.
  bool RepeatDataRow(int Row, int Count);
  // ---- copies over labels (CopiesOverLabels.cpp) ----
  // The selection of the shown sheet's selected page repeated over labels as Apply says: aligned
  // inside the labels, the data row repeated, and each object but a data-linked box copied as
  // CopyObjectsToLabels does, all one undo step. Hooks add the sheets and show the run. The number
  // of objects copied; Last, how the last run went.
  int ApplyToLabels(const TLabelApply& Apply, const TCopyRunHooks& Hooks, TCopyRunResult& Last);
  // Box, a box of the shown sheet's selected page whose barcode the person has just set, shows it
  // (squared to Side pixels where given) and its linked copies take it; where Range spans more
  // than one label the box becomes linked copies over Range, which replace it. One undo step, which
  // takes a box Drawn for the command (placed unrecorded) away again and brings any other back as
  // the command found it, its barcode as Found (the barcode before the person set it) where given.
  // True when the copies replaced the box.
  bool ShowBarcodeOverLabels(TdCustomFrame& Box, bool Drawn, std::optional<int> Side,
                             const TLabelRange& Range, const TCopyRunHooks& Hooks,
                             const TDBarcode* Found = nullptr);

  // Around the undo or redo of a run that filled labels (the wizard's answer, a numbering run, a
  // table over labels): undoing takes down the template copies the run made, keeping their
  // records, and the sheets it added that are still empty; redoing puts both back before the
  // redone steps look for them. The first label of data merge goes back to where the run found
  // it or forward to where the run left it.
  void RestoreRun(TWizardRunExtras& Run, bool IsUndo);

  // ---- commands over the selection ----
  // The selected objects of the shown sheet's selected page were changed in Kind elsewhere (the
  // data window's property grid): their linked copies take the change, in one undo step with it.
  // A table is shown again.
  void CarrySelection(TChange Kind);
  // Each command below acts on the selected objects of the shown sheet's selected page as one undo
  // step. What it changes is each object's own: a label's copy keeps its text and its table's rows
  // and columns, as it does when the person types into one or drags a table's border.
  // The texts go: a table's selected cells', or every cell's where none is selected, and each other
  // object's first text. An object locked against editing keeps its own.
  void ClearTexts();
  // Each table with selected cells evens the heights of the rows those cells lie in (their first
  // selected cells' height, averaged), or the widths of the selected cells of each of its rows.
  void EvenRowHeights();
  void EvenColumnWidths();
  // The selected tables go from the sheet, their linked copies staying; a table locked against
  // deletion stays. The number of tables taken away.
  int DeleteTables();

  // ---- formats of the selection ----
  // Each command below is one undo step over the selected objects of the shown sheet's selected
  // page; every object's linked copies take the change. A table takes it in its selected cells.
  // The text's place in each object, H and V as the alignment numbers (left 0, right 1, centre 2,
  // justified 3; top 0, middle 1, bottom 2); Upturn: a box's letters stand upright.
  void PlaceTexts(int H, int V, bool Upturn);
  // The text's place on one axis (Horizontal, or else vertical); each object keeps its own on the
  // other. The copies of one link among the selection are placed once.
  void AlignTexts(bool Horizontal, int Value, bool Upturn);
  // The font's bold, italic and underline, also of the texts that keep fonts of their own.
  void SetFontStyle(bool Bold, bool Italic, bool Underline);
  // The font Chosen names, each object keeping its own colour and angle.
  void SetFont(const QFont& Chosen);
  // The font's name or size chosen on the property bar; a rich text takes it on every character.
  void SetFontName(const QString& Name);
  void SetFontSize(int Size);
  void SetFontColor(TColor Color);
  // The border's colour, or the words' shadow's where OnText.
  void SetLineColor(TColor Color, bool OnText);
  // The fill's first colour (First) or its second, or the words' where OnText; a barcode's bars
  // and ground, a gradient's ends, a plain fill and its second colour by what the box shows.
  void SetFaceColor(TColor Color, bool First, bool OnText);
  void SetTransparent(bool On);
  // Each object's move lock turns over; All: the copies follow the lock too. True when an object
  // was unlocked.
  bool ToggleMoveLock(bool All);
  // The border's or line's width: Code the menu's width, Width in pixels; a table's drawn sides
  // of its selected cells take Code.
  void SetLineWidth(int Code, int Width);
  // The border's or line's style (Code 5: no border).
  void SetLineStyle(int Code);
  // The gap between lines or letters, or the letters' width in per cent.
  enum class TSpacing { Line, Char, Scale };
  void SetTextSpacing(TSpacing Which, double Value);
  // The sides Parts (a set of TPqGridFrame bits; none: every side and both diagonals) of the
  // selected cells of each table shown (Shown) or hidden.
  void SetCellSides(int Parts, bool Shown);
  // Each box's barcode is hidden and the box shows its words again.
  void HideBarcodes();

  // Each box fitted to its label as FitSelectionToLabels does, its text then centred both ways: one
  // undo step. False, and no text moved, when no box was fitted.
  bool FitSelectionToLabelsCentred(int Bleed);

  // Each box's angle a quarter turn on (Right) or back, an angle between two quarters going to the
  // nearer one that way; the last box's new angle, none without a box.
  std::optional<double> TurnQuarter(bool Right);
  static double QuarterTurn(double Angle, bool Right);
  // Each box at Degrees, a box there already keeping its own.
  void SetAngle(int Degrees);
  // A box's lines break at spaces (On), or run the box's width upright (On; WordWrap: breaking at
  // spaces stays as it is shown), or its letters are drawn as outlines (On).
  enum class TLineBreak { AtSpaces, AtWidth, Outline };
  void BreakLines(TLineBreak How, bool On, bool WordWrap);
  // Each box that shows text of its own lays its text out by Tag (TShapeReserve); a straight box
  // going round is squared first. False when no box took it.
  bool SetTextLayout(int Tag);
  void SetLayText(bool On);
  // The fill's gradient from Begin to End in the direction Tag (0: none), or turned on or off
  // where Toggle; the words' gradient where OnText, switched over. Whether the last object shows
  // its gradient now, none where no object took it.
  std::optional<bool> SetGradient(TColor Begin, TColor End, int Tag, bool Toggle, bool OnText);

  // A key press over the selection: DX, DY the arrow's direction (both 0 for another key), Mods
  // the keys held with it, Enter the key was Enter. An arrow moves a box by 1 (5 with Ctrl) or
  // sizes it with Shift (5 with Ctrl and Shift), moves a table with Ctrl, and moves a line or, with
  // Shift, its last handle. The place of the last object moved or sized, at 100 %, for the status
  // bar; none when nothing moved.
  enum class TKeyMods { None, Ctrl, Shift, CtrlShift, Other };
  struct TObjectPlace {
    double Left, Top, Width, Height;
  };
  std::optional<TObjectPlace> NudgeSelection(int DX, int DY, TKeyMods Mods, bool Enter);

  // ---- filling labels ----
  // The wizard's answer Fill laid out in the shown sheet's first label and repeated over its run of
  // labels by Repeat, as one undo step (TLabelRun); numbers go to the numbering (NumberLabels).
  TFilled FillLabels(const TLabelFill& Fill, TLabelRepeat& Repeat);
  // The table command's answer: one table laid out in the first label of sheet PageIndex and
  // repeated by Repeat over the labels it names as linked copies, as one undo step; the laid-out
  // table itself does not stay. NoRoomForTable: the gap leaves no room inside the label.
  TFilled MakeTableOnLabels(const TDrawReportDesignAddGridParam& Table, int PageIndex, TLabelRepeat& Repeat);
  // The address run Run over its range of labels, as one undo step: an object a label already
  // carries keeps its place, size and font and takes the new text; a missing one is made, and on the
  // first label of the range also once on the template. Leaves the shown sheet of its last label.
  TAddressPlacement PlaceAddresses(const TAddressRun& Run);

  // ---- pictures ----
  // Each command below acts on Objects, boxes and tables of the shown sheet, as one undo step.
  // The pictures of the boxes and of the tables' selected cells go: OnText a box's words' picture,
  // else its own (or, where it has none, the picture a new box's words took).
  void TakePictures(const std::vector<TPqControl*>& Objects, bool OnText);
  // Picture goes into the tables' selected cells and into the boxes, as their picture or, OnText,
  // as their words' picture.
  void PutPicture(const TPicture& Picture, const std::vector<TPqControl*>& Objects, bool OnText);
  // A scanned picture: Whole goes into the tables' selected cells, Fitted, the scan fitted to a
  // label, into the boxes, whose outline is hidden.
  // Each selected box showing a picture of its own takes that picture's own size, its corner staying.
  void TakePictureSizes();
  void PutScan(const TPicture& Whole, const TPicture& Fitted, const std::vector<TPqControl*>& Objects);
  // Box, just drawn for a picture and not yet recorded, takes Picture at Size (a box with words
  // takes it as its words' picture and keeps its size), its corner on the corner of the label
  // holding it when ToLabel: one undo step, which makes the box.
  void PlacePictureBox(TdCustomFrame& Box, const TPicture& Picture, QSize Size, bool ToLabel);
  // Box, a box of the shown sheet, takes Edited, the picture editor's answer, as its own picture:
  // the document changes, but no undo step gives the picture before back.
  void TakeEditedPicture(TdCustomFrame& Box, const TPicture& Edited);

  // ---- effects of the selected boxes ----
  // Each command below acts on the selected boxes of the shown sheet's selected page, as one undo
  // step, carrying each box's change to its linked copies.
  // The drop shadow of the words (OnWords) or of the box switched on or off; whether the last box's
  // is on now.
  bool ToggleShadow(bool OnWords);
  // The shadow follows a moving slider: the words' shadow takes the whole Look, a box's shadow its
  // offsets (and the alpha of a picture's); the copies follow unrecorded, as the release records.
  void MoveShadow(const TShadowLook& Look, bool OnWords);
  // A slider of the words' shadow (OnWords) or of the box's let go at Value, having started at Old;
  // the alpha is the words' shadow's either way, and a box's shadow has no blur.
  void SetShadowValue(TShadowValue Which, int Old, int Value, bool OnWords);
  // The colour of the words' shadow, or of the box's shadow where it is shown.
  void SetShadowColor(TColor Color, bool OnWords);
  // The words' 3D sides shown (On) with Look, or hidden; whether the last box shows them now.
  bool ToggleSides(bool On, const TSidesLook& Look);
  // The sides follow a moving slider, shown, recording nothing.
  void MoveSides(const TSidesLook& Look);
  // A slider of the sides let go at Value, having started at Old: the angle (Angle) or the depth.
  // WereShown: whether the boxes showed their sides before the slider moved, which shows them.
  void SetSidesValue(bool Angle, int Old, int Value, bool WereShown);
  void SetSidesColors(TColor Begin, TColor End);

  // ---- numbering ----
  // Numbers labels by AFrame's own numbering (its range, step, head, tail and start label; text,
  // padded when SerialNumEqal, or barcodes of its symbology): a numbered copy of AFrame in every
  // label from the start label on, sheet after sheet, sheets added as needed, each copy an entry of
  // the one undo step, and a master of them on the template, all under one new link name. AFrame's
  // own place is its place inside a label. KeepMaster: AFrame is the template's master already and
  // no other is made. False, with a message and nothing made, for a step of 0, a range that gives no
  // number or a stock without labels.
  bool NumberLabels(TdCustomFrame& AFrame, bool KeepMaster, const TSheetsProgress& Progress = {});
  // The person's numbering Numbering carried out on Box, a box of the shown sheet lying in the
  // label whose corner is Label: the boxes the run replaces go (Box and, by its link name, its
  // copies on every sheet and its masters on the template), Box takes the numbering and its place
  // inside its label and becomes the numbered copies and their master (a barcode run: square
  // two-dimensional symbols and a plain 9-point font). With Record the run is one undo step: an
  // entry for each box it replaced (but a box Drawn for the run, which was never recorded) and one
  // for each copy; its undo takes down the master and the sheets it added, its redo puts them back.
  // The first entry of that step; nullptr when nothing was recorded.
  TPqStoreMgr* NumberRun(TdCustomFrame& Box, const TLabelNumbering& Numbering, bool Drawn, TPointX Label,
                         bool Record, const TSheetsProgress& Progress = {});

  // ---- the label stock ----
  // Every sheet of the shown document is cut to Stock, on a white sheet, with the stock's label
  // codes; the template's label follows.
  void SetStock(const std::shared_ptr<TIndexLabelSize>& Stock);
  // The template's label and the page settings follow Stock, the stock of the shown document's
  // first sheet (as a document is read).
  void FollowStock(const std::shared_ptr<TIndexLabelSize>& Stock);
  // A chosen stock replaces the sheets' stock. Without Relayout the template starts anew, one empty
  // page, for a document its caller has emptied. With it, the objects stay: linked copies are made
  // anew from their template object, each keeping what was its own on its label (the text typed
  // into a table's cells), every other object keeps its place inside its label and its label's
  // number, numbered runs are numbered again, the data-linked fields keep their place inside the
  // label where they still fit, and the sheets are laid anew for the new stock. The document's undo
  // steps go either way; only a kept document counts as modified.
  void ChangeStock(const std::shared_ptr<TIndexLabelSize>& Stock, TStockRelayout* Relayout);

private:
  // Change reaches each selected object's font; a rich text takes RichFamily (unless empty) and
  // RichSize (unless 0) on every character; the change is carried as Carried.
  void ChangeSelectedFonts(const std::function<void(TFont&)>& Change, const QString& RichFamily, int RichSize,
                           TChange Carried);
  // Edit for each selected box of the shown sheet, in one gesture.
  void ForEachSelectedBox(const std::function<void(TGesture&, TdCustomFrame&)>& Edit);
  // Change for each selected box of the shown sheet but a table, recorded as Kind and carried as
  // each of CarryAs in turn, in one gesture.
  void ForEachSelectedFrame(TChange Kind, const std::vector<TChange>& CarryAs,
                            const std::function<void(TdCustomFrame&)>& Change);
  // A linked copy taken off its sheet while the stock changes, by its link name and its label's
  // number over all the sheets: it takes the place of its new copy on the same label.
  struct TKeptCopy {
    QString OnlyName;
    int Label = 0;
    std::unique_ptr<TPqControl> Object;
  };
  std::vector<TKeptCopy> MoveObjectsToTemplate(TStockRelayout& Relayout);
  void RebuildFromTemplate(TStockRelayout& Relayout, std::vector<TKeptCopy>& Kept);
  // The copies of link name NewName that the template object once named OldName has just been
  // repeated into are replaced by the kept copies of OldName on their labels.
  void PutBackKeptCopies(TStockRelayout& Relayout, std::vector<TKeptCopy>& Kept, const QString& OldName,
                         const QString& NewName);
  // The rule over the two documents; false without a shown document.
  bool WithCopies(const std::function<void(TLinkedCopies&)>& Run);

  TPqCustomReportPmm* FShown = nullptr;
  TPqCustomReportPmm* FTemplate = nullptr;
};

// The label job the document Document belongs to; nullptr for none.
TLabelJob* LabelJobOf(const TDocumentServices* Document);
