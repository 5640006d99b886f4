#pragma once
// The data window: the merge data in a spreadsheet docked beside the design surface, with the
// open, new and save commands, the recent data files, the width toggle and the Ctrl and Shift
// toggles that the ticking reads.
#include "datawindow/DataWindowHost.h"
#include "datawindow/PropertyGrid.h"
#include "datawindow/SpreadSheet.h"
#include "datawindow/TickStrings.h"
#include "document/DataWindowLink.h"
#include <QDockWidget>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTabBar;
class QToolButton;

class TfrxObjectInspector : public QDockWidget, public TDataWindowLink, public TfrxObjectInspectorGrid {
  Q_OBJECT
public:
  TfrxObjectInspector(TDataWindowHost& Host, QWidget* Parent = nullptr);
  ~TfrxObjectInspector() override;

  // ---- commands ----
  void UpdateProperties();
  void LoadFile(const QString& AName);
  // Loads and links (the linking itself belongs to the data-link commands; until they are here
  // the file is loaded only).
  virtual void LoadAndLinkFile(const QString& AName);
  // Sender: a recent-file menu action (its data holds the path), or nullptr for the open dialog.
  void actOpenSpreadSheetExecute(QAction* Sender = nullptr);
  void actSaveSpeadSheetExecute();
  void btnResizeClick();
  void LoadRecentFile();
  void ReadRecentFile(const QString& AFileName);
  void SaveRecentFile();
  void tbsNewClick();
  void TabChange();
  void actDownCtrlExecute();
  void btnShiftClick();

  // ---- state ----
  bool FLarge = false;
  bool InsData = false;
  bool IsOpenDB = false;
  bool IsSepForm = false;
  int oldWidth = 400;
  QStringList RecentList;

  TSpreadSheet* cxSpreadBook = nullptr;
  QTabBar* Tab = nullptr;
  QToolButton* btnResize = nullptr;
  QToolButton* btnCtrl = nullptr;
  QToolButton* btnShift = nullptr;
  QAction* actDownCtrl = nullptr;
  QAction* actDownShift = nullptr;
  QStatusBar* sbHint = nullptr;
  QProgressBar* pbar = nullptr;
  QMenu* mnuRecent = nullptr;
  QMenu* pmResentDBFiles = nullptr;

  // ---- TDataWindowLink ----
  void actNewExecute() override;
  int GetActiveSheetIndex() const override;
  void SetActiveSheetIndex(int Index) override;
  int ActiveSheetColumnCount() const override;
  int ActiveSheetRowCount() const override;
  QByteArray SaveWorkbook() const override;
  void LoadWorkbook(const QByteArray& Bytes) override;
  void SaveToFile(const QString& FileName) const override;
  bool HasActiveSheet() const override { return cxSpreadBook->ActiveSheet() != nullptr; }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override;
  // The active sheet's own tick lists.
  TStrings& FSelColList() override { return FColStrings; }
  TStrings& FSelRowList() override { return FRowStrings; }
  bool Showing() const override { return isVisible(); }
  void SetShowing(bool Value) override { setVisible(Value); }
  int Width() const override { return width(); }
  void SetWidth(int Value) override;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool GridShowing() const override { return isVisible() && Tab && Tab->currentIndex() == 0; }

private:
  TDataWindowHost& FHost;
  bool FIsEnding = false;
  QLabel* FStatusText = nullptr;
  TTickStrings FColStrings{[this]() -> TTickList* {
    TSheet* s = cxSpreadBook ? cxSpreadBook->ActiveSheet() : nullptr;
    return s ? &s->FSelColList : nullptr;
  }};
  TTickStrings FRowStrings{[this]() -> TTickList* {
    TSheet* s = cxSpreadBook ? cxSpreadBook->ActiveSheet() : nullptr;
    return s ? &s->FSelRowList : nullptr;
  }};
  void KeepTicks();
  void DropUnreachedPages();
  void DropEmptyPages();
};
