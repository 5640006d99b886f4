#pragma once
// The document side of the design surface: the pages of one document with their decorations,
// zoom, state, undo store, merge settings and print settings. The surface widget derives from it
// and supplies what belongs to a window (canvas, repaint, selection events, in-place editors).
#include "base/PrinterSetupDialog.h"
#include "document/Store.h"
#include "document/objects/Control.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Graphics.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TStream;
class TMetafile;
class TBitmap;
struct TPqReportPmmPreviewParam;
struct TRenderContext;
class TMergeDrawing;

enum TPqReportState : Byte { prsNone, prsPreView, prsPrint };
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
using TDiagramLinkEvent =
    std::function<void(TObject* Sender, TPqControl* ADControl, TPqControl* ALink, TLinkPoint* ALinkPoint)>;
using TGetSurroundPtsEvent =
    std::function<void(TObject* Sender, TPqControl* ABlock, std::vector<TPoint>& APts)>;
using TPqDrawFillDataEvent =
    std::function<void(TObject* Sender, TObject* ADrawDataObj, TPqSelectedObjectType AObjType,
                       bool ANeedRepaint, bool& ADefaultDraw)>;
using TPqDrawStringEvent = std::function<void(TObject* Sender, TObject* ADrawDataObj,
                                              TPqSelectedObjectType AObjType, QString& ADrawStr)>;
using TPqSelectedObjectEvent =
    std::function<void(TObject* Sender, TObject* ASelectedObj, TPqSelectedObjectType AObjType)>;
using TPqMacroParseEvent = std::function<void(TObject* Sender, QString& AMacro)>;
using TPageControlEvent = std::function<void(TObject* Sender, TPqPage* APage, TPqControl* ADControl)>;

// What the model needs to know of an open in-place text editor.
struct TInplaceEditorInfo {
  TFont Font;
  bool Showing = false;
  // Name of the edited object.
  QString Name;
  TTextCell* Cell = nullptr;
};

class TRegion;

class TPqCustomReportPmm : public TObject {
public:
  TPqCustomReportPmm();
  ~TPqCustomReportPmm() override;
  TPqCustomReportPmm(const TPqCustomReportPmm&) = delete;
  TPqCustomReportPmm& operator=(const TPqCustomReportPmm&) = delete;

  // ---- what belongs to the window; the surface widget overrides these ----
  // The window paints by rendering the selected page onto its own canvas (TPqPage::Render); the
  // model never reaches for a canvas of its own.
  virtual TRect GetClientRect() const { return FClientRect; }
  void SetClientRect(const TRect& R) { FClientRect = R; }
  // Repaints the whole window.
  virtual void Invalidate() {}
  // Invalidates / validates a rectangle of the window (client pixels).
  virtual void InvalidateRect(const TRect& /*R*/, bool /*Erase*/) {}
  virtual void ValidateRect(const TRect& /*R*/) {}
  virtual void Repaint() { Invalidate(); }
  // Back to the arrow: a drag cancelled from the keyboard leaves no drag cursor behind.
  virtual void ResetCursor() {}
  // The selection changed (after SelectDControl / UnselectDControl).
  virtual void SelectionEvent(TPqControl* /*ADControl*/, bool /*Selected*/) {}
  // Opens the in-place text editor on the object's first text cell.
  virtual void EditControlText(TPqControl* /*ADControl*/) {}
  virtual void ShowEditor(const TPqEditorParam& /*Param*/) {}
  virtual void HideEditor() {}
  virtual void UpdateEditorValue(const QString& /*Value*/, int /*StartSel*/, int /*EndSel*/) {}
  virtual void ShowComboList(TPqBaseControl* /*EditObj*/, const TPoint& /*Origin*/, int /*SelectIndex*/,
                             const QStringList& /*ValueList*/, int /*Width*/) {}
  virtual void HideComboList() {}
  virtual bool EditorVisible() const { return false; }
  // Writes back the text of an open in-place editor, so that what was typed is saved or printed.
  virtual void CommitEditors() {}
  virtual int GetComboListHeight() const { return 0; }
  // Width and height of the display in pixels.
  virtual void ScreenSize(int& Width, int& Height) const;
  // Recomputes the extent of the selected page's objects (scroll range).
  virtual void CheckObjectsExtent() {}
  // Shows the print preview with the first page rendered (document/Output.cpp).
  virtual void ShowReportPmmPreview(TPqReportPmmPreviewParam& /*Param*/) {}
  // A document or page is being read: objects do not add themselves to page lists meanwhile.
  bool IsLoading() const { return Store->IsLoadSave; }

  // ---- pages ----
  TPqPages* GetPages() const { return FPages.get(); }
  int GetPageIndex() const { return FPageIndex; }
  // Ignores an equal or out-of-range index; otherwise selects the page tab and repaints.
  void SetPageIndex(int Value);
  // Sets the index field directly (page list maintenance).
  void SetPageIndexField(int Value) { FPageIndex = Value; }
  TPqPage* GetSelectedPage() const;
  int GetViewScale() const { return FViewScale; }
  void SetViewScale(int Value) { FViewScale = Value; }
  TPqReportState GetState() const { return FState; }
  void SetState(TPqReportState Value) { FState = Value; }
  bool IsDesignState() const { return FState == prsNone; }

  // Paint lock.
  void BeginUpdate() { ++FLockUpdates; }
  void EndUpdate();
  bool CanPaint() const { return FLockUpdates == 0; }

  // Selection of the selected page.
  void SelectDControl(TPqControl* ADControl);
  void UnselectDControl(TPqControl* ADControl);

  // Design coordinates to canvas pixels: scaled by ViewScale / 100 and shifted by the scroll
  // position on screen, by the printer scales while printing.
  TPoint ClientToCanvas(const TPoint& P) const;
  TPoint ClientToCanvas(const TPointX& P) const;
  TRect ClientToCanvas(const TRect& R) const;
  std::vector<TPoint> PolygonToCanvas(const std::vector<TPoint>& Points) const;
  // Scroll position of the view (canvas pixels), set by the surface widget.
  TPoint ScrollPos;

  // The surface's undo writer for any object: the object's record of group ANumber, with
  // SaveDataInfo forced on, into the undo or redo block of AStore. ASaveStream is accepted and
  // not used: this writer always stores the record.
  virtual void StoreData(TPqStoreMgr& AStore, const QString& AScript, int ANumber, bool AIsUndoData,
                         TPqControl* DControl, bool ASaveStream);
  // Applies one block of an entry on the page it names, with recording stopped meanwhile; false
  // when no page bears that name (nothing is applied anywhere else).
  bool ApplyStoreItem(TPqStoreMgr& Entry, TPqStoreItem& Item);
  // The page a step of the store applies to: the sheet of that name; a step without a page name
  // belongs to the label template (sheets always have names). nullptr when there is none.
  TPqPage* StorePage(const QString& PageName) const;
  // Re-reads a page snapshot (the whole page record) from an applied block; the page record
  // reader supplies it.
  virtual void RestorePage(TPqPage& Page, TPqStoreItem& Item) { Page.RestoreData(Item); }

  void SetFileVer(int Value) { FileVer = Value; }

  // The document file (see DocumentFile.h): the pages, the template, the settings and the merge
  // data of this surface.
  void SaveToFile(const QString& AFileName);
  void SaveToStream(TStream& AStream);
  void LoadFromFile(const QString& AFileName);
  void LoadFromStream(TStream& AStream);

  // A line went onto / off a page: the selected page's line list follows.
  void AddLink(TPqControl* ALink);
  void RemoveLink(TPqControl* ALink);
  // Selects Region as the canvas's clipping region / removes it.
  static void ClipRegion(TCanvas& Canvas, const TRegion& Region);
  static void UnclipRegion(TCanvas& Canvas);

  // Events.
  void DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType);
  void DoDrawFillData(TObject* ADrawDataObj, TPqSelectedObjectType AObjType, bool ANeedRepaint,
                      bool& ADefaultDraw);
  void DoDrawString(TObject* ADrawDataObj, TPqSelectedObjectType AObjType, QString& ADrawStr);
  void DoSelectedObject(TObject* ASelectedObj, TPqSelectedObjectType AObjType);
  void DoMacroParse(QString& AMacro);
  void DoInsertBlock(TPqControl* ABlock);
  void DoInsertDControl(TPqControl* ADControl);
  void DoRemoveDControl(TPqPage* APage, TPqControl* ADControl);
  void DoLinkAdded(TPqControl* ADControl, TPqControl* ALink, TLinkPoint* ALinkPoint);
  void DoLinkRemoved(TPqControl* ADControl, TPqControl* ALink, TLinkPoint* ALinkPoint);
  std::vector<TPoint> DoGetSurroundRgn(TPqControl* ABlock);

  TPqSelectedObjectEvent OnButtonClick;
  TPqDrawFillDataEvent OnDrawFillData;
  TPqDrawStringEvent OnDrawString;
  TPqSelectedObjectEvent OnSelectedObject;
  TPqMacroParseEvent OnMacroParse;
  TDControlEvent OnInsertBlock;
  TDControlEvent OnInsertDControl;
  TPageControlEvent OnRemoveDControl;
  TDiagramLinkEvent OnLinkAdded;
  TDiagramLinkEvent OnLinkRemoved;
  TGetSurroundPtsEvent OnGetSurroundPts;
  TDControlEvent OnInsertLink;

  // ---- printing, preview and export (document/Output.cpp) ----
  // Shows the print preview, or with IsSave writes SaveImageName's pictures (".emf", ".jpg").
  void Preview(bool IsSave, bool vCut);
  // Renders the listed pages (from 1): all of them with IsSave (written beside SaveImageName and
  // freed), else page APageNo + 1 only.
  void SaveToMetaFiles(std::vector<std::unique_ptr<TMetafile>>& AMetaArr, const std::vector<Word>& APageArr,
                       bool vCut, bool IsSave, int16_t APageNo, int AViewScale);
  void SaveToBitmaps(std::vector<std::unique_ptr<TBitmap>>& ABitmapArr, const std::vector<Word>& APageArr,
                     bool vCut, bool IsSave, int16_t APageNo, int AViewScale);
  // What the printer is asked for, decided without asking anyone (the print job shows the
  // dialogs): fills the print settings from the document for the printer setup dialog.
  void PreparePrintSetup();
  // The page being rendered and what it is rendered for; nullptr between renders.
  const TRenderContext* Rendering() const { return FRendering; }
  // Design pixels per inch: the document's own screen resolution (96 unless it was designed on
  // another); a damaged value counts as 96.
  int DesignPixelsPerInch() const { return ScreenDPI >= 24 && ScreenDPI <= 1200 ? ScreenDPI : 96; }
  // Canvas pixels per inch of the target being rendered (the design resolution otherwise).
  int RenderPixelsPerInch() const;

  // ---- document state ----
  TPqReportOptions Options = (1 << proCanSelect) | (1 << proCanMultiSel) | (1 << proCanDrag);
  bool HasOption(TPqReportOption O) const { return (Options >> O) & 1; }
  bool ShowVisible = false;
  bool SaveDataInfo = false;
  // Property group of the change last made, restored or carried to linked copies here: a step
  // that carries "the change" again without naming one (closing an editor, a table gesture)
  // carries this one.
  int LastChange = 0;
  TRect ClipRect;
  TFont Font;
  std::unique_ptr<TPqStore> Store;
  std::unique_ptr<TPqPageInfo> PageInfo;
  std::unique_ptr<TPqMarginSize> MarginSize;
  std::unique_ptr<TPqFourCorner> FourCorner;
  std::unique_ptr<TPqGridding> Gridding;
  TPqPrinterSetupParam FPrintSetup;
  TPqPrintAdjustInfo PrintAdjustInfo;

  // Merge settings stored in the document.
  QString HonorTitle;
  TFont HonorFont;
  int HonorCol = 0;
  QString Company;
  int ZipCol = 0;
  bool FixedZipRect = false;
  TColor ZipColor = clBlack;
  Byte ZipPanelColor = 0;
  bool Bar = false;
  int BarCol = 0;
  int BarType = 0;
  bool BarText = false;
  bool ZipBar = false;
  int FromLabel = 0;
  Word AllCount = 0;
  int Version = 0;
  int ScreenDPI = 96;
  int FileVer = 0;
  // Ticked data columns; the data row of each merged label.
  std::vector<int16_t> SelCol;
  std::vector<int> SelRow;

  bool IsSaveBackup = false;
  // The last document file read had a data sheet that could not be read; its labels were read.
  bool DataSheetLost = false;
  bool IsPrintTest = false;
  bool IsPrintSetup = false;
  bool AbortPrinting = false;
  std::vector<int> vPrintLabels;
  QString SaveImageName;
  int OriScreenX = 0;
  int OriScreenY = 0;
  // A user sample is being saved: positions are stored relative to RegPoint.
  bool IsRegUser = false;
  bool IsRegLine = false;
  TPoint RegPoint;
  std::unique_ptr<TStretchHandles> DHandles;
  bool ShiftDown = false;
  TPqControl* PreviousDControl = nullptr;
  // The open in-place plain-text and rich-text editors, nullptr when none.
  TInplaceEditorInfo* InplaceMemo = nullptr;
  TInplaceEditorInfo* InplaceRTF = nullptr;
  // Progress of a long document operation; nullptr unless one runs.
  std::function<void()> PBarStep;
  // The records the sheets of a merged document carry in pictures (preview, export): per-label
  // boxes live on the shown sheet only, so whoever holds the merge draws them for every page.
  TMergeDrawing* PictureMerge = nullptr;

protected:
  friend class TRenderScope;
  const TRenderContext* FRendering = nullptr;
  std::unique_ptr<TPqPages> FPages;
  int FPageIndex = -1;
  int FViewScale = 100;
  TPqReportState FState = prsNone;
  int FLockUpdates = 0;
  // An undo block is being applied: page switches do not move the main window's page tab.
  bool FApplyingStore = false;
  bool FDestroying = false;
  TRect FClientRect;
};
