// Commands over the selected objects of the shown sheet that edit what the objects hold: each is one
// gesture, so the whole command is one undo step whatever the number of objects.
#include "job/LabelJob.h"

#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "job/Gesture.h"
#include "tables/DrawGrid.h"

#include <algorithm>

namespace {

// Each selected table of Page with selected cells, as one entry of the whole table in Gesture.
void ForTablesWithSelectedCells(TGesture& Gesture, TPqPage& Page, void (*Change)(TDrawGrid& Grid)) {
  for (TPqControl* obj : SelectedObjects(&Page)) {
    auto* grid = dynamic_cast<TDrawGrid*>(obj);
    if (!grid || grid->SelectedCells.Count() == 0) continue;
    Gesture.UpdateTable(*grid, [&] { Change(*grid); });
    grid->Invalidate();
  }
}

void EvenRows(TDrawGrid& Grid) {
  // The first selected cell of every row that has one, top row first.
  std::vector<TDrawGridCell*> firsts;
  for (int r = 0; r < Grid.Count(); ++r) {
    TDrawGridRow* row = Grid.GetRow(r);
    for (int c = 0; c < row->GetCount(); ++c)
      if (row->GetCell(c)->GetSelected()) {
        firsts.push_back(row->GetCell(c));
        break;
      }
  }
  if (firsts.empty()) return;
  std::sort(firsts.begin(), firsts.end(),
            [](const TDrawGridCell* A, const TDrawGridCell* B) { return A->Top < B->Top; });
  int sum = 0;
  for (const TDrawGridCell* c : firsts)
    sum += c->ScaledHeight();
  const int height = Round(double(sum) / double(firsts.size()));
  // Row by row from the top: each bottom border goes to the row's top plus the even height;
  // the rows below follow the border that moved above them.
  for (TDrawGridCell* c : firsts) {
    const int from = c->ScaledBottom();
    const int to = c->ScaledTop() + height;
    if (to != from) Grid.MoveVertCurPosToNewPos(c->ScaledLeft() + 1, from, to, c);
  }
}

void EvenColumns(TDrawGrid& Grid) {
  for (int r = 0; r < Grid.Count(); ++r) {
    TDrawGridRow* row = Grid.GetRow(r);
    std::vector<TDrawGridCell*> cells;
    for (int c = 0; c < row->GetCount(); ++c)
      if (row->GetCell(c)->GetSelected()) cells.push_back(row->GetCell(c));
    if (cells.empty()) continue;
    // Left to right, so each cell starts where the one before it now ends.
    std::sort(cells.begin(), cells.end(),
              [](const TDrawGridCell* A, const TDrawGridCell* B) { return A->Left < B->Left; });
    int sum = 0;
    for (const TDrawGridCell* c : cells)
      sum += c->Width();
    const int width = Round(double(sum) / double(cells.size()));
    for (TDrawGridCell* c : cells)
      c->SetWidth(width);
  }
}

} // namespace

void TLabelJob::ClearTexts() {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* o : SelectedObjects(page)) {
    if (o->HasRestriction(crNoEdit)) continue;
    if (auto* grid = dynamic_cast<TDrawGrid*>(o)) {
      // Of the selected cells, those holding a text, a number, a date or a picture are emptied; a
      // table with none selected is emptied whole.
      if (grid->SelectedCells.Count() > 0) {
        for (TDrawGridCell* c : SelectedCells(*grid))
          if (c->CellType <= pgctImage) c->ClearData();
      } else {
        for (int r = 0; r < grid->Count(); ++r)
          for (int c = 0; c < grid->GetRow(r)->GetCount(); ++c)
            grid->GetRow(r)->GetCell(c)->ClearData();
      }
    } else if (TTextCell* cell = o->FirstTextCell()) {
      cell->SetText(QString());
    }
  }
}

void TLabelJob::EvenRowHeights() {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return;
  TGesture gesture(*this);
  ForTablesWithSelectedCells(gesture, *page, EvenRows);
}

void TLabelJob::EvenColumnWidths() {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return;
  TGesture gesture(*this);
  ForTablesWithSelectedCells(gesture, *page, EvenColumns);
}

int TLabelJob::DeleteTables() {
  TPqPage* page = ShownPage();
  if (!page) return 0;
  std::vector<TDrawGrid*> tables;
  for (int i = page->SelectedCount() - 1; i >= 0; --i)
    if (auto* grid = dynamic_cast<TDrawGrid*>(page->GetSelectedObject(i));
        grid && !grid->HasRestriction(crNoDelete))
      tables.push_back(grid);
  if (tables.empty()) return 0;
  TGesture gesture(*this);
  // Each table records its own going.
  for (TDrawGrid* grid : tables)
    TDrawGrid::RemoveFromPage(grid);
  gesture.Changed();
  return int(tables.size());
}

void TLabelJob::CarrySelection(TChange Kind) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (dynamic_cast<TDrawGrid*>(obj))
      obj->Invalidate();
    else
      gesture.Carry(*obj, Kind);
  }
}
