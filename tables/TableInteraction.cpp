// How a table answers the mouse and the keys on the design surface: the hit test, the drag marks,
// moving and stretching the table, dragging borders within their limits, the rubber band over
// cells, button, check-box and combo cells, and the keys. Points are canvas pixels; cell edges
// are document units written back through the zoom.
#include "base/PqEdit.h"
#include "base/PqGraphicFun_Lib.h"
#include "document/Document.h"
#include "document/MainFormLink.h"
#include "document/Store.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "tables/DrawGrid.h"
#include "tables/TableSurface.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {
// Windows' PtInRect: the right and bottom edges lie outside.
bool PtIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

TRect Grown(const TRect& R, int N) {
  return TRect(R.Left - N, R.Top - N, R.Right + N, R.Bottom + N);
}

TRect Offset(const TRect& R, int DX, int DY) {
  return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// A snapshot of pointers in the order ForEachCell visits; the cells stay with the table. It lets a
// caller leave its loop at the first match, and holds only while no cell is added or removed.
std::vector<TDrawGridCell*> AllCells(const TDrawGrid& G) {
  std::vector<TDrawGridCell*> cells;
  ForEachCell(G, [&](TDrawGridCell* C) { cells.push_back(C); });
  return cells;
}

// An inverting rectangle on the surface: drawing it twice gives back the page.
void XorRect(TPqCustomReportPmm* Report, const TRect& R) {
  if (!Report) return;
  TCanvas* canvas = TableSurfaceOf(*Report).FeedbackCanvas();
  if (!canvas) return;
  canvas->DrawFocusRect(R);
  TableSurfaceOf(*Report).ShowFeedback(Grown(R, 1));
}

// An inverting dotted guide over the whole client area, across (Vertical false) or down.
void XorGuide(TPqCustomReportPmm* Report, bool Vertical, int At) {
  if (!Report) return;
  TCanvas* canvas = TableSurfaceOf(*Report).FeedbackCanvas();
  if (!canvas) return;
  const TRect client = Report->GetClientRect();
  TCanvasObjectsSaver saved(*canvas);
  canvas->Pen.Style = psDot;
  // pmNot inverts the pixels under the pen whatever their colour, so a second guide at the same
  // place removes the first; erasing therefore needs exactly the position that was drawn.
  canvas->Pen.Mode = pmNot;
  canvas->Pen.Width = 1;
  TRect shown;
  if (Vertical) {
    canvas->MoveTo(At, 0);
    canvas->LineTo(At, client.Height());
    shown = TRect(At - 1, 0, At + 2, client.Height());
  } else {
    canvas->MoveTo(0, At);
    canvas->LineTo(client.Width(), At);
    shown = TRect(0, At - 1, client.Width(), At + 2);
  }
  TableSurfaceOf(*Report).ShowFeedback(shown);
}

bool IsCtrlClick(TShiftState S) {
  // Compared for equality, so Ctrl with the left button and Shift as well is not a Ctrl-click.
  return S == (ssCtrl | ssLeft);
}

// The segment of a border that goes on through Start: walking from Start's edge across cells of
// Side whose edges meet end to end, both ways; cells of Side beyond the segment are dropped.
// Near and Far give a cell's extent along the border.
template <class Near, class Far>
void CutToSegment(std::vector<TDrawGridCell*>& Side, TDrawGridCell* Start, Near N, Far F) {
  // Without a start cell Side stays whole. Example with spans 0..20, 20..40 and 60..80 and Start
  // at 0..20: nothing ends at 0, so low is 0; the second walk goes on to 20..40 and finds nothing
  // starting at 40, so high is 40. The cell 60..80 starts beyond 40 and is dropped.
  if (!Start) return;
  std::set<const TDrawGridCell*> visited{Start};
  TDrawGridCell* cur = Start;
  for (;;) {
    auto it = std::find_if(Side.begin(), Side.end(),
                           [&](TDrawGridCell* C) { return !visited.count(C) && F(C) == N(cur); });
    if (it == Side.end()) break;
    cur = *it;
    visited.insert(cur);
  }
  const int low = N(cur);
  cur = Start;
  for (;;) {
    auto it = std::find_if(Side.begin(), Side.end(),
                           [&](TDrawGridCell* C) { return !visited.count(C) && N(C) == F(cur); });
    if (it == Side.end()) break;
    cur = *it;
    visited.insert(cur);
  }
  const int high = F(cur);
  Side.erase(
      std::remove_if(Side.begin(), Side.end(), [&](TDrawGridCell* C) { return F(C) < low || N(C) > high; }),
      Side.end());
}
} // namespace

TTableSurface& TableSurfaceOf(TPqCustomReportPmm& Report) {
  // A view that is no table surface gets this one shared plain surface, so callers can use the
  // result without a check.
  static TPlainTableSurface None;
  // The window that shows Report is its view; a surface is also a table's window.
  auto* surface = dynamic_cast<TTableSurface*>(&Report.View());
  return surface ? *surface : None;
}

// ---- hit test and drag marks ----------------------------------------------------------------------

void TDrawGrid::HitTest(int X, int Y) {
  // Both results are reset first, so a miss leaves prdhNowhere and no cell. The bits add up: a
  // point on a cell's border carries grid, cell and split together. Every call overwrites FHitTest
  // and FCellAt, so a drag that needs the pressed cell has to test the press point anew.
  FHitTest = HitBit(prdhNowhere);
  FCellAt = nullptr;
  const TPoint p(X, Y);
  TRect r = RealDisplayRect();
  // PtIn leaves out the right and bottom edges; one more pixel brings the table's last border
  // lines in, so they can be grabbed too.
  r.Right += 1;
  r.Bottom += 1;
  if (PtIn(r, p)) {
    FHitTest = HitBit(prdhGrid);
    for (TDrawGridCell* c : AllCells(*this)) {
      TRect cr = c->CanvasRect();
      cr.Right += 1;
      cr.Bottom += 1;
      if (PtIn(cr, p)) {
        // Neighbours share their border line, so the first cell in order takes it. DraggedBorderX
        // and DraggedBorderY settle later which edge of that cell is meant.
        FCellAt = c;
        break;
      }
    }
    if (FCellAt) {
      FHitTest |= HitBit(prdhGridCell);
      // prdhHorzSplit stands for a border running down, which moves sideways. At a corner both
      // tests can hold; the left and right edges are asked first, so that border wins.
      if (FCellAt->OnLeftEdge(X, Y, 1) || FCellAt->OnRightEdge(X, Y, 1))
        FHitTest |= HitBit(prdhHorzSplit);
      else if (FCellAt->OnTopEdge(X, Y, 1) || FCellAt->OnBottomEdge(X, Y, 1))
        FHitTest |= HitBit(prdhVertSplit);
    }
  } else if (IsDragPaneShown()) {
    // The marks lie outside the table, so they are tried only after a miss and only while shown.
    // They carry the grid bit too, because MouseDown looks at marks only inside its grid branch.
    if (PtIn(GetPositionMarkRect(), p))
      FHitTest = HitBit(prdhGrid) | HitBit(prdhDragGridPosition);
    else if (PtIn(GetSizeMarkRect(), p))
      FHitTest = HitBit(prdhGrid) | HitBit(prdhDragGridSize);
  }
}

TRect TDrawGrid::GetPositionMarkRect() const {
  const int l = GetScaledLeft(), t = GetScaledTop();
  return TRect(l - 13, t - 13, l, t);
}

TRect TDrawGrid::GetSizeMarkRect() const {
  const int r = GetScaledRight(), b = GetScaledBottom();
  return TRect(r + 1, b + 1, r + 8, b + 8);
}

TRect TDrawGrid::GetDragPaneRect() {
  // Grown by the 13 pixels of the position mark, so the pointer can go from the table to either
  // mark without MouseMove taking the marks away on the gap.
  return Grown(RealDisplayRect(), 13);
}

bool TDrawGrid::CanDragFramePosition(const TPoint& APt) const {
  return IsDragPaneShown() && PtIn(GetPositionMarkRect(), APt);
}

bool TDrawGrid::CanDragFrameSize(const TPoint& APt) const {
  return IsDragPaneShown() && PtIn(GetSizeMarkRect(), APt);
}

void TDrawGrid::ClearDrawDragPane() {
  if (!IsDragPaneShown()) return;
  FMouseEnter = false;
  FDragEnter = false;
  InvalidateDragMarks();
}

void TDrawGrid::DrawDragMarks(TCanvas& Canvas) {
  TPqCustomReportPmm* report = GetReport();
  // Drawn on the design surface only (the page's render asks for them there).
  if (!IsDragPaneShown()) return;
  TCanvasObjectsSaver saved(Canvas);
  Canvas.Pen.Color = DrawLineInfo.ShowLineColor;
  Canvas.Pen.Mode = pmCopy;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 1;
  Canvas.Brush.Color = 0;
  // Where the page is drawn on the canvas (the scroll position included).
  const TPoint lt =
      report ? report->ClientToCanvas(TPoint(GetLeft(), GetTop())) : TPoint(GetScaledLeft(), GetScaledTop());
  const TPoint rb = report ? report->ClientToCanvas(TPoint(GetRight(), GetBottom()))
                           : TPoint(GetScaledRight(), GetScaledBottom());
  // The offsets are those of GetPositionMarkRect and GetSizeMarkRect; if one of them changes
  // alone, the hit test and the repaint no longer match the drawing.
  TPqPaintFun::Draw_DragGridPosition(Canvas, TPoint(lt.X - 13, lt.Y - 13));
  TPqPaintFun::Draw_DragGridSize(Canvas, TPoint(rb.X + 1, rb.Y + 1));
}

void TDrawGrid::InvalidateDragMarks() {
  if (TPqCustomReportPmm* report = GetReport()) {
    report->InvalidateRect(GetPositionMarkRect(), false);
    report->InvalidateRect(GetSizeMarkRect(), false);
  }
}

void TDrawGrid::InvalidateSelectedCells() {
  for (int i = 0; i < SelectedCells.Count(); ++i)
    SelectedCells.GetItem(i)->Invalidate();
}

std::vector<TRect> TDrawGrid::MarkRects() const {
  // Code that changes the table takes these before and after, since the marks move with its
  // corners and both places need repainting.
  if (!IsDragPaneShown()) return {};
  return {GetPositionMarkRect(), GetSizeMarkRect()};
}

void TDrawGrid::InvalidateRegion(const std::vector<TRect>& ARects) {
  if (TPqCustomReportPmm* report = GetReport())
    for (const TRect& r : ARects)
      report->InvalidateRect(r, false);
}

void TDrawGrid::ClearSelection(TDrawGridCell* ANotCell) {
  // From the end, because Remove shortens the list under the loop.
  for (int i = SelectedCells.Count() - 1; i >= 0; --i) {
    TDrawGridCell* c = SelectedCells.GetItem(i);
    if (c == ANotCell) continue;
    SelectedCells.Remove(c);
    if (!FMouseIsDown) c->Invalidate();
  }
  // Without a cell to keep, the press ends as well, so Release will not click a button or open a
  // list.
  FMouseIsDown = FMouseIsDown && ANotCell;
}

bool TDrawGrid::TrackMouse(TShiftState /*Shift*/) {
  return IsDragPaneShown() || FDragObject == prddPosition || FDragObject == prddSize;
}

void TDrawGrid::SetCursor(TCursor ACursor) {
  if (TPqCustomReportPmm* report = GetReport()) TableSurfaceOf(*report).SetTableCursor(ACursor);
}

void TDrawGrid::DoButtonClick(TDrawGridCell* ACell) {
  if (Diagram && ACell) Diagram->DoButtonClick(ACell, psotDrawGridCell);
}

// ---- mouse -----------------------------------------------------------------------------------------

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, const TPoint& Pt) {
  // The surface hands a press on a table that it has just selected over a second time. That press
  // refreshes the drag state only: clicking a cell again would tick a check box back or take a
  // Ctrl-clicked cell out of the selection again.
  const bool again = FPressing && Pt == FDownPt;
  FPressing = true;
  FMouseIsDown = again ? FMouseIsDown : true;
  if (Shift & ssDouble) return;
  // Remembers whether the table was selected before this press, so it must be read before
  // SetSelected. A border drag shows its guide at the press only on a table that already was;
  // otherwise the first move draws it.
  FFocused = GetSelected();
  FDownPt = Pt;
  FOldDragPt = Pt;
  // A right click with several cells selected returns before the selection is touched, so they all
  // stay selected.
  if (Button == mbRight && SelectedCells.Count() != 1) return;
  const bool lineTool = HasOption(prdoCanDrawLine) && HasOption(prdoCanToolLine);
  if (!HasOption(prdoCanSelect) && !HasOption(prdoCanDrag) && !HasOption(prdoCanSelReadOnly) && !lineTool)
    return;
  HitTest(Pt.X, Pt.Y);
  if (DrawGridTool != prdtNone && lineTool) {
    if (FHitTest & HitBit(prdhGrid)) SetSelected(true);
    FDragObject = prddDrawLine;
    LineToolMouse(FDownPt, dsDragEnter);
    return;
  }
  if (FHitTest & HitBit(prdhGrid)) {
    SetSelected(true);
    // The split bits come together with the cell bit, so they are asked first; otherwise a press
    // on a border would select the cell.
    if (FHitTest & HitBit(prdhHorzSplit)) {
      FDragObject = prddHorzSplit;
    } else if (FHitTest & HitBit(prdhVertSplit)) {
      FDragObject = prddVertSplit;
    } else if (FHitTest & HitBit(prdhGridCell)) {
      FDragObject = prddCell;
      if (again) {
        // If the first press took the cell out of the selection, the second must not start a
        // rubber band from it.
        if (!FCellAt->GetSelected()) FDragObject = prddNowhere;
      } else if (HasOption(prdoCanMultiSel) && IsCtrlClick(Shift)) {
        if (!FCellAt->GetSelected()) {
          FCellAt->SetSelected(true);
          FCellAt->Invalidate();
        } else {
          FCellAt->SetSelected(false);
          FCellAt->Invalidate();
          FCellAt = nullptr;
          FDragObject = prddNowhere;
        }
      } else {
        ClearSelection(FCellAt);
        FCellAt->SetSelected(true);
        FCellAt->Invalidate();
      }
      if (SelectedCells.Count() > 0 && !again) {
        // After a plain click the first selected cell is the clicked one. Buttons and combo lists
        // only note the press here and act in Release; a check box flips at once, and any text
        // other than 1 becomes 1.
        TDrawGridCell* c = SelectedCells.GetItem(0);
        if (c->ReadOnly && !HasOption(prdoCanSelReadOnly)) {
          FMouseIsDown = false;
        } else if (c->CellType == pgctButton) {
          c->Invalidate();
        } else if (c->CellType == pgctComboList) {
          FMouseIsDown = PtIn(c->ComboButtonRect(), Pt);
          if (FMouseIsDown) c->Invalidate();
        } else if (c->CellType == pgctCheckBox) {
          c->SetText(c->Text == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
          DoButtonClick(c);
        }
      }
    } else if (HasOption(prdoCanDrag) && (FHitTest & HitBit(prdhDragGridPosition))) {
      FDragObject = prddPosition;
    } else if (HasOption(prdoCanDrag) && (FHitTest & HitBit(prdhDragGridSize))) {
      FDragObject = prddSize;
    } else {
      FDragObject = prddNowhere;
    }
  }
  if (DrawGridTool != prdtNone) {
    LineToolMouse(FDownPt, dsDragEnter);
    return;
  }
  switch (FDragObject) {
  case prddPosition:
    DragMoveGrid(FDownPt, dsDragEnter);
    break;
  case prddSize:
    DragSizeGrid(FDownPt, dsDragEnter);
    break;
  case prddHorzSplit:
    if (FFocused) DragHorzSplitGrid(FDownPt, dsDragEnter);
    break;
  case prddVertSplit:
    if (FFocused) DragVertSplitGrid(FDownPt, dsDragEnter);
    break;
  default:
    break;
  }
}

void TDrawGrid::MouseMove(TShiftState Shift, const TPoint& Pt) {
  if (Shift & ssDouble) return;
  if (Diagram)
    for (int i = 0; i < Diagram->Count(); ++i) {
      TPqControl* o = Diagram->GetObj(i);
      auto* other = o != this && o->ClassName() == ClassName() ? static_cast<TDrawGrid*>(o) : nullptr;
      if (other && other->IsDragPaneShown()) other->ClearDrawDragPane();
    }
  FMovePt = Pt;
  if (DrawGridTool != prdtNone && HasOption(prdoCanDrawLine) && HasOption(prdoCanToolLine)) {
    if (FDragObject == prddDrawLine) LineToolMouse(FMovePt, dsDragMove);
    return;
  }
  if (!HasOption(prdoCanDrag) && !HasOption(prdoCanSelect)) return;
  if (HasOption(prdoCanDrag)) {
    // FHitTest still holds the answer for the previous point; the new one is tested further down.
    // A move onto the table is therefore seen here one event later, which the second check after
    // HitTest makes up for.
    if (FHitTest & HitBit(prdhGrid)) {
      FMouseEnter = true;
      if (!FDragEnter) {
        FDragEnter = true;
        InvalidateDragMarks();
      }
    } else if (FDragObject != prddPosition && FDragObject != prddSize) {
      FMouseEnter = false;
      // The marks outlast the table's edge: they go only when the pointer has left the wider drag
      // pane.
      if (FDragEnter && !PtIn(GetDragPaneRect(), Pt)) {
        FDragEnter = false;
        InvalidateDragMarks();
      }
    }
  }
  HitTest(Pt.X, Pt.Y);
  if (!(Shift & ssLeft) && HasOption(prdoCanDrag)) {
    if (!FMouseEnter && !FDragEnter && FHitTest != HitBit(prdhNowhere)) {
      FMouseEnter = FDragEnter = true;
      InvalidateDragMarks();
    }
    TCursor cursor = crDefault;
    if (FHitTest & HitBit(prdhHorzSplit))
      cursor = crHSplit;
    else if (FHitTest & HitBit(prdhVertSplit))
      cursor = crVSplit;
    else if (FHitTest & HitBit(prdhDragGridPosition))
      cursor = crSizeAll;
    else if (FHitTest & HitBit(prdhDragGridSize))
      cursor = crSizeNWSE;
    SetCursor(cursor);
  }
  // What is dragged was fixed in FDragObject at the press; the hit test of the current point has
  // no say in it.
  if (!(Shift & ssLeft)) return;
  switch (FDragObject) {
  case prddPosition:
    DragMoveGrid(FMovePt, dsDragMove);
    break;
  case prddSize:
    DragSizeGrid(FMovePt, dsDragMove);
    break;
  case prddHorzSplit:
    DragHorzSplitGrid(FMovePt, dsDragMove);
    break;
  case prddVertSplit:
    DragVertSplitGrid(FMovePt, dsDragMove);
    break;
  case prddCell:
    DragSelectCells(Shift, FMovePt, dsDragMove);
    break;
  default:
    break;
  }
}

void TDrawGrid::MouseUp(TMouseButton Button, TShiftState Shift, const TPoint& Pt) {
  Release(Button, Shift, Pt);
}

// Ends the press and tells what kind of change the drag was. The kind is given even if the pointer
// did not move, and is empty after a click in a cell. Esc comes through here too, by way of
// MouseUp.
std::optional<TChange> TDrawGrid::Release(TMouseButton /*Button*/, TShiftState /*Shift*/, const TPoint& Pt) {
  FPressing = false;
  std::optional<TChange> made;
  if (DrawGridTool != prdtNone && HasOption(prdoCanDrawLine) && HasOption(prdoCanToolLine)) {
    const int c0 = CellCount();
    if (FDragObject == prddDrawLine) {
      LineToolMouse(Pt, dsDragLeave);
      made = TChange::Whole;
    }
    FDragObject = prddNowhere;
    const int c1 = CellCount();
    // Cells the tool added get paint indexes after the ones they came from.
    int next = 0;
    ForEachCell(*this, [&](TDrawGridCell* C) {
      // Example: cells 0, 1, 2, 3 and two new ones that carry 0 give a difference of 2. The three
      // zeros become 0, 1, 2 in the order visited and the old 1, 2, 3 become 3, 4, 5, so the
      // indexes stay distinct.
      C->CellIndex = C->CellIndex != 0 ? C->CellIndex + (c1 - c0) : next++;
    });
  } else if ((HasOption(prdoCanDrag) || HasOption(prdoCanSelect)) && FDragObject != prddNowhere) {
    switch (FDragObject) {
    case prddPosition:
      made = TChange::Move;
      DragMoveGrid(Pt, dsDragLeave, TChange::Move);
      break;
    case prddSize:
      made = TChange::Bounds;
      DragSizeGrid(Pt, dsDragLeave);
      break;
    case prddHorzSplit:
      made = TChange::Split;
      DragHorzSplitGrid(Pt, dsDragLeave);
      break;
    case prddVertSplit:
      made = TChange::Split;
      DragVertSplitGrid(Pt, dsDragLeave);
      break;
    case prddCell:
      if (TPqCustomReportPmm* report = GetReport()) TableSurfaceOf(*report).CellClicked();
      break;
    default:
      break;
    }
  }
  FDragObject = prddNowhere;
  if (FMouseIsDown) {
    FMouseIsDown = false;
    if (SelectedCells.Count() > 0) {
      TDrawGridCell* c = SelectedCells.GetItem(0);
      const TRect cr = c->CanvasRect();
      if (PtIn(cr, Pt) || !HasOption(prdoCanMultiSel)) {
        if (c->CellType == pgctButton) {
          c->Invalidate();
          if (PtIn(cr, Pt)) DoButtonClick(c);
        } else if (c->CellType == pgctComboList) {
          c->Invalidate();
          if (PtIn(c->ComboButtonRect(), Pt) && Diagram) {
            TPqCustomReportPmm* report = GetReport();
            TPoint origin(cr.Left + 1, cr.Bottom);
            if (report) origin = TableSurfaceOf(*report).ClientToScreen(origin);
            bool ok = false;
            int index = c->Text.toInt(&ok);
            if (!ok) index = -1;
            const int listHeight = Diagram->GetComboListHeight();
            // The list flips above the cell by the height the cell has on the screen.
            const int screenHeight =
                report ? TableSurfaceOf(*report).ScreenHeight() : TPlainTableSurface::PlainScreenHeight;
            // Example: screen 1080 high, cell bottom at 1000, list 200, cell 24. As 1200 exceeds
            // 1080, the origin becomes 1000 - 224 = 776 and the list ends at 976, the top of the
            // cell.
            if (screenHeight < origin.Y + listHeight) origin.Y -= listHeight + c->ScaledHeight();
            Diagram->ShowComboList(c, origin, index, c->ComboList.ToQStringList(), cr.Width() - 18);
          }
        }
      }
    }
  }
  FFocused = true;
  return made;
}

// ---- drags -----------------------------------------------------------------------------------------

void TDrawGrid::DragMoveGrid(const TPoint& AToPt, TDragState ADragState, TChange AKind) {
  if (!HasOption(prdoCanDrag)) return;
  TPqCustomReportPmm* report = GetReport();
  TRect r0 = RealDisplayRect();
  r0.Right += 1;
  r0.Bottom += 1;
  switch (ADragState) {
  case dsDragEnter:
    XorRect(report, r0);
    FOldDragPt = AToPt;
    FDownPt = AToPt;
    break;
  case dsDragMove:
    if (AToPt == FOldDragPt) return;
    // The first call takes back the outline at the last point, the second draws the new one;
    // FOldDragPt must then name the place just drawn.
    XorRect(report, Offset(r0, FOldDragPt.X - FDownPt.X, FOldDragPt.Y - FDownPt.Y));
    XorRect(report, Offset(r0, AToPt.X - FDownPt.X, AToPt.Y - FDownPt.Y));
    FOldDragPt = AToPt;
    break;
  case dsDragLeave: {
    if (report && TableSurfaceOf(*report).Moving()) return;
    XorRect(report, Offset(r0, FOldDragPt.X - FDownPt.X, FOldDragPt.Y - FDownPt.Y));
    if (FIsKeyEsc) return;
    // A press released on the spot records nothing. Example: table at 50, 40, press at 100, 100,
    // release at 130, 90 gives a new corner of 80, 30.
    if (AToPt != FDownPt)
      RecordUpdate([&] { MoveToLeftTop(r0.Left + AToPt.X - FDownPt.X, r0.Top + AToPt.Y - FDownPt.Y); },
                   AKind);
    FOldDragPt = AToPt;
    break;
  }
  }
}

TRect TDrawGrid::SizeCandidate(const TPoint& P) {
  int wMax = 0, hMax = 0, nMax = 0;
  for (int r = 0; r < Count(); ++r)
    nMax = std::max(nMax, GetRow(r)->GetCount());
  ForEachCell(*this, [&](TDrawGridCell* C) {
    wMax = std::max(wMax, C->ScaledWidth());
    hMax = std::max(hMax, C->ScaledHeight());
  });
  // The floor for the width is MinSpace + 2 pixels for each cell of the fullest row: were MinSpace
  // 3, four cells could shrink to 20 pixels. If even the widest cell is no wider than MinSpace +
  // 2, its width is the floor.
  const int wMin = MinSpace + 2 < wMax ? nMax * (MinSpace + 2) : wMax;
  const int hMin = MinSpace < hMax ? Count() * (MinSpace + 2) : hMax;
  TRect r = RealDisplayRect();
  // The edge follows the pointer by its distance from the press. With the table's right at 200,
  // the press at 205 and the pointer at 225 it becomes 221, and DragSizeGrid takes the extra pixel
  // off again for 220.
  r.Right += 1 + P.X - FDownPt.X;
  r.Bottom += 1 + P.Y - FDownPt.Y;
  // The rectangle is one larger than the table it gives: the smallest table is wMin by hMin.
  r.Right = std::max(r.Right, GetScaledLeft() + wMin + 1);
  r.Bottom = std::max(r.Bottom, GetScaledTop() + hMin + 1);
  return r;
}

void TDrawGrid::DragSizeGrid(const TPoint& AToPt, TDragState ADragState) {
  if (!HasOption(prdoCanDrag)) return;
  TPqCustomReportPmm* report = GetReport();
  switch (ADragState) {
  case dsDragEnter:
    XorRect(report, SizeCandidate(FDownPt));
    FOldDragPt = AToPt;
    break;
  case dsDragMove:
    if (AToPt == FOldDragPt) return;
    XorRect(report, SizeCandidate(FOldDragPt));
    XorRect(report, SizeCandidate(AToPt));
    FOldDragPt = AToPt;
    break;
  case dsDragLeave: {
    // The feedback on screen is the one of the last move.
    XorRect(report, SizeCandidate(FOldDragPt));
    // Must come after the line above, or the outline would stay on the page after Esc.
    if (FIsKeyEsc) return;
    if (AToPt != FDownPt) {
      const TRect c = SizeCandidate(AToPt);
      ResizeToRightBottom(c.Right - 1, c.Bottom - 1, TChange::Bounds);
    }
    FOldDragPt = AToPt;
    break;
  }
  }
}

int TDrawGrid::DraggedBorderX() const {
  if (!FCellAt) return FDownPt.X;
  const int r = FCellAt->ScaledRight(), l = FCellAt->ScaledLeft();
  // The edge nearer to the press point; at equal distance the left one. A cell at 100..160 pressed
  // at 159 gives 160. FCellAt must come from a hit test of the press point, not of the current
  // one.
  return std::abs(r - FDownPt.X) < std::abs(l - FDownPt.X) ? r : l;
}

int TDrawGrid::DraggedBorderY() const {
  if (!FCellAt) return FDownPt.Y;
  const int b = FCellAt->ScaledBottom(), t = FCellAt->ScaledTop();
  return std::abs(b - FDownPt.Y) < std::abs(t - FDownPt.Y) ? b : t;
}

void TDrawGrid::DragHorzSplitGrid(const TPoint& AToPt, TDragState ADragState) {
  if (!HasOption(prdoCanDrag)) return;
  TPqCustomReportPmm* report = GetReport();
  switch (ADragState) {
  case dsDragEnter: {
    const int b = DraggedBorderX();
    if (FFocused) XorGuide(report, true, b);
    FOldDragPt = TPoint(b, AToPt.Y);
    break;
  }
  case dsDragMove: {
    if (AToPt == FOldDragPt) return;
    // Without FFocused no guide is on the page yet, and inverting one here would draw it rather
    // than erase it. The first move sets the flag and draws the first guide.
    if (FFocused)
      XorGuide(report, true, FOldDragPt.X);
    else
      FFocused = true;
    // MouseMove has just set FCellAt to the cell under the pointer; testing the press point again
    // brings back the cell whose border is dragged.
    HitTest(FDownPt.X, FDownPt.Y);
    const int b = DraggedBorderX();
    // Kept between the two limits; should they cross, the left one wins because max is applied
    // last.
    const int x = std::max(GetLeftPos(b), std::min(AToPt.X, GetRightPos(b)));
    XorGuide(report, true, x);
    // The limited x is stored, not the pointer's, because the next step erases the guide where it
    // was drawn.
    FOldDragPt = TPoint(x, AToPt.Y);
    break;
  }
  case dsDragLeave: {
    if (FFocused)
      XorGuide(report, true, FOldDragPt.X);
    else
      FFocused = true;
    if (FIsKeyEsc) return;
    HitTest(FDownPt.X, FDownPt.Y);
    const int b = DraggedBorderX();
    // Nothing is moved if the pointer is back on the border or has no sideways distance from the
    // press. The raw position is passed on, as MoveBorder applies the limits itself.
    if (b != AToPt.X && FDownPt.X != AToPt.X)
      MoveHorzCurPosToNewPos(FDownPt.Y, b, AToPt.X, FCellAt, TChange::Split);
    FOldDragPt = AToPt;
    break;
  }
  }
}

void TDrawGrid::DragVertSplitGrid(const TPoint& AToPt, TDragState ADragState) {
  if (!HasOption(prdoCanDrag)) return;
  TPqCustomReportPmm* report = GetReport();
  switch (ADragState) {
  case dsDragEnter: {
    const int b = DraggedBorderY();
    if (FFocused) XorGuide(report, false, b);
    FOldDragPt = TPoint(AToPt.X, b);
    break;
  }
  case dsDragMove: {
    if (AToPt == FOldDragPt) return;
    if (FFocused)
      XorGuide(report, false, FOldDragPt.Y);
    else
      FFocused = true;
    // Same need as in DragHorzSplitGrid: the move's own hit test has replaced FCellAt.
    HitTest(FDownPt.X, FDownPt.Y);
    const int b = DraggedBorderY();
    const int y = std::max(GetTopPos(b), std::min(AToPt.Y, GetBottomPos(b)));
    XorGuide(report, false, y);
    FOldDragPt = TPoint(AToPt.X, y);
    break;
  }
  case dsDragLeave: {
    if (FFocused)
      XorGuide(report, false, FOldDragPt.Y);
    else
      FFocused = true;
    if (FIsKeyEsc) return;
    HitTest(FDownPt.X, FDownPt.Y);
    const int b = DraggedBorderY();
    if (b != AToPt.Y && FDownPt.Y != AToPt.Y)
      MoveVertCurPosToNewPos(FDownPt.X, b, AToPt.Y, FCellAt, TChange::Split);
    FOldDragPt = AToPt;
    break;
  }
  }
}

void TDrawGrid::DragSelectCells(TShiftState AShift, const TPoint& AToPt, TDragState ADragState) {
  if (!HasOption(prdoCanSelect) || !HasOption(prdoCanMultiSel)) return;
  switch (ADragState) {
  case dsDragEnter:
    FOldDragPt = AToPt;
    break;
  case dsDragMove:
    if (!IsCtrlClick(AShift)) {
      const TRect band(std::min(FDownPt.X, AToPt.X), std::min(FDownPt.Y, AToPt.Y),
                       std::max(FDownPt.X, AToPt.X), std::max(FDownPt.Y, AToPt.Y));
      ForEachCell(*this, [&](TDrawGridCell* C) {
        const bool in = TPqRectFun::IntersectRect(C->CanvasRect(), band);
        // Cells whose state already fits are left alone, which limits repainting to cells entering
        // or leaving the band. A cell selected earlier but outside the band is deselected.
        if (in == C->GetSelected()) return;
        C->SetSelected(in);
        C->Invalidate();
      });
      // Once the band reaches a second cell, the press on a button cell is called off, so Release
      // will not click it.
      if (FMouseIsDown && SelectedCells.Count() > 1 && SelectedCells.GetItem(0)->CellType == pgctButton) {
        FMouseIsDown = false;
        SelectedCells.GetItem(0)->Invalidate();
      }
    }
    FOldDragPt = AToPt;
    break;
  case dsDragLeave:
    if (!FIsKeyEsc) FOldDragPt = AToPt;
    break;
  }
}

// ---- border moves ----------------------------------------------------------------------------------

int TDrawGrid::GetLeftPos(int APos) const {
  // The outer left border has no cell before it and may go to 0, the edge of the client area.
  if (APos == GetScaledLeft()) return 0;
  int v = 0;
  for (int r = 0; r < Count(); ++r) {
    TDrawGridRow* row = GetRow(r);
    for (int i = 0; i < row->GetCount(); ++i)
      if (row->GetCell(i)->ScaledRight() == APos) {
        // Each cell ending at the border must keep MinSpace + 1 pixels, and the tightest one sets
        // the limit. Were MinSpace 3, cells at 100..200 and 140..200 would give 104 and 144, so
        // the border at 200 stops at 144.
        v = std::max(v, row->GetCell(i)->ScaledLeft() + MinSpace + 1);
        break;
      }
  }
  return v;
}

int TDrawGrid::GetRightPos(int APos) const {
  TPqCustomReportPmm* report = GetReport();
  const int c = report ? report->GetClientRect().Width() : 0;
  if (APos == GetScaledRight()) return c;
  int v = c;
  for (int r = 0; r < Count(); ++r) {
    TDrawGridRow* row = GetRow(r);
    for (int i = 0; i < row->GetCount(); ++i)
      if (row->GetCell(i)->ScaledLeft() == APos) {
        // The mirror of GetLeftPos: the cells beginning at the border limit it, and the smallest
        // right edge less MinSpace + 1 holds.
        v = std::min(v, row->GetCell(i)->ScaledRight() - (MinSpace + 1));
        break;
      }
  }
  return v;
}

int TDrawGrid::GetTopPos(int APos) const {
  if (APos == GetScaledTop()) return 0;
  int v = 0;
  ForEachCell(*this, [&](TDrawGridCell* C) {
    // Of the cells ending at the border, the one whose top lies lowest on the page sets the limit.
    if (C->ScaledBottom() == APos) v = std::max(v, C->ScaledTop() + MinSpace + 1);
  });
  return v;
}

int TDrawGrid::GetBottomPos(int APos) const {
  TPqCustomReportPmm* report = GetReport();
  const int c = report ? report->GetClientRect().Height() : 0;
  if (APos == GetScaledBottom()) return c;
  int v = c;
  ForEachCell(*this, [&](TDrawGridCell* C) {
    if (C->ScaledTop() == APos) v = std::min(v, C->ScaledBottom() - (MinSpace + 1));
  });
  return v;
}

void TDrawGrid::MoveHorzCurPosToNewPos(int AY, int AFromPos, int AToPos, TDrawGridCell* ACell,
                                       TChange AKind) {
  MoveBorder(true, AY, AFromPos, AToPos, ACell, AKind);
}

void TDrawGrid::MoveVertCurPosToNewPos(int AX, int AFromPos, int AToPos, TDrawGridCell* ACell,
                                       TChange AKind) {
  MoveBorder(false, AX, AFromPos, AToPos, ACell, AKind);
}

// One routine for both axes: Vertical moves a border running down (cells' left and right edges),
// otherwise a border running across (top and bottom edges). AAt is the mouse position along it.
void TDrawGrid::MoveBorder(bool AVertical, int AAt, int AFromPos, int AToPos, TDrawGridCell* ACell,
                           TChange AKind) {
  auto nearEdge = [AVertical](const TDrawGridCell* C) {
    return AVertical ? C->ScaledLeft() : C->ScaledTop();
  };
  auto farEdge = [AVertical](const TDrawGridCell* C) {
    return AVertical ? C->ScaledRight() : C->ScaledBottom();
  };
  // Cells in after begin at the border and get a new near edge; cells in before end there and get
  // a new far edge. Edges are compared in canvas pixels, like AFromPos.
  std::vector<TDrawGridCell*> after, before;
  for (TDrawGridCell* c : AllCells(*this)) {
    if (nearEdge(c) == AFromPos)
      after.push_back(c);
    else if (farEdge(c) == AFromPos)
      before.push_back(c);
  }
  if (after.empty() && before.empty()) return;
  std::vector<TRect> rects = MarkRects();
  const auto change = [&] {
    // With a cell given, only the connected stretch of border at the mouse moves; without one,
    // every cell touching the position moves along.
    if (ACell) {
      // Along the border: the extent of a cell in the other direction.
      auto spanLow = [AVertical](TDrawGridCell* C) { return AVertical ? C->ScaledTop() : C->ScaledLeft(); };
      auto spanHigh = [AVertical](TDrawGridCell* C) {
        return AVertical ? C->ScaledBottom() : C->ScaledRight();
      };
      // The walk along a side begins at the cell a few pixels off the border, level with the
      // mouse. Each side is cut on its own, as its cells may be divided differently. ACell serves
      // where no cell lies.
      auto startAt = [&](int Across) {
        const TPoint p = AVertical ? TPoint(Across, AAt) : TPoint(AAt, Across);
        for (TDrawGridCell* c : AllCells(*this))
          if (PtIn(c->CanvasRect(), p)) return c;
        return ACell;
      };
      CutToSegment(before, startAt(AFromPos - 3), spanLow, spanHigh);
      CutToSegment(after, startAt(AFromPos + 3), spanLow, spanHigh);
    }
    // The limits look at the whole table, not just at the stretch that moves, so a narrow cell
    // elsewhere on the same line can stop the border early.
    if (AToPos > AFromPos)
      AToPos = std::min(AToPos, AVertical ? GetRightPos(AFromPos) : GetBottomPos(AFromPos));
    else
      AToPos = std::max(AToPos, AVertical ? GetLeftPos(AFromPos) : GetTopPos(AFromPos));
    // Back from pixels to document units by whole-number division: at a zoom of 150, 300 becomes
    // 200, and 301 also 200. Both sides receive the same v, so cells that met at the border still
    // meet exactly.
    const int v = AToPos * 100 / ViewScale();
    for (TDrawGridCell* c : before) {
      rects.push_back(Grown(c->CanvasRect(), 3));
      (AVertical ? c->Right : c->Bottom) = v;
      rects.push_back(Grown(c->CanvasRect(), 3));
    }
    for (TDrawGridCell* c : after) {
      rects.push_back(Grown(c->CanvasRect(), 3));
      (AVertical ? c->Left : c->Top) = v;
      rects.push_back(Grown(c->CanvasRect(), 3));
    }
  };
  RecordUpdate(change, AKind);
  for (const TRect& r : MarkRects())
    rects.push_back(r);
  InvalidateRegion(rects);
}

void TDrawGrid::ResizeToRightBottom(int ARight, int ABottom, TChange AKind) {
  StretchTo(ARight, ABottom, ViewScale(), AKind);
}

void TDrawGrid::StretchTo(int ARight, int ABottom, int AScale, TChange AKind) {
  const TRect oldCanvas = RealDisplayRect();
  std::vector<TRect> rects = MarkRects();
  auto scaled = [AScale](int V) { return V * AScale / 100; };
  const TRect old(scaled(GetLeft()), scaled(GetTop()), scaled(GetRight()), scaled(GetBottom()));
  const auto change = [&] {
    if (ARight == old.Right && ABottom == old.Bottom) return;
    // Borders keep their share of the table's extent. Edge(C, false) is a cell's near edge and
    // Edge(C, true) its far one, in document units.
    auto stretch = [&](int ATo, int AOldNear, int AOldFar, int& (*Edge)(TDrawGridCell*, bool)) {
      const int d = ATo - AOldFar;
      // A table of no extent cannot be stretched by a share of it.
      if (d == 0 || AOldFar == AOldNear) return;
      std::vector<TDrawGridCell*> cells = AllCells(*this);
      std::vector<int> x;
      for (TDrawGridCell* c : cells)
        x.push_back(scaled(Edge(c, true)));
      std::sort(x.begin(), x.end());
      x.erase(std::unique(x.begin(), x.end()), x.end());
      // Example: a table from 100 to 300 stretched to 400 has d = 100 and f = 1.5. A border at 200
      // goes to 100 + 100 * 1.5 = 250, and the one at 300 to 400.
      const double f = 1 + double(d) / (AOldFar - AOldNear);
      std::map<int, int> moved;
      int prev = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        const double v = i == 0 ? AOldNear + (x[0] - AOldNear) * f : prev + (x[i] - x[i - 1]) * f;
        // The table's own far edge takes ATo as it stands, so the rounding of the borders before
        // it cannot make it miss.
        const int n = x[i] == AOldFar ? ATo : int(std::floor(v + 0.5));
        moved[x[i]] = n;
        prev = n;
      }
      // Every edge is looked up by its old place before any of them moves.
      std::vector<std::pair<int, int>> was;
      for (TDrawGridCell* c : cells)
        was.emplace_back(scaled(Edge(c, false)), scaled(Edge(c, true)));
      for (size_t i = 0; i < cells.size(); ++i) {
        if (auto it = moved.find(was[i].second); it != moved.end())
          Edge(cells[i], true) = it->second * 100 / AScale;
        // A near edge finds its place through the neighbour's far edge at the same position, so
        // the two stay joined. Where no cell ends, as at the table's own near edge, nothing is
        // found and the edge stays.
        if (auto it = moved.find(was[i].first); it != moved.end())
          Edge(cells[i], false) = it->second * 100 / AScale;
      }
    };
    stretch(ARight, old.Left, old.Right,
            [](TDrawGridCell* C, bool Far) -> int& { return Far ? C->Right : C->Left; });
    stretch(ABottom, old.Top, old.Bottom,
            [](TDrawGridCell* C, bool Far) -> int& { return Far ? C->Bottom : C->Top; });
  };
  RecordUpdate(change, AKind);
  // The repaint margin follows the zoom: 10 pixels at 100, 20 at 200.
  const int grow = Round(ViewScale() / 10.0);
  rects.push_back(Grown(oldCanvas, grow));
  rects.push_back(Grown(RealDisplayRect(), grow));
  if (IsDragPaneShown()) rects.push_back(GetSizeMarkRect());
  InvalidateRegion(rects);
}

void TDrawGrid::ShiftCells(int ADX, int ADY) {
  // Works in document units, so the zoom plays no part; both edges of a cell get the same amount
  // and its size stays. It makes no RecordUpdate call of its own.
  if (ADX == 0 && ADY == 0) return;
  std::vector<TRect> rects = MarkRects();
  const int grow = Round(ViewScale() / 10.0);
  rects.push_back(Grown(RealDisplayRect(), grow + 1));
  ForEachCell(*this, [&](TDrawGridCell* C) {
    C->Left += ADX;
    C->Right += ADX;
    C->Top += ADY;
    C->Bottom += ADY;
  });
  rects.push_back(Grown(RealDisplayRect(), grow + 1));
  for (const TRect& r : MarkRects())
    rects.push_back(r);
  InvalidateRegion(rects);
}

// ---- keys ------------------------------------------------------------------------------------------

namespace {
bool EditableCell(const TDrawGrid& G, TDrawGridCell*& ACell) {
  // ACell is set before the read-only test, so it may point to a cell even when the result is
  // false; callers use it only after true.
  if (!G.GetSelected() || G.SelectedCells.Count() != 1) return false;
  ACell = G.SelectedCells.GetItem(0);
  return !ACell->ReadOnly || G.HasOption(prdoCanEdit);
}
} // namespace

void TDrawGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // Esc ends a drag as a release at the last point moved to; with the flag set, the move, size
    // and split drags erase their feedback and return before changing the table. TEnd clears the
    // flag on the way out, also if something throws.
    FIsKeyEsc = true;
    struct TEnd {
      TDrawGrid* G;
      ~TEnd() {
        G->SetCursor(crDefault);
        G->FIsKeyEsc = false;
      }
    } end{this};
    MouseUp(mbLeft, 0, FMovePt);
    return;
  }
  if (Key >= VK_LEFT && Key <= VK_DOWN) {
    TDrawGridCell* first = SelectedCells.Count() > 0 ? SelectedCells.GetItem(0) : nullptr;
    // Without a selected cell the neighbour functions give null, so an arrow key can then move the
    // table instead of the selection.
    TDrawGridCell* next = Key == VK_LEFT    ? GetLeftCell(first)
                          : Key == VK_UP    ? GetUpCell(first)
                          : Key == VK_RIGHT ? GetRightCell(first)
                                            : GetDownCell(first);
    if (next) {
      ClearSelection(nullptr);
      next->SetSelected(true);
      next->Invalidate();
    } else if (IndexLeft != 0 || IndexTop != 0) {
      const int step = Shift == ssShift ? 5 : 1;
      const int s = ViewScale();
      // From where the table stands: its reference position is where its linked copies measure
      // its move from, and stays.
      TPoint p(int(std::nearbyint(s * double(GetLeft()) / 100)),
               int(std::nearbyint(s * double(GetTop()) / 100)));
      if (Key == VK_LEFT) p.X -= step;
      if (Key == VK_RIGHT) p.X += step;
      if (Key == VK_UP) p.Y -= step;
      if (Key == VK_DOWN) p.Y += step;
      MoveToLeftTop(p.X, p.Y);
      if (TPqCustomReportPmm* report = GetReport()) TableSurfaceOf(*report).LinkSelectedGrids();
    }
    return;
  }
  TDrawGridCell* cell = nullptr;
  if (!EditableCell(*this, cell)) return;
  if (Key == VK_F1 + 1 || Key > 126) {
    const QString saved = cell->Text;
    cell->SetEdited(true);
    const bool digit = Key >= 48 && Key <= 57;
    if (!((cell->CellType == pgctNumber || cell->CellType == pgctDate) && !digit)) cell->Text = saved;
  } else if (Key == VK_RETURN) {
    ShowEditor(cell);
  }
}

void TDrawGrid::KeyPress(QChar& Key) {
  TDrawGridCell* cell = nullptr;
  if (!EditableCell(*this, cell)) return;
  const ushort k = Key.unicode();
  // Backspace, Enter and Esc arrive as characters too and must not start an edit.
  if (k == 8 || k == 13 || k == 27) return;
  if (k == 32 && cell->CellType == pgctButton) {
    // Space holds the button down as a mouse press does; KeyUp sees the flag, clears it and
    // clicks.
    FMouseIsDown = true;
    cell->Invalidate();
    return;
  }
  if (k == 32 && cell->CellType == pgctCheckBox) {
    cell->Text = cell->Text == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    cell->Invalidate();
    DoButtonClick(cell);
    return;
  }
  const QString saved = cell->Text;
  // ShowEditor hands the cell's text to the editor as its value, so it is emptied first and the
  // editor opens blank; UpdateEditorValue then supplies the value to show.
  cell->Text.clear();
  cell->SetEdited(true);
  if (cell->CellType == pgctNumber || cell->CellType == pgctDate) {
    // The editor offers the date as the cell shows it; the cell keeps its own text until the
    // editor writes back, so Esc leaves it as it was.
    const QString shown = cell->CellType == pgctDate && !saved.isEmpty() ? cell->DateText(saved) : saved;
    // isDigit also accepts the digits of other scripts, so the code is limited to below 128. A
    // digit is handed over as the new value; any other character, a minus sign included, hands
    // over the old one.
    if (Key.isDigit() && k < 128) {
      if (Diagram) Diagram->UpdateEditorValue(QString(Key), 1, 1);
    } else if (Diagram) {
      Diagram->UpdateEditorValue(shown, 0, 0);
    }
    cell->Text = saved;
  } else {
    if (Diagram) Diagram->UpdateEditorValue(QString(Key), 1, 1);
    // Until the editor writes back, the cell keeps the text it had: Esc drops what was typed.
    cell->Text = saved;
  }
}

void TDrawGrid::KeyUp(Word& Key, TShiftState /*Shift*/) {
  TDrawGridCell* cell = nullptr;
  if (Key != VK_SPACE || !EditableCell(*this, cell)) return;
  // The click comes when the key is let go, and only while the press still stands; the flag falls
  // before the click runs.
  if (cell->CellType != pgctButton || !FMouseIsDown) return;
  FMouseIsDown = false;
  cell->Invalidate();
  DoButtonClick(cell);
}

TRect TDrawGridCell::ComboButtonRect() const {
  const TRect c = CanvasRect();
  TRect b(c.Left + 1, c.Top + 2, c.Right - 1, c.Bottom - 1);
  // The drop-down part is the last 16 pixels: a cell at 100..180 gives 163..179. In a cell too
  // narrow for that, the whole inside is the button. Both the press and the release must fall in
  // it.
  if (b.Width() > 16) b.Left = b.Right - 16;
  return b;
}

// ---- in-place editor and neighbours ----------------------------------------------------------------

void TDrawGrid::ShowEditor(TDrawGridCell* ACell) {
  if (!ACell || !Diagram) return;
  TPqEditorParam param;
  // Text, number and date cells can be edited in place; for other types, such as buttons and check
  // boxes, the call ends without an editor.
  switch (ACell->CellType) {
  case pgctString:
    param.DataType = pedtString;
    break;
  case pgctNumber:
    param.DataType = pedtNumber;
    break;
  case pgctDate:
    param.DataType = pedtDate;
    break;
  default:
    return;
  }
  param.EditObj = ACell;
  TRect r = ACell->CanvasRect();
  r.Left += 1;
  r.Top += 1;
  param.DisplayRect = r;
  param.FormatStr = ACell->CellFormat;
  param.MaxLength = ACell->MaxLength;
  param.MinDate = ACell->MinDate;
  param.MaxDate = ACell->MaxDate;
  param.FreeNumber = ACell->FreeNumber;
  param.MinNumber = ACell->MinNumber;
  param.MaxNumber = ACell->MaxNumber;
  param.DecimalLen = ACell->DecimalLen;
  param.Value = ACell->Text;
  Diagram->ShowEditor(param);
}

void TDrawGrid::DblClick(const TPoint& P) {
  if (!GetSelected() || !Diagram || Diagram->GetSelectedObject(0) != this) return;
  if (SelectedCells.Count() != 1) {
    SetCursor(crDefault);
    TDrawGridCell* under = FCellAt;
    ClearSelection(under);
    if (!under) return;
    // ClearSelection spares the cell but does not add it, so one that was not selected is added
    // here.
    if (SelectedCells.IndexOf(under) < 0) SelectedCells.Add(under);
    under->Invalidate();
  }
  // HitTest is wanted for its bits alone; the cell found earlier is put back afterwards.
  TDrawGridCell* keep = FCellAt;
  HitTest(P.X, P.Y);
  const TPqReportDrawGridHitTest onMarkOrBorder =
      HitBit(prdhDragGridPosition) | HitBit(prdhDragGridSize) | HitBit(prdhHorzSplit) | HitBit(prdhVertSplit);
  const bool stop = (FHitTest & onMarkOrBorder) != 0;
  FCellAt = keep;
  if (stop || SelectedCells.Count() == 0) return;
  ShowEditor(SelectedCells.GetItem(0));
}

void TDrawGrid::HideEditor() {
  if (Diagram) Diagram->HideEditor();
}

bool TDrawGridCell::GetEdited() const {
  TDrawGrid* grid = Grid();
  TPqCustomReportPmm* report = grid ? grid->GetReport() : nullptr;
  // The edit box is only ever opened over the first selected cell.
  return report && report->EditorVisible() && grid->SelectedCells.Count() > 0 &&
         grid->SelectedCells.GetItem(0) == this;
}

void TDrawGridCell::SetEdited(bool Value) {
  TDrawGrid* grid = Grid();
  // Asked for the state it already has, it does nothing, so an open editor is not opened a second
  // time.
  if (!grid || Value == GetEdited()) return;
  if (!Value)
    grid->HideEditor();
  else if (grid->HasOption(prdoCanEdit))
    grid->ShowEditor(this);
}

namespace {
bool Overlap(int A0, int A1, int B0, int B1) {
  // Ends that merely touch do not overlap: 0..10 and 10..20 give false, so a cell meeting another
  // only at a corner is no neighbour.
  return A0 < B1 && B0 < A1;
}
} // namespace

TDrawGridCell* TDrawGrid::GetUpCell(const TDrawGridCell* ASrcCell) const {
  if (!ASrcCell) return nullptr;
  // Edges are compared in document units, so the zoom cannot blur the match. Of several cells
  // above, the first in order is taken; with none the result is null and KeyDown may move the
  // table.
  for (TDrawGridCell* c : AllCells(*this))
    if (c != ASrcCell && c->Bottom == ASrcCell->Top &&
        Overlap(c->Left, c->Right, ASrcCell->Left, ASrcCell->Right))
      return c;
  return nullptr;
}

TDrawGridCell* TDrawGrid::GetDownCell(const TDrawGridCell* ASrcCell) const {
  if (!ASrcCell) return nullptr;
  for (TDrawGridCell* c : AllCells(*this))
    if (c != ASrcCell && c->Top == ASrcCell->Bottom &&
        Overlap(c->Left, c->Right, ASrcCell->Left, ASrcCell->Right))
      return c;
  return nullptr;
}

TDrawGridCell* TDrawGrid::GetLeftCell(const TDrawGridCell* ASrcCell) const {
  if (!ASrcCell) return nullptr;
  for (TDrawGridCell* c : AllCells(*this))
    if (c != ASrcCell && c->Right == ASrcCell->Left &&
        Overlap(c->Top, c->Bottom, ASrcCell->Top, ASrcCell->Bottom))
      return c;
  // At the left edge the search wraps to the last cell of the previous row. Null comes back if
  // there is no such row or it is empty.
  TDrawGridRow* prev = ASrcCell->Owner()->GetPrevRow();
  return prev && prev->GetCount() > 0 ? prev->GetCell(prev->GetCount() - 1) : nullptr;
}

TDrawGridCell* TDrawGrid::GetRightCell(const TDrawGridCell* ASrcCell) const {
  if (!ASrcCell) return nullptr;
  for (TDrawGridCell* c : AllCells(*this))
    if (c != ASrcCell && c->Left == ASrcCell->Right &&
        Overlap(c->Top, c->Bottom, ASrcCell->Top, ASrcCell->Bottom))
      return c;
  // Past the right edge it goes on with the first cell of the next row, or gives null if that row
  // is absent or empty.
  TDrawGridRow* next = ASrcCell->Owner()->GetNextRow();
  return next && next->GetCount() > 0 ? next->GetCell(0) : nullptr;
}
