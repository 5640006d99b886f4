#pragma once
// The data window: the merge data in a spreadsheet docked beside the design surface, with the
// open, new and save commands, the recent data files, the width toggle and the Ctrl and Shift
// toggles that the ticking reads.
#include "datawindow/DataWindowHost.h"
#include "datawindow/PropertyGrid.h"
#include "datawindow/SpreadSheet.h"
#include "document/DataWindowLink.h"
#include <QDockWidget>
#include <functional>

class QAction;
class TLabelJob;
class TLinkStep;
class QBoxLayout;
class QComboBox;
class QToolBar;
class TfrmFind;
class TfrxFontComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTabBar;
class QToolButton;

class TfrxObjectInspector : public QDockWidget, public TDataWindowLink, public TfrxObjectInspectorGrid {
  Q_OBJECT
public:
  // The sheet shows the merge data of the host's label job, or data of its own without one.
  TfrxObjectInspector(TDataWindowHost& Host, QWidget* Parent = nullptr);
  ~TfrxObjectInspector() override;
  // The label job whose merge data this window shows; nullptr: none.
  TLabelJob* Job() const { return FJob; }

  // ---- commands ----
  void UpdateProperties();
  // False when the person kept the shown data (the questions about the ticks cancelled).
  bool LoadFile(const QString& AName);
  // The link button's state and picture, and the main window's link command with them.
  void SetLinked(bool On);
  // The whole link state (link command, link button, select-all) for Linked, on the window too.
  void ShowLinkState(bool Linked);
  // ---- linking the ticked data to the labels (DataLink.cpp) ----
  // Loads a data file and, when the user agrees, ticks all its data and links it from label 1.
  virtual void LoadAndLinkFile(const QString& AName);
  void actSendExecute();
  void actSelectAllExecute() { SelectAllData(true); }
  void SelectAllData(bool AFromFirstRow);
  // Copies the ticked rows into the surface's linked rows while the link is not fixed.
  void SyncLinkedRows();
  void actSelectRowExecute();
  // Ticks the rows of the active sheet whose cell in Column matches Text by condition Opt (0
  // contains, 1 equals, 2 does not contain); Add keeps the ticked rows. Returns the ticked count.
  int SelectRowsWhere(int Column, const QString& Text, int Opt, bool Add);
  void NonSelectDB();
  bool LinkPaperNDB() const { return FHost.TemplateLinked(); }
  // The person turns the data from sheet From to sheet To while labels are linked: asks whether
  // the linked fields move to To's columns. False keeps From.
  bool MayTurnLinkedSheet(int From, int To);
  // Shows the link flags (btnLink, actLinkDB, actSelectAll) on the actions.
  void SyncLinkActions();
  // Sender: a recent-file menu action (its data holds the path), or nullptr for the open dialog.
  // True when a file was read and replaced the shown data.
  bool actOpenSpreadSheetExecute(QAction* Sender = nullptr);
  void actSaveSpeadSheetExecute();
  void btnResizeClick();
  // Docked in a main window made narrower, the window gives the labels back their usable width.
  void KeepLabelsUsable();
  void LoadRecentFile();
  void ReadRecentFile(const QString& AFileName);
  void SaveRecentFile();
  void tbsNewClick();
  void TabChange() override;
  void actDownCtrlExecute();
  void btnShiftClick();

  // ---- editing the sheet (SheetCommandsUi.cpp) ----
  void actCutExecute();
  void actCopyExecute();
  void actPasteExecute();
  void actExitExecute();
  void actFindExecute();
  void actReplaceExecute();
  void FindDialogDestroyed();
  // The cell-format dialog on page APage (-1 its first, 3 the borders).
  void ShowFormatCellsDialog(int APage);
  void pmiFormatCellsClick();
  void dxBarLargeButtonMoreClick();
  void actInsDataExecute();
  void btnInsDataClick();
  void StyleSelection(const std::function<void(TCellStyle&)>& Change);
  // The font boxes show the font of the cell the user is on.
  void ShowCurrentCellFont();
  void BorderSelection(const TBorderLine Lines[4], const bool Only[4], bool Inner);
  void InsertAtSelection(bool Rows);
  void DeleteAtSelection(bool Rows);
  void HideSelection(bool Rows, bool Hidden);
  void SortSelection(bool Ascending);
  void InsertSheet();
  void DeleteSheet();
  // A find dialog over the sheet, placed at the top right of the screen, not yet shown.
  TfrmFind* OpenFindDialog();
  QAction *actNew = nullptr, *actOpenSpreadSheet = nullptr, *actSaveSpeadSheet = nullptr, *actExit = nullptr,
          *actCut = nullptr, *actCopy = nullptr, *actPaste = nullptr, *actFind = nullptr,
          *actReplace = nullptr, *actInsData = nullptr, *mnuAsc = nullptr, *mnuDesc = nullptr,
          *actUndo = nullptr, *actRedo = nullptr;
  // Undo and redo typed in the sheet: its edits are not undone, so the window says so rather than
  // take back changes of the labels that the person does not see.
  void SayNoSheetUndo();
  QMenu* pmSheetPopup = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QToolBar* tbEdit = nullptr;
  TfrxFontComboBox* cbSheetFont = nullptr;
  QComboBox* cbSheetSize = nullptr;
  QToolButton* btnInsData = nullptr;

  // ---- state ----
  bool FLarge = false;
  bool InsData = false;
  bool IsOpenDB = false;
  bool IsSepForm = false;
  int oldWidth = 400;
  QStringList RecentList;
  // The surfaces of the clip strip; the main window's clear command frees them.
  std::vector<QWidget*> CopyBoard;

  TSpreadSheet* cxSpreadBook = nullptr;
  QTabBar* Tab = nullptr;
  QToolButton* btnResize = nullptr;
  QToolButton* btnCtrl = nullptr;
  QToolButton* btnShift = nullptr;
  QAction* actDownCtrl = nullptr;
  QAction* actDownShift = nullptr;
  // The link flag (down while linked), "자료 선택 잠금", "전체선택", "라벨연결", "조건선택".
  QAction* btnLink = nullptr;
  QAction* actLinkDB = nullptr;
  QAction* actSelectAll = nullptr;
  QAction* actSend = nullptr;
  QAction* actSelectRow = nullptr;
  QStatusBar* sbHint = nullptr;
  QProgressBar* pbar = nullptr;
  QMenu* mnuRecent = nullptr;
  QMenu* pmResentDBFiles = nullptr;

  // ---- TDataWindowLink ----
  void actNewExecute() override;
  int GetActiveSheetIndex() const override;
  void SetActiveSheetIndex(int Index) override;
  QByteArray SaveWorkbook() const override;
  void LoadWorkbook(const QByteArray& Bytes) override;
  void SaveToFile(const QString& FileName) const override;
  void SetCellText(int Row, int Column, const QString& Text) override;
  int AppendSheet() override { return cxSpreadBook->AppendSheet(); }
  // The spreadsheet shows the source, so the sheet is read from the source.
  bool HasActiveSheet() const override { return Source().HasActiveSheet(); }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    return Source().GetCell(Row, Column, Cell);
  }
  int ActiveSheetColumnCount() const override { return HasActiveSheet() ? Source().ColumnCount() : 0; }
  int ActiveSheetRowCount() const override { return HasActiveSheet() ? Source().RowCount() : 0; }
  // Kept as a window-less data window keeps them: a document's choice of tab does not move the
  // tab bar, and the first tab's preview box is not repainted on request.
  int TabIndex() const override { return FTabIndex; }
  void SetTabIndex(int Value) override { FTabIndex = Value; }
  void PBPaint() override {}
  bool Showing() const override { return isVisible(); }
  void SetShowing(bool Value) override { setVisible(Value); }
  int Width() const override { return width(); }
  void SetWidth(int Value) override;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool GridShowing() const override { return isVisible() && Tab && Tab->currentIndex() == 0; }

private:
  int FTabIndex = 0;
  TDataWindowHost& FHost;
  TLabelJob* FJob;
  // The step of the click on a tick header or corner under way, from its press to its release.
  std::unique_ptr<TLinkStep> FTickStep;
  bool FIsEnding = false;
  QLabel* FStatusText = nullptr;
  // What the person answered to keeping the previous rows and columns for new data: IDYES, IDNO,
  // or 0 when there was nothing to ask about.
  struct TKeepAnswers {
    int Rows = 0, Cols = 0;
  };
  // Asks how the new data's ticks follow the previous ones; false when the user cancels.
  bool AskKeepTicks(TKeepAnswers& Answers);
  // Settles the shown (new) data's ticks by the answers.
  void KeepTicks(const TKeepAnswers& Answers);
  // After Count rows or columns were inserted at At (Count > 0) or deleted from At (Count < 0).
  void SheetLinesMoved(bool Rows, int At, int Count);
  void DropUnreachedPages();
  void DropEmptyPages();
  void CreateLinkActions();
  void CreateSheetCommands(QBoxLayout* Layout);
  void LocalizeSheetCommands();
  TSheetTableView* View() const;
  // The sheet changed under the view: show it again and repaint the labels.
  void SheetChanged();
  // After linking: the panel shown with its button when columns are linked, else the
  // "NoSelectCol" box captioned Caption / CaptionE.
  void ShowLinkResult(const char* Caption, const char* CaptionE, bool AfterSend);
};

// The docked data window's width in a main window whose client area is ClientWidth wide: Wide is
// the sheet's large width (the data tab), else the width that shows the whole sheet of labels
// (SurfaceWidth) beside it.
int DockedDataWidth(bool Wide, int ClientWidth, int SurfaceWidth, int LeftPanelWidth);
// The widest the docked data window may be: wide, the labels keep a usable strip; beside them,
// half the window.
int DockedDataMost(bool Wide, int ClientWidth, int LeftPanelWidth);
