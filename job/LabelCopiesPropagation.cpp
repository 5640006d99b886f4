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
struct TCellCode {
  int Code;
  TCellCopy Copy;
};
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
void TakeCellFont(TGC& T, const std::function<void(TFont&)>& Change) {
  TFont f = *T.Font;
  Change(f);
  T.SetFont(f);
}

const TCellCode CellCodes[] = {
    {71,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       T.CellIndex = G.CellCount() - 1;
       for (int side = 0; side < 4; ++side)
         SidePens(T, side)->Color = SidePens(S, side)->Color;
       RaiseCell(T, G, T.CellIndex);
     }},
    {72,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       const Byte styles[4] = {S.FrameSL, S.FrameST, S.FrameSR, S.FrameSB};
       for (int side = 0; side < 4; ++side)
         if (SideShown(T, side)) T.SetFrameStyleOf(side, styles[side]);
       RaiseCell(T, G, G.CellCount());
     }},
    {73,
     [](TGC& S, TGC& T, TDrawGrid& G) {
       const Byte codes[4] = {S.FrameLLPenW, S.FrameLTPenW, S.FrameLRPenW, S.FrameLBPenW};
       Byte* own[4] = {&T.FrameLLPenW, &T.FrameLTPenW, &T.FrameLRPenW, &T.FrameLBPenW};
       for (int side = 0; side < 4; ++side)
         if (SideShown(T, side)) {
           *own[side] = codes[side];
           SidePens(T, side)->Width = SidePens(S, side)->Width;
         }
       RaiseCell(T, G, G.CellCount() - 1);
     }},
    {151,
     [](TGC& S, TGC& T, TDrawGrid&) {
       T.SetAlHorzPos(S.AlHorzPos);
       T.SetAlVertPos(S.AlVertPos);
     }},
    {152, [](TGC& S, TGC& T, TDrawGrid&) { T.SetAlVertPos(S.AlVertPos); }},
    {155, [](TGC& S, TGC& T, TDrawGrid&) { T.SetColor(S.Color); }},
    {157, [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Style = S.Font->Style; }); }},
    {166, [](TGC& S, TGC& T, TDrawGrid&) { T.SetWordWrap(S.WordWrap); }},
    {168, [](TGC& S, TGC& T, TDrawGrid&) { T.SetCellFormat(S.CellFormat); }},
    {169, [](TGC& S, TGC& T, TDrawGrid&) { T.SetCellType(S.CellType); }},
    {170, [](TGC& S, TGC& T, TDrawGrid&) { T.SetDiagonalLeft(S.DiagonalLeft); }},
    {171, [](TGC& S, TGC& T, TDrawGrid&) { T.SetDiagonalRight(S.DiagonalRight); }},
    {172, [](TGC& S, TGC& T, TDrawGrid&) { T.SetEColor(S.EColor); }},
    {174, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(3, S.FrameIsB); }},
    {175, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(0, S.FrameIsL); }},
    {176, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(2, S.FrameIsR); }},
    {177, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFrameIs(1, S.FrameIsT); }},
    {178,
     [](TGC& S, TGC& T, TDrawGrid&) {
       T.SetColor(S.Color);
       T.SetEColor(S.EColor);
       T.SetGradiDirection(S.GradiDirection);
       T.SetGradiIs(S.GradiIs);
     }},
    {179, [](TGC& S, TGC& T, TDrawGrid&) { T.SetGradiIs(S.GradiIs); }},
    {180, [](TGC& S, TGC& T, TDrawGrid&) { T.SetPictureAlign(S.PictureAlign); }},
    {184, [](TGC& S, TGC& T, TDrawGrid&) { T.SetVisible(S.Visible); }},
    {190, [](TGC& S, TGC& T, TDrawGrid&) { T.SetFont(*S.Font); }},
    {191, [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Color = S.Font->Color; }); }},
    {192, [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Name = S.Font->Name; }); }},
    {193,
     [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Charset = S.Font->Charset; }); }},
    {194, [](TGC& S, TGC& T, TDrawGrid&) { TakeCellFont(T, [&](TFont& F) { F.Height = S.Font->Height; }); }},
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

void CopyCells(TDrawGrid& S, TDrawGrid& T, int Code, bool AllWhenNone) {
  const TCellCode* code = std::find_if(std::begin(CellCodes), std::end(CellCodes),
                                       [Code](const TCellCode& E) { return E.Code == Code; });
  if (code == std::end(CellCodes)) return;
  for (TGC* s : SourceCells(S, AllWhenNone))
    if (TGC* t = T.GetCell(s->GetRow(), s->GetCol())) code->Copy(*s, *t, T);
  T.Invalidate();
}

int ScaledRound(double V, int Scale) {
  return Round(V * Scale / 100.0);
}

} // namespace

bool IsLinkedTable(const TPqControl& Object) {
  return dynamic_cast<const TDrawGrid*>(&Object) != nullptr;
}

void CarryTableChange(TLinkedCopies& Copies, TPqControl& Source, TChange Kind) {
  const int code = int(Kind);
  auto& S = static_cast<TDrawGrid&>(Source);
  if (S.OnlyName.isEmpty()) S.SetOnlyName(NewOnlyName(S.GetDocument()));
  // Every table keeps its reference position, as a frame does: a copy stands as far from its own
  // as the source stands from its, so no carry writes a field that the move's undo entry cannot
  // give back.
  const TPoint d(S.GetLeft() - S.IndexLeft, S.GetTop() - S.IndexTop);
  const bool allLock = AllLockSetting();

  auto apply = [&](TDrawGrid& T) {
    if (allLock) T.SetRestrictions(S.Restrictions);
    const int scale = T.ViewScale();
    if ((code == 201 || code == 202) && !T.HasRestriction(crNoMove)) {
      T.MoveToLeftTop(ScaledRound(T.IndexLeft + d.X, scale), ScaledRound(T.IndexTop + d.Y, scale));
    }
    if (code == 203 && T.Diagram) {
      T.Diagram->SendToBack(&T);
    } else if (code == 204 && T.Diagram) {
      T.Diagram->BringToFront(&T);
    } else if (code == 202) {
      if (!T.HasRestriction(crNoResize))
        T.ResizeToRightBottom(ScaledRound(T.GetLeft() + S.GetWidth(), scale),
                              ScaledRound(T.GetTop() + S.GetHeight(), scale));
    } else if (code != 201 && !T.HasRestriction(crNoEdit)) {
      if (code == 164)
        T.SetShowVisibleCell(S.ShowVisibleCell);
      else
        CopyCells(S, T, code, false);
    }
    T.Invalidate();
  };

  for (TDrawGrid* t : LinkedOn<TDrawGrid>(Copies.TemplatePage(), S.OnlyName, &S))
    Copies.RecordTemplate(*t, Kind, [&] { apply(*t); });
  for (TPqPage* sheet : Copies.Sheets())
    for (TDrawGrid* t : LinkedOn<TDrawGrid>(sheet, S.OnlyName, &S))
      apply(*t);
}

void FollowTableRestore(TLinkedCopies& Copies, const QString& OnlyName, int code, int DX, int DY) {
  const std::vector<TDrawGrid*> sources = LinkedOn<TDrawGrid>(Copies.TemplatePage(), OnlyName, nullptr);
  if (code == 0 || sources.empty()) return;
  TDrawGrid& r = *sources.front();
  {
    const TEditScope held = Copies.Held();
    for (TPqPage* sheet : Copies.Sheets())
      for (TDrawGrid* t : LinkedOn<TDrawGrid>(sheet, OnlyName, &r)) {
        const int scale = t->ViewScale();
        if (code == 201) {
          if (!t->HasRestriction(crNoMove))
            t->MoveToLeftTop(ScaledRound(t->GetLeft() + DX, scale), ScaledRound(t->GetTop() + DY, scale));
        } else if (code == 203) {
          if (t->Diagram) t->Diagram->SendToBack(t);
        } else if (code == 202) {
          if (!t->HasRestriction(crNoResize))
            t->ResizeToRightBottom(ScaledRound(t->GetLeft() + r.GetWidth(), scale),
                                   ScaledRound(t->GetTop() + r.GetHeight(), scale));
        } else if (code != 204 && code != 157 && !t->HasRestriction(crNoEdit)) {
          if (code == 164)
            t->SetShowVisibleCell(r.ShowVisibleCell);
          else
            CopyCells(r, *t, code, true);
        }
        t->Invalidate();
      }
  }
  Copies.Finish();
}
