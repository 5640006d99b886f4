#include "job/FollowTemplate.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "job/LinkedCopies.h"

#include <algorithm>

namespace {

// A part made on first use takes the template's; a template part never made stands for the
// defaults, and so does a copy's part that is given up.
template <class P> void FollowPart(P& Own, const P& Templ) {
  if (const auto* t = Templ.Peek())
    Own->Assign(t);
  else
    Own.reset();
}

// A copy of a template frame takes the template's look; what it is locked against stays its own.
void FollowFrame(TdCustomFrame& O, const TdCustomFrame& T, bool AllLock) {
  if (AllLock) O.SetRestrictions(T.GetRestrictions());
  int left = O.Left, top = O.Top, width = O.Width, height = O.Height;
  // The copy keeps its place in its own label.
  if (!O.HasRestriction(crNoMove)) {
    left = O.IndexLeft + (T.Left - T.IndexLeft);
    top = O.IndexTop + (T.Top - T.IndexTop);
  }
  if (!O.HasRestriction(crNoResize)) {
    width = T.Width;
    height = T.Height;
  }
  O.SetBounds(left, top, width, height);
  if (!O.HasRestriction(crNoRotation)) O.SetAngle(T.GetAngle());

  O.Color = T.Color;
  *O.Brush = *T.Brush;
  O.TakeSelectionLook(T);
  O.Transparent = T.Transparent;
  FollowPart(O.Shadow, T.Shadow);
  FollowPart(O.Gradient, T.Gradient);
  O.AlHorzPos = T.AlHorzPos;
  O.AlVertPos = T.AlVertPos;
  // Each copy's barcode carries its own label's text.
  if (T.Barcode.Made() || O.Barcode.Made()) {
    const QString own = O.Barcode.Made() ? O.Barcode->GetText() : QString();
    FollowPart(O.Barcode, T.Barcode);
    if (!own.isEmpty()) O.Barcode->SetText(own);
  }
  FollowPart(O.Art, T.Art);
  TTextCells& oc = *O.TextCells;
  const TTextCells& tc = *T.TextCells;
  oc.SetAngle2(tc.GetAngle2());
  oc.SetDWidth(tc.GetDWidth());
  oc.SetTBColor(tc.GetTBColor());
  oc.SetTEColor(tc.GetTEColor());
  oc.SetTVisible(tc.GetTVisible());
  O.ZipColor = T.ZipColor;
  O.ZipPanelColor = T.ZipPanelColor;
  O.Upturn = T.Upturn;
  O.LayText = T.LayText;
  if (O.HasRestriction(crNoEdit)) return;
  O.Frame->Assign(T.Frame.get());
  // An equal font is left alone, so that a copy that follows the surface font goes on doing so.
  if (!(*O.Font == *T.Font)) O.ChangeFont(*T.Font);
  oc.SetALineGab(tc.GetALineGab());
  oc.SetACharGab(tc.GetACharGab());
  oc.SetCharLeftStart(tc.GetCharLeftStart());
  oc.SetCharTopStart(tc.GetCharTopStart());
  oc.SetEqualHoriz(tc.GetEqualHoriz());
  oc.SetEqualVert(tc.GetEqualVert());
  oc.SetCharScale(tc.GetCharScale());
  O.WordWrap = T.WordWrap;
}

// A copy of a template line moves by as much as the template's points moved since they were read,
// from where its own points were read.
void FollowLine(TCustomDiagramLine& O, TCustomDiagramLine& T, bool AllLock) {
  if (AllLock) O.SetRestrictions(T.GetRestrictions());
  if (!O.HasRestriction(crNoMove)) {
    const TStretchHandles& oldOwn = O.OldHandles();
    const TStretchHandles& oldTempl = T.OldHandles();
    const int n = std::min({O.Handles->Count(), T.Handles->Count(), oldOwn.Count(), oldTempl.Count()});
    if (n > 0) {
      O.Handles->BeginUpdate();
      for (int i = 0; i < n; ++i) {
        const TPointX moved = T.Handles->Items(i)->GetOrPoint();
        const TPointX from = oldTempl.Items(i)->GetOrPoint();
        const TPointX base = oldOwn.Items(i)->GetOrPoint();
        O.Handles->Items(i)->SetOrPoint(TPointX(base.X + moved.X - from.X, base.Y + moved.Y - from.Y));
      }
      O.Handles->EndUpdate();
      O.HandlesMoved();
    }
  }
  if (O.HasRestriction(crNoEdit)) return;
  O.AlHorzPos = T.AlHorzPos;
  O.AlVertPos = T.AlVertPos;
  if (!(*O.Font == *T.Font)) O.ChangeFont(*T.Font);
  O.TextCells->SetALineGab(T.TextCells->GetALineGab());
}

} // namespace

void FollowTemplate(TPqCustomReportPmm& Shown, TPqPage& Sheet, TPqPage& Template) {
  if (Sheet.Count() == 0 || Template.Count() == 0) return;
  const bool allLock = AllLockSetting();
  TEditScope quiet(Shown, TEditMode::Quiet);
  for (int t = 0; t < Template.Count(); ++t) {
    TPqControl* tobj = Template.GetDControls(t);
    if (tobj->OnlyName.isEmpty()) continue;
    auto* tf = dynamic_cast<TdCustomFrame*>(tobj);
    auto* tl = dynamic_cast<TCustomDiagramLine*>(tobj);
    if (!tf && !tl) continue;
    for (int o = 0; o < Sheet.Count(); ++o) {
      TPqControl* obj = Sheet.GetDControls(o);
      if (obj->OnlyName != tobj->OnlyName) continue;
      if (auto* of = dynamic_cast<TdCustomFrame*>(obj); of && tf)
        FollowFrame(*of, *tf, allLock);
      else if (auto* ol = dynamic_cast<TCustomDiagramLine*>(obj); ol && tl)
        FollowLine(*ol, *tl, allLock);
    }
  }
}
