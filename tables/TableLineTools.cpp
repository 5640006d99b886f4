// The table's line tools: drawing a line splits the cells it runs through (or puts a diagonal into
// one cell), the eraser merges the cells under a rectangle and hides the lines it crosses, and the
// show and hide tools switch frame lines under a rectangle. Also the frame parts of the selected
// cells and the paint order that puts them on top. Points are canvas pixels.
#include "base/PqGraphicFun_Lib.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "tables/DrawGrid.h"
#include "tables/TableSurface.h"

#include <algorithm>
#include <set>

namespace {
// Puts the corners in order, so a drag in any direction gives a rectangle with no negative size:
// (50, 80) to (20, 90) becomes 20, 80, 50, 90.
TRect Spanned(const TPoint& A, const TPoint& B) {
  return TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

// The cells a segment crosses or lies in.
std::vector<TDrawGridCell*> CellsOnLine(const TDrawGrid& G, const TPoint& A, const TPoint& B) {
  std::vector<TDrawGridCell*> out;
  ForEachCell(G, [&](TDrawGridCell* C) {
    if (TPqLineFun::LineInRect(A, B, C->CanvasRect())) out.push_back(C);
  });
  return out;
}

// Runs from the top-left corner to the bottom-right one; the right diagonal below runs from
// bottom-left to top-right. The previews, the eraser and the hide tool all hit-test these same
// segments.
TPqLine DiagonalLeftOf(const TDrawGridCell& C) {
  return {TPoint(C.ScaledLeft(), C.ScaledTop()), TPoint(C.ScaledRight(), C.ScaledBottom())};
}
TPqLine DiagonalRightOf(const TDrawGridCell& C) {
  return {TPoint(C.ScaledLeft(), C.ScaledBottom()), TPoint(C.ScaledRight(), C.ScaledTop())};
}
} // namespace

// Moves X onto a side edge when it lies within MinSpace of it, so a split can't leave a sliver.
// With a MinSpace of 5, a view scale of 100 and a cell from 0 to 100, 4 gives 0, 94 stays and 95
// gives 100. A cell with no grid uses 5.
int TDrawGridCell::SnapHorzPos(int X) const {
  TDrawGrid* grid = Grid();
  const int m = grid ? grid->MinSpace : 5;
  if (2 * m * 100 / ViewScale() < ScaledWidth()) {
    if (X - ScaledLeft() <= m) return ScaledLeft();
    if (ScaledRight() - X > m) return X;
    return ScaledRight();
  }
  // A cell too narrow to keep the margin on both sides can't be split at all, so X goes to the
  // edge of the half it lies in.
  return X < ScaledLeft() + ScaledWidth() / 2 ? ScaledLeft() : ScaledRight();
}

// The same rule for a horizontal line. With a MinSpace of 5, a cell from 20 to 30 is too low to
// split, so 24 goes to 20 and 25, the middle, goes to 30.
int TDrawGridCell::SnapVertPos(int Y) const {
  TDrawGrid* grid = Grid();
  const int m = grid ? grid->MinSpace : 5;
  if (2 * m < ScaledHeight()) {
    if (Y - ScaledTop() <= m) return ScaledTop();
    if (ScaledBottom() - Y > m) return Y;
    return ScaledBottom();
  }
  return Y < ScaledTop() + ScaledHeight() / 2 ? ScaledTop() : ScaledBottom();
}

// Turns the stroke from FDownPt to APt into the line to be drawn. True means AStart and AEnd hold
// a line fitted to the cells; false means the stroke is too short or meets no cell, and they hold
// just the straightened stroke. The preview and the final split both use it, so what is shown is
// what gets drawn. ACell may be null, which only rules out a diagonal.
bool TDrawGrid::GetSnappedLine(TDrawGridCell* ACell, TPoint APt, TPoint& AStart, TPoint& AEnd) {
  const TPoint d = FDownPt;
  // A diagonal goes from corner to corner of the cell whatever the exact stroke. Which of the two
  // it is depends on where the stroke began, not on where it ended.
  if (ACell && IsDiagonalStroke(*ACell, d, APt)) {
    if (IsOnLeftDiagonal(*ACell, d)) {
      AStart = TPoint(ACell->ScaledLeft(), ACell->ScaledTop());
      AEnd = TPoint(ACell->ScaledRight(), ACell->ScaledBottom());
    } else {
      AStart = TPoint(ACell->ScaledRight(), ACell->ScaledTop());
      AEnd = TPoint(ACell->ScaledLeft(), ACell->ScaledBottom());
    }
    return true;
  }
  // The longer extent decides the direction, a tie counting as horizontal, and the other
  // coordinate is pinned to the press point. From (10, 10) to (60, 25) the line is horizontal at Y
  // 10.
  const TRect span = Spanned(d, APt);
  const bool horizontal = span.Width() >= span.Height();
  if (horizontal)
    APt.Y = d.Y;
  else
    APt.X = d.X;
  // A stroke of 9 pixels or less draws nothing, so a click or a small slip of the mouse doesn't
  // split a cell; 10 pixels is enough.
  if ((horizontal && std::abs(APt.X - d.X) <= 9) || (!horizontal && std::abs(APt.Y - d.Y) <= 9)) {
    AStart = d;
    AEnd = APt;
    return false;
  }
  // Along the line: a cell's extent (Near, Far); across it: its edges (Low, High) and the snap.
  auto nearOf = [horizontal](const TDrawGridCell* C) {
    return horizontal ? C->ScaledLeft() : C->ScaledTop();
  };
  auto farOf = [horizontal](const TDrawGridCell* C) {
    return horizontal ? C->ScaledRight() : C->ScaledBottom();
  };
  auto lowOf = [horizontal](const TDrawGridCell* C) { return horizontal ? C->ScaledTop() : C->ScaledLeft(); };
  auto highOf = [horizontal](const TDrawGridCell* C) {
    return horizontal ? C->ScaledBottom() : C->ScaledRight();
  };
  auto snap = [horizontal](const TDrawGridCell* C, int V) {
    return horizontal ? C->SnapVertPos(V) : C->SnapHorzPos(V);
  };
  auto point = [horizontal](int Along, int Across) {
    return horizontal ? TPoint(Along, Across) : TPoint(Across, Along);
  };
  std::vector<TDrawGridCell*> cells = CellsOnLine(*this, d, APt);
  // Ordered by far edge, the cells can be walked along the line from either end. Cells with equal
  // far edges keep the grid's own order.
  std::stable_sort(cells.begin(), cells.end(),
                   [&](const TDrawGridCell* A, const TDrawGridCell* B) { return farOf(A) < farOf(B); });
  if (cells.empty()) {
    AStart = d;
    AEnd = APt;
    return false;
  }
  const bool forward = horizontal ? d.X < APt.X : d.Y < APt.Y;
  const int n = int(cells.size());
  int across = horizontal ? d.Y : d.X;
  // The cell at the end where the stroke began. One end of the line stays on its outer edge while
  // the other end moves on with each cell accepted.
  const TDrawGridCell* first = forward ? cells.front() : cells.back();
  // Walks from the stroke's start to its end. Each cell snaps the position reached so far, and if
  // the cells already passed can accept the result, the whole line moves there and grows to this
  // cell's far side.
  for (int k = 0; k < n; ++k) {
    const int i = forward ? k : n - 1 - k;
    const TDrawGridCell* c = cells[size_t(i)];
    const int v = snap(c, across);
    if (k == 0) {
      AStart = point(nearOf(c), v);
      AEnd = point(farOf(c), v);
      across = v;
      continue;
    }
    // The new line keeps MinSpace to the edges of the cells it already runs through, or lies on them.
    bool fits = true;
    for (int j = 0; j < k && fits; ++j) {
      const TDrawGridCell* o = cells[size_t(forward ? j : n - 1 - j)];
      // Checks the new position against each cell passed before. With a MinSpace of 5 and an
      // earlier cell from 0 to 40, 0, 20 and 40 fit, but 3 doesn't, and neither does a position
      // outside the cell.
      fits = v == lowOf(o) || v == highOf(o) || (v - lowOf(o) > MinSpace && highOf(o) - v > MinSpace);
    }
    // A cell that doesn't fit leaves the line as it was, but the walk goes on, and a later cell
    // that fits can still lengthen the line.
    if (!fits) continue;
    if (forward) {
      AStart = point(nearOf(first), v);
      AEnd = point(farOf(c), v);
    } else {
      AStart = point(nearOf(c), v);
      AEnd = point(farOf(first), v);
    }
    // The next cell snaps from the moved position, not from the press point, so the line stays in
    // one piece.
    across = v;
  }
  return true;
}

// Applies a snapped line: a diagonal sets a flag on ACell, a straight line splits the cells it
// runs through, and where it lies on a cell's edge it just shows that edge's frame.
void TDrawGrid::SplitCellsAlongLine(TDrawGridCell* ACell, const TPoint& AStart, const TPoint& AEnd) {
  // Gathered before anything is split, so the loop below works on the cells as they were and
  // doesn't meet those made by the splitting.
  std::vector<TDrawGridCell*> cells = CellsOnLine(*this, AStart, AEnd);
  if (ACell && IsDiagonalStroke(*ACell, AStart, AEnd)) {
    if (IsOnLeftDiagonal(*ACell, AStart))
      ACell->SetDiagonalLeft(true);
    else
      ACell->SetDiagonalRight(true);
    return;
  }
  std::vector<TRect> rects;
  const bool horizontal = AStart.Y == AEnd.Y;
  const bool vertical = AStart.X == AEnd.X;
  // A slanted line that is no diagonal of ACell changes nothing.
  if (!horizontal && !vertical) return;
  const int lo = horizontal ? std::min(AStart.X, AEnd.X) : std::min(AStart.Y, AEnd.Y);
  const int hi = horizontal ? std::max(AStart.X, AEnd.X) : std::max(AStart.Y, AEnd.Y);
  const int at = horizontal ? AStart.Y : AStart.X;
  for (int i = int(cells.size()) - 1; i >= 0; --i) {
    TDrawGridCell* c = cells[size_t(i)];
    const int cn = horizontal ? c->ScaledLeft() : c->ScaledTop();
    const int cf = horizontal ? c->ScaledRight() : c->ScaledBottom();
    // Only cells covered over their full extent along the line are touched. A horizontal line from
    // 0 to 200 leaves a cell from 100 to 250 alone.
    if (!(lo <= cn && cf <= hi)) continue;
    const int low = horizontal ? c->ScaledTop() : c->ScaledLeft();
    const int high = horizontal ? c->ScaledBottom() : c->ScaledRight();
    // Taken before the split shrinks the cell, so the repaint covers its old area.
    const TRect cr = c->CanvasRect();
    // References into the cell, so setting them below changes its frame. Near is top or left and
    // far is bottom or right, matching low and high.
    bool& nearSide = horizontal ? c->FrameIsT : c->FrameIsL;
    bool& farSide = horizontal ? c->FrameIsB : c->FrameIsR;
    if (at != low && at != high) {
      rects.push_back(cr);
      if (horizontal)
        c->VertDisjoinCell(at, false);
      else
        c->HorzDisjoinCell(at, false);
    } else if (at == low && !nearSide) {
      // On an existing edge there is nothing to split; the frame is switched on and only its
      // one-pixel strip needs repainting.
      nearSide = true;
      rects.push_back(horizontal ? TRect(cr.Left, cr.Top, cr.Right, cr.Top + 1)
                                 : TRect(cr.Left, cr.Top, cr.Left + 1, cr.Bottom));
    } else if (at == high && !farSide) {
      farSide = true;
      rects.push_back(horizontal ? TRect(cr.Left, cr.Bottom - 1, cr.Right, cr.Bottom)
                                 : TRect(cr.Right - 1, cr.Top, cr.Right, cr.Bottom));
    }
  }
  InvalidateRegion(rects);
}

// ---- previews on the surface's feedback canvas ------------------------------------------------------

void TDrawGrid::XorSegment(const TPoint& A, const TPoint& B, TColor AColor, bool AThick) {
  TPqCustomReportPmm* report = GetReport();
  TCanvas* canvas = report ? TableSurfaceOf(*report).FeedbackCanvas() : nullptr;
  if (!canvas) return;
  // With pmNotXor, drawing the same segment a second time brings back the pixels below. The
  // previews rely on this: they erase by repeating a call with the same points, colour and
  // thickness.
  TCanvasObjectsSaver saved(*canvas);
  TPen pen;
  if (AThick)
    TPqPaintFun::MakeCanPenBrush(*canvas, pen, pmNotXor, int(psDash), 3, AColor);
  else {
    canvas->Pen.Color = AColor;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Mode = pmNotXor;
    canvas->Pen.Width = 1;
  }
  TPqPaintFun::Draw_Line(*canvas, A.X, A.Y, B.X, B.Y);
  // The shown area is wider than the segment by a few pixels, since the thick pen covers more than
  // the line itself and a vertical or horizontal segment would otherwise have no width or height.
  TableSurfaceOf(*report).ShowFeedback(
      TRect(std::min(A.X, B.X) - 3, std::min(A.Y, B.Y) - 3, std::max(A.X, B.X) + 4, std::max(A.Y, B.Y) + 4));
}

// Draws the line for P, or removes it if it is already there. FCellAt must be the same for both
// calls, or the second would snap differently and leave the first line standing.
void TDrawGrid::DrawLinePreview(const TPoint& P) {
  if (!FCellAt || P == FDownPt) return;
  TPoint a, b;
  if (GetSnappedLine(FCellAt, P, a, b)) XorSegment(a, b, DrawLineInfo.DrawLineColor, false);
}

// Takes the preview from one rectangle to another by inverting what differs. Which of the two is
// old doesn't matter, as each is inverted once, and an empty rectangle stands for no preview at
// that end.
void TDrawGrid::DrawToolPreview(const TRect& ARect1, const TRect& ARect2, TColor AColor) {
  TPqCustomReportPmm* report = GetReport();
  TCanvas* canvas = report ? TableSurfaceOf(*report).FeedbackCanvas() : nullptr;
  if (!canvas) return;
  {
    TCanvasObjectsSaver saved(*canvas);
    if (report->PageInfo) canvas->Brush.Color = report->PageInfo->GetFrameColor();
    canvas->Pen.Mode = pmNotXor;
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Color = AColor;
    // Frames up to 4 pixels in both directions are left out. The size alone decides, so a frame
    // that was drawn is also removed, and one that was skipped is skipped again.
    for (const TRect& r : {ARect2, ARect1})
      if (r.Width() > 4 || r.Height() > 4) {
        TPqPaintFun::Draw_LineFrame(*canvas, r);
        TableSurfaceOf(*report).ShowFeedback(TRect(r.Left - 1, r.Top - 1, r.Right + 2, r.Bottom + 2));
      }
  }
  auto segments = [&](const TRect& R) {
    TPqLineArr out;
    // An all-zero rectangle is the callers' way to say none. A zero-sized one elsewhere, as after
    // a press without movement, still looks for lines at that point.
    if (R.IsEmpty() && R.Width() == 0 && R.Height() == 0 && R.Left == 0 && R.Top == 0) return out;
    ForEachCell(*this, [&](TDrawGridCell* C) {
      const TRect c = C->CanvasRect();
      if (!TPqRectFun::IntersectRect(c, R)) return;
      const TPqLine sides[4] = {{TPoint(c.Left, c.Top), TPoint(c.Right, c.Top)},
                                {TPoint(c.Right, c.Top), TPoint(c.Right, c.Bottom)},
                                {TPoint(c.Left, c.Bottom), TPoint(c.Right, c.Bottom)},
                                {TPoint(c.Left, c.Top), TPoint(c.Left, c.Bottom)}};
      for (const TPqLine& s : sides)
        if (TPqRectFun::IntersectRect(Spanned(s.Pt1, s.Pt2), R)) out.push_back(s);
      if (C->DiagonalLeft && TPqLineFun::LineInRect(DiagonalLeftOf(*C), R)) out.push_back(DiagonalLeftOf(*C));
      if (C->DiagonalRight && TPqLineFun::LineInRect(DiagonalRightOf(*C), R))
        out.push_back(DiagonalRightOf(*C));
    });
    return out;
  };
  TPqLineArr a = segments(ARect2), b = segments(ARect1);
  // Two neighbours both list the side they share, and inverting it twice would make it vanish, so
  // each list is united before drawing.
  TPqLineFun::UnionLines(a);
  TPqLineFun::UnionLines(b);
  TPqLineFun::DeleteSameLines(a, b);
  for (const TPqLine& s : a)
    XorSegment(s.Pt1, s.Pt2, AColor, true);
  for (const TPqLine& s : b)
    XorSegment(s.Pt1, s.Pt2, AColor, true);
}

// Repaints the grid and the last two drag rectangles, which may reach outside it. It reads
// FOldDragPt, so it has to run before that is set to the new point.
void TDrawGrid::ClearToolPreview(const TPoint& APt) {
  TPqCustomReportPmm* report = GetReport();
  if (!report) return;
  auto grown = [](const TRect& R) { return TRect(R.Left - 4, R.Top - 4, R.Right + 5, R.Bottom + 5); };
  report->InvalidateRect(grown(RealDisplayRect()), false);
  report->InvalidateRect(grown(Spanned(FDownPt, FOldDragPt)), false);
  report->InvalidateRect(grown(Spanned(FDownPt, APt)), false);
}

// ---- the tools ---------------------------------------------------------------------------------------

void TDrawGrid::LineToolMouse(const TPoint& APt, TDragState ADragState) {
  switch (DrawGridTool) {
  case prdtDrawLine:
    DrawLineTool(APt, ADragState);
    break;
  case prdtErasure:
    EraseTool(APt, ADragState);
    break;
  case prdtShowLine:
    ShowHideLineTool(APt, ADragState, true);
    break;
  case prdtHideLine:
    ShowHideLineTool(APt, ADragState, false);
    break;
  default:
    break;
  }
}

// Enter only notes the point, move replaces the preview, and leave removes it and splits the cells
// unless Esc was pressed.
void TDrawGrid::DrawLineTool(const TPoint& APt, TDragState ADragState) {
  if (!HasOption(prdoCanDrawLine)) return;
  switch (ADragState) {
  case dsDragEnter:
    FOldDragPt = APt;
    break;
  case dsDragMove:
    // Without movement the old and new previews are the same line, which would be inverted twice
    // for nothing.
    if (APt == FOldDragPt) return;
    // The hit test is made at the press point, not at the mouse, because the previews read FCellAt
    // and a stroke belongs to the cell it starts in.
    HitTest(FDownPt.X, FDownPt.Y);
    // The first call removes the line of the previous move and the second draws the new one, so
    // FOldDragPt may only be updated after both.
    DrawLinePreview(FOldDragPt);
    DrawLinePreview(APt);
    FOldDragPt = APt;
    break;
  case dsDragLeave: {
    HitTest(FDownPt.X, FDownPt.Y);
    DrawLinePreview(FOldDragPt);
    ClearToolPreview(APt);
    if (FIsKeyEsc) return;
    TPoint a, b;
    if (GetSnappedLine(FCellAt, APt, a, b)) {
      // Held in a local so that the split gets the very cell the line was snapped with. It may be
      // null; the split then handles straight lines only.
      TDrawGridCell* cell = FCellAt;
      RecordUpdate([&] { SplitCellsAlongLine(cell, a, b); });
    }
    FOldDragPt = APt;
    break;
  }
  }
}

// Removes and redraws its preview like the line tool, but over a rectangle from the press point.
// FOldDragPt must hold the rectangle drawn last, so it is updated at the end of each step.
void TDrawGrid::EraseTool(const TPoint& APt, TDragState ADragState) {
  if (!HasOption(prdoCanDrawLine) || !HasOption(prdoCanToolLine)) return;
  const TColor colour = DrawLineInfo.ErasureLineColor;
  switch (ADragState) {
  case dsDragEnter:
    DrawToolPreview(Spanned(FDownPt, APt), TRect(), colour);
    break;
  case dsDragMove:
    DrawToolPreview(Spanned(FDownPt, FOldDragPt), Spanned(FDownPt, APt), colour);
    break;
  case dsDragLeave:
    DrawToolPreview(Spanned(FDownPt, FOldDragPt), TRect(), colour);
    ClearToolPreview(APt);
    // The preview has already gone by now, so Esc only has to skip the change to the cells.
    if (FIsKeyEsc) return;
    RecordUpdate([&] { EraseCellsInRect(Spanned(FDownPt, APt)); });
    break;
  }
  FOldDragPt = APt;
}

void TDrawGrid::ShowHideLineTool(const TPoint& APt, TDragState ADragState, bool AVisible) {
  if (!HasOption(prdoCanDrawLine) || !HasOption(prdoCanToolLine)) return;
  // The colour has to stay the same throughout a drag, since inverting with another one wouldn't
  // remove the preview.
  const TColor colour = AVisible ? DrawLineInfo.ShowLineColor : DrawLineInfo.HideLineColor;
  switch (ADragState) {
  case dsDragEnter:
    DrawToolPreview(Spanned(FDownPt, APt), TRect(), colour);
    break;
  case dsDragMove:
    DrawToolPreview(Spanned(FDownPt, APt), Spanned(FDownPt, FOldDragPt), colour);
    break;
  case dsDragLeave:
    DrawToolPreview(TRect(), Spanned(FDownPt, FOldDragPt), colour);
    ClearToolPreview(APt);
    if (FIsKeyEsc) return;
    RecordUpdate([&] { SetFramesInRect(Spanned(FDownPt, APt), AVisible); });
    break;
  }
  FOldDragPt = APt;
}

// Works in stages: neighbours are merged in pairs, then blocks that no pair could resolve, and
// last the lines still under R are hidden. The order matters, because hiding has to see the merged
// cells and not those about to go.
void TDrawGrid::EraseCellsInRect(const TRect& R) {
  std::vector<TDrawGridCell*> list;
  std::vector<TRect> rects;
  ForEachCell(*this, [&](TDrawGridCell* C) {
    if (TPqRectFun::IntersectRect(C->CanvasRect(), R)) {
      list.push_back(C);
      // Kept as a copy, since the cell itself may be deleted before the repaint.
      rects.push_back(C->CanvasRect());
    }
  });
  if (list.empty()) return;
  // The cell leaves the list before it is deleted, so the list holds no dangling pointer. C must
  // be in the list, and the caller must not use it afterwards.
  auto removeCell = [&](TDrawGridCell* C) {
    list.erase(std::find(list.begin(), list.end(), C));
    C->Owner()->DoDeleteCell(C->Index());
  };
  const int s = ViewScale();
  // Pairs sharing a whole side become one, until no pair is left.
  for (bool merged = true; merged;) {
    merged = false;
    for (int pi = int(list.size()) - 1; pi >= 0; --pi) {
      // Merges inside the pass shorten the list, so an index counted down from the old size may
      // lie past its end.
      if (pi >= int(list.size())) continue;
      TDrawGridCell* p = list[size_t(pi)];
      if (p->DiagonalLeft && TPqLineFun::LineInRect(DiagonalLeftOf(*p), R)) p->DiagonalLeft = false;
      if (p->DiagonalRight && TPqLineFun::LineInRect(DiagonalRightOf(*p), R)) p->DiagonalRight = false;
      for (int qi = int(std::find(list.begin(), list.end(), p) - list.begin()) - 1; qi >= 0; --qi) {
        if (qi >= int(list.size())) continue;
        TDrawGridCell* q = list[size_t(qi)];
        // Same left and right, so the two can be stacked. If q is 0 to 20 high and p 20 to 50, q
        // becomes 0 to 50, takes over p's bottom frame, and p goes. The frame between them
        // disappears with the merge.
        if (p->ScaledLeft() == q->ScaledLeft() && p->ScaledRight() == q->ScaledRight()) {
          if (p->ScaledTop() == q->ScaledBottom()) {
            q->FrameIsB = p->FrameIsB;
            q->Bottom = p->Bottom;
            removeCell(p);
            // The survivor takes the place of p, so the rest of the pass compares with the
            // enlarged cell.
            p = q;
            merged = true;
          } else if (p->ScaledBottom() == q->ScaledTop()) {
            p->FrameIsB = q->FrameIsB;
            p->Bottom = q->Bottom;
            removeCell(q);
            merged = true;
          }
        } else if (p->ScaledTop() == q->ScaledTop() && p->ScaledBottom() == q->ScaledBottom()) {
          if (p->ScaledLeft() == q->ScaledRight()) {
            q->FrameIsR = p->FrameIsR;
            q->Right = p->Right;
            removeCell(p);
            p = q;
            merged = true;
          } else if (p->ScaledRight() == q->ScaledLeft()) {
            p->FrameIsR = q->FrameIsR;
            p->Right = q->Right;
            removeCell(q);
            merged = true;
          }
        }
        // Positions before p may have moved when one of them went.
        qi = std::min(qi, int(std::find(list.begin(), list.end(), p) - list.begin()));
      }
    }
  }
  // Blocks of cells that fill a rectangle together become their top-left cell.
  if (list.size() > 2) {
    // Finds layouts without any matching pair, such as a pinwheel: cells 0,0-60,30, 60,0-90,60,
    // 30,60-90,90 and 0,30-30,90 around 30,30-60,60. From the first cell the top row reaches 90
    // and the left column 90, and all five become one.
    for (size_t ci = 0; ci < list.size(); ++ci) {
      TDrawGridCell* c = list[ci];
      int right = c->ScaledRight(), bottom = c->ScaledBottom();
      std::set<const TDrawGridCell*> seen{c};
      // Follows the top row to the right, cell by cell, each starting where the last ended. The
      // list is in no useful order, so it is searched again after every find; seen keeps a cell
      // from being taken twice.
      for (bool more = true; more;) {
        more = false;
        for (TDrawGridCell* o : list)
          if (!seen.count(o) && o->ScaledLeft() == right && o->ScaledTop() == c->ScaledTop()) {
            right = o->ScaledRight();
            seen.insert(o);
            more = true;
          }
      }
      for (bool more = true; more;) {
        more = false;
        for (TDrawGridCell* o : list)
          if (!seen.count(o) && o->ScaledLeft() == c->ScaledLeft() && o->ScaledTop() == bottom) {
            bottom = o->ScaledBottom();
            seen.insert(o);
            more = true;
          }
      }
      const TRect block(c->ScaledLeft(), c->ScaledTop(), right, bottom);
      // A block must grow both to the right and down; plain rows and columns belong to the pair
      // merging above.
      if (!(right > c->ScaledRight() && bottom > c->ScaledBottom())) continue;
      std::vector<TDrawGridCell*> inside;
      bool cut = false;
      for (TDrawGridCell* o : list)
        if (TPqRectFun::IntersectRectEx(o->CanvasRect(), block)) {
          if (!TPqRectFun::InRectInner(block, o->CanvasRect())) cut = true;
          inside.push_back(o);
        }
      if (cut) break;
      if (inside.size() > 1) {
        for (TDrawGridCell* o : inside)
          if (o != c) removeCell(o);
        // The edges were measured in scaled pixels and the cell stores unscaled ones: at a view
        // scale of 200, 180 is stored as 90.
        c->Right = right * 100 / s;
        c->Bottom = bottom * 100 / s;
        // Removals may have moved c forward in the list, so the loop resumes from where it is now.
        ci = size_t(std::find(list.begin(), list.end(), c) - list.begin());
      }
    }
  }
  InvalidateRegion(rects);
  SetFramesInRect(R, false);
  AdjustClearNullRow();
}

// Sets the flag of each side that R touches. A line between two cells is a side of both, and as
// every cell is tested by itself, both flags follow.
void TDrawGrid::SetFramesInRect(const TRect& R, bool AVisible) {
  std::vector<TRect> rects;
  ForEachCell(*this, [&](TDrawGridCell* C) {
    const TRect c = C->CanvasRect();
    // Ties a side's flag to its segment for the hit test and to the strip to repaint, so one loop
    // serves all four sides.
    struct TSide {
      bool* Flag;
      TPoint A, B;
      TRect Strip;
    } sides[4] = {
        {&C->FrameIsT, TPoint(c.Left, c.Top), TPoint(c.Right, c.Top),
         TRect(c.Left, c.Top, c.Right, c.Top + 1)},
        {&C->FrameIsR, TPoint(c.Right, c.Top), TPoint(c.Right, c.Bottom),
         TRect(c.Right, c.Top, c.Right + 1, c.Bottom)},
        {&C->FrameIsB, TPoint(c.Left, c.Bottom), TPoint(c.Right, c.Bottom),
         TRect(c.Left, c.Bottom, c.Right, c.Bottom + 1)},
        {&C->FrameIsL, TPoint(c.Left, c.Top), TPoint(c.Left, c.Bottom),
         TRect(c.Left, c.Top, c.Left + 1, c.Bottom)},
    };
    for (TSide& s : sides)
      if (*s.Flag != AVisible && TPqLineFun::LineInRect(s.A, s.B, R)) {
        *s.Flag = AVisible;
        rects.push_back(s.Strip);
      }
    // Diagonals can only be hidden here; showing lines leaves them as they are.
    if (!AVisible) {
      if (C->DiagonalLeft && TPqLineFun::LineInRect(DiagonalLeftOf(*C), R)) {
        C->DiagonalLeft = false;
        rects.push_back(c);
      }
      if (C->DiagonalRight && TPqLineFun::LineInRect(DiagonalRightOf(*C), R)) {
        C->DiagonalRight = false;
        rects.push_back(c);
      }
    }
  });
  InvalidateRegion(rects);
}

// ---- frame parts of the selection and paint order ----------------------------------------------------

void TDrawGrid::SetSelectedCellFrames(TPqGridFrames AGridFrames, bool AVisible) {
  // A set of 0 means no frames at all: it clears the four sides and both diagonals of every
  // selected cell.
  if (SelectedCells.Count() == 0) return;
  std::vector<TRect> rects;
  RecordUpdate([&] { ChangeSelectedCellFrames(AGridFrames, AVisible, rects); });
  if (AGridFrames == 0) {
    if (TPqCustomReportPmm* report = GetReport()) report->Invalidate();
    return;
  }
  InvalidateRegion(rects);
}

void TDrawGrid::SetSelectedCellFrames(TPqGridFrames AOn, TPqGridFrames AOff,
                                      const std::function<void()>& AAlso) {
  if (SelectedCells.Count() == 0) return;
  std::vector<TRect> rects;
  // Everything runs in one RecordUpdate, AAlso first. Frames are switched on before others are
  // switched off, so a part named in both sets ends up off.
  RecordUpdate([&] {
    if (AAlso) AAlso();
    // An empty set has to be skipped here, because ChangeSelectedCellFrames takes 0 as an order to
    // clear all frames.
    if (AOn) ChangeSelectedCellFrames(AOn, true, rects);
    if (AOff) ChangeSelectedCellFrames(AOff, false, rects);
  });
  // Pens and styles may have changed anywhere in the selection.
  if (TPqCustomReportPmm* report = GetReport()) report->Invalidate();
}

void TDrawGrid::ChangeSelectedCellFrames(TPqGridFrames AGridFrames, bool AVisible,
                                         std::vector<TRect>& rects) {
  if (AGridFrames == 0) {
    for (int i = 0; i < SelectedCells.Count(); ++i) {
      TDrawGridCell* c = SelectedCells.GetItem(i);
      c->FrameIsT = c->FrameIsL = c->FrameIsB = c->FrameIsR = false;
      c->DiagonalLeft = c->DiagonalRight = false;
      rects.push_back(c->CanvasRect());
    }
    return;
  }
  // The outer edges of the selection tell its border from its inner lines: a cell side on one of
  // these positions is border, any other is inner.
  std::vector<int> lefts, tops, rights, bottoms;
  SelectedCells.GetLeftmosts(lefts);
  SelectedCells.GetTopmosts(tops);
  SelectedCells.GetRightmosts(rights);
  SelectedCells.GetBottommosts(bottoms);
  auto in = [](const std::vector<int>& V, int X) { return std::find(V.begin(), V.end(), X) != V.end(); };
  auto has = [AGridFrames](TPqGridFrame F) { return (AGridFrames >> F) & 1; };
  // Half the width of the repaint band around an edge, growing with the zoom: 10 pixels at a view
  // scale of 100, 20 at 200.
  const int t = Round(ViewScale() / 10.0);
  for (int i = 0; i < SelectedCells.Count(); ++i) {
    TDrawGridCell* c = SelectedCells.GetItem(i);
    const TRect cr = c->CanvasRect();
    auto set = [&](bool& Flag, const TRect& Band) {
      if (Flag == AVisible) return;
      Flag = AVisible;
      rects.push_back(Band);
    };
    const TRect left(cr.Left - t, cr.Top, cr.Left + t, cr.Bottom),
        right(cr.Right - t, cr.Top, cr.Right + t, cr.Bottom);
    const TRect top(cr.Left, cr.Top - t, cr.Right, cr.Top + t),
        bottom(cr.Left, cr.Bottom - t, cr.Right, cr.Bottom + t);
    const bool l = in(lefts, cr.Left), r = in(rights, cr.Right), tp = in(tops, cr.Top),
               b = in(bottoms, cr.Bottom);
    if (has(pgfLeft) && l) set(c->FrameIsL, left);
    if (has(pgfTop) && tp) set(c->FrameIsT, top);
    if (has(pgfRight) && r) set(c->FrameIsR, right);
    if (has(pgfBottom) && b) set(c->FrameIsB, bottom);
    // Inner horizontal lines are the sides that aren't on the selection's top or bottom. With two
    // cells stacked, the upper one changes its bottom and the lower one its top.
    if (has(pgfHorz)) {
      if (!tp) set(c->FrameIsT, top);
      if (!b) set(c->FrameIsB, bottom);
    }
    if (has(pgfVert)) {
      if (!l) set(c->FrameIsL, left);
      if (!r) set(c->FrameIsR, right);
    }
    if (has(pgfDiagonalLeft)) set(c->DiagonalLeft, cr);
    if (has(pgfDiagonalRight)) set(c->DiagonalRight, cr);
  }
  BringSelectedCellsToTop(CellCount());
}

// Raises the selected cells to the upper CellIndex values and presses the others below them. With
// 5 cells and 1 and 3 selected, 1 becomes 3 and 3 becomes 4, while 0, 2 and 4 become 0, 0 and 2.
void TDrawGrid::BringSelectedCellsToTop(int ACount) {
  const int s = SelectedCells.Count();
  int mx = 0;
  for (int i = 0; i < s; ++i)
    mx = std::max(mx, SelectedCells.GetItem(i)->CellIndex);
  const int c = ACount - 1;
  mx = std::min(mx, c);
  int mu = 0;
  // The highest unselected index is read before any index changes, as the last loop shifts by it.
  ForEachCell(*this, [&](TDrawGridCell* C) {
    if (!C->GetSelected()) mu = std::max(mu, C->CellIndex);
  });
  ForEachCell(*this, [&](TDrawGridCell* C) {
    if (!C->GetSelected() || C->CellIndex > mx) return;
    // Moves the highest selected cell to the last place and the others by the same distance, then
    // lifts any still below the top group to its first place.
    C->CellIndex += c - mx;
    if (C->CellIndex < ACount - s) C->CellIndex = ACount - s;
  });
  const int v = std::min(mu, c - s);
  ForEachCell(*this, [&](TDrawGridCell* C) {
    if (C->GetSelected()) return;
    // Clamped to between 0 and the place just under the selected group, so cells can end up
    // sharing an index.
    C->CellIndex = std::min(std::max(C->CellIndex + c - mu - s, 0), v);
  });
}
