#pragma once
// The "표 속성" dialog: type and content, date and number settings, alignment and flags, border
// lines and background of the selected cells of one table. Nothing reaches the cells before OK;
// OK applies only what the user touched, each property of each cell one undo step.
#include "tables/DrawGrid.h"

#include <QFont>

class QWidget;

struct TDrawGridCellSetupParam {
  TPqInnerReportDrawGridCellList* Cells = nullptr;
  TDrawGrid* Grid = nullptr;
};

// False at once for an empty cell list; otherwise true when the dialog closed with OK.
bool ShowDrawGridCellSetup(TDrawGridCellSetupParam& AParam, const QFont& AFont);
// The cell-property command's entry: the selected cells of Grid, the dialog in AFont. The caller
// repaints the table and brings the selected cells to the top on true.
bool ShowCellSetup(QWidget* Parent, TDrawGrid* Grid, const QFont& AFont);
