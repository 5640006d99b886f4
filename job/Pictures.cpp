// Pictures put into and taken out of the shown sheet's boxes and table cells, and the box a picture
// is placed in.
#include "job/LabelJob.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/text/TextEffects.h"
#include "job/Gesture.h"
#include "platform/Pictures.h"
#include "tables/DrawGrid.h"

namespace {

// The record of a box's picture, and of its text's effects, which hold a text's picture.
constexpr TChange PictureRecord = TChange::Picture;
constexpr TChange TextEffectsRecord = TChange::TextEffects;

// A box with words carries its picture as the texture of its art text.
bool BoxHasWords(TdCustomFrame& F) {
  return F.HasTextCells() && !F.FirstTextCell()->GetText().isEmpty();
}

TAATexture& WordsTexture(TdCustomFrame& F) {
  return F.Art->Effect().FontEffect().Texture();
}

// The boxes, or the tables, among Objects.
template <class Kind> std::vector<Kind*> OfKind(const std::vector<TPqControl*>& Objects) {
  std::vector<Kind*> found;
  for (TPqControl* o : Objects)
    if (auto* k = dynamic_cast<Kind*>(o)) found.push_back(k);
  return found;
}

} // namespace

void TLabelJob::TakePictures(const std::vector<TPqControl*>& Objects) {
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  // Each cell's setter records its own entry, inside the gesture's step.
  for (TDrawGrid* t : Tables) {
    for (int i = 0; i < t->SelectedCells.Count(); ++i)
      t->SelectedCells.GetItem(i)->SetPicture(TPicture());
    t->InvalidateSelectedCells();
    gesture.Changed();
  }
  for (TdCustomFrame* f : Frames) {
    if (BoxHasWords(*f))
      gesture.Update(*f, PictureRecord, [f] {
        f->Art->SetVisible(false);
        WordsTexture(*f).SetPicture(TPicture());
      });
    else
      gesture.Update(*f, PictureRecord, [f] { f->GetPicture()->Clear(); });
    f->Invalidate();
  }
}

void TLabelJob::PutPicture(const TPicture& Picture, const std::vector<TPqControl*>& Objects, bool OnText) {
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  for (TDrawGrid* t : Tables) {
    for (int i = 0; i < t->SelectedCells.Count(); ++i) {
      TDrawGridCell* cell = t->SelectedCells.GetItem(i);
      cell->SetCellType(pgctImage);
      cell->SetPicture(Picture);
    }
    t->InvalidateSelectedCells();
    gesture.Changed();
  }
  for (TdCustomFrame* f : Frames) {
    f->Art->Effect().FontEffect().Shadow().SetAlpha(100);
    f->Art->SetVisible(true);
    gesture.Update(*f, OnText ? TextEffectsRecord : PictureRecord, [&] {
      f->SetTransparent(true);
      f->Image->Transparent = true;
      if (OnText) {
        WordsTexture(*f).SetAEnabled(true);
        WordsTexture(*f).SetPicture(Picture);
      } else {
        f->GetPicture()->Assign(Picture);
      }
    });
    f->Invalidate();
  }
}

void TLabelJob::PlacePictureBox(TdCustomFrame& Box, const TPicture& Picture, QSize Size, bool ToLabel) {
  if (!FShown) return;
  TGesture gesture(*this);
  gesture.Changed();
  Box.Art->Effect().FontEffect().Shadow().SetAlpha(100);
  Box.Art->SetVisible(true);
  if (BoxHasWords(Box)) {
    WordsTexture(Box).SetPicture(Picture);
    Box.Art->SetVisible(true);
    return;
  }
  Box.GetPicture()->Assign(Picture);
  Box.SetTransparent(true);
  Box.Image->Transparent = true;
  const TRect r = Box.GetBoundsRect();
  Box.SetBounds(r.Left, r.Top, std::max(1, Size.width()), std::max(1, Size.height()));
  Box.Frame->SetVisible(false);
  if (ToLabel) {
    const TRect placed = Box.GetBoundsRect();
    if (const auto label = LabelCellHolding(FShown, placed.Left, placed.Top, 1, TLabelReach::PageEdge))
      Box.SetBounds(Round(label->X), Round(label->Y), placed.Width(), placed.Height());
  }
  // The box was drawn unrecorded: its one entry makes it with its picture.
  auto entry = std::make_unique<TPqStoreMgr>();
  FShown->StoreData(*entry, QStringLiteral("Delete"), 0, true, &Box, false);
  FShown->StoreData(*entry, QStringLiteral("Create.") + Box.ClassName(), 0, false, &Box, false);
  TEditScope(*FShown, TEditMode::Keep).Recording([&] { FShown->Store->Store(entry.release()); });
}

void TLabelJob::PutScan(const TPicture& Whole, const TPicture& Fitted,
                        const std::vector<TPqControl*>& Objects) {
  if (!FShown) return;
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  for (TDrawGrid* t : Tables) {
    for (int i = 0; i < t->SelectedCells.Count(); ++i) {
      TDrawGridCell* cell = t->SelectedCells.GetItem(i);
      cell->SetCellType(pgctImage);
      cell->SetPicture(Whole);
    }
    t->InvalidateSelectedCells();
    gesture.Changed();
  }
  for (TdCustomFrame* f : Frames) {
    gesture.Changed();
    const auto change = [&] {
      f->GetPicture()->Assign(Fitted);
      f->Frame->SetVisible(false);
    };
    if (FShown->Store->StopStore)
      change();
    else
      RecordObjectUpdate(*FShown, f, PictureRecord, change);
    f->Invalidate();
  }
}
