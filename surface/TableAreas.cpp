// Tables on the design surface: mouse input handed to the tables of the page, and the table-area
// rectangle, which the table pen turns into a new table and which otherwise is held on the page
// and dragged with everything inside it.
#include "document/JobLink.h"
#include "document/Store.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "job/Gesture.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"
#include "tables/TableSurface.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Puts the corners in order, so a drag up or to the left gives a proper rectangle too: (50,10) and
// (20,40) become (20,10,50,40).
TRect Spanned(const TPoint& A, const TPoint& B) {
  return TRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

TRect Shifted(const TRect& R, int DX, int DY) {
  return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// Ctrl alone among the keys, whatever mouse buttons are down.
bool IsCtrlOnly(TShiftState S) {
  // The three mouse buttons are masked out first, because a press carries its own button in the
  // shift state. Another key held with Ctrl leaves its bit behind and the test fails.
  return (S & ~(ssLeft | ssRight | ssMiddle)) == ssCtrl;
}
} // namespace

// ---- what a table needs of this window ----

TCanvas* TPqReportPmm::FeedbackCanvas() {
  return &BufferCanvas();
}

void TPqReportPmm::ShowFeedback(const TRect& R) {
  FlushBuffer(R);
}

void TPqReportPmm::SetTableCursor(TCursor Cursor) {
  SetCursorNumber(Cursor);
}

TPoint TPqReportPmm::ClientToScreen(const TPoint& P) {
  const QPoint g = mapToGlobal(QPoint(P.X, P.Y));
  return TPoint(g.x(), g.y());
}

// Without a primary screen the height is the fixed one that a plain table surface uses.
int TPqReportPmm::ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : TPlainTableSurface::PlainScreenHeight;
}

bool TPqReportPmm::Moving() {
  return FMoving;
}

void TPqReportPmm::LinkSelectedGrids() {
  ::LinkSelectedGrids(ShownOf(&Document()));
}

void TPqReportPmm::CellClicked() {
  FCellClick = true;
}

// Drawing the same rectangle a second time takes it away again, so callers must erase with exactly
// the coordinates they drew. An empty rectangle is skipped both times, which keeps the pairs even.
// The flushed area is one pixel wider on each side than R.
void TPqReportPmm::XorAreaRect(const TRect& R) {
  if (R.IsEmpty()) return;
  DrawXorFocusRect(BufferCanvas(), R);
  FlushBuffer(TRect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1));
}

// Kind is 0 for a press, 2 for a move and 1 for a release; any other value does nothing. The
// result is the control that has the event, or null when no table wanted it. Made is written only
// on a release.
TPqControl* TPqReportPmm::RouteTableMouse(TMouseButton Button, TShiftState Shift, int Kind,
                                          const TPoint& Point, TPqPage* Page, bool ToolMode,
                                          std::optional<TChange>* Made) {
  if (!Page) return nullptr;
  switch (Kind) {
  case 0: {
    TPqControl* target = nullptr;
    // Selected objects are asked before the rest, so one of them keeps the press even where
    // another table covers it. Outside tool mode this may be an object that is no table.
    for (int i = 0; i < Page->SelectedCount() && !target; ++i) {
      TPqControl* o = Page->GetSelectedObject(i);
      if ((!ToolMode || IsTable(o)) && o->PtInSubassembly(Point)) target = o;
    }
    // Otherwise the table latest in the page's list that holds the point is taken; unselected
    // objects of other kinds are passed over.
    for (int i = Page->Count() - 1; i >= 0 && !target; --i) {
      TPqControl* o = Page->GetObj(i);
      if (IsTable(o) && o->PtInSubassembly(Point)) target = o;
    }
    if (!target) return nullptr;
    // Later moves span their band from this point, so it is stored before either way of handling
    // the press.
    FDownPt = Point;
    if (Document().HasOption(proCanMultiSel) && IsCtrlOnly(Shift)) {
      // Ctrl toggles the target and leaves the rest of the selection alone. When the target is
      // added, the press goes to the first selected object, which need not be the target; when it
      // is taken out, no object gets a press.
      if (Page->IndexOfSelecteds(target) < 0) {
        target->SetSelected(true);
        if (TPqControl* first = Page->GetSelectedObject(0)) first->MouseDown(Button, Shift, Point);
      } else {
        target->SetSelected(false);
      }
      return target;
    }
    // The table takes the press alone: in table-area mode nothing else stays selected.
    for (int i = Page->SelectedCount() - 1; i >= 0; --i) {
      // Counted down, so an object that leaves the selection does not shift the ones still to be
      // visited.
      TPqControl* o = Page->GetSelectedObject(i);
      // Outside tool mode only other tables are unselected; a selected box stays as it is.
      if (o != target && (ToolMode || IsTable(o))) {
        if (IsTable(o))
          o->SetSelected(false);
        else
          Document().UnselectDControl(o);
      }
    }
    target->MouseDown(Button, Shift, Point);
    return target;
  }
  case 2: {
    // Cleared first, so that every early return below leaves it false.
    IsCursorOnGrid = false;
    TPqControl* took = nullptr;
    // A table that may not move shows the no-drop cursor instead of getting the move, yet it still
    // counts as having taken the mouse.
    auto give = [&](TPqControl* O) {
      if (O->HasRestriction(crNoMove))
        SetCursorNumber(crNoDrop);
      else
        O->MouseMove(Shift, Point);
      took = O;
    };
    if (Shift & ssLeft) {
      // With the left button down, every selected table that is tracking the mouse or answers to
      // the band gets the move, so several tables can follow one drag. The result is then the last
      // one served, the lowest in the page's list.
      const TRect band = Spanned(FDownPt, Point);
      for (int i = Page->Count() - 1; i >= 0; --i) {
        TPqControl* o = Page->GetObj(i);
        if (IsTable(o) && o->GetSelected() && (o->TrackMouse(Shift) || o->RectInSubassembly(band))) give(o);
      }
    } else {
      // With no left button down at most one table gets the move, a selected one before the
      // others. A table that is still tracking qualifies even when the point lies outside it.
      TPqControl* target = nullptr;
      for (int i = 0; i < Page->SelectedCount() && !target; ++i) {
        TPqControl* o = Page->GetSelectedObject(i);
        if (IsTable(o) && (o->PtInSubassembly(Point) || o->TrackMouse(Shift))) target = o;
      }
      for (int i = Page->Count() - 1; i >= 0 && !target; --i) {
        TPqControl* o = Page->GetObj(i);
        if (IsTable(o) && (o->PtInSubassembly(Point) || o->TrackMouse(Shift))) target = o;
      }
      if (target) give(target);
    }
    if (!took) {
      // A table tool's cursor survives leaving the tables.
      if (ToolMode && !IsTableToolCursor(GetCursorNumber())) SetCursorNumber(crDefault);
      return nullptr;
    }
    // An object drawn over the table under the mouse is what the mouse is on.
    if (TPqControl* over = DControlAtPos(CanvasToClient(Point)); over && over != took) return over;
    IsCursorOnGrid = true;
    return took;
  }
  case 1: {
    TPqControl* last = nullptr;
    bool restricted = false;
    // A release goes to the selected tables without testing the point, so a drag that ends outside
    // a table is still finished.
    for (int i = 0; i < Page->SelectedCount(); ++i) {
      TPqControl* o = Page->GetSelectedObject(i);
      if (!IsTable(o)) continue;
      if (o->HasRestriction(crNoMove)) {
        SetCursorNumber(crNoDrop);
        restricted = true;
      } else if (auto* grid = dynamic_cast<TDrawGrid*>(o)) {
        // A grid that reports no change leaves Made untouched; when several report one, the last
        // stays.
        if (std::optional<TChange> made = grid->Release(Button, Shift, Point); made && Made) *Made = made;
      } else {
        o->MouseUp(Button, Shift, Point);
      }
      last = o;
    }
    // A table tool stays in hand until another tool is chosen.
    if (!IsTableToolCursor(GetCursorNumber())) {
      if (InsertStyle != isDraw) ReportPenState = prpsNone;
      MainLink().CheckSelectionCommand();
      MainLink().ShowSelectionTool();
      SetCursorNumber(crDefault);
      if (!ToolMode) {
        if (restricted) Page->Invalidate();
        if (last) last->Invalidate();
      }
    }
    return last;
  }
  default:
    return nullptr;
  }
}

TPqControl* TPqReportPmm::TableMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point,
                                     TPqPage* Page, std::optional<TChange>* Made) {
  return RouteTableMouse(Button, Shift, Kind, Point, Page, false, Made);
}

void TPqReportPmm::TableToolMouse(TMouseButton Button, TShiftState Shift, int Kind, const TPoint& Point,
                                  TPqPage* Page) {
  RouteTableMouse(Button, Shift, Kind, Point, Page, true);
}

// False for tables that are not a TDrawGrid as well as for other objects.
bool TPqReportPmm::TableCanDragPosition(TPqControl* Table, const TPoint& Point) {
  auto* grid = IsTable(Table) ? dynamic_cast<TDrawGrid*>(Table) : nullptr;
  return grid && grid->CanDragFramePosition(Point);
}

bool TPqReportPmm::TableCanDragSize(TPqControl* Table, const TPoint& Point) {
  auto* grid = IsTable(Table) ? dynamic_cast<TDrawGrid*>(Table) : nullptr;
  return grid && grid->CanDragFrameSize(Point);
}

void TPqReportPmm::TableDragMove(TPqControl* Table, const TPoint& Point, TDragState State) {
  // The surface records the step of its own move; the table moves its cells within it.
  if (auto* grid = IsTable(Table) ? dynamic_cast<TDrawGrid*>(Table) : nullptr)
    grid->DragMoveGrid(Point, State);
}

// True means that cells were selected, not that one was emptied: cells of a type beyond pgctImage
// are skipped but still count.
bool TPqReportPmm::ClearTableCells(TPqControl* Table) {
  auto* grid = IsTable(Table) ? dynamic_cast<TDrawGrid*>(Table) : nullptr;
  if (!grid || grid->SelectedCells.Count() == 0) return false;
  for (int i = 0; i < grid->SelectedCells.Count(); ++i) {
    TDrawGridCell* c = grid->SelectedCells.GetItem(i);
    if (c->CellType <= pgctImage) c->ClearData();
  }
  return true;
}

void TPqReportPmm::SelectRectMouse(TMouseButton /*Button*/, TShiftState /*Shift*/, int Kind,
                                   const TPoint& Point, TPqPage* Page) {
  if (!Page) return;
  switch (Kind) {
  case 0:
    // A rectangle held before gives way to the new one.
    if (FSelectDrag && !FSelectRect.IsEmpty())
      InvalidateRect(
          TRect(FSelectRect.Left - 1, FSelectRect.Top - 1, FSelectRect.Right + 1, FSelectRect.Bottom + 1),
          false);
    FSelectRect = TRect();
    // Equal points mean that no outline is on the buffer yet. Moves and the release compare them
    // before erasing.
    FDownPt = FOldPt = Point;
    FSelectDrag = true;
    DragRectState = pdrsSelect;
    break;
  case 2:
    // The old outline goes before the new one comes. After a press at (10,10) and a move to
    // (30,40), a move to (50,60) draws (10,10,30,40) again to remove it, then (10,10,50,60).
    if (FOldPt != FDownPt) XorAreaRect(Spanned(FDownPt, FOldPt));
    if (Point != FDownPt) XorAreaRect(Spanned(FDownPt, Point));
    FOldPt = Point;
    break;
  case 1: {
    const TRect r = Spanned(FDownPt, Point);
    const bool drawn = FOldPt != FDownPt;
    // The release may come at another point than the last move, so the outline to erase is kept
    // apart from the final rectangle.
    const TRect shown = Spanned(FDownPt, FOldPt);
    DragRectState = pdrsNone;
    // Under 10 pixels in either direction counts as a click: no table is made and no rectangle is
    // held.
    if (r.Width() < 10 || r.Height() < 10) {
      if (ReportPenState != prpsLine && drawn) XorAreaRect(shown);
      FOldPt = Point;
      FSelectDrag = false;
      return;
    }
    if (drawn) XorAreaRect(shown);
    FSelectDrag = false;
    FSelectRect = TRect();
    if (ReportPenState == prpsNone) {
      // Without a pen the rectangle stays held: FSelectDrag is true and FSelectRect is not empty,
      // which the next press checks before repainting the old place.
      FSelectDrag = true;
      FSelectRect = r;
      InvalidateRect(TRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1), false);
    } else if (ReportPenState == prpsDrawGrid) {
      // Back to document units: the near edges truncated, the far edges rounded.
      const TPoint origin = CanvasOrigin();
      const double s = Document().GetViewScale() > 0 ? Document().GetViewScale() : 100;
      // With the origin at 20 and a scale of 150, edges at 100 and 201 become 53 (from 53.3) and
      // 121 (from 120.7), a width of 68.
      const int left = int((r.Left - origin.X) * 100 / s), top = int((r.Top - origin.Y) * 100 / s);
      const int right = Round((r.Right - origin.X) * 100 / s),
                bottom = Round((r.Bottom - origin.Y) * 100 / s);
      if (TDrawGrid* grid = TDrawGrid::CreateDrawGrid(Page, left, top, right - left, bottom - top, 1, 1,
                                                      tpqCenter, tlCenter))
        grid->DrawGridTool = prdtDrawLine;
    }
    FOldPt = Point;
    break;
  }
  default:
    break;
  }
}

// FSelectRect stays where it was during the drag; only its outline is drawn at the shifted place,
// and the release commits the distance.
void TPqReportPmm::MoveRectMouse(TMouseButton /*Button*/, TShiftState /*Shift*/, int Kind,
                                 const TPoint& Point, TPqPage* Page) {
  if (!Page) return;
  switch (Kind) {
  case 0:
    FDownPt = FOldPt = Point;
    DragRectState = pdrsMove;
    setCursor(Qt::SizeAllCursor);
    break;
  case 2:
    if (FOldPt != FDownPt) XorAreaRect(Shifted(FSelectRect, FOldPt.X - FDownPt.X, FOldPt.Y - FDownPt.Y));
    if (Point != FDownPt) XorAreaRect(Shifted(FSelectRect, Point.X - FDownPt.X, Point.Y - FDownPt.Y));
    FOldPt = Point;
    break;
  case 1: {
    setCursor(Qt::ArrowCursor);
    DragRectState = pdrsNone;
    // If no outline is showing, nothing was dragged and the objects stay put.
    if (FOldPt != FDownPt) {
      XorAreaRect(Shifted(FSelectRect, FOldPt.X - FDownPt.X, FOldPt.Y - FDownPt.Y));
      // The distance comes from the release point, the erased outline from the last move: with
      // moves up to 30 pixels and a release at 32, the outline at 30 is erased and the objects
      // move by 32.
      const int dx = Point.X - FDownPt.X, dy = Point.Y - FDownPt.Y;
      std::vector<TPqControl*> inside;
      for (int i = 0; i < Page->Count(); ++i)
        if (Page->GetObj(i)->RectInSubassembly(FSelectRect)) inside.push_back(Page->GetObj(i));
      // Collects the old frame, each object's areas before and after its shift, and the new frame,
      // so both the places left and the places reached are repainted.
      std::vector<TRect> rects{
          TRect(FSelectRect.Left - 1, FSelectRect.Top - 1, FSelectRect.Right + 1, FSelectRect.Bottom + 1)};
      auto move = [&] {
        for (TPqControl* o : inside) {
          for (const TRect& r : o->GetRepaintRectArr())
            rects.push_back(r);
          o->OffsetControl(dx, dy, false);
          for (const TRect& r : o->GetRepaintRectArr())
            rects.push_back(r);
        }
      };
      // Nothing inside: nothing moves and no step is left to undo.
      if (!inside.empty()) TGesture(Document()).UpdatePage(*Page, move);
      // The frame moves even when it holds no objects, and stays held for another drag.
      FSelectRect = Shifted(FSelectRect, dx, dy);
      rects.push_back(
          TRect(FSelectRect.Left - 1, FSelectRect.Top - 1, FSelectRect.Right + 1, FSelectRect.Bottom + 1));
      for (const TRect& r : rects)
        InvalidateRect(r, false);
    }
    FOldPt = Point;
    break;
  }
  default:
    break;
  }
}
