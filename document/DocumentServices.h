#pragma once
// What the objects, pages and text of a document ask of the document they belong to, declared
// below them so that none of them needs to know the document itself: the view and render state
// they draw with, the merge and print settings they read, the undo store they record into, and
// the window services (through the view the window registers) and events. The document
// (document/Document.h) is the one implementation; the defaults are what an object sees with no
// window behind it.
#include "document/DocumentView.h"
#include "document/ObjectTypes.h"
#include "document/Store.h"
#include "platform/Graphics.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TCanvas;
class TRegion;
class TStrings;
class TPqBaseControl;
class TPqControl;
class TOnlyNameIndex;
class TPqPage;
class TObjectPage;
class TPqPages;
class TPqPageInfo;
class TPqFourCorner;
class TPqGridding;
class TLinkPoint;
class TTextCell;
class TMainFormLink;
class TPlainFormLink;
class TDataWindowLink;
class TJobLink;
class TMergeSource;
struct TRenderContext;

enum TPqReportOption : Byte {
  proCanSelect = 0,
  proCanMultiSel = 1,
  proCanDrag = 2,
  proSelectedForefront = 3
};
using TPqReportOptions = Byte; // bit set of TPqReportOption

enum TPqSelectedObjectType : Byte { psotDrawGrid, psotDrawGridCell, psotLabel, psotLine };

// One opening of the in-place edit box.
struct TPqEditorParam {
  int DataType = 0; // 0 plain text
  TPqBaseControl* EditObj = nullptr;
  QString FormatStr;
  TRect DisplayRect;
  int MaxLength = 0;
  QString Value;
  // The typed edit's limits for dates and numbers.
  double MinDate = 0, MaxDate = 0;
  bool FreeNumber = true;
  double MinNumber = 0, MaxNumber = 0;
  int DecimalLen = 0;
};

using TDControlEvent = std::function<void(TObject* Sender, TPqControl* ADControl)>;
using TPqSelectedObjectEvent =
    std::function<void(TObject* Sender, TObject* ASelectedObj, TPqSelectedObjectType AObjType)>;
using TPageControlEvent = std::function<void(TObject* Sender, TPqPage* APage, TPqControl* ADControl)>;

// What the model needs to know of an open in-place text editor.
struct TInplaceEditorInfo {
  TFont Font;
  bool Showing = false;
  // Name of the edited object.
  QString Name;
  TTextCell* Cell = nullptr;
};

class TDocumentServices : public TObject {
public:
  explicit TDocumentServices(std::unique_ptr<TPqStore> AStore);
  ~TDocumentServices() override;
  TDocumentServices(const TDocumentServices&) = delete;
  TDocumentServices& operator=(const TDocumentServices&) = delete;

  // The main window this document reports to, handed in by whoever shows the document; until then
  // (a document read for a picture, a test) a plain in-memory link of the document's own.
  TMainFormLink& FormLink() const;
  // nullptr: back to the document's own plain link.
  void SetFormLink(TMainFormLink* Link) { FFormLink = Link; }
  // The data window whose sheet holds the merge data: the one handed in, else the one the form
  // link offers. A document made on behalf of another is handed that one's data window. A job's
  // document takes either only while it shows the job's merge data, else the job's plain one, so
  // that its window and its merge read the same rows.
  TDataWindowLink& DataWindow() const;
  // nullptr: back to the form link's data window.
  void SetDataWindow(TDataWindowLink* Link) { FDataWindow = Link; }
  // The label job this document belongs to, which keeps its linked copies in step; set by the
  // job itself when it takes the document. nullptr: a document of no job. A job a document
  // leaves, or outlives, forgets it.
  TJobLink* Job() const { return FJob; }
  void SetJob(TJobLink* Job);
  // Whether an object of this document's job (the shown document or its template) bears the link
  // name Name: a fresh name must be free in both. Nothing is taken in a document of no job.
  bool OpenNameTaken(const QString& Name) const;
  // The name indexes of the shown document and the template of this document's job, counting
  // (nullptr: no such document).
  std::array<const TOnlyNameIndex*, 2> OpenNameIndexes() const;
  // The link names of this document's objects (nullptr: none are kept).
  virtual TOnlyNameIndex* OnlyNameIndex() const { return nullptr; }
  // The merge data the document's records come from: its job's, which the job alone holds; a
  // document of no job has that of its data window (printed alone, a plain one of its own).
  TMergeSource& MergeSource() const;

  // ---- what belongs to the window that shows the document ----
  // The window that shows this document, registered by the window itself; nullptr: none, and the
  // document answers as one no window shows.
  void SetView(TDocumentView* AView) { FView = AView; }
  TDocumentView& View() const { return FView ? *FView : FUnshown; }
  bool Shown() const { return FView != nullptr; }
  // The window paints by rendering the selected page onto its own canvas (TPqPage::Render); the
  // model never reaches for a canvas of its own.
  TRect GetClientRect() const { return FClientRect; }
  void SetClientRect(const TRect& R) { FClientRect = R; }
  void Invalidate() { View().Invalidate(); }
  void InvalidateRect(const TRect& R, bool Erase) { View().InvalidateRect(R, Erase); }
  void ValidateRect(const TRect& R) { View().ValidateRect(R); }
  void Repaint() { View().Repaint(); }
  void ResetCursor() { View().ResetCursor(); }
  void SelectionEvent(TPqControl* ADControl, bool Selected) { View().SelectionEvent(ADControl, Selected); }
  void EditControlText(TPqControl* ADControl) { View().EditControlText(ADControl); }
  void ShowEditor(const TPqEditorParam& Param) { View().ShowEditor(Param); }
  void HideEditor() { View().HideEditor(); }
  void UpdateEditorValue(const QString& Value, int StartSel, int EndSel) {
    View().UpdateEditorValue(Value, StartSel, EndSel);
  }
  void ShowComboList(TPqBaseControl* EditObj, const TPoint& Origin, int SelectIndex,
                     const QStringList& ValueList, int Width) {
    View().ShowComboList(EditObj, Origin, SelectIndex, ValueList, Width);
  }
  void HideComboList() { View().HideComboList(); }
  bool EditorVisible() const { return View().EditorVisible(); }
  void CommitEditors() { View().CommitEditors(); }
  int GetComboListHeight() const { return View().GetComboListHeight(); }
  // Width and height of the display in pixels.
  void ScreenSize(int& Width, int& Height) const;
  // Recomputes the extent of the selected page's objects (scroll range): no window keeps one.
  void CheckObjectsExtent() {}

  // A document or page is being read: objects do not add themselves to page lists meanwhile.
  bool IsLoading() const { return Store->IsLoadSave; }

  // ---- pages; the document owns them ----
  virtual TPqPages* GetPages() const { return nullptr; }
  virtual TObjectPage* GetSelectedPage() const { return nullptr; }
  int GetPageIndex() const { return FPageIndex; }
  // Ignores an equal or out-of-range index; otherwise the window that shows the document follows.
  virtual void SetPageIndex(int /*Value*/) {}
  // Sets the index field directly (page list maintenance).
  void SetPageIndexField(int Value) { FPageIndex = Value; }
  // The page decorations the document keeps (colours, corner marks, grid).
  virtual TPqPageInfo* GetPageInfo() const { return nullptr; }
  virtual TPqFourCorner* GetFourCorner() const { return nullptr; }
  virtual TPqGridding* GetGridding() const { return nullptr; }
  // The colour of the document's pages.
  virtual TColor PageColor() const { return clWhite; }

  // The version of the program that wrote the document (its grid block keeps it); 0 without one.
  virtual int WriterVersion() const { return 0; }
  // A label template: a document whose first page bears no name.
  virtual bool IsLabelTemplate() const { return false; }
  // The document the job of this one shows (this one, or the document whose template this is);
  // nullptr for a document of no job.
  virtual TDocumentServices* ShownDocument() const { return nullptr; }
  // The master of a linked copy: the object of the label template's selected page that bears the
  // link name OnlyName, Except aside; nullptr when there is none.
  virtual TPqControl* TemplateCopy(const QString& /*OnlyName*/, const TPqControl* /*Except*/) const {
    return nullptr;
  }

  // Selection of the selected page.
  virtual void SelectDControl(TPqControl* /*ADControl*/) {}
  virtual void UnselectDControl(TPqControl* /*ADControl*/) {}
  // A line went onto / off a page: the selected page's line list follows.
  virtual void AddLink(TPqControl* /*ALink*/) {}
  virtual void RemoveLink(TPqControl* /*ALink*/) {}

  // ---- view and render state ----
  // The design view's zoom (percent); what a page is drawn at is its render context's.
  int GetViewScale() const { return FViewScale; }
  void SetViewScale(int Value) { FViewScale = Value; }
  // Paint lock.
  void BeginUpdate() { ++FLockUpdates; }
  void EndUpdate();
  bool CanPaint() const { return FLockUpdates == 0; }
  // Design coordinates to the design view's pixels: scaled by ViewScale / 100 and shifted by the
  // scroll position (where the view puts editors and drag feedback; drawing maps through its
  // render context instead).
  TPoint ClientToCanvas(const TPoint& P) const;
  TPoint ClientToCanvas(const TPointX& P) const;
  TRect ClientToCanvas(const TRect& R) const;
  std::vector<TPoint> PolygonToCanvas(const std::vector<TPoint>& Points) const;
  // Scroll position of the view (canvas pixels), set by the surface widget.
  TPoint ScrollPos;
  // Selects Region as the canvas's clipping region / removes it.
  static void ClipRegion(TCanvas& Canvas, const TRegion& Region);
  static void UnclipRegion(TCanvas& Canvas);
  // The design view as a render context: its zoom, scroll, resolution, selected page and the
  // user's drawing switches. What the surface paints with, and what drag feedback and handles
  // drawn outside a render are mapped by.
  TRenderContext ScreenContext() const;
  // Design pixels per inch: the document's own screen resolution (96 unless it was designed on
  // another); a damaged value counts as 96.
  int DesignPixelsPerInch() const { return ScreenDPI >= 24 && ScreenDPI <= 1200 ? ScreenDPI : 96; }
  void SetFileVer(int Value) { FileVer = Value; }
  // Paint lock of the window: paint requests while locked are dropped.
  int LockCount() const { return FLockUpdates; }
  void CancelUpdate() { FLockUpdates = 0; }
  // An undo block is being applied: page switches do not move the main window's page tab.
  bool ApplyingStore() const { return FApplyingStore; }

  // ---- events ----
  void DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType);
  void DoInsertDControl(TPqControl* ADControl);
  void DoRemoveDControl(TPqPage* APage, TPqControl* ADControl);
  TPqSelectedObjectEvent OnButtonClick;
  TDControlEvent OnInsertDControl;
  TPageControlEvent OnRemoveDControl;

  // ---- document state the objects read ----
  TPqReportOptions Options = (1 << proCanSelect) | (1 << proCanMultiSel) | (1 << proCanDrag);
  bool HasOption(TPqReportOption O) const { return (Options >> O) & 1; }
  bool ShowVisible = false;
  bool SaveDataInfo = false;
  TRect ClipRect;
  TFont Font;
  std::unique_ptr<TPqStore> Store;
  // Merge settings stored in the document.
  QString HonorTitle;
  TFont HonorFont;
  int HonorCol = 0;
  int ScreenDPI = 96;
  int FileVer = 0;
  // The data row of each merged label, stored with it (against the ticked rows: LabelRows.h).
  std::vector<int> SelRow;
  // Where Row first stands among the merged labels' rows, which is also where its honorific title
  // stands in the job's list of titles; -1 when no label shows it.
  int TickedIndexOf(int Row) const;
  // The honorific title Titles hold for Row; none when no label shows the row or the list has no
  // title that far.
  std::optional<QString> TitleOfRow(const TStrings& Titles, int Row) const;
  // Object's text is followed by its row's honorific title: it is linked to the honorific column.
  bool TakesHonorTitle(const TPqControl& Object) const;
  // The honorific title Object shows after its text when it stands for Row: the row's title in
  // Titles, when the object takes one.
  std::optional<QString> HonorTitleOf(const TStrings& Titles, const TPqControl& Object, int Row) const;
  // A user sample is being saved: positions are stored relative to RegPoint.
  bool IsRegUser = false;
  bool IsRegLine = false;
  TPoint RegPoint;
  bool ShiftDown = false;
  // The open in-place plain-text and rich-text editors, nullptr when none.
  TInplaceEditorInfo* InplaceMemo = nullptr;
  TInplaceEditorInfo* InplaceRTF = nullptr;
  // Progress of a long document operation; nullptr unless one runs.
  std::function<void()> PBarStep;

protected:
  int FPageIndex = -1;
  int FViewScale = 100;
  int FLockUpdates = 0;
  bool FDestroying = false;
  bool FApplyingStore = false;
  TRect FClientRect;

private:
  TMainFormLink* FFormLink = nullptr;
  TDataWindowLink* FDataWindow = nullptr;
  TJobLink* FJob = nullptr;
  mutable std::unique_ptr<TPlainFormLink> FPlainLink;
  TDocumentView* FView = nullptr;
  mutable TUnshownView FUnshown{*this};
};

// The link of the document Document belongs to; a plain one with default values for an object or
// page that belongs to no document.
TMainFormLink& FormLinkOf(const TDocumentServices* Document);
// The data window of the document Document belongs to; a plain one without a sheet for an object
// or page that belongs to no document.
TDataWindowLink& DataWindowOf(const TDocumentServices* Document);
// Copies the font the surface of Shown, the document a job shows, paints with into AFont
// (unchanged without a document).
void GetShownCanvasFont(const TDocumentServices* Shown, TFont& AFont);
