// Tables on the surface take the mouse themselves. Until the table's own handling is wired in
// here, tables get no mouse input: the surface treats them as objects that nothing is asked of.
#include "surface/PqReportPmm.h"

TPqControl* TPqReportPmm::TableMouse(TMouseButton, TShiftState, int, const TPoint&, TPqPage*) {
  return nullptr;
}

void TPqReportPmm::TableToolMouse(TMouseButton, TShiftState, int, const TPoint&, TPqPage*) {}

void TPqReportPmm::SelectRectMouse(TMouseButton, TShiftState, int, const TPoint&, TPqPage*) {}

void TPqReportPmm::MoveRectMouse(TMouseButton, TShiftState, int, const TPoint&, TPqPage*) {}

bool TPqReportPmm::TableCanDragPosition(TPqControl*, const TPoint&) {
  return false;
}

bool TPqReportPmm::TableCanDragSize(TPqControl*, const TPoint&) {
  return false;
}

void TPqReportPmm::TableDragMove(TPqControl*, const TPoint&, TDragState) {}

bool TPqReportPmm::ClearTableCells(TPqControl*) {
  return false;
}
