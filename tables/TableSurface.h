#pragma once
// What a table needs of the window it is edited on: a canvas for drag feedback drawn with
// inverting pens over the shown page, the mouse cursor and the screen. The surface installs its
// own; without one (tests of the model, printing) feedback and cursors go nowhere.
#include "base/Cursors.h"
#include "platform/Types.h"

class TCanvas;
class TPqCustomReportPmm;

class TTableSurface {
public:
  virtual ~TTableSurface() = default;
  // Canvas pixels map one to one to it; nullptr when Report shows nothing on a screen.
  virtual TCanvas* FeedbackCanvas(TPqCustomReportPmm& /*Report*/) { return nullptr; }
  // Brings what was drawn on the feedback canvas within R to the screen.
  virtual void ShowFeedback(TPqCustomReportPmm& /*Report*/, const TRect& /*R*/) {}
  virtual void SetCursor(TPqCustomReportPmm& /*Report*/, TCursor /*Cursor*/) {}
  virtual TPoint ClientToScreen(TPqCustomReportPmm& /*Report*/, const TPoint& P) { return P; }
  virtual int ScreenHeight() { return 100000; }
  // The surface is handing a mouse release to its objects and will finish their moves itself.
  virtual bool Moving(TPqCustomReportPmm& /*Report*/) { return false; }
  // Carries the position of the selected tables to their linked copies.
  virtual void LinkSelectedGrids(TPqCustomReportPmm& /*Report*/) {}
  // A cell was clicked (the release of a press on a cell).
  virtual void CellClicked(TPqCustomReportPmm& /*Report*/) {}
};

TTableSurface& TableSurface();
// Installs ASurface (not owned); nullptr goes back to the one that does nothing.
void InstallTableSurface(TTableSurface* ASurface);
