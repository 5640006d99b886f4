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

// The tables' selected cells show Picture (an empty one: they lose theirs), each table as one
// entry: a cell's picture has no entry of its own, and its type's entry alone would redo the cell
// without it.
void SetCellPictures(const std::vector<TDrawGrid*>& Tables, const TPicture& Picture, bool AsType,
                     TGesture& Gesture) {
  for (TDrawGrid* t : Tables) {
    if (t->SelectedCells.Count() == 0) continue;
    Gesture.UpdateTable(*t, [&] {
      for (int i = 0; i < t->SelectedCells.Count(); ++i) {
        TDrawGridCell* cell = t->SelectedCells.GetItem(i);
        if (AsType) cell->SetCellType(pgctImage);
        cell->SetPicture(Picture);
      }
    });
    t->InvalidateSelectedCells();
  }
}

// The group an entry of a change to a box's own picture, or to what shows it, keeps. The document
// leaves a box whose template holds a twin out of its entries, as a format carried there is the
// twin's entry; a picture reaches no copy, so such a box keeps its whole record instead, or undo
// would leave the picture where it was put.
TChange OwnGroup(const TLabelJob& Job, const TdCustomFrame& F, TChange Kind) {
  return Job.HasTemplateTwin(F) ? TChange::Whole : Kind;
}

// A box shows a picture through its own image or its words' texture, on a transparent ground and
// with its art text on: each of those groups is an entry of the gesture, so one undo takes all of
// them back. A group the box already has as wanted keeps no entry.
void ShowPictureIn(const TLabelJob& Job, TGesture& Gesture, TdCustomFrame& F, TChange Kind,
                   const std::function<void()>& Put) {
  if (!F.Art->GetVisible() || F.Art->Effect().FontEffect().Shadow().GetAlpha() != 100)
    Gesture.Update(F, OwnGroup(Job, F, TChange::Art), [&F] {
      F.Art->Effect().FontEffect().Shadow().SetAlpha(100);
      F.Art->SetVisible(true);
    });
  if (!F.GetTransparent())
    Gesture.Update(F, OwnGroup(Job, F, TChange::Transparent), [&F] { F.SetTransparent(true); });
  Gesture.Update(F, OwnGroup(Job, F, Kind), [&] {
    F.Image->Transparent = true;
    Put();
  });
}

} // namespace

void TLabelJob::TakePictures(const std::vector<TPqControl*>& Objects, bool OnText) {
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  SetCellPictures(Tables, TPicture(), false, gesture);
  for (TdCustomFrame* f : Frames) {
    // The picture goes from where it was put, and its entry is of the record that holds it: the
    // words' picture and whether the art text shows both lie in the text effects' record.
    const bool ownPicture = f->Image.Made() && !f->Image->Picture.Empty();
    if (OnText || (!ownPicture && WordsTexture(*f).HasPicture()))
      gesture.Update(*f, OwnGroup(*this, *f, TextEffectsRecord), [f] {
        f->Art->SetVisible(false);
        WordsTexture(*f).SetPicture(TPicture());
      });
    else
      gesture.Update(*f, OwnGroup(*this, *f, PictureRecord), [f] { f->GetPicture()->Clear(); });
    f->Invalidate();
  }
}

void TLabelJob::PutPicture(const TPicture& Picture, const std::vector<TPqControl*>& Objects, bool OnText) {
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  SetCellPictures(Tables, Picture, true, gesture);
  for (TdCustomFrame* f : Frames) {
    ShowPictureIn(*this, gesture, *f, OnText ? TextEffectsRecord : PictureRecord, [&] {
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
  gesture.Created(Box);
}

void TLabelJob::PutScan(const TPicture& Whole, const TPicture& Fitted,
                        const std::vector<TPqControl*>& Objects) {
  if (!FShown) return;
  const auto Frames = OfKind<TdCustomFrame>(Objects);
  const auto Tables = OfKind<TDrawGrid>(Objects);
  TGesture gesture(*this);
  SetCellPictures(Tables, Whole, true, gesture);
  for (TdCustomFrame* f : Frames) {
    // The hidden outline is an entry of its own: the picture's record does not hold it.
    if (f->Frame->GetVisible())
      gesture.Update(*f, OwnGroup(*this, *f, TChange::BorderStyle), [f] { f->Frame->SetVisible(false); });
    gesture.Update(*f, OwnGroup(*this, *f, PictureRecord), [&] { f->GetPicture()->Assign(Fitted); });
    f->Invalidate();
  }
}

void TLabelJob::TakePictureSizes() {
  ForEachSelectedBox([](TGesture& G, TdCustomFrame& F) {
    if (!F.Image.Made() || F.Image->Picture.Empty()) return;
    const TPicture& picture = F.Image->Picture;
    G.Edit(F, TChange::Bounds, [&] { F.SetBounds(F.Left, F.Top, picture.Width(), picture.Height()); });
  });
}

void TLabelJob::TakeEditedPicture(TdCustomFrame& Box, const TPicture& Edited) {
  // The editor's answer is kept without an undo step of its own.
  TGesture gesture(*this);
  Box.GetPicture()->Assign(Edited);
  gesture.Changed();
}
