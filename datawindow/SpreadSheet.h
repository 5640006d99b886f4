#pragma once
// The spreadsheet of the data window: one table view per sheet behind sheet tabs, headers that
// draw tick boxes and carry the tick presses, in-place editing and tab-separated copy and paste.
#include "datawindow/SheetModel.h"
#include "sheet/MergeSource.h"
#include "sheet/TickRules.h"
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <memory>

class TSheetTableView;

// What a cell of the grid draws inside its box (the cell less its margins): the text and the
// QPainter::drawText flags. A text is drawn by the pieces of it the box can show, joined by line
// breaks.
struct TCellText {
  QString Text;
  int Flags = 0;
  QList<TShownPiece> Pieces;
};
// Like a spreadsheet program: a text shows from its start, from its first line down when it needs
// more lines than the box holds; a number shows whole or as "###" across the box.
TCellText CellTextInBox(const QString& Shown, bool Number, bool Wrap, Qt::Alignment Align,
                        const QFontMetrics& Metrics, const QSize& Box);

// Column and row headers with a check box left of each caption.
class TTickHeader : public QHeaderView {
  Q_OBJECT
public:
  TTickHeader(Qt::Orientation Orientation, TSheetTableView* View);
  // The check-box images, cut once from the style's own check box.
  static const QPixmap& FNoCheck();
  static const QPixmap& FCheck();

protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TSheetTableView* FView;
  // A press on a section's border drags that border; the press is not a tick.
  bool FResizing = false;
  bool OnBorder(const QPoint& Pos) const;
};

class TSheetTableView : public QTableView, public TTickHost {
  Q_OBJECT
public:
  TSheetTableView(TWorkbook& Book, TSheet& Sheet, QWidget* Parent = nullptr);
  TSheet& Sheet() { return FModel->Sheet(); }
  TSheetModel* Model() { return FModel.get(); }
  TTickController& Ticks() { return *FTicks; }
  // Reloads sizes, spans and hidden rows and columns from the sheet.
  void SyncFromSheet();
  // The sheet place under a point given in global coordinates.
  TSheetPlace PlaceAt(const QPoint& Global) const;
  // Shows the controller's selection and focus in the view; scrolled to the focus unless a tick
  // box was clicked.
  void ShowTickSelection(bool FollowFocus = true);
  // The selected cells as tab-separated text; Ctrl+V parses text in at the current cell.
  QString SelectedText() const;
  void PasteText(const QString& Text);
  // The selection onto the clipboard: its text for other programs, and its cells with their
  // formats for this sheet's paste.
  void CopySelection();
  // Pastes at the current cell: cells this program copied keep their formats; text from elsewhere
  // is parsed in.
  void PasteClipboard();
  TCellRange SelectedRange() const;

  // Services reached through the ticking; set by the spreadsheet's owner.
  std::function<bool()> CtrlDown, ShiftDown;
  std::function<void(int)> OnApplySheetSelection;
  std::function<void()> OnRepaintSelectedPage;
  // The user changed the sheet's cells (typed into one, pasted).
  std::function<void()> OnEdited;
  // A left press on a tick header or the corner changes the ticks, and its release carries them to
  // the labels: told true before the press changes anything and false once the release is done,
  // so that the two are one step of the person's.
  std::function<void(bool Begins)> OnTickGesture;
  void TickGesture(bool Begins) {
    if (OnTickGesture) OnTickGesture(Begins);
  }

  // TTickHost
  bool IsCtrlButtonDown() override { return CtrlDown && CtrlDown(); }
  bool IsShiftButtonDown() override { return ShiftDown && ShiftDown(); }
  void ApplySheetSelection(int Kind) override {
    if (OnApplySheetSelection) OnApplySheetSelection(Kind);
  }
  void RepaintSelectedPage() override {
    if (OnRepaintSelectedPage) OnRepaintSelectedPage();
  }
  void RepaintSheet() override;
  void SetDragCursor(bool On) override;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  void changeEvent(QEvent* Event) override;

private:
  std::unique_ptr<TSheetModel> FModel;
  void FitRowHeader();
  // Sizes the rows the sheet gives no height to their cells' fonts and lines.
  void FitRows();
  std::unique_ptr<TTickController> FTicks;
};

class TSpreadSheet : public QTabWidget {
  Q_OBJECT
public:
  // Shows and edits Source's workbook; the tab shown is the source's active sheet.
  explicit TSpreadSheet(TMergeSource& Source, QWidget* Parent = nullptr);
  ~TSpreadSheet() override;
  TWorkbook& Book() { return *FSource.Book(); }
  // Replaces the workbook; the new sheets start without ticks unless the book carries them.
  void SetBook(std::unique_ptr<TWorkbook> Book);
  // Replaces the workbook and hands back the one it replaced, ticks and all.
  std::unique_ptr<TWorkbook> ExchangeBook(std::unique_ptr<TWorkbook> Book);
  void NewBook();
  TSheetTableView* ActiveView() const;
  TSheet* ActiveSheet() const;
  int ActiveIndex() const { return currentIndex(); }
  // The sheets offered as tabs: those the workbook does not hide.
  int ShownSheetCount() const;
  // Adds an empty sheet with a free "SheetN" name after the last one; the shown sheet stays.
  // Returns the new sheet's index.
  int AppendSheet();

  std::function<bool()> CtrlDown, ShiftDown;
  std::function<void(int)> OnApplySheetSelection;
  std::function<void()> OnRepaintSelectedPage;
  // A click on a sheet's tick header or corner begins (true) and ends (false).
  std::function<void(bool Begins)> OnTickGesture;
  // The user changed the cells of a sheet: the document now holds data it has not saved.
  std::function<void()> OnEdited;
  // The cell the user is on changed, within a sheet or by a change of sheet.
  std::function<void()> OnCurrentCellChanged;
  // The person turns from sheet From to sheet To (tab indexes): false keeps From shown and its
  // records on the labels.
  std::function<bool(int From, int To)> AllowSheetChange;
  // The sheet the person turned to, once allowed, is the one the records come from.
  std::function<void()> OnSheetTaken;
  void Edited() {
    if (OnEdited) OnEdited();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TMergeSource& FSource;
  bool FPersonTurns = false;
  void Rebuild();
  void DropViews();
  void AddView(TSheet& Sheet);
};
