#pragma once
// The main window: tool tabs, tool bars, the left tool panel, the scroll box with the design
// surface, page tabs and status bar, the command list with its shortcuts, and the fields the
// surface, the data window and the dialogs share with it. It is the model's main window
// (TMainWindowLink) and installs itself while it lives.
#include "base/PqControls.h"
#include "datawindow/DataWindowHost.h"
#include "document/Store.h"
#include "job/LabelJob.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainWindowLink.h"
#include "mainwindow/PageTabBar.h"
#include "surface/SurfaceLink.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>

struct TWindowState;
class TGesture;
class QAbstractButton;
class QAction;
class QActionGroup;
class QBoxLayout;
class QComboBox;
class QDateTime;
class QFont;
class QLabel;
class QMenu;
class QProgressDialog;
class QScrollArea;
class QStatusBar;
struct TWizardRunExtras;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QDoubleSpinBox;
class QSpinBox;
class TDrawGrid;
class QWidget;
class TColorButton;
class TPqControl;
class TdCustomFrame;
class TEditScope;
class TFloatForm;
class TScrollStrip;
class TfrxDockSite;
class TfrxObjectInspector;
class TfrxTBPanel;
class TPqPage;
class TPicture;
class TSurfaceMainLink;
struct TSelectionState;
class TDataWindowHost;
class TDataWindowLink;
class TDesignFindHost;
class TDrawGrid;
struct TPropertyView;
class TShapePalette;
class TIndexLabelSize;
struct TLabelFill;
class TWizardForm;
class TNewJobForm;
class TDBPanel;
class TfrxObjectInspector;
class TPqMergeEngine;
class TPrintDesk;
class TOptionsDesk;
class TDropDesk;
struct TMainFormData;
// Frees the data side where its parts are known (MainFormData.cpp).
struct TMainFormDataDeleter {
  void operator()(TMainFormData* Data) const;
};
class THRuler;
class TVRuler;

// Where the design surface goes: the widget and the document control it is.
struct TApplyChoice;
struct TLabelRange;
class TApplyPanel;
class TSidePanels;
class TLabelCopies;
class TPqReportPmm;
struct TDrawReportDesignAddGridParam;
struct TSampleSlot;

struct TSurfaceParts {
  QWidget* Widget = nullptr;
  TPqCustomReportPmm* Report = nullptr;
  TPqReportPmm* Surface = nullptr;
};
// Makes a design surface widget showing Document, reporting to Link and FormLink (nullptr: to
// nobody).
TSurfaceParts CreateDesignSurface(QWidget* Parent, TPqCustomReportPmm& Document, TSurfaceMainLink* Link,
                                  TMainFormLink* FormLink);

// An item of the line width, line style or gradient menu: its command, the Tag it gives the
// button, its image and, for widths, the width in tenths of a millimetre.
struct TLineMenuItem {
  const char* Action;
  int Tag;
  int Image;
  int Tenths;
};
const std::vector<TLineMenuItem>& LineWidthItems();
const std::vector<TLineMenuItem>& LineStyleItems();
const std::vector<TLineMenuItem>& GradientItems();

// One command of the main window.
struct TMainAction {
  const char* Name;
  const char* Category;
  const char* Shortcut;
};
// All commands, in the order of the command list.
const std::vector<TMainAction>& MainActions();

class TMainForm : public QMainWindow, public TMainWindowLink {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  // The document this window shows, its job's shown document; nullptr while none is up. Asked of
  // the job each time, so that the window never holds a document the job has let go.
  TPqCustomReportPmm* drReport() const { return Job.Shown(); }
  // The design surface that shows drReport; nullptr while none is up.
  TPqReportPmm* ShownSurface() const;
  // The command of that name; nullptr when the window has none.
  QAction* Action(TCommand Command) const;
  // The command of that object name, for a name read from a list; nullptr when there is none.
  QAction* CommandNamed(const QString& Name) const { return Action(Name); }
  // ---- buttons and commands, and what the selection switches (SelectionCommands.cpp)
  // Down or checked; a button the window does not have keeps the state given last.
  bool ButtonDown(TCommand Button) const;
  void SetButtonDown(TCommand Button, bool Down);
  // The command of that name, else the tool-bar widget of that name.
  void SetCommandEnabled(TCommand Command, bool Value);
  void SetCommandChecked(TCommand Command, bool Value);
  // The picture (index of the main image list) a command shows; -1 before one was given. Some
  // commands read it back as their mode: insert or remove a picture, shape or text.
  int CommandImage(TCommand Command) const;
  void SetCommandImage(TCommand Command, int Index);
  // Switches the commands on and off for what the surface has selected and is editing.
  void ShowSelectionState(const TSelectionState& State);
  // What the shape/text switch turns on and off, once it was flipped.
  void ShowShapeTextSwitch();
  // What follows the selected box's barcode, picture and rich text, or the selected cell.
  void ShowSelectedObjectCommands();
  // The commands with nothing selected: as the window starts, and once a document closed or opened.
  void ShowStartUpCommands();
  // Those of the commands whose state a handler has just changed, as the table decides them.
  void ShowWindowCommands(std::initializer_list<TCommand> Commands);
  // The zoom box stands at its lowest step, its highest step.
  bool LowestZoom() const;
  bool HighestZoom() const;
  // What the commands follow, read from the window.
  TWindowState WindowState() const;
  // The selection as the surface last reported it.
  TSelectionState FSelectionState;
  // Something was cut or copied since the copy board was last cleared.
  bool FCopyBoardFilled = false;
  // Texts from the text table in the current language.
  void Localize();
  // The left tool panel, the tool tabs and the page bar take the room their captions need in the
  // window's font.
  void FitToolsToFont();
  void FitToolRow(TScrollStrip* Strip);
  // Undo and redo follow the store; runs whenever the application is idle.
  void ActListUpdate();
  // The page tabs from the pages of the visible surface.
  void UpdatePageTabs();
  // The window caption from the document's file name, the version and the modified state.
  void UpdateCaption();

  // The property bar and status panel 2 from the selection of the design surface.
  void ShowProperty();
  // The data window and the bar follow the shown sheet's selection, however it changed: a box's
  // own switches are released once nothing is selected.
  void FollowShownSelection();
  // The bar's look at the selection is posted and not yet taken.
  bool FSelectionLookPosted = false;
  // Everything the window shows of the document's state that a command may have changed without a
  // click on the page: the page box and the sheet moves, the property bar and status panel 2.
  void RefreshShownState();
  // Status panel 2 from the selection as it stands, after a change that may have resized it.
  void ShowSelectionGeometry();
  // The bar and status panel 2 with nothing selected: the next text's format, no box's switches.
  void ShowNothingSelected();
  void ApplyPropertyView(const TPropertyView& View);
  // The rich-text editor's selection shown on the property bar.
  void OnRTFSelectionChanged();
  // The font boxes applied to the open editor or the selected objects.
  void FontNameChange();
  void FontSizeChange();
  // Repaints the square screen area around an object rectangle (document coordinates).
  void RepaintObjectArea(const TRect& ARect);
  // Opens the editor of the selected object.
  void ActEdit_TextExecute();

  // ---- insertion commands and tools ----
  void ActInsert_LabelExecute();
  void ActInsert_RTFExecute();
  void ActInsert_BarcodeExecute();
  // Consecutive numbers and the barcode of boxes (MainFormSerial.cpp).
  void ActInsert_SerialExecute();
  void ActInsert_InsSerialExecute();
  void ActEdit_SerialExecute();
  void ActInsert_insBarcodeExecute();
  void ActInsert_LineExecute();
  void ActInsert_insTextExecute();
  void ActTool_NoneExecute();
  void ActTool_DrawLineExecute();
  void ActTool_ErasureExecute();
  void ActTool_ShowLineExecute();
  void ActTool_HideLineExecute();
  void ActTool_HandExecute();
  void btnOnClick();
  // One tool is down at a time, on the left panel and the table bar alike.
  void GroupTools();
  void ScheduleToolSync();
  void SyncToolButtons();
  QActionGroup* FToolGroup = nullptr;
  bool FToolSyncPending = false;

  // ---- pictures (MainFormPictures.cpp) ----
  void ActInsert_ImageExecute();
  // Loads a picture file into the selected boxes and table cells, or removes their pictures.
  void ActInsert_insImageExecute();
  // False when the file could not be loaded; the picture is unchanged then.
  bool LoadImg(const QString& FN, TPicture& vCompPic);
  QString ImgExt() const;
  // The size of one label of the selected page in screen pixels at 100 %; empty without stock.
  QSize LabelPixelSize() const;
  // Scanner import into the selected boxes and cells, and the external picture editor.
  void ActIns_TwainExecute();
  void ActEditImageExecute();
  // ---- options, help, remote support and user samples (MainFormOptions.cpp, MainFormHelp.cpp) ----
  void ActFile_EnvironExecute();
  // The options item beside the language items.
  void mnuEnvironClick();
  void ActEdit_ClearClipExecute();
  void ActHelp_HelpExecute();
  // Opens the how-to topic of that number in the help window.
  void mnuHowTextClick(int Number);
  void ActHelp_HelperExecute();
  void btnWebClick();
  void ActiHelp_ShowMsgExecute();
  void ActRegUserExecute();
  void ActView_SampleExecute();
  // The help window, made on first use.
  QWidget* HelpWindow = nullptr;
  // The shape palette under the shape button.
  TShapePalette* pnlShape = nullptr;

  void ActEdit_UndoExecute();
  void ActEdit_RedoExecute();
  // One step back (IsUndo) or forward, and the window shows the sheet the step was taken on.
  void StepUndoList(bool IsUndo);
  void ActFile_ExitExecute();

  // ---- edit commands (MainFormEdit.cpp) ----
  void ActEdit_CutExecute();
  void ActEdit_CopyExecute();
  // Paste without a point: pasted boxes go to the next free step of the page.
  void ActEdit_PasteExecute();
  // Paste at the surface's DragDropPoint (the context menu's point).
  void ActEdit_PasteAtExecute();
  void ActEdit_ClearExecute();
  void ActEdit_BringToFrontExecute();
  void ActEdit_SendToBackExecute();
  void btnStepFrontClick();
  void btnStepBackClick();
  void ActGrid_DeleteGridExecute();
  void ActEdit_SelectAllExecute();
  // Deletes the selection, asking first about data-linked objects and copies on other labels.
  void ActEdit_DeleteExecute();
  void ActFormat_FontSetExecute();
  // The font dialog; Font comes in as the start font and goes out as the chosen one.
  virtual bool AskFont(QFont& Font);
  void ActView_GridLineExecute();
  // The context menu the surface opens for what it has selected; nullptr for none.
  QMenu* SurfaceMenu(TSurfaceMenu Menu) const;
  // The data window's change and selection events; a change names the property group it made.
  void OnModify(TObject* Sender, TChange Kind);
  void DataSelectionChanged(TObject* Sender);

  // ---- start-up and shut-down (MainFormStartup.cpp) ----
  void FormCreate();
  // Re-localises the window; the first resize also does the start-up work, exactly once.
  void FormResize();
  void FormShow();
  void FormPaint();
  // False keeps the window open (the user cancelled the save question).
  bool FormCloseQuery();
  void FormDestroy();
  // Turns the stock of the selected page by a quarter (sheet, labels, margins and gaps swapped).
  void RotateLabelStock();
  // Turns the shown sheet to portrait or landscape; a sheet already that way is left alone.
  void TurnSheet(bool Portrait);
  void ShowExplain(int Idx, bool IsDefault);
  // The data-file commands: open a data file, and build or extend an address book; rows the
  // address book adds join the linked rows when the user agrees.
  void ActOpen_DBExecute();
  void ActEdit_DBExecute();
  std::vector<int> NewAddRow;
  // ---- the address insertion (MainFormZip.cpp) ----
  // A sender's or recipient's address on a range of labels: through the zip-code box dialog, or
  // through the address book and a merge.
  void ActInsert_ZipcodeExecute();
  // The same dialog on the address of the selected address object.
  void ActEdit_ZipcodeExecute();
  // A dated copy of the document (reason 0 "EndSave", 1 "WizardSave", 2 "DragSampleSave",
  // 3 "ZipDlgSave") beside the autosaves, written only while the data sheet holds data.
  void SaveBackupDocument(Byte Reason);
  // The data window's active sheet shows something in one of its cells.
  bool DataSheetHoldsData() const;
  // The file the last backup went to; empty when none was written.
  QString LastBackupFile;
  // ---- the creation wizard (MainFormWizard.cpp) ----
  // Runs the wizard and builds what it asked for over the chosen labels.
  void ActWizardExecute();
  // The wizard's form, set for the stock Stock of Shown and its Labels labels, not yet shown.
  TWizardForm* MakeWizard(TPqReportPmm& Shown, const TIndexLabelSize& Stock, int Labels);
  // What the wizard's answer asks to fill, beside the address insertion; false: nothing to fill.
  bool ReadWizardAnswer(TWizardForm& Form, const TPqReportPmm& Shown, TLabelFill& Fill, TPicture& Picture);
  // Takes away (IsUndo) or puts back what a wizard run made beyond its undo entries.
  void WizardRunAround(TWizardRunExtras& Run, bool IsUndo);
  // The page tabs follow the sheets the undo of a run First begins takes down and its redo puts back.
  void FollowRunSteps(TPqStoreMgr& First);
  // The wizard's recipients from the workbook it opened: the paired columns linked at the chosen
  // sample's places from the wizard's start label, as one undo step.
  void LinkWizardWorkbook();
  // The chosen sample is the wizard's run's alone: gone when the run ends, however it ends.
  void ForgetWizardSample();
  // The data window's link state and the data-link panel as the labels' link now is.
  void ShowLinkOnWindow();
  // Pixels per inch of the design screen.
  static int GetScreenPPI();
  // The program folder with its trailing separator.
  static QString GetExePath();
  // The open and save dialogs' filters, as chosen at start in the language of that moment.
  QString OpenDialogFilter, SaveDialogFilter;

  // ---- language (MainFormLanguage.cpp) ----
  void mnuEnglishClick();
  void mnuKoreanClick();
  void SwitchLanguage();

  // ---- zoom, view and rulers (MainFormView.cpp) ----
  void FillZoomBox();
  void cboReportSizeChange();
  void ActView_ZoomInExecute();
  void ActView_ZoomOutExecute();
  void ActView_PageWidthExecute();
  void ActView_PageHeightExecute();
  void mnuViewNormalClick();
  // The page tab's actual-size button.
  void btnRealClick();
  void ActView_LabelGridExecute();
  void ActView_DataExecute();
  // Re-fits the sheet when a fit mode is marked and the view changed size.
  void scrollReportResize();
  // The rulers under the sheet as it lies in the view now.
  void UpdateRulers();
  QWidget* TopPanel = nullptr;
  QWidget* LeftPanel = nullptr;
  THRuler* TopRuler = nullptr;
  TVRuler* LeftRuler = nullptr;
  QComboBox* cboReportSize = nullptr;
  QAction* mnuViewNormal = nullptr;

  // ---- pages (MainFormPages.cpp) ----
  QString NextPageName() const;
  bool IsPageNameFree(const QString& Name, int Index) const;
  QString PageTabCaption(int Index) const;
  // The name a sheet shows on its tab and in the page box.
  QString ShownPageName(const QString& Name) const;
  // The file name the tabs were last laid out with.
  QString FTabsNamedAfter;
  void ActPage_AddExecute();
  void ActPage_InsertExecute();
  void ActPage_DeleteExecute();
  void ActPage_RenameExecute();
  void ActPage_BackColorExecute();
  // The label background picture, kept as a frame of the template page.
  void ActPage_BackImageExecute();
  void pmDelBackImageClick();
  void ActPage_PortraitExecute();
  void ActPage_LandscapeExecute();
  void tabPagesChange(int Index);
  void PagesChange(int Index);
  // Previous, next, first and last: the sheet at Index is shown as a click on its tab shows it.
  void GoToPage(int Index);
  void ActView_BPageExecute();
  void ActView_NPageExecute();
  void btnFirstClick();
  void btnLastClick();
  void cbMovePageChange(int Index);
  void UpdatePageControls();
  // The menu of the page tabs, opened by the right button on them.
  void CreatePagePopup();
  void LocalizePagePopup();
  // The tabs and the page box together.
  void UpdatePageTabsAndControls();
  void FitPageBox();
  // A progress dialog with Cancel for work that may run long (Korean and English text); it shows
  // itself only once the work looks to take over two seconds.
  std::unique_ptr<QProgressDialog> LongWorkProgress(const char* Name, const QString& Korean,
                                                    const QString& English, int Total);
  QComboBox* cbMovePage = nullptr;

  // ---- copies of objects on other labels (MainFormCopies.cpp) ----
  void ActEdit_ApplyExecute();
  // The copy routines on a surface, adding sheets through the page command.
  TLabelCopies LabelCopiesOn(TPqReportPmm& Report);
  // Asks for the labels to copy to (the apply-to-labels dialog); false when cancelled.
  virtual bool AskApplyChoice(TApplyChoice& Choice, int MaxLabel, int FirstOfSheet, int PerSheet,
                              bool ResizeEnabled);
  void ConnectCopies();
  // Asked when a data-linked box is among the selected objects of Page; false when the person
  // declines. Row: the data row of the first such box, -1 when none is selected.
  bool AskApplyCompLinkDB(TPqPage& Page, int& Row);
  TPqPage* BeginApply(int& Row);
  // Repeats the selected objects over Range (data-linked boxes stay; with Row >= 0 their data row
  // is repeated first, on a new worksheet, and the first sheet is shown), aligned inside their
  // labels by AlignTags first, and reports a run that failed. Returns the number of objects copied.
  int ApplyToLabels(const TLabelRange& Range, int SizeMode, int Row, const std::vector<int>& AlignTags = {});
  // The apply panel: its toggle button (kept hidden and disabled by the layout) and its button.
  void btnApply2Click();
  void bynApplyOKClick();
  QToolButton* btnApply2 = nullptr;
  TApplyPanel* pnApply = nullptr;
  // The column beside the left tool panel where the apply and data-link panels stand.
  TSidePanels* pnlSidePanels = nullptr;
  // The scrolling strip that holds the left tool panel.
  QWidget* scrLeft = nullptr;

  // ---- making tables on the labels (MainFormGrid.cpp) ----
  void ActGrid_AddGridExecute();
  // The make-table question's start values for the shown sheet; false without a label stock.
  bool FillAddGridParam(TDrawReportDesignAddGridParam& AParam);
  // Lays out the table in the first label of the shown sheet and copies it into the chosen labels;
  // false when nothing was made.
  bool MakeTableOnLabels(const TDrawReportDesignAddGridParam& AParam);
  void ConnectGrid();

  // ---- new document and label stock (MainFormStock.cpp) ----
  void ActFile_NewExecute();
  void ActFile_ResizeExecute();
  // Asks for a stock and applies it: a new empty document, or with KeepObjects the objects moved
  // to the same labels of the new stock. False when nothing changed.
  bool ApplyNewLabelStock(bool KeepObjects);
  // The data-link panel and its commands after the stock changed under linked data.
  void ShowDataLinkState();

  // ---- label stock ----
  // Gives every sheet of the visible surface (and the template) the stock, then shows it.
  void ApplyLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock);
  // Shows page 1's stock: the template shares it, the surface takes its size, the status bar and
  // the orientation switches describe it. The other sheets keep the stocks they have.
  void ShowLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock);
  // The 16 info lines of a stock.
  void FillLabelInfo(const TIndexLabelSize& Stock);
  // Status panel 0's description of page 1's stock; empty without a stock.
  QString LabelStockText() const;
  // The document is replaced by an empty one of one page.
  void ActFile_CloseFileExecute();

  // ---- open, save, autosave and recent files (MainFormFile.cpp) ----
  void ActFile_OpenExecute();
  // A data file (xls, xlsx, txt) chosen in the open dialog goes into the data window.
  void OpenDataFile(const QString& FileName);
  void ActFile_SaveExecute();
  void ActFile_SaveAsExecute();
  // The close command: asks before a modified document is dropped.
  void ActFile_CloseCommand();
  void tmrSaveTimer();
  // The file name the save dialog proposes: the first text of the document, cut and cleaned.
  QString ProposedFileName(bool SaveAs) const;
  // The autosave file for the current document at that moment.
  QString AutoSaveFileName(const QDateTime& At) const;
  void LoadRecentList();
  void SaveRecentList();
  // Moves Path to the front of the recent list (when not empty) and rebuilds the recent menus.
  void ReadRecentFile(const QString& Path);
  void RecentFileClick(QAction* Item);
  QMenu* mnuRecent = nullptr;
  QMenu* pmResentFiles = nullptr;
  bool FirstTime = true;
  // Runs the file dialog through the modal hook; empty when cancelled. FilterIndex comes back.
  QString RunFileDialog(bool Save, const QString& Proposal, int& FilterIndex);
  // Asks for a name until one is taken (or the user gives up) and saves under it; a picture
  // format exports the pages instead. SaveAs keeps the previous version of a file it replaces.
  void SaveThroughDialog(bool SaveAs);
  // Writes the document to Name with the autosave held off; a failure is shown and returns false.
  bool WriteDocument(const QString& Name, bool KeepPrevious);
  int SaveFilterIndex = 1;
  // The document file as this window last read or wrote it; a save over it first checks that no
  // other window or program has replaced it since.
  struct TFileStamp {
    QString Path;
    qint64 Inode = -1, Size = -1, ModifiedNs = -1;
    static TFileStamp Of(const QString& Path);
    bool operator==(const TFileStamp&) const = default;
  };
  TFileStamp FFileStamp;
  // False when the file was changed by someone else and the person keeps it.
  bool MayWriteOver(const QString& Name);

  // ---- printing and export (MainFormPrint.cpp) ----
  void ActFile_PrintExecute();
  void ActFile_PrintSetupExecute();
  void ActFile_PreviewExecute();
  // After a test print: the offsets the person reads off the paper, stored for the printer.
  void AdjustAfterTestPrint();
  // Saving a modified document before it is replaced; false abandons the pending operation.
  bool ConfirmSave();
  // Replaces the document by the file; false when it could not be read, and then the open
  // document and its file name stay as they were.
  bool OpenDocument(const QString& Path);

  // ---- the model's main window ----
  void SetStatusText(int Panel, const QString& Text) override;
  QString GetStatusText(int Panel) const override;
  void SetChecked(TMainControl Control, bool Value) override;
  void SetEnabled(TMainControl Control, bool Value) override;
  void SetVisible(TMainControl Control, bool Value) override;

  // ---- shared state ----
  QWidget* pnlReportMain = nullptr;
  QWidget* pnlLeft = nullptr;
  QScrollArea* scrollReport = nullptr;
  QWidget* pnlBottom = nullptr;
  QTabWidget* pgSelect = nullptr;
  TPageTabBar* tabPages = nullptr;
  QStatusBar* sbStatus = nullptr;
  QToolBar* tbGridTool = nullptr;
  QToolBar* tbSetupTool = nullptr;
  QToolBar* tbProperty = nullptr;
  QString ParamName;
  bool First = true;
  bool IsLoading = false;
  bool IsClosing = false;
  bool DirectAdd = false;
  bool Already = false;
  bool NoChange = false;
  QString oldState;
  int LabelW = 0;
  int LabelH = 0;
  TPointX LabelLeftTop, LabelRightBottom;
  int oldZoomIdx = 6;
  bool IsShowProp = false;
  bool PropertyModify = false;
  bool FMouseDown = false;
  TPoint FMDXY;
  bool ClipDrag = false;
  Byte DragNum = 0;
  bool Pointing = false;
  int oldValue = 0;
  bool Wizarding = false, IsSelDirectDB = false, IsReceive = false, EditZipcode = false, IsWordWrap = false,
       ISSelZonCompo = false, IsChangeStart = false;
  // The workbook's column the wizard's recipients take for each field of the chosen sample, -1 for
  // none; set by the wizard's pairing page for the link that ends its run.
  std::vector<int> WizardPairedColumns;
  int EndLabel = 0;
  int SeriesLabNum = 0;
  bool IsSample = false, Sampling = false, DeleteSample = false;
  TStringList RecentList;
  // The label job of the document this window shows: it makes and holds the label template, keeps
  // their linked copies in step and holds the merge data the data window shows.
  TLabelJob Job;
  // The job's template: a document no window shows, whose first page is the single-label template;
  // nullptr while the job holds none.
  TPqCustomReportPmm* VirtualReport() const { return Job.Template(); }

  // ---- dock site, data window and explanation window (MainFormDock.cpp) ----
  // The panel of the font boxes at the start of the setup tool bar.
  void CreateFontPanel();
  // The explanation window, only when Explain.ini is in the program folder.
  void CreateExplainWindow();
  // The dock site at the right of the report area and the data window docked in it, hidden.
  void CreateDataWindow();
  // The data window's and the explanation window's texts in the current language.
  void LocalizeDockParts();
  // The data window's object list and selection from the visible surface's selected page.
  void RefreshInspector();
  // The data window shows its grid, whose object list lists the sheet's objects.
  bool InspectorListShown() const;
  void RefreshDataWindow(TPqPage* Page) override;
  // The data window, once the first resize has made it; the plain one before that and after it goes.
  TDataWindowLink& DataWindow() const override;
  void SelectPageTab(int PageIndex) override;
  TfrxDockSite* LeftDockSite1 = nullptr;
  TfrxTBPanel* FontPanel = nullptr;
  TfrxObjectInspector* FInspector = nullptr;
  TFloatForm* Explain = nullptr;

  // Start-up work and menus of the window.
  TNewJobForm* NewJobForm = nullptr;
  QTimer* tmrSave = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* pmHelp = nullptr;
  // The nine text positions, under the text bar's position button.
  QMenu* pmAlign = nullptr;
  QAction* mnuKorean = nullptr;
  QAction* mnuEnglish = nullptr;
  QAction* mnuShowMsg = nullptr;
  QAction* mnuExplain = nullptr;
  QComboBox* cmbFS = nullptr;
  QComboBox* cboFN = nullptr;
  // ---- text, font and colour commands; rotation, transparency and lock (MainFormFormat.cpp) ----
  // The text of the selection (or of the open editor) placed at H (0 left, 1 right, 2 centre,
  // 3 same), V (0 top, 1 centre, 2 bottom); Upturn makes the lines run the object's width.
  void SetTextPosition(int H, int V, bool Upturn);
  // One horizontal or vertical alignment of the text of each differently named selected object.
  void AlignText(bool Horizontal, int Value);
  void btnBoldClick();
  // The property bar's font (face, size, bold, italic, underline, colour) laid over Font: what the
  // next text typed takes.
  void ToolbarFont(TFont& Font) const;
  // The angle box shows Angle (degrees).
  void ShowAngle(double Angle);
  void FontColorClick();
  void btnShapeTextClick();
  // The colour, shadow and 3D commands act on the text instead of the shape.
  bool TextMode() const;
  void LineColorBtnClick();
  void FaceColorChange(bool First);
  void RotateSelection(bool Right);
  void btnTransClick();
  void btnLockClick();
  // The commands and the picture command's form for the one selected object.
  void RefreshCommandsFor(TPqControl* Obj);
  // The commands for what the visible page has selected now (its first object).
  void RefreshCommandsForSelection();
  // Before a command takes away or replaces objects of the shown sheet: the open editors close, the
  // text typed written back as a click beside the box writes it.
  void CloseOpenEditors(bool OnlyWhatChanged = false);
  // The design surface takes the keyboard when it can.
  void FocusReport();
  // The surface takes the keys only when no other box of the window holds them.
  void FocusReportUnlessTaken();
  // ---- the alignment panel (MainFormArrange.cpp) ----
  // Builds the panel (pnlAlign) from Label.ini [Align] on the first click, then shows or hides it.
  void btnAlignClick();
  void HideAlignPanel();
  // Aligns the selected frames and tables by the kind of the clicked panel button.
  void AlignLbtnClick(int Kind);
  TColorButton* FontColor = nullptr;
  TColorButton* LineColorBtn = nullptr;
  TColorButton* btnSColor = nullptr;
  TColorButton* btnEColor = nullptr;
  // ---- text layout, spacing and line breaking (MainFormTextLayout.cpp) ----
  void CreateTextLayoutCommands();
  // The layout method Tag (TShapeReserve) given to the selected frames.
  void ApplyTextMethod(int Tag);
  // The layout menu's item Reserve checked; Image (when not -1) on the layout button.
  void ShowTextMethod(int Reserve, int Image);
  void spnGabChange();
  void spnCGabChange();
  void spnCharScaleChange();
  // The spacing boxes show the selection without applying it.
  void ShowSpacing(const TPropertyView& View);
  void ActEdit_WordwrapExecute();
  void ActEdit_SameTextExecute();
  // Vertical writing on or off for the selected boxes, as the command's check mark now shows.
  void ActEdit_LayTextExecute();
  void mnuLineTextClick();
  // The open memo and its object sized to the memo's text.
  void FitInplaceMemo();
  void mnuOriSizeClick();
  QMenu* pmTextMethod = nullptr;
  QToolButton* btnTextMethod = nullptr;
  int btnTextMethodTag = 0;
  QDoubleSpinBox* spnGab = nullptr;
  QDoubleSpinBox* spnCGab = nullptr;
  QSpinBox* spnCharScale = nullptr;
  QToolButton* btnGab = nullptr;
  QToolButton* btnCGab = nullptr;
  QToolButton* btnCharScale = nullptr;
  // ---- editing a picture or barcode; the barcode as a picture (PropertyBar.cpp) ----
  void ActEdit_ImageExecute();
  void ActEdit_BarcodeExecute();
  void ActSave_BarcodeExecute();
  void ActCopy_BarcodeExecute();
  void CreateObjectEditCommands();
  // The data panel's title box and its all-rows box show the title of a data-linked frame.
  void ShowHonorTitle(TPqControl* Obj);
  // A key in the font size box: Enter returns to the open memo, other keys to the rich editor.
  // True when the focus went to an editor.
  bool FontSizeKeyDown(int Key);
  // ---- table commands and the line settings of the tool bars (MainFormTable.cpp) ----
  void CreateTableCommands();
  // The border parts (bits: 1 left, 2 top, 4 right, 8 bottom, 16 inner horizontal, 32 inner
  // vertical, 64 and 128 the diagonals) of the selected cells of every selected table on or off.
  void SetCellFrames(int Parts, bool Switch);
  // The width, style and gradient direction of the buttons' Tags applied to the selection.
  void ApplyLineWidth();
  void ApplyLineStyle();
  // Toggle: the gradient command switches each object's gradient on or off.
  void ApplyGradient(bool Toggle);
  void ActGrid_AvgRowExecute();
  void ActGrid_AvgColExecute();
  void ActGrid_CellPropertyExecute();
  // The cell setup dialog for the selected cells of Grid; true when it was confirmed.
  virtual bool ShowDrawGridCellSetup(TDrawGrid& Grid);
  // The line tool (TPqReportDrawGridTool) of every table of the selected page.
  void ApplyDrawGridTool(int Tool);
  // Border width in pixels at Dpi for the width menu's Tag.
  static int LineWidthPixels(int Tag, int Dpi);
  // The menu's item Item checked and shown (image and hint) on the button.
  static void ShowMenuItemOnButton(QToolButton* Button, QMenu* Menu, int Item);
  static void CheckFirstWhenNoneChecked(QMenu* Menu);
  QToolButton* btnLW = nullptr;
  QToolButton* btnLS = nullptr;
  QToolButton* btnGrade = nullptr;
  QToolButton* btnGridFrame = nullptr;
  QMenu* pmLWPopup = nullptr;
  QMenu* pmLSPopup = nullptr;
  QMenu* pmGDirection = nullptr;
  QMenu* pmFramePopup = nullptr;
  int btnLWTag = 0;
  int btnLSTag = 0;
  int btnGradeTag = 0;
  // ---- the data side (MainFormData.cpp) ----
  // The data-link panel (nullptr until rows are first linked); the data window is FInspector.
  TDBPanel* DBPanel = nullptr;
  // The window's merge engine over its two surfaces; nullptr before the data side is made.
  TPqMergeEngine* MergeEngine() const;
  // Builds the panel on first use and fills it; nothing while no row is linked.
  void LoadDBPanel() override;
  void UpdateDBPanel();
  void CloseDBPanel();
  // What the merge of the previous document leaves behind: the stacking place of new fields, the
  // data-link panel and its button; with DropLinks also the document's and the data window's ticks,
  // the link settings and the link state.
  void ResetMergeState(bool DropLinks);
  // The panel follows the state of btnDBProp.
  void btnDBPropClick();
  void pgSelectChange(int Index);
  // ---- design surface events, keyboard moves and fit to label (MainFormEvents.cpp) ----
  // Both surfaces raise these; they always act on drReport.
  void drReportKeyDown(Word& Key, TShiftState Shift);
  void drReportMouseWheel(TShiftState Shift, int WheelDelta);
  void drReportMouseDown(int X, int Y);
  void drReportMouseMove(TShiftState Shift, int X, int Y);
  void drReportClick();
  void drReportButtonClick(TObject* ASelectedObj, int AObjType);
  // X, Y: the mouse in the scroll box's view.
  void scrollReportMouseMove(int X, int Y);
  void cboReportSizeDropDown();
  void ActView_ClipExecute();
  void ActEdit_FullLabelExecute();
  // The bleed round a picture-label frame fitted to its label, in design pixels.
  int FullLabelBleed() const;
  static int GridCellCount(TDrawGrid* Table);
  // The selected cells of Table painted over the others (N: its cell count).
  static void RaiseSelectedCells(TDrawGrid* Table, int N);
  // ---- find and replace (MainFormFind.cpp) ----
  void ActEdit_FindExecute();
  void ActEdit_ReplaceExecute();

protected:
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The same by object name, for the names a table or the model hands on.
  QAction* Action(const QString& Name) const;
  void CreateActions();
  // A key both the main window's and the docked data window's commands carry does what the part
  // holding the focus says: while the data window has it, the main window lends it its keys.
  void ShareKeysWithDataWindow();
  void GiveKeysTo(QWidget* Focus);
  void CreateMenus();
  // The scroll box framed by the rulers.
  QWidget* CreateRulerFrame(QScrollArea* Scroll);
  void ConnectViewAndPages();
  // The character map command (MainFormFind.cpp).
  void ConnectCharMap();
  void ConnectSurfaceEvents();
  void ConnectFind();
  void ShowFindWindow(bool Replace);
  void MoveSelectionByKey(Word Key, TShiftState Keys);
  void NavigateByKey(Word Key);
  // The search behind the find window, installed while this window lives.
  std::unique_ptr<TDesignFindHost> FFindHost;
  void ApplyZoom(int Zoom);
  void FitToView(bool Width);
  void StartupWork();
  void ReadHelpEntries();
  // The open and save dialogs' file types in the window's language.
  void LocalizeFileFilters();
  void ApplyLanguageImages(bool English);
  bool FStarting = false;
  bool FDestroyed = false;
  void CreateLayout();
  void CreateFormatCommands();
  // The merge engine and the data window's host come with the window; the data window itself with
  // the first resize, which then wires the data tab to it.
  void CreateDataSide();
  void DestroyDataSide();
  TDataWindowHost& DataWindowHost();
  void WireDataSide();
  void WireAddressCommands();
  void WireZipCommands();
  void WireWizard();
  void RunAddressBook(const std::vector<TSampleSlot>* Sample);
  void PlaceDBPanel();
  std::unique_ptr<TMainFormData, TMainFormDataDeleter> FData;
  QWidget* BigButton(QWidget* Parent, const char* Name, const char* Action);
  // The button runs the command on a click.
  void BindButton(QAbstractButton* Button, QAction* Command);
  std::map<QString, QAction*> FActions;
  // The main window's commands whose keys the focused data window holds, with those keys.
  std::vector<std::pair<QAction*, QKeySequence>> FLentKeys;
  // The window's widget of that name and kind, found once: the model reports states for every
  // sheet it reads, and a search of the whole window each time cost more than reading the sheet.
  template <class W> W* NamedWidget(const QString& Name);
  std::map<std::pair<QString, const QMetaObject*>, QPointer<QWidget>> FNamedWidgets;
  // The widget of a command without an action of its own, looked for once: a command that has none
  // once the window shows never gets one.
  QWidget* CommandWidget(TCommand Command);
  struct TCommandWidget {
    bool Absent = false;
    QPointer<QWidget> Widget;
  };
  std::vector<TCommandWidget> FCommandWidgets;
  // A command of a menu the command list does not hold, made once under its name.
  QAction* AddMenuCommand(const QString& Name);
  // The surface's context menus for objects and lines (the page menu is the page button's).
  void CreateSurfaceMenus();
  QMenu* pmPage = nullptr;
  QMenu* pmReport = nullptr;
  QMenu* pmLine = nullptr;
  // 0 break at spaces, 1 break at the frame's width, 2 outline text.
  void BreakLines(int Kind);
  void ExportBarcode(bool Save);
  bool FBreakFromAction = false;
  std::map<int, QLabel*> FStatus;
  TSurfaceParts FSurface;
  // What the design surface's mouse handling reads and runs of this window.
  std::unique_ptr<TSurfaceMainLink> FSurfaceLink;
  // The tables' part of the job's linked-copy rule.
  void SetUpInsertion();
  void SetUpPictures();
  void SetUpSerialCommands();
  void SetUpEditCommands();
  void CutOrCopy(bool Cut);
  // At: where the pasted objects go (the context menu's point); without it, a step further on.
  void PasteClipboard(std::optional<TPoint> At);
  void PasteClipboardText(const QString& Text, std::optional<TPoint> At);
  void PlacePastedBox(TdCustomFrame* Box, TEditScope& Paste, std::optional<TPoint> At);
  // After a delete took data off: the data window ticks Columns; the labels of a record that went
  // are ticked and shown again.
  void ShowDataColumnsLeft(const std::vector<int16_t>& Columns);
  void ShowDataRecordGone();
  void SetUpOptionsCommands();
  void SetUpHelpCommands();
  // Buttons and menu items for the commands the tool tabs leave out (MainFormPaths.cpp).
  void CreateCommandPaths();
  void PressButton(TCommand Name);
  void StartBoxInsertion(TCommand Button, TCommand ActionName, int Tool, bool NeedsStock);
  void SetTableTool(int Tool, int PenState, bool CheckSelf, TCommand ActionName);
  std::set<TCommand> FButtonsDown;
  std::map<TCommand, int> FCommandImages;
  QTimer* FIdle = nullptr;
  void DestroyDockParts();

  // ---- the parts the window is made of, and the activities it hands on ----
  void CreateToolTabs();
  void CreateToolBars();
  void CreateReportArea();
  QWidget* CreateLeftPanel();
  QWidget* CreatePageBar();
  void CreateStatusBar();
  std::unique_ptr<TPrintDesk> FPrintDesk;
  std::unique_ptr<TOptionsDesk> FOptionsDesk;
  std::unique_ptr<TDropDesk> FDropDesk;
};

// The form's designer surface, or null while none is up.
TPqReportPmm* Surface(const TMainForm& F);

// A "TSquare" box on Page, made of the registered kind (a plain frame when none is registered).
TdCustomFrame* NewSquareBox(TPqReportPmm& S, TPqPage& Page);

// A length in design pixels as millimetres with three significant digits (4 pixels: "1.06").
QString MillimetreText(double Pixels, int PixelsPerInch);

// Label.ini's version without its points ("18.12.01" -> 181201); 0 when it is not a number.
int InstalledVersionNumber();

// The name the font box shows for a face in the interface's language: the Korean Windows faces
// go by their English names in English ("굴림" is "Gulim") and by their Korean names in Korean;
// other names stand as they are.
QString FontNameInLanguage(const QString& Name, bool English);

// The one main window while it exists.
extern TMainForm* MainForm;
