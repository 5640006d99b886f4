#include "tables/CellSetup.h"

bool ShowDrawGridCellSetup(TDrawGridCellSetupParam& AParam, const QFont&) {
  if (!AParam.Cells || AParam.Cells->Count() == 0 || !AParam.Grid) return false;
  return false;
}

bool ShowCellSetup(QWidget*, TDrawGrid* Grid, const QFont& AFont) {
  if (!Grid) return false;
  TDrawGridCellSetupParam p;
  p.Cells = &Grid->SelectedCells;
  p.Grid = Grid;
  return ShowDrawGridCellSetup(p, AFont);
}
