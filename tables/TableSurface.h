#pragma once
// What a table needs of the window it is edited on: a canvas for drag feedback drawn with
// inverting pens over the shown page, the mouse cursor and the screen. The design surface is such
// a window (it derives from this class and is the view of the report it shows); a report shown
// by none (tests of the model, printing) gets the plain answers (TPlainTableSurface), so feedback
// and cursors go nowhere.
#include "base/Cursors.h"
#include "platform/Types.h"

class TCanvas;
class TPqCustomReportPmm;

class TTableSurface {
public:
  virtual ~TTableSurface() = default;
  // Canvas pixels map one to one to it; nullptr when nothing is shown on a screen.
  virtual TCanvas* FeedbackCanvas() = 0;
  // Brings what was drawn on the feedback canvas within R to the screen.
  virtual void ShowFeedback(const TRect& R) = 0;
  virtual void SetTableCursor(TCursor Cursor) = 0;
  virtual TPoint ClientToScreen(const TPoint& P) = 0;
  virtual int ScreenHeight() = 0;
  // The surface is handing a mouse release to its objects and will finish their moves itself.
  virtual bool Moving() = 0;
  // Carries the position of the selected tables to their linked copies.
  virtual void LinkSelectedGrids() = 0;
  // A cell was clicked (the release of a press on a cell).
  virtual void CellClicked() = 0;
};

// The answers where no window shows the report.
class TPlainTableSurface final : public TTableSurface {
public:
  // A screen no table outgrows.
  static constexpr int PlainScreenHeight = 100000;
  TCanvas* FeedbackCanvas() override { return nullptr; }
  void ShowFeedback(const TRect&) override {}
  void SetTableCursor(TCursor) override {}
  TPoint ClientToScreen(const TPoint& P) override { return P; }
  int ScreenHeight() override { return PlainScreenHeight; }
  bool Moving() override { return false; }
  void LinkSelectedGrids() override {}
  void CellClicked() override {}
};

// The window Report is edited on: the view that shows it when that is one, else the plain answers.
TTableSurface& TableSurfaceOf(TPqCustomReportPmm& Report);
