// The effects of the selected boxes of the shown sheet: the drop shadow of a box or of its words,
// and the 3D sides of its words. A command over several boxes is one undo step; each box's change
// reaches its linked copies.
#include "job/LabelJob.h"

#include "document/Document.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "document/text/TextEffects.h"
#include "job/Gesture.h"

namespace {

// The records an effect's undo entry keeps and the changes its linked copies take.
constexpr TChange WordsShadowSwitch = TChange::TextGradual;
constexpr TChange WordsShadowCarry = TChange::TextShadowColor;
constexpr TChange WordsEffects = TChange::Art;
constexpr TChange BoxShadow = TChange::Shadow;
constexpr TChange WordsCells = TChange::TextCells;
constexpr TChange WordsSides = TChange::Text3D;

TAAShadow& WordsShadow(TdCustomFrame& Frame) {
  return Frame.Art->Effect().FontEffect().Shadow();
}

bool ShowsPicture(TdCustomFrame& Frame) {
  return Frame.Image.Made() && !Frame.Image->Picture.Empty();
}

void SetShadowValueOf(TAAShadow& S, TShadowValue Which, int V) {
  switch (Which) {
  case TShadowValue::Alpha:
    S.SetAlpha(V);
    break;
  case TShadowValue::Blur:
    S.SetBlur(V);
    break;
  case TShadowValue::OffsetX:
    S.SetOffsetX(V);
    break;
  case TShadowValue::OffsetY:
    S.SetOffsetY(V);
    break;
  }
}

void SetBoxShadowOffset(TBlockShadow& S, TShadowValue Which, int V) {
  if (Which == TShadowValue::OffsetX)
    S.SetHOffset(V);
  else
    S.SetVerOffset(V);
}

void ShowSides(TTextCells& Cells, bool Visible, const TSidesLook& Look) {
  Cells.SetTVisible(Visible);
  Cells.SetAngle2(Look.Angle);
  Cells.SetDWidth(float(Look.Width));
  Cells.SetTBColor(Look.Begin);
  Cells.SetTEColor(Look.End);
}

} // namespace

void TLabelJob::ForEachSelectedBox(const std::function<void(TGesture&, TdCustomFrame&)>& Edit) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return;
  // The selection is taken first: carrying a change to the copies may reselect.
  const std::vector<TPqControl*> selected = SelectedObjects(page);
  TGesture gesture(*this);
  for (size_t i = 0; i < selected.size(); ++i)
    if (auto* frame = dynamic_cast<TdCustomFrame*>(selected[i])) Edit(gesture, *frame);
}

bool TLabelJob::ToggleShadow(bool OnWords) {
  bool on = false;
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    if (OnWords) {
      G.Edit(F, WordsShadowSwitch, WordsShadowCarry, [&] {
        TAAShadow& s = WordsShadow(F);
        s.SetAEnabled(!s.GetAEnabled());
        on = s.GetAEnabled();
        F.Art->SetVisible(on);
      });
    } else {
      G.Edit(F, BoxShadow, [&] {
        F.Shadow->SetVisible(!F.Shadow->GetVisible());
        on = F.Shadow->GetVisible();
      });
    }
  });
  return on;
}

void TLabelJob::MoveShadow(const TShadowLook& Look, bool OnWords) {
  ForEachSelectedBox([&](TGesture&, TdCustomFrame& F) {
    TAAShadow& s = WordsShadow(F);
    if (OnWords) {
      s.SetAlpha(Look.Alpha);
      s.SetBlur(Look.Blur);
      s.SetOffsetX(Look.OffsetX);
      s.SetOffsetY(Look.OffsetY);
      s.SetColor(Look.Color);
      CarryLive(F, WordsEffects);
    } else {
      if (ShowsPicture(F)) s.SetAlpha(Look.Alpha);
      F.Shadow->SetHOffset(Look.OffsetX);
      F.Shadow->SetVerOffset(Look.OffsetY);
      CarryLive(F, BoxShadow);
    }
  });
}

void TLabelJob::SetShadowValue(TShadowValue Which, int Old, int Value, bool OnWords) {
  // A box's own shadow has offsets only; the alpha a slider gives is always the words' shadow's,
  // which is what a picture's shadow is drawn with.
  const bool words = OnWords || Which == TShadowValue::Alpha;
  if (!words && Which == TShadowValue::Blur) return;
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    // The slider moved the shadow unrecorded, the copies along with it: the box and its copies go
    // back to where they stood before, so that the entries start from there.
    if (words) {
      SetShadowValueOf(WordsShadow(F), Which, Old);
      CarryLive(F, WordsEffects);
      G.Edit(F, WordsEffects, [&] { SetShadowValueOf(WordsShadow(F), Which, Value); });
    } else {
      SetBoxShadowOffset(*F.Shadow, Which, Old);
      CarryLive(F, BoxShadow);
      G.Edit(F, BoxShadow, [&] { SetBoxShadowOffset(*F.Shadow, Which, Value); });
    }
  });
}

void TLabelJob::SetShadowColor(TColor Color, bool OnWords) {
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    if (OnWords) {
      G.Edit(F, WordsEffects, [&] { WordsShadow(F).SetColor(Color); });
    } else if (F.Shadow.Made() && F.Shadow->GetVisible()) {
      G.Edit(F, BoxShadow, [&] { F.Shadow->SetColor(Color); });
    }
  });
}

bool TLabelJob::ToggleSides(bool On, const TSidesLook& Look) {
  bool now = !On;
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    // The sides' own record leaves out whether they are shown; the whole text-cell record keeps it,
    // so that undoing the switch turns the sides back on or off. A box whose template twin records
    // the change keeps no entry of its own: the twin records the switch alone, before the sides'
    // look, so that its entry of the switch starts from the sides as they were shown.
    G.Carry(F, TChange::SidesVisible);
    G.Edit(F, WordsCells, WordsSides, [&] {
      ShowSides(*F.TextCells, On, Look);
      now = F.TextCells->GetTVisible();
    });
  });
  return now;
}

void TLabelJob::MoveSides(const TSidesLook& Look) {
  ForEachSelectedBox([&](TGesture&, TdCustomFrame& F) {
    ShowSides(*F.TextCells, true, Look);
    CarryLive(F, WordsSides);
  });
}

void TLabelJob::SetSidesValue(bool Angle, int Old, int Value, bool WereShown) {
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    // The slider moved the sides unrecorded, the copies with them, and showed them: back where
    // they stood first.
    TTextCells& cells = *F.TextCells;
    const bool shown = cells.GetTVisible();
    Angle ? cells.SetAngle2(Old) : cells.SetDWidth(float(Old));
    const auto release = [&] { Angle ? cells.SetAngle2(Value) : cells.SetDWidth(float(Value)); };
    if (shown == WereShown) {
      CarryLive(F, WordsSides);
      G.Edit(F, WordsSides, release);
      return;
    }
    // The sides' own record leaves out whether they are shown: the switch is recorded as
    // ToggleSides records it, so that undo hides them again on the box and on every copy.
    cells.SetTVisible(WereShown);
    CarryLive(F, WordsSides);
    G.Carry(F, TChange::SidesVisible);
    G.Edit(F, WordsCells, WordsSides, [&] {
      release();
      cells.SetTVisible(shown);
    });
  });
}

void TLabelJob::SetSidesColors(TColor Begin, TColor End) {
  ForEachSelectedBox([&](TGesture& G, TdCustomFrame& F) {
    G.Edit(F, WordsSides, [&] {
      F.TextCells->SetTBColor(Begin);
      F.TextCells->SetTEColor(End);
    });
  });
}
