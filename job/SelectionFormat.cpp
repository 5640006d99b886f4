// The format commands over the selected objects of the shown sheet: the text's place, the font,
// the colours, the lines, transparency and the move lock. Each is one gesture, which records every
// object and carries its change to the object's linked copies when it closes. Where every kind
// answers a format itself (the border, the colours, transparency, the text's place), the command
// asks each object alike and the gesture records it in the form its kind takes; a table takes the
// change in its selected cells.
#include "job/LabelJob.h"

#include "document/Document.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "job/Gesture.h"
#include "platform/FontConversion.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <cmath>

namespace {

void Restyle(TFont& F, bool Bold, bool Italic, bool Underline) {
  F.Style = TFontStyles((F.Style & ~(fsBold | fsItalic | fsUnderline)) | (Bold ? fsBold : 0) |
                        (Italic ? fsItalic : 0) | (Underline ? fsUnderline : 0));
}

// A text place that stands a box's text upright, or lays it down, also stops or starts its
// wrapping, which the text place's own record leaves out: such a box is recorded whole, and its
// copies take the upturn (the wrapping with it) before the place.
void PlaceText(TGesture& Gesture, TPqControl& Object, bool Upturn, const std::function<void()>& Change) {
  auto* frame = dynamic_cast<TdCustomFrame*>(&Object);
  if (!frame || frame->Upturn == Upturn) {
    Gesture.Format(Object, TChange::TextPosition, Change);
    return;
  }
  Gesture.Update(Object, TChange::Whole, Change);
  Gesture.Carry(Object, TChange::Upturn);
  Gesture.Carry(Object, TChange::TextPosition);
}

} // namespace

TPqPage* TLabelJob::ShownPage() const {
  return FShown ? FShown->GetSelectedPage() : nullptr;
}

void TLabelJob::PlaceTexts(int H, int V, bool Upturn) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    PlaceText(gesture, *obj, Upturn, [&] { obj->SetTextPlace(TPqAlignment(H), TTextLayout(V), Upturn); });
}

void TLabelJob::AlignTexts(bool Horizontal, int Value, bool Upturn) {
  TPqPage* page = ShownPage();
  if (!page) return;
  // Each object keeps its own place on the axis the command leaves.
  std::optional<TPqAlignment> h;
  std::optional<TTextLayout> v;
  if (Horizontal)
    h = TPqAlignment(Value);
  else
    v = TTextLayout(Value);
  TGesture gesture(*this);
  QStringList handled;
  for (TPqControl* obj : SelectedObjects(page)) {
    if (handled.contains(obj->OnlyName)) continue;
    PlaceText(gesture, *obj, Upturn, [&] { obj->SetTextPlace(h, v, Upturn); });
    handled << obj->OnlyName;
  }
}

void TLabelJob::SetFontStyle(bool Bold, bool Italic, bool Underline) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      const auto cells = SelectedCells(*grid);
      if (cells.empty()) {
        TFont f = *grid->Font;
        Restyle(f, Bold, Italic, Underline);
        grid->ChangeFont(f);
      }
      for (TDrawGridCell* cell : cells) {
        TFont f = *cell->Font;
        Restyle(f, Bold, Italic, Underline);
        cell->SetFont(f);
      }
      gesture.Carry(*grid, TChange::FontStyle);
      grid->Invalidate();
      continue;
    }
    // Texts with fonts of their own are recorded whole, so that an undo gives them theirs back.
    auto* frame = dynamic_cast<TdCustomFrame*>(obj);
    bool ownFonts = false;
    for (int c = 0; frame && c < frame->TextCells->Count(); ++c)
      ownFonts = ownFonts || !frame->TextCells->Items(c)->GetDControlFont();
    const TChange kind = ownFonts && !HasTemplateTwin(*obj) ? TChange::Whole : TChange::FontStyle;
    gesture.Edit(*obj, kind, TChange::FontStyle, [&] {
      TFont f = *obj->Font;
      Restyle(f, Bold, Italic, Underline);
      obj->ChangeFont(f);
      // A text typed into its box keeps a font of its own, which the box's font no longer reaches:
      // the style goes to it as well, or the button toggled over text that stayed as it was.
      if (frame)
        for (int c = 0; c < frame->TextCells->Count(); ++c)
          if (TTextCell* cell = frame->TextCells->Items(c); !cell->GetDControlFont()) {
            TFont own = cell->GetFont();
            Restyle(own, Bold, Italic, Underline);
            cell->SetFont(own);
          }
      if (frame && !frame->WordWrap) frame->CompoSizing();
    });
  }
}

void TLabelJob::SetFont(const QFont& Chosen) {
  TPqPage* page = ShownPage();
  if (!page) return;
  // Each object keeps what a font alone does not say (colour, angle) and takes the rest.
  auto apply = [&Chosen](const TFont& Old) {
    TFont f = Old;
    AssignQFont(f, Chosen);
    return f;
  };
  TGesture gesture(*this);
  // A table's cells record on their own; the command marks the document whatever they record.
  gesture.Changed();
  for (TPqControl* obj : SelectedObjects(page)) {
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      const auto cells = SelectedCells(*grid);
      if (cells.empty()) grid->SetFont(apply(*grid->Font));
      for (TDrawGridCell* cell : cells)
        cell->SetFont(apply(*cell->Font));
      grid->Invalidate();
      gesture.Carry(*grid, TChange::WholeFont);
      continue;
    }
    gesture.Edit(*obj, TChange::WholeFont, [&] {
      obj->ChangeFont(apply(*obj->Font));
      if (auto* frame = dynamic_cast<TdCustomFrame*>(obj); frame && !frame->WordWrap) frame->CompoSizing();
    });
  }
}

void TLabelJob::SetFontColor(TColor Color) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    gesture.Format(*obj, TChange::FontColor, [&] { obj->SetFontColor(Color); });
}

void TLabelJob::SetLineColor(TColor Color, bool OnText) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (OnText && obj->TakesTextShadow())
      gesture.Format(*obj, TChange::TextShadowColor, [&] { obj->SetTextShadowColor(Color); });
    else if (obj->TakesBorder())
      gesture.Format(*obj, TChange::BorderColor, [&] { obj->SetBorderColor(Color); });
  }
}

void TLabelJob::SetFaceColor(TColor Color, bool First, bool OnText) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (const std::optional<TChange> kind = obj->FaceColorChange(First, OnText))
      gesture.Format(*obj, *kind, [&] { obj->SetFaceColor(Color, First, OnText); });
}

void TLabelJob::SetTransparent(bool On) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (obj->TakesTransparency())
      gesture.Format(*obj, TChange::Transparent, [&] { obj->SetTransparency(On); });
}

bool TLabelJob::ToggleMoveLock(bool All) {
  TPqPage* page = ShownPage();
  if (!page) return false;
  bool unlocked = false;
  TGesture gesture(*this);
  const std::vector<TPqControl*> selected = SelectedObjects(page);
  // Each object toggles its own lock, whatever the others have.
  std::vector<TfrxRestrictions> toggled;
  for (TPqControl* obj : selected) {
    const TfrxRestrictions r = obj->GetRestrictions();
    const bool locked = obj->HasRestriction(crNoMove);
    unlocked = unlocked || locked;
    toggled.push_back(locked ? TfrxRestrictions(r & ~(1 << crNoMove)) : WithRestriction(r, crNoMove));
  }
  if (All) {
    // Every copy takes the lock its selected twin takes, keeping its other restrictions, as an entry
    // of its own: the copies may have been locked otherwise, and undo gives each its own lock back.
    // The copies go first and the selection last, so that redo ends on the shown sheet.
    QStringList handled;
    for (size_t i = 0; i < selected.size(); ++i) {
      TPqControl& obj = *selected[i];
      if (obj.OnlyName.isEmpty() || handled.contains(obj.OnlyName)) continue;
      handled << obj.OnlyName;
      const bool lock = toggled[i] & (1 << crNoMove);
      for (TPqControl* copy : LinkedCopiesOf(obj)) {
        if (std::find(selected.begin(), selected.end(), copy) != selected.end()) continue;
        const TfrxRestrictions own = copy->GetRestrictions();
        const TfrxRestrictions want =
            lock ? WithRestriction(own, crNoMove) : TfrxRestrictions(own & ~(1 << crNoMove));
        if (want != own)
          gesture.UpdateCopy(*copy, TChange::Restrictions, [&] { copy->SetRestrictions(want); });
      }
    }
  }
  for (size_t i = 0; i < selected.size(); ++i)
    selected[i]->SetRestrictions(toggled[i]);
  if (All) gesture.KeepShownPage();
  return unlocked;
}

void TLabelJob::SetLineWidth(int Code, int Width) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (obj->TakesBorder())
      gesture.Format(*obj, TChange::BorderWidth, [&] { obj->SetBorderWidth(Code, Width); });
}

void TLabelJob::SetLineStyle(int Code) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (obj->TakesBorder()) gesture.Format(*obj, TChange::BorderStyle, [&] { obj->SetBorderStyle(Code); });
}

void TLabelJob::SetTextSpacing(TSpacing Which, double Value) {
  TPqPage* page = ShownPage();
  if (!page) return;
  const TChange kind = Which == TSpacing::Line   ? TChange::LineGap
                       : Which == TSpacing::Char ? TChange::CharGap
                                                 : TChange::CharScale;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (IsTable(obj)) continue;
    gesture.Edit(*obj, kind, [&] {
      if (Which == TSpacing::Line) {
        obj->TextCells->SetALineGab(float(Value));
      } else if (Which == TSpacing::Char) {
        obj->TextCells->SetACharGab(float(Value));
      } else {
        obj->TextCells->SetCharScale(int16_t(Value));
        obj->CompoSizing();
      }
    });
  }
}

bool TakesTextLayout(TdCustomFrame& Frame) {
  if (IsTable(&Frame)) return false;
  if (Frame.Barcode.Made() && Frame.Barcode->GetVisible()) return false;
  const bool picture = Frame.Image.Made() && !Frame.GetPicture()->Empty();
  const bool text = Frame.HasTextCells() && !Frame.FirstTextCell()->GetText().isEmpty();
  return text || !picture;
}

double TLabelJob::QuarterTurn(double A, bool Right) {
  double next;
  if (Right) {
    if (A > 0 && A < 90)
      next = 90;
    else if (A > 90 && A < 180)
      next = 180;
    else if (A > 180 && A < 270)
      next = 270;
    else if (A > 270 && A < 360)
      next = 360;
    else
      next = A + 90;
    if (next >= 360) next -= 360;
  } else {
    if (A > 0 && A < 90)
      next = 0;
    else if (A > 90 && A < 180)
      next = 90;
    else if (A > 180 && A < 270)
      next = 180;
    else if (A > 270 && A < 360)
      next = 270;
    else
      next = A - 90;
    if (next < 0) next += 360;
  }
  return next;
}

void TLabelJob::ForEachSelectedFrame(TChange Kind, const std::vector<TChange>& CarryAs,
                                     const std::function<void(TdCustomFrame&)>& Change) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj); frame && !IsTable(frame)) {
      gesture.Update(*frame, Kind, [&] { Change(*frame); });
      for (TChange carried : CarryAs)
        gesture.Carry(*frame, carried);
    }
}

std::optional<double> TLabelJob::TurnQuarter(bool Right) {
  std::optional<double> last;
  ForEachSelectedFrame(TChange::Angle, {TChange::Angle}, [&](TdCustomFrame& F) {
    F.SetAngle(QuarterTurn(F.GetAngle(), Right));
    last = F.GetAngle();
  });
  return last;
}

void TLabelJob::SetAngle(int Degrees) {
  ForEachSelectedFrame(TChange::Angle, {TChange::Angle}, [&](TdCustomFrame& F) {
    if (int(std::lround(F.GetAngle())) % 360 != Degrees) F.SetAngle(Degrees);
  });
}

void TLabelJob::BreakLines(TLineBreak How, bool On, bool WordWrap) {
  // The wrapping, and the upturn it turns off, reach the copies before the size it gives the box:
  // the template twin's entry of the size alone would leave them wrapped after an undo. Standing
  // the text upright turns the wrapping off without measuring the box: the copies take both with
  // the upturn, whose twin's entry gives back the whole box, where the text place's leaves out the
  // wrapping and the wrapping's own carry would measure the copies anew.
  const std::vector<TChange> carry = How == TLineBreak::AtSpaces
                                         ? std::vector{TChange::WordWrap, TChange::Upturn, TChange::Bounds}
                                     : How == TLineBreak::AtWidth ? std::vector{TChange::Upturn}
                                                                  : std::vector{TChange::ArtVisible};
  ForEachSelectedFrame(TChange::Whole, carry, [&](TdCustomFrame& F) {
    if (How == TLineBreak::AtSpaces) {
      F.SetWordWrap(On);
      if (F.WordWrap) F.SetUpturn(false);
    } else if (How == TLineBreak::AtWidth) {
      F.SetUpturn(On);
      F.SetWordWrap(WordWrap);
    } else {
      F.Art->Effect().FontEffect().SetEOutline(On);
      F.Art->SetVisible(On);
    }
  });
}

bool TLabelJob::SetTextLayout(int Tag) {
  TPqPage* page = ShownPage();
  if (!page) return false;
  bool laid = false;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    auto* frame = dynamic_cast<TdCustomFrame*>(obj);
    if (!frame || !TakesTextLayout(*frame)) continue;
    const bool wasStraight = frame->Reserve == srNone;
    // The layout's own record leaves out the size: a frame made square keeps its whole record,
    // so that undo gives back its height too.
    const bool squares = wasStraight && Tag >= 1 && Tag <= 4;
    // The copies take the square size with its own entry on the template, where the layout's
    // leaves it out.
    if (squares) gesture.Carry(*frame, TChange::Bounds);
    gesture.Edit(*frame, squares ? TChange::Whole : TChange::Placement, TChange::Placement, [&] {
      if (Tag >= 0 && Tag <= 9) frame->SetReserve(TShapeReserve(Tag));
      // An ellipse layout starts from a circle; a frame already on an ellipse keeps its size.
      if (squares) frame->SetHeight(frame->Width);
    });
    laid = true;
  }
  return laid;
}

void TLabelJob::SetLayText(bool On) {
  TPqPage* page = ShownPage();
  if (!page) return;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page))
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj); frame && TakesTextLayout(*frame))
      gesture.Edit(*frame, TChange::LayText, [&] { frame->SetLayText(On); });
}

std::optional<bool> TLabelJob::SetGradient(TColor Begin, TColor End, int Tag, bool Toggle, bool OnText) {
  TPqPage* page = ShownPage();
  if (!page) return std::nullopt;
  // Equal ends would paint a flat fill: the start takes the complementary colour.
  const TColor start = Begin == End ? TColor(0xFFFFFF - End) : Begin;
  std::optional<bool> shown;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      const auto cells = SelectedCells(*grid);
      if (cells.empty()) continue;
      for (TDrawGridCell* cell : cells) {
        cell->SetColor(start);
        cell->SetEColor(End);
        bool on;
        if (Toggle) {
          on = !cell->GradiIs;
          cell->SetGradiIs(on);
          if (on && Tag == 0) cell->SetGradiDirection(Byte(grLeftRight));
        } else {
          on = Tag > 0;
          cell->SetGradiIs(on);
          cell->SetGradiDirection(Byte(Tag));
        }
        shown = on;
        grid->Invalidate();
      }
      gesture.Carry(*grid, TChange::CellGradient);
      continue;
    }
    auto* frame = dynamic_cast<TdCustomFrame*>(obj);
    if (!frame) continue;
    if (OnText) {
      gesture.Edit(*frame, TChange::TextGradual, [&] {
        TAAGradual& g = frame->Art->Effect().FontEffect().Gradual();
        g.SetAEnabled(!g.GetAEnabled());
        g.SetBeginColor(Begin);
        g.SetEndColor(End);
        frame->Art->SetVisible(g.GetAEnabled());
        shown = g.GetAEnabled();
      });
    } else {
      if (frame->Barcode.Made() && frame->Barcode->GetVisible()) continue;
      gesture.Edit(*frame, TChange::Gradient, TChange::GradientFill, [&] {
        TDiagramGradient& g = *frame->Gradient;
        g.SetBeginColor(start);
        g.SetEndColor(End);
        bool on;
        if (Toggle) {
          on = !g.GetVisible();
          g.SetVisible(on);
          if (on && Tag == 0) g.SetGDirection(grLeftRight);
        } else {
          on = Tag > 0;
          g.SetVisible(on);
          g.SetGDirection(TGDirection(Tag));
        }
        shown = on;
      });
    }
    frame->Invalidate();
  }
  return shown;
}

std::optional<TLabelJob::TObjectPlace> TLabelJob::NudgeSelection(int DX, int DY, TKeyMods Mods, bool Enter) {
  TPqPage* page = ShownPage();
  if (!page) return std::nullopt;
  const bool arrow = DX != 0 || DY != 0;
  const auto step = [&](int By) { return TPoint(DX * By, DY * By); };
  const int zoom = FShown->GetViewScale();
  std::optional<TObjectPlace> last;
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      if (!arrow || Mods != TKeyMods::Ctrl) continue;
      const TPoint d = step(1);
      gesture.Edit(*grid, TChange::Move, [&] {
        grid->MoveToLeftTop(Round((grid->GetLeft() + d.X) * zoom / 100.0),
                            Round((grid->GetTop() + d.Y) * zoom / 100.0));
      });
      const TRect r = grid->DisplayRect();
      last = TObjectPlace{double(grid->GetLeft()), double(grid->GetTop()), r.Width() * zoom / 100.0,
                          r.Height() * zoom / 100.0};
    } else if (auto* frame = dynamic_cast<TdCustomFrame*>(obj)) {
      if (Mods == TKeyMods::Shift || (arrow && Mods == TKeyMods::CtrlShift)) {
        if (!arrow) {
          gesture.Carry(*frame, TChange::Bounds);
          continue;
        }
        const TPoint d = step(Mods == TKeyMods::Shift ? 1 : 5);
        gesture.Edit(*frame, TChange::Bounds, [&] {
          frame->SetBounds(frame->Left, frame->Top, std::max(0, frame->Width + d.X),
                           std::max(0, frame->Height + d.Y));
        });
      } else if (arrow) {
        const TPoint d = step(Mods == TKeyMods::Ctrl ? 5 : 1);
        gesture.Edit(*frame, TChange::Move, [&] {
          frame->SetBounds(frame->Left + d.X, frame->Top + d.Y, frame->Width, frame->Height);
        });
      } else {
        if (Enter) gesture.Carry(*frame, TChange::Move);
        continue;
      }
      last =
          TObjectPlace{double(frame->Left), double(frame->Top), double(frame->Width), double(frame->Height)};
    } else if (auto* line = dynamic_cast<TCustomDiagramLine*>(obj)) {
      if (!arrow || line->Handles->Count() == 0) continue;
      const bool lastOnly = Mods == TKeyMods::Shift || Mods == TKeyMods::CtrlShift;
      const TPoint d = step(Mods == TKeyMods::Ctrl || Mods == TKeyMods::CtrlShift ? 5 : 1);
      gesture.Edit(*line, TChange::Move, [&] {
        if (lastOnly) {
          TStretchHandle* h = line->Handles->Items(line->Handles->Count() - 1);
          const TPointX p = h->GetOrPoint();
          h->SetOrPoint(TPointX(p.X + d.X, p.Y + d.Y));
        } else {
          line->ShiftHandles(d.X, d.Y);
        }
        line->HandlesMoved();
      });
      const TRect r = line->DisplayRect();
      last = TObjectPlace{double(r.Left), double(r.Top), double(r.Width()), double(r.Height())};
    }
  }
  return last;
}

void TLabelJob::SetCellSides(int Parts, bool Shown) {
  TPqPage* page = ShownPage();
  if (!page) return;
  // The copies take each side of the selected cells that the command can have switched.
  const auto frames = TPqGridFrames(Parts);
  const auto has = [frames](TPqGridFrame F) { return frames == 0 || (frames & FrameBit(F)) != 0; };
  std::vector<TChange> carried;
  if (has(pgfLeft) || has(pgfVert)) carried.push_back(TChange::CellLeftShown);
  if (has(pgfTop) || has(pgfHorz)) carried.push_back(TChange::CellTopShown);
  if (has(pgfRight) || has(pgfVert)) carried.push_back(TChange::CellRightShown);
  if (has(pgfBottom) || has(pgfHorz)) carried.push_back(TChange::CellBottomShown);
  if (has(pgfDiagonalLeft)) carried.push_back(TChange::DiagonalLeft);
  if (has(pgfDiagonalRight)) carried.push_back(TChange::DiagonalRight);
  TGesture gesture(*this);
  for (TPqControl* obj : SelectedObjects(page)) {
    auto* grid = dynamic_cast<TDrawGrid*>(obj);
    if (!grid || grid->SelectedCells.Count() == 0) continue;
    // The table records its own entry of the whole command.
    grid->SetSelectedCellFrames(frames, Shown);
    for (TChange kind : carried)
      gesture.Carry(*grid, kind);
  }
}

void TLabelJob::HideBarcodes() {
  ForEachSelectedBox([](TGesture& G, TdCustomFrame& F) {
    G.Edit(F, TChange::BarcodeVisible, [&] {
      F.IsBarcode = false;
      F.Barcode->SetVisible(false);
    });
  });
}

bool TLabelJob::FitSelectionToLabelsCentred(int Bleed) {
  // Centred text reads best in a box that fills its label.
  TGesture gesture(*this);
  if (!FitSelectionToLabels(Bleed)) return false;
  PlaceTexts(tpqCenter, tlCenter, false);
  return true;
}
