/*
 * Carries a table's changes to its linked copies in two directions. CarryTableChange takes a
 * change from the edited table to the template's copies and the sheets' copies; FollowTableRestore
 * starts from the template's restored table and brings only the sheets' copies after it. Both
 * handle position, size, order and transparency themselves and leave the other codes to CopyCells,
 * which looks up a copying function in CellCodes and runs it for pairs of cells at the same row
 * and column. A copy's restrictions are checked before it is moved, resized or edited.
 */
#include "job/LabelCopiesPropagation.h"

#include "document/pages/Page.h"
#include "platform/Graphics.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <functional>

namespace {

// ---------------------------------------------------------------- table cells

using TGC = TDrawGridCell;
using TCellCopy = void (*)(TGC& S, TGC& T, TDrawGrid& Grid);
// Copy takes the source cell first, then the cell to change; the grid passed along is the one
// holding the changed cell.
struct TCellCode {
  TChange Code;
  TCellCopy Copy;
};
// Sides count 0 left, 1 top, 2 right, 3 bottom. SideShown, the arrays below and the SetFrameIs
// calls use the same order, so a change of order has to be made in all of them.
TPen* SidePens(TGC& C, int Side) {
  TPen* pens[4] = {&C.FrameLLPen, &C.FrameLTPen, &C.FrameLRPen, &C.FrameLBPen};
  return pens[Side];
}
bool SideShown(const TGC& C, int Side) {
  const bool shown[4] = {C.FrameIsL, C.FrameIsT, C.FrameIsR, C.FrameIsB};
  return shown[Side];
}
// The cell's borders are painted over its neighbours'.
void RaiseCell(TGC& T, TDrawGrid& Grid, int Index) {
  T.CellIndex = Index;
  Grid.BringSelectedCellsToTop(Grid.CellCount());
}
// The change is made on a copy of the cell's own font, so the attributes Change leaves alone stay
// as they were, and the result goes back through SetFont.
void TakeCellFont(TGC& T, const std::function<void(TFont&)>& Change) {
  TFont f = *T.Font;
  Change(f);
  T.SetFont(f);
}

// A code with no row here copies nothing, because CopyCells returns when the lookup fails. The
// search takes the first match, so a second row for the same code would have no effect.
const TCellCode CellCodes[] = {
    {TChange::BorderColor,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       T.CellIndex = G.CellCount() - 1;
       // Colour goes to all four sides, hidden ones included, whereas style and width below reach
       // only the sides the target cell shows.
       for (int side = 0; side < 4; ++side)
         SidePens(T, side)->Color = SidePens(S, side)->Color;
       RaiseCell(T, G, T.CellIndex);
     }},
    {TChange::BorderStyle,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       const Byte styles[4] = {S.FrameSL, S.FrameST, S.FrameSR, S.FrameSB};
       for (int side = 0; side < 4; ++side)
         if (SideShown(T, side)) T.SetFrameStyleOf(side, styles[side]);
       RaiseCell(T, G, G.CellCount());
     }},
    {TChange::BorderWidth,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       const Byte codes[4] = {S.FrameLLPenW, S.FrameLTPenW, S.FrameLRPenW, S.FrameLBPenW};
       Byte* own[4] = {&T.FrameLLPenW, &T.FrameLTPenW, &T.FrameLRPenW, &T.FrameLBPenW};
       // A side's width is kept twice, as a code in the cell and as the width of its pen; both are
       // copied together so that they agree.
       for (int side = 0; side < 4; ++side)
         if (SideShown(T, side)) {
           *own[side] = codes[side];
           SidePens(T, side)->Width = SidePens(S, side)->Width;
         }
       RaiseCell(T, G, G.CellCount() - 1);
     }},
    {TChange::TextPosition,
     [](TGC& S, TGC& T, TDrawGrid&) {
       T.SetAlHorzPos(S.AlHorzPos);
       T.SetAlVertPos(S.AlVertPos);
     }},
    {TChange::VertPosition, [](TGC& S, TGC& T, TDrawGrid&) { T.SetAlVertPos(S.AlVertPos); }},
    {TChange::Color, [](TGC& S, TGC& T, TDrawGrid&) { T.SetColor(S.Color); }},
    {TChange::FontStyle,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Style = S.Font->Style; }); }},
    {TChange::WordWrap, [](TGC& S, TGC& T, TDrawGrid&) { T.SetWordWrap(S.WordWrap); }},
    {TChange::CellFormat, [](TGC& S, TGC& T, TDrawGrid&) { T.SetCellFormat(S.CellFormat); }},
    {TChange::CellType, [](TGC& S, TGC& T, TDrawGrid&) { T.SetCellType(S.CellType); }},
    {TChange::DiagonalLeft, [](TGC& S, TGC& T, TDrawGrid&) { T.SetDiagonalLeft(S.DiagonalLeft); }},
    {TChange::DiagonalRight, [](TGC& S, TGC& T, TDrawGrid&) { T.SetDiagonalRight(S.DiagonalRight); }},
    {TChange::CellEndColor, [](TGC& S, TGC& T, TDrawGrid&) { T.SetEColor(S.EColor); }},
    {TChange::CellBottomShown, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(3, S.FrameIsB); }},
    {TChange::CellLeftShown, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(0, S.FrameIsL); }},
    {TChange::CellRightShown, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(2, S.FrameIsR); }},
    {TChange::CellTopShown, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(1, S.FrameIsT); }},
    {TChange::CellGradient,
     [](TGC& S, TGC& T, TDrawGrid&) {
       // The whole gradient travels here, both colours and the direction as well as the switch;
       // CellGradientOn copies the switch alone.
       T.SetColor(S.Color);
       T.SetEColor(S.EColor);
       T.SetGradiDirection(S.GradiDirection);
       T.SetGradiIs(S.GradiIs);
     }},
    {TChange::CellGradientOn, [](TGC& S, TGC& T, TDrawGrid&) { T.SetGradiIs(S.GradiIs); }},
    {TChange::CellPictureAlign, [](TGC& S, TGC& T, TDrawGrid&) { T.SetPictureAlign(S.PictureAlign); }},
    {TChange::CellVisible, [](TGC& S, TGC& T, TDrawGrid&) { T.SetVisible(S.Visible); }},
    {TChange::WholeFont, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFont(*S.Font); }},
    {TChange::FontColor,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Color = S.Font->Color; }); }},
    {TChange::FontName,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Name = S.Font->Name; }); }},
    {TChange::FontCharset,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Charset = S.Font->Charset; }); }},
    {TChange::FontSize,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Height = S.Font->Height; }); }},
};

// The cells of S a cell code is copied from: its selected cells; a table restored by undo has
// none selected any more, and then every cell is taken, so that the copies follow the restore.
std::vector<TGC*> SourceCells(TDrawGrid& S, bool AllWhenNone) {
  std::vector<TGC*> cells;
  for (int i = 0; i < S.SelectedCells.Count(); ++i)
    cells.push_back(S.SelectedCells.GetItem(i));
  if (cells.empty() && AllWhenNone)
    for (int r = 0; r < S.Count(); ++r)
      for (int c = 0; c < S.GetRow(r)->GetCount(); ++c)
        cells.push_back(S.GetRow(r)->GetCell(c));
  return cells;
}

// The target's own selection plays no part: each source cell is matched by row and column, and one
// with no counterpart in T is skipped.
void CopyCells(TDrawGrid& S, TDrawGrid& T, TChange Code, bool AllWhenNone) {
  const TCellCode* code = std::find_if(std::begin(CellCodes), std::end(CellCodes),
                                       [Code](const TCellCode& E) { return E.Code == Code; });
  if (code == std::end(CellCodes)) return;
  for (TGC* s : SourceCells(S, AllWhenNone))
    if (TGC* t = T.GetCell(s->GetRow(), s->GetCol())) code->Copy(*s, *t, T);
  T.Invalidate();
}

// Scale is a percentage: 40 at 150 gives 60. V is a double, so nothing is cut off before the
// rounding.
int ScaledRound(double V, int Scale) {
  return Round(V * Scale / 100.0);
}

} // namespace

bool IsLinkedTable(const TPqControl& Object) {
  return dynamic_cast<const TDrawGrid*>(&Object) != nullptr;
}

// Source must be a table, since it is cast without a check; IsLinkedTable answers that.
void CarryTableChange(TLinkedCopies& Copies, TPqControl& Source, TChange Kind) {
  const TChange code = Kind;
  auto& S = static_cast<TDrawGrid&>(Source);
  if (S.OnlyName.isEmpty()) S.SetOnlyName(NewOnlyName(S.GetDocument()));
  // Every table keeps its reference position, as a frame does: a copy stands as far from its own
  // as the source stands from its, so no carry writes a field that the move's undo entry cannot
  // give back.
  const TPoint d(S.GetLeft() - S.IndexLeft, S.GetTop() - S.IndexTop);
  const bool allLock = AllLockSetting();

  auto apply = [&](TDrawGrid& T) {
    // Taking over the source's restrictions first means that the checks below then go by them and
    // not by the copy's earlier ones.
    if (allLock) T.SetRestrictions(S.Restrictions);
    const int scale = T.ViewScale();
    // The target place is counted from the reference position, not from where the copy stands.
    // With a source moved from reference 100 to 130, d.X is 30, and a copy with reference 400 goes
    // to 430 at scale 100, however often this runs. Bounds moves first because the resize below
    // measures from the new left and top.
    if ((code == TChange::Move || code == TChange::Bounds) && !T.HasRestriction(crNoMove)) {
      T.MoveToLeftTop(ScaledRound(T.IndexLeft + d.X, scale), ScaledRound(T.IndexTop + d.Y, scale));
    }
    // Order changes ignore the restrictions. A copy without a Diagram falls through to CopyCells
    // at most, which has no row for either code.
    if (code == TChange::ToBack && T.Diagram) {
      T.Diagram->SendToBack(&T);
    } else if (code == TChange::ToFront && T.Diagram) {
      T.Diagram->BringToFront(&T);
    } else if (code == TChange::Bounds) {
      // Moving and resizing are barred separately, so a copy that may not move can still take the
      // new size from where it stands.
      if (!T.HasRestriction(crNoResize))
        T.ResizeToRightBottom(ScaledRound(T.GetLeft() + S.GetWidth(), scale),
                              ScaledRound(T.GetTop() + S.GetHeight(), scale));
    } else if (code != TChange::Move && !T.HasRestriction(crNoEdit)) {
      // Transparency belongs to the table as a whole; other codes go cell by cell, from the
      // selected cells only, so with none selected nothing is copied.
      if (code == TChange::Transparent)
        T.SetShowVisibleCell(S.ShowVisibleCell);
      else
        CopyCells(S, T, code, false);
    }
    T.Invalidate();
  };

  // Only the template's copies are changed through RecordTemplate. The sheets' copies are changed
  // directly, and after undo or redo FollowTableRestore brings them back in line.
  for (TDrawGrid* t : LinkedOn<TDrawGrid>(Copies.TemplatePage(), S))
    Copies.RecordTemplate(*t, Kind, [&] { apply(*t); });
  for (TPqPage* sheet : Copies.Sheets())
    for (TDrawGrid* t : LinkedOn<TDrawGrid>(sheet, S))
      apply(*t);
}

void FollowTableRestore(TLinkedCopies& Copies, const QString& OnlyName, TChange code, int DX, int DY) {
  TDrawGrid* restored = nullptr;
  // The cast fails for objects of other kinds, so restored ends as the first table bearing the
  // name, or null when there is none.
  for (TPqControl* o : BearingOn(Copies.TemplatePage(), OnlyName))
    if ((restored = dynamic_cast<TDrawGrid*>(o))) break;
  if (code == TChange::Whole || !restored) return;
  TDrawGrid& r = *restored;
  {
    const TEditScope held = Copies.Held();
    for (TPqPage* sheet : Copies.Sheets())
      for (TDrawGrid* t : LinkedOn<TDrawGrid>(sheet, r)) {
        const int scale = t->ViewScale();
        if (code == TChange::Move) {
          // Unlike the carry, this shifts the copy from its current place, so it must run once per
          // restore: at scale 100 a left of 430 with DX -30 becomes 400, and a second run would
          // give 370.
          if (!t->HasRestriction(crNoMove))
            t->MoveToLeftTop(ScaledRound(t->GetLeft() + DX, scale), ScaledRound(t->GetTop() + DY, scale));
        } else if (code == TChange::ToBack) {
          if (t->Diagram) t->Diagram->SendToBack(t);
        } else if (code == TChange::Bounds) {
          // The copy's left and top stay; only its right and bottom follow the restored size.
          if (!t->HasRestriction(crNoResize))
            t->ResizeToRightBottom(ScaledRound(t->GetLeft() + r.GetWidth(), scale),
                                   ScaledRound(t->GetTop() + r.GetHeight(), scale));
        } else if (code != TChange::ToFront && !t->HasRestriction(crNoEdit)) {
          // ToFront changes nothing on the copies here beyond the repaint. For cell codes, true
          // makes every cell count as a source when the restored table has none selected.
          if (code == TChange::Transparent)
            t->SetShowVisibleCell(r.ShowVisibleCell);
          else
            CopyCells(r, *t, code, true);
        }
        t->Invalidate();
      }
  }
  Copies.Finish();
}
