#pragma once
// The ticking of columns and rows in the data window's sheet headers, without widgets: the view
// forwards presses, moves and releases here, then shows the selection and ticks this leaves.
// Each ticked column is a data field, each ticked row a record (one label).
#include "base/PqControls.h"
#include "sheet/Workbook.h"
#include <memory>

class TcxSelectRow {
public:
  int Row() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }

private:
  int FRow = 0;
};

class TcxSelectCol {
public:
  int Col() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }

private:
  int FCol = 0;
};

// Shift state of a press, as the window system reports it: the flags every control of the
// program uses, so that the sheet and the page objects can be seen from one file.
using TTickShift = TShiftState;

// Kinds of header handed to the design surface on release.
enum TSheetSelectionKind : int { sskColumn = 0, sskRow = 1, sskCorner = 2 };

// What the ticking needs from around it: the toolbar toggles of the data window and the design
// surface. The view implements it; tests use a recorder.
class TTickHost {
public:
  virtual ~TTickHost() = default;
  virtual bool IsCtrlButtonDown() = 0;
  virtual bool IsShiftButtonDown() = 0;
  virtual void ApplySheetSelection(int Kind) = 0;
  virtual void RepaintSelectedPage() = 0;
  // The sheet control repaints itself, headers and check boxes included.
  virtual void RepaintSheet() = 0;
  virtual void SetDragCursor(bool On) = 0;
};

// A place in the sheet: Row or Col is -1 on a header (both on the corner).
struct TSheetPlace {
  int Row = -1;
  int Col = -1;
};

class TTickController {
public:
  TTickController(TSheet& Sheet, const TWorkbook& Book, TTickHost& Host);

  // Tick list operations.
  void AddSelCol(TcxSelectCol* ASelCol, bool AKey);
  void AddSelRow(TcxSelectRow* ASelRow, bool AKey);

  // Mouse events, with the pointer's place and the keys held.
  void Press(TSheetPlace At, unsigned Shift, bool RightButton = false);
  void Move(TSheetPlace At, bool LeftHeld, bool CtrlKey);
  void Release(TSheetPlace At, bool LeftButton = true);
  // After the in-place editor closed.
  void EditEnded();

  // Selection the view shows: one rectangle of cells and the focused cell.
  TCellRange Selection{0, 0, 0, 0};
  int FocusRow = 0, FocusCol = 0;

  std::unique_ptr<TcxSelectRow> FSelRow = std::make_unique<TcxSelectRow>();
  std::unique_ptr<TcxSelectCol> FSelCol = std::make_unique<TcxSelectCol>();
  TCellRange oldSelRect{0, 0, 0, 0};
  bool IsDrag = false;
  bool IsChangedSelList = false;

  TSheet& Sheet() { return FSheet; }

private:
  TSheet& FSheet;
  const TWorkbook& FBook;
  TTickHost& FHost;
  bool FExtendingCells = false;

  void PressCorner();
  void PressColumn(int Col, unsigned Shift, bool RightButton);
  void PressRow(int Row, unsigned Shift, bool RightButton);
  void PressCell(int Row, int Col, unsigned Shift);
  bool Visible(bool Column, int Index) const;
  bool Counts(const TCell& C) const;
};
