#pragma once
// The design surface: the window on which a document's selected page is seen and edited. It shows a
// document its maker holds (pages, decorations, merge and print settings, undo store:
// TPqCustomReportPmm; the label job's, in the main window) and is its view: painting through the page
// renderer onto a raster back buffer, the coordinate mapping for the screen, the paint lock, the selection
// bracket and its events, the hidden typed edit box and drop-down list, and what the interaction code builds
// on.
#include "document/Change.h"
#include "document/Document.h"
#include "document/objects/Registry.h"
#include "job/AddressRun.h"
#include "platform/Region.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceTypes.h"
#include "tables/TableSurface.h"

#include <QImage>
#include <QListWidget>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>

class TPqEdit;
class TGesture;
class TCanvas;
class QMenu;
class QPainter;
class QProgressBar;

// The hidden drop-down list of choices shown under a table cell or object being edited.
// FOldDragPos holds this while no drag feedback is on screen.
inline const TPoint NoPoint(100000, 100000);
inline bool IsNoPoint(const TPoint& P) {
  return P.X == NoPoint.X && P.Y == NoPoint.Y;
}

class TPqReportComboList : public QListWidget {
  Q_OBJECT
public:
  explicit TPqReportComboList(QWidget* Parent);
  // The object whose choice the list sets; nullptr when the list is not attached.
  TPqBaseControl* EditObj = nullptr;
  std::function<void(int AIndex)> OnChange;
};

class TPqReportPmm : public QWidget, public TDocumentView, public TTableSurface {
  Q_OBJECT
  // The document shown. Its maker (the label job, for the main window) holds it and keeps it past
  // the surface, so that nothing of the window that points into it outlives it.
  TPqCustomReportPmm* FDocument;

public:
  // A surface showing Document, which takes the designer's defaults.
  explicit TPqReportPmm(TPqCustomReportPmm& Document, QWidget* Parent = nullptr);
  ~TPqReportPmm() override;

  // The document this surface shows; whoever needs the document (the main window, the merge
  // engine, the data window) is handed this one.
  TPqCustomReportPmm& Document() { return *FDocument; }
  const TPqCustomReportPmm& Document() const { return *FDocument; }

  // ---- what the document tells this window ----
  void Invalidate() override;
  void InvalidateRect(const TRect& R, bool Erase) override;
  void ValidateRect(const TRect& R) override;
  void Repaint() override;
  void ResetCursor() override { SetCursorNumber(crDefault); }
  void SelectionEvent(TPqControl* ADControl, bool Selected) override;
  // While the undo store loads or saves neither the page tab nor the window follows.
  void PageIndexChanged(int Index) override;
  void HideEditor() override;
  bool EditorVisible() const override;
  void HideComboList() override;
  int GetComboListHeight() const override;
  // The modal print preview prints through the merge and print job, which sit above this window:
  // whoever makes the merge engine hands the preview in. Without it a preview shows nothing.
  std::function<void(TPqReportPmmPreviewParam& Param)> OnShowPreview;
  void ShowReportPmmPreview(TPqReportPmmPreviewParam& Param) override {
    if (OnShowPreview) OnShowPreview(Param);
  }

  // The main window this surface reports to and asks for commands, handed in by whoever makes
  // the surface for a window (nullptr: none). Without one a plain link answers "up" and runs
  // nothing, so a surface made on its own works by itself.
  void SetMainLink(TSurfaceMainLink* Link) { FMainLink = Link; }
  TSurfaceMainLink& MainLink() const { return FMainLink ? *FMainLink : FPlainLink; }

  // ---- what a table on this window needs of it (TableAreas.cpp) ----
  TCanvas* FeedbackCanvas() override;
  void ShowFeedback(const TRect& R) override;
  void SetTableCursor(TCursor Cursor) override;
  TPoint ClientToScreen(const TPoint& P) override;
  int ScreenHeight() override;
  bool Moving() override;
  void LinkSelectedGrids() override;
  void CellClicked() override;

  // ---- paint lock: paint requests while locked are dropped; the last EndUpdate repaints once ----
  // The lock is the document's: a lock taken through the document holds the window too.
  void BeginUpdate() { FDocument->BeginUpdate(); }
  void EndUpdate();
  void CancelUpdate() { FDocument->CancelUpdate(); }
  bool CanPaint() const { return FDocument->CanPaint(); }
  int LockCount() const { return FDocument->LockCount(); }

  // ---- pages and view ----
  // Ignores an equal or out-of-range index.
  void SetPageIndex(int Value) { FDocument->SetPageIndex(Value); }
  void SetSelectedPage(TPqPage* Value);
  // Zoom in percent, kept within 25..500; repaints only on a change.
  void SetViewScale(int Value);
  void SetOptions(TPqReportOptions Value);
  bool GetShowLinkPoints() const { return FShowLinkPoints; }
  void SetShowLinkPoints(bool Value);
  // The design grid takes the given settings; it stays the surface's own object.
  void SetGridding(const TPqGridding& Value) { FDocument->Gridding->Assign(&Value); }
  TPqControl* GetBlocks(int Index) const;

  // ---- coordinates: document points (pixels at 100 %) and canvas points ----
  TPoint ClientToCanvas(const TPoint& P) const { return FDocument->ClientToCanvas(P); }
  TPoint ClientToCanvas(const TPointX& P) const { return FDocument->ClientToCanvas(P); }
  TRect ClientToCanvas(const TRect& R) const { return FDocument->ClientToCanvas(R); }
  // Canvas to document: on screen the scroll is added back and the zoom divided out (rounded
  // half to even); preview and print points come back unchanged.
  TPoint CanvasToClient(const TPoint& P) const;
  TRect CanvasToClient(const TRect& R) const;
  // The canvas point of the document origin.
  TPoint CanvasOrigin() const { return ClientToCanvas(TPoint(0, 0)); }

  // ---- selection ----
  void BeginSelectionChange();
  void EndSelectionChange();
  void UnselectAll();
  void SelectAll();
  // Selects by a document rectangle: frames whose outline shares area with it, lines with a point
  // inside it, tables whose box shares area with it.
  void SelectInRect(const TRect& Rect);
  // Keeps only the first selected object.
  void UpdateSelection();
  // Redraws the first selected object.
  void Modified();
  void LockPositionUpdates() { ++FUpdatingPos; }
  void UnlockPositionUpdates() { --FUpdatingPos; }
  int SelectionNesting() const { return FUpdatingSel; }

  // ---- objects ----
  // The class name without its leading "T", numbered with the smallest number from 1 that no
  // object of the selected page carries (letter case ignored).
  QString FindCompName(const TPqControl* AComponent) const;
  // A new object of the class for the selected page, not yet on it, named and given its kind id.
  std::unique_ptr<TPqControl> CreateInsertControl(TDControlClass AClass, const QString& AID);
  // True when the template page holds an object of the same link name.
  bool IsVirtualComp(const TPqControl* AControl) const;
  // Carries change Change (a property group) to the linked copies of every selected object.
  void LinkControlApply(TChange Change);
  // The same, as part of Gesture, which counts the carries among its changes.
  void LinkControlApply(TGesture& Gesture, TChange Change);
  // Lines never snap to an anchor while inserted.
  TLinkPoint* LinkPointAtPos(const TPoint& /*P*/) const { return nullptr; }

  // ---- event raisers ----
  void DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos);
  void DoDControlClick(TPqControl* AObject);
  void DoDControlMouseMove(TPqControl* AObject, TShiftState Shift, int X, int Y);
  void DoDControlMouseUp(TPqControl* AObject, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DoEditorModifyed(TPqBaseControl* AObject);

  // ---- hidden edit box and drop-down list ----
  TPqEdit* Editor() const { return FEditor; }
  TPqReportComboList* ComboList() const { return FComboList; }
  void EditorKeyDown(Word& Key, TShiftState Shift);
  void EditorModifyed(bool HasModify);
  void ComboListChange(int AIndex);

  // ---- painting ----
  // The back buffer the page is rendered on; interaction feedback drawn on it (inverting pens)
  // reaches the screen with FlushBuffer, without the page being rendered again. Until feedback is
  // drawn, paints go straight to the window; asking for the buffer brings it up to date first.
  QImage& BackBuffer();
  TCanvas& BufferCanvas();
  void FlushBuffer(const TRect& R);
  // Renders Area of the back buffer again: the page (or the empty frame), then the surface's own
  // marks on top. Paint events call it for what went stale; it shows nothing by itself.
  void RenderBuffer(const QRegion& Area);
  // Pixels rendered by the last paint, for measuring.
  qint64 LastPaintedArea() const { return FLastPaintedArea; }

  // ---- mouse and keyboard (Interaction.cpp) ----
  // Canvas points; Shift carries the held buttons (ssLeft, ...) and ssDouble for the press of a
  // double click.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void KeyDown(Word& Key, TShiftState Shift);
  void KeyPress(QChar& Key);
  void KeyUp(Word& Key, TShiftState Shift);
  // The topmost object of the selected page at a document point, nullptr when none.
  TPqControl* DControlAtPos(const TPoint& Pos) const;
  // The first visible handle of a selected non-table object within 5 document pixels of Pos;
  // its index goes to OnDotNum.
  TStretchHandle* HandleAtPos(const TPoint& Pos);
  void DeletePqR() { ClearCellsOrDeleteTable(true); }
  void ClearSelectedCells() { ClearCellsOrDeleteTable(false); }
  // Clears the selected cells of the first selected object, a table; deletes the table when it
  // has none and ADeleteTable is set.
  void ClearCellsOrDeleteTable(bool ADeleteTable);
  // Drag steps; each stores the mouse point in FOldDragPos after its feedback.
  void StartMoving();
  bool ContinueMoving(int X, int Y);
  void EndMoving(int X, int Y, bool Cancel);
  void StartHandleMoving();
  void ContinueHandleMoving(int X, int Y);
  void EndHandleMoving(int X, int Y, bool Cancel);
  void DrawRubberBand(int X, int Y, bool Show);
  void EndSelecting();
  void FillMoveInfos(int X, int Y, TControlMoveAction Action);
  void FillHandleMoveInfo(int X, int Y, THandleMoveAction Action);
  TPoint GetMoveDelta(TPqControl* AObject, int X, int Y) const;
  // The release point of the last rubber band that selected nothing (canvas).
  TPoint GetDblClickPnt() const { return DblClickPnt; }
  // The designer cursor number shown (base/Cursors.h), crDefault for the arrow.
  int GetCursorNumber() const { return FCursorNumber; }
  void SetCursorNumber(int Value);

  // ---- insertion and drawing (Insertion.cpp) ----
  // A pending object of the registered kind (a plain frame for an unknown id); the state becomes
  // the kind's first insertion state.
  void StartInsertingControl(const QString& ADControlID);
  void StartInsertingControl(TDControlClass AClass);
  void EndInserting(int XPos, int YPos, bool Cancel);
  bool ContinueInserting(int X, int Y);
  void StartDrawing(int X, int Y);
  void ContinueDrawing(int X, int Y);
  void StepDrawing(int X, int Y);
  void EndDrawing(int X, int Y, bool Cancel);
  // The double click of the surface: editing the selection, or a text box on an empty label.
  void DblClick();
  // The top-left canvas point of the label cell under a canvas point.
  TPoint FindLabelCellAt(int X, int Y) const;

  // ---- in-place editors (InplaceEditors.cpp) ----
  // Opens the memo or the rich-text editor on the object's first text cell.
  void EditControlText(TPqControl* ADControl) override;
  // Whether EditControlText opens an editor on the object: its text is its own and may be edited.
  static bool TakesTextEditor(const TPqControl* ADControl);
  // Closes every open editor before a command takes away or replaces what it edits: what was
  // typed goes back as one undo step, as a click beside the box writes it; an editor whose object
  // is gone already is dropped. OnlyWhatChanged: an editor where nothing was typed or chosen
  // closes without writing back.
  void CloseEditorsFirst(bool OnlyWhatChanged = false);
  // Drops an editor whose object or cell no longer lies on a page of the document: a command
  // took it away under the editor. True when one was dropped.
  bool DropStrayEditors();
  // Opens the memo on a cell unless its object forbids editing.
  void EditTextCell(TTextCell* ACell);
  // Close the memo / the rich-text editor; AUpdate writes the text back (with undo).
  void CloseEditor(bool AUpdate);
  void CloseRTFEditor(bool AUpdate);
  // The memo (or the edit box) / the rich-text editor (or the edit box) is showing.
  bool EditingText();
  bool EditingRTF();
  // Inserts the character map's choice into every showing editor.
  void InsertChar();
  void ShowEditor(const TPqEditorParam& Param) override;
  void UpdateEditorValue(const QString& Value, int StartSel, int EndSel) override;
  void ShowComboList(TPqBaseControl* EditObj, const TPoint& Origin, int SelectIndex,
                     const QStringList& ValueList, int Width) override;
  class TDiagramMemo* InplaceMemoEditor() const {
    return FInplaceMemo;
  }
  class TDiagramRTF* InplaceRTFEditor() const {
    return FInplaceRTF;
  }
  // What the editors' keys do: the next or previous text cell; the memo grows with its lines.
  void EditorTab(TPqControl* Obj, TTextCell* Cell, bool Forward, bool FromRTF);
  void GrowMemo(bool EnterKey);
  // The open rich-text editor and its box grow to hold the text they show, as the memo does.
  void GrowRTF();
  // Commits what the editors hold before the document is saved or printed.
  void CommitEditors() override;

  // ---- the property bar's font (FontChange.cpp) ----
  // To the open editor, else to every selected object (one undo step each, then its linked
  // copies). A size that is not a whole number is replaced by the last one used.
  void ApplyFontName(const QString& Name);
  void ApplyFontSize(QString& SizeText);

  // ---- what the selection is (CommandState.cpp) ----
  // Reports a kind of selection (0 nothing .. 7 rich text not being edited) and what is being
  // edited to the main window, chooses the context menu and refreshes the property bar.
  void UpdatePopupMenu(int APopup);
  // Reports the selection made other than by a click (a search finding a box or cells) as a click
  // on it reports it.
  void ShowSelectionCommands();
  // The context menu chosen for the selection; None until a selection was first reported.
  TSurfaceMenu PopupMenuKind = TSurfaceMenu::None;

  // ---- tables on the surface (TableAreas.cpp) ----
  // Kind 0 press, 1 release, 2 move; Point in canvas pixels. A release sets Made, when given, to
  // the change the released tables made, which their linked copies take.
  TPqControl* TableMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point, TPqPage* Page,
                         std::optional<TChange>* Made = nullptr);
  void TableToolMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point, TPqPage* Page);
  void SelectRectMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point, TPqPage* Page);
  void MoveRectMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point, TPqPage* Page);
  // A table's drag marks: its position mark and its size mark hold the canvas point.
  bool TableCanDragPosition(TPqControl* Table, const TPoint& Point);
  bool TableCanDragSize(TPqControl* Table, const TPoint& Point);
  // A table moved along with the selection (canvas point).
  void TableDragMove(TPqControl* Table, const TPoint& Point, TDragState State);
  // Clears the selected cells of Table; false when it has none.
  bool ClearTableCells(TPqControl* Table);
  bool CursorOnGrid() const { return IsCursorOnGrid; }
  // The table-area rectangle held on the page (canvas pixels).
  bool HoldsSelectRect() const { return FSelectDrag; }
  TRect SelectRect() const { return FSelectRect; }

  // ---- object copy buffer (CopyBuffer.cpp) ----
  // Which file a copy writes: the copy buffer, or the sample file a user's sample is registered
  // from (which the window's sampling also reads and writes while a wizard's sample is chosen).
  enum class TCopyTarget { Buffer, Sample };
  void CopyToClipboard(TCopyTarget Target = TCopyTarget::Buffer);
  // Copies, then runs the main window's delete command when something was copied.
  void CutToClipboard();
  // Adds the objects of the buffer (or of the sample file APath) to the selected page. A band
  // paste (IsClipBand) fills a preview surface: nothing is named, selected or recorded. False
  // when nothing was added; a buffer that cannot be read is reported and adds nothing. At: the
  // point the pasted group's top-left corner lands on; without one, a step further on than the
  // last paste.
  bool PasteFromClipboard(bool IsClipBand, const QString& APath, std::optional<TPoint> At = std::nullopt);
  // Pastes the buffer a drag from a sample strip filled, its group's corner at Drop (document
  // point), or at the corner of the label holding Drop for a sample onto a sheet.
  bool DropFromClipboard(TPoint Drop);
  // Writes the selected objects (Tmp: every object of the strip page a drag comes from) into the
  // buffer; false when there was nothing to write or the file could not be written.
  bool CopyDataToClipboard(bool Tmp, TCopyTarget Target = TCopyTarget::Buffer);
  // Deletes sample file Index (in name order) of a category folder under sample/; only the
  // user's own category can be changed.
  void DeleteSample(const QString& Category, int Index);

  // ---- state ----
  TfrxDesignTool Tool = dtSelect;
  TPqReportPenState ReportPenState = prpsNone;
  TInsertStyle InsertStyle = isInsert;
  TMouseState MouseState = msBrowsing;
  TPqDragRectState DragRectState = pdrsNone;
  TPqControl* InsertDControl() const { return FInsertDControl.get(); }
  TPoint MovingStartPoint() const { return FDragStart; }
  // Where the context menu last opened or a sample was last let go (document point). It outlives
  // that event: the menu's paste-here command acts at it when clicked, and an address sample's
  // insertion places its block on the label there after its dialogs close.
  TPoint DragDropPoint;
  TPoint Pop;
  QMenu* PopupMenu = nullptr;
  bool IsInputChar = false;
  // The edit box was just closed by the key being handled: the Enter that closed it ends there
  // and does not open the box again over the table's cell.
  bool FEditorJustClosed = false;
  bool IsPasting = false;
  // The progress of a copy run over the labels; nullptr unless one runs.
  QProgressBar* PBar = nullptr;
  bool CheckShowMsg = false;
  bool FCellClick = false;
  bool FMoving = false;
  bool IsDM = false;
  // Told what a copy from a sample strip found: whether it is an address layout (IsDM) and its
  // address fields, which the merges then follow. Set by whoever makes the merge engine.
  std::function<void(bool IsDM, std::vector<TSampleSlot> Layout)> OnSampleLayout;
  bool IsUpdating = false;
  bool IsDualField = false;
  bool IsApplyedObj = false;
  int OnDotNum = -1;
  int16_t ClipNum = -1;
  int AddOnlyNameInt = 0;
  QString DBPath;
  QString CopyPageNM;
  QString LabelName;
  TPqControl* EditControl = nullptr;
  // Merge settings beyond the document model's (their defaults are those of a new surface).
  std::vector<int16_t> oldSelCol;
  bool oldZipBar = false;
  bool oldBarcode = false;
  int Unknown1 = 0;
  int Unknown2 = 0;

  // ---- events ----
  TSurfaceNotifyEvent OnSelectionChanged;
  TPqReportMouseWheelEvent OnMouseWheel;
  TSurfaceMouseEvent OnMouseDown;
  TSurfaceMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  // A left button released over the surface after its press.
  TSurfaceNotifyEvent OnClick;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void PaintSurfaceMarks(TCanvas& Canvas);

  // The interaction state the mouse and keyboard handling keeps between events (canvas points).
  TPoint FDragStart;
  TPoint FDownPt;
  TPoint FOldPt;
  TPoint FOldPosition;
  TPoint DblClickPnt;
  TRect FCurRect;
  TShiftState FShiftState = 0;
  bool FLeftDown = false;
  bool FDragSelect = false;
  bool MouseIsOnDiagramComp = false;
  bool IsCursorOnGrid = false;
  TCursor FOldScreenCursor = crDefault;
  TStretchHandle* FHandle = nullptr;
  TPqControl* FDControlClicked = nullptr;
  THandleMoveInfo FHandleMoveInfo;
  TControlInsertInfo FControlInsertInfo;
  TControlDrawInfo FControlDrawInfo;
  TControlMoveInfoArray FControlMoveInfos;
  // The objects of the page sharing a moved or reshaped object's link name (the linked copies on
  // other labels): they follow in the feedback. Found once when the drag starts.
  struct TFollower {
    TPqControl* Object;
    // Selection index of the object it follows.
    int Leader;
  };
  std::vector<TFollower> FFollowers;
  int FCursorNumber = 0;

  std::unique_ptr<TPqControl> FInsertDControl;
  TRect FSelectRect;
  bool FSelectDrag = false;
  TPoint FOldDragPos = NoPoint;
  int FUpdatingPos = 0;
  int FUpdatingSel = 0;
  bool FShowLinkPoints = false;

public:
  // The last box the insertion tools placed was dragged to its size, not placed by a click.
  bool InsertWasDragged() const { return !FControlInsertInfo.Clicked; }
  // True when another object shares Obj's link name (elsewhere, or beside it under another name).
  bool HasLinkedCopy(TPqControl* Obj) const;
  // Obj lies on a page of the document (a table cell in a table on one), and Cell, when given, is
  // one of Obj's text cells. Only pointers are compared: a freed object is never read.
  bool StillStands(const TObject* Obj, const TTextCell* Cell = nullptr) const;

private:
  TSurfaceMainLink* FMainLink = nullptr;
  mutable TPlainSurfaceMainLink FPlainLink;
  // Repaints where Object shows, its handles and their margin included; the whole window for a
  // kind that names no such areas.
  void InvalidateShown(TPqControl& Object);
  // As UnselectAll, repainting only where the selected objects show.
  void UnselectShown();
  void ShowMemoEditor(TTextCell* Cell);
  void ShowRTFEditor(TTextCell* Cell);
  void AskSameText(TPqControl* Obj, bool SerialCheck);
  class TDiagramMemo* FInplaceMemo = nullptr;
  class TDiagramRTF* FInplaceRTF = nullptr;
  TInplaceEditorInfo FMemoInfo, FRTFInfo;

  // Interaction helpers (Interaction.cpp, Insertion.cpp).
  void UpdateCommandStateAfterPress(bool Found);
  void ShowFrameGeometry(TPqControl* Obj);
  void DoClickAndMouseUp(TPqControl* AObject, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PanBy(int X, int Y);
  void FindFollowers(const std::vector<TPqControl*>& Leaders);
  void MovePass(const TPoint& Point, bool Followers);
  void HandlePass(bool Followers);
  // Closes open in-place editors, their text written back; true when one was open.
  bool CloseInplaceEditors();
  // After a change of the document shown while an editor is open, looks once the change is
  // over whether the editor's object is still there (DropStrayEditors).
  void WatchEditors();
  bool FStrayCheckQueued = false;
  void InsertingMouseDown(TShiftState Shift, int X, int Y);
  void InsertingMouseMove(TShiftState Shift, int X, int Y, int& Cursor);
  void InsertingMouseUp(TShiftState Shift, int X, int Y);
  void ConstrainInsertPoint(TShiftState Shift, int& X, int& Y) const;
  bool FillInsertInfo(int X, int Y, TControlInsertAction Action);
  void FillDrawInfo(int X, int Y, TControlDrawAction Action);
  void ApplyInsertDefaults(TPqControl* Obj);
  void AttachNewObject(TPqControl* Obj);
  void RepeatInsertion();

  TPqControl* RouteTableMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point,
                              TPqPage* Page, bool ToolMode, std::optional<TChange>* Made = nullptr);
  // Inverts a focus rectangle on the back buffer and shows it.
  void XorAreaRect(const TRect& R);
  // The buffer at the window's size (a new size leaves it all stale), and the same brought up to
  // date and taken into use.
  TCanvas& SizedBuffer();
  void BringBufferUpToDate();
  // The page (or the empty frame) and the surface's marks, clipped to Area, onto Painter.
  void RenderArea(QPainter& Painter, const QRegion& Area);
  TPqEdit* FEditor = nullptr;
  TPqReportComboList* FComboList = nullptr;
  // The memory the back buffer lies in; a buffer of a size that fits in it (a page a pixel shorter,
  // one zoom step out) is laid over it with the same line length instead of being allocated and
  // filled anew. Declared first: the buffer goes before its memory.
  QImage FBackStore;
  QImage FBackBuffer;
  std::unique_ptr<TCanvas> FBufferCanvas;
  // What must be rendered again before it is shown.
  QRegion FStale;
  // The buffer holds what the window shows (feedback included) and paints copy from it; otherwise
  // paints render straight into the window and the buffer falls behind.
  bool FBufferLive = false;
  qint64 FLastPaintedArea = 0;
};

// The surface that shows Document; nullptr for a document no surface shows.
TPqReportPmm* ShowingSurface(TPqCustomReportPmm* Document);

// Renders the selected page of Report onto Canvas for the screen at the surface's zoom and scroll.
// The one place where the surface meets the page drawing.
void RenderSurfacePage(TPqCustomReportPmm& Report, TPqPage& Page, TCanvas& Canvas);
// The grid and corner marks of a surface that shows no page.
void RenderSurfaceEmpty(TPqCustomReportPmm& Report, TCanvas& Canvas);
// A length in design pixels at PixelsPerInch as millimetres, three significant digits ("26.5").
QString PixelsToMMText(int Value, int PixelsPerInch);
