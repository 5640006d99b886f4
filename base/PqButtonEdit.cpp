/*
 * Draws and runs a small button, and docks it inside the right edge of a typed edit. Mouse events
 * set the button's state, a change of state asks for a repaint, and paintEvent turns style and
 * state into faces, arrows or glyph and caption. A left-button release inside the button calls
 * OnClick. The settings object passes its calls on to the button or the edit that owns it. The
 * edit places the button again when its size, the button's width or visibility, or the inner
 * editor changes, because the room kept free of text depends on them.
 */
#include "base/PqButtonEdit.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <algorithm>

namespace {

QColor Rgb(int BGR) {
  return ToQColor(static_cast<TColor>(BGR));
}

// A one-pixel frame: TopLeft on the top and left edges, BottomRight on the right and bottom;
// the rectangle shrinks by one on every side.
void Frame3D(QPainter& P, QRect& R, const QColor& TopLeft, const QColor& BottomRight) {
  // The top-right and bottom-left corner pixels belong to BottomRight. A 10 by 10 rectangle at 0,0
  // gets its top line on x 0 to 8 and its right line on x 9, and comes back as 8 by 8 at 1,1. A
  // second call therefore draws its frame just inside the first.
  const int x = R.x(), y = R.y(), w = R.width(), h = R.height();
  if (w <= 0 || h <= 0) return;
  P.fillRect(x, y, w - 1, 1, TopLeft);
  P.fillRect(x, y, 1, h - 1, TopLeft);
  P.fillRect(x + w - 1, y, 1, h, BottomRight);
  P.fillRect(x, y + h - 1, w, 1, BottomRight);
  R.adjust(1, 1, -1, -1);
}

} // namespace

// ---- the button ----

TPqEditButton::TPqEditButton(QWidget* Parent) : QWidget(Parent), FGlyph(std::make_unique<TBitmap>()) {
  resize(70, 25);
  // Without tracking, Qt sends moves only while a mouse button is down, and the hover look would
  // not appear.
  setMouseTracking(true);
  // Qt no longer clears the background before painting, so paintEvent has to fill every pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Inside a typed edit the keyboard focus never leaves the edit.
  setFocusPolicy(qobject_cast<TPqCustomEdit*>(Parent) ? Qt::NoFocus : Qt::ClickFocus);
}

TPqEditButton::~TPqEditButton() = default;

void TPqEditButton::SetMode(TPqEditButtonMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  update();
}

void TPqEditButton::SetStyle(TPqEditButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  update();
}

void TPqEditButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  update();
}

void TPqEditButton::SetGlyph(const TBitmap& Value) {
  // GetGlyph() hands out a reference to this very bitmap, so a caller may pass it straight back;
  // it is then left as it is.
  if (&Value != FGlyph.get()) *FGlyph = Value;
  if (FMode == pebmButton) update();
}

void TPqEditButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  if (FMode == pebmButton && !FGlyph->Empty() && !FText.isEmpty()) update();
}

void TPqEditButton::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = Value;
  if (FMode == pebmButton) update();
}

void TPqEditButton::SetSpacing(int Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  if (FMode == pebmButton) update();
}

void TPqEditButton::SetText(const QString& Value) {
  FText = Value;
  update();
}

void TPqEditButton::SetColor(TColor Value) {
  FColor = Value;
  update();
}

// After construction the state changes only through here, so a new state is never left unpainted.
void TPqEditButton::SetState(TPqEditButtonState Value) {
  if (Value == FState) return;
  FState = Value;
  update();
}

void TPqEditButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // The press position stays fixed until the next press. Painting uses it to keep the pressed half
  // sunken while the pointer wanders over the other one.
  FDownPt = Event->position().toPoint();
  FMovePt = FDownPt;
  if (auto* Edit = qobject_cast<TPqCustomEdit*>(parentWidget()))
    Edit->setFocus(Qt::MouseFocusReason);
  else
    setFocus(Qt::MouseFocusReason);
  SetState(pebtDownInner);
  QWidget::mousePressEvent(Event);
}

void TPqEditButton::mouseMoveEvent(QMouseEvent* Event) {
  QWidget::mouseMoveEvent(Event);
  // The old position is needed to see whether the pointer crossed the middle. In up-down mode the
  // state stays pebtMove then, yet the highlight must change halves: at height 20, a move from y 9
  // to y 10 repaints.
  const QPoint Old = FMovePt;
  FMovePt = Event->position().toPoint();
  TPqEditButtonState s = pebtMove;
  if (Event->buttons() & Qt::LeftButton) s = rect().contains(FMovePt) ? pebtDownInner : pebtDownOuter;
  if (s != FState)
    SetState(s);
  else if (FMode == pebmUpDown && FState == pebtMove && InUpperHalf(Old) != InUpperHalf(FMovePt))
    update();
}

void TPqEditButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // The release position is the last mouse position, also when no move came before it.
  FMovePt = Event->position().toPoint();
  if (rect().contains(FMovePt)) {
    SetState(pebtMove);
    // The half under the release counts, not the one under the press. The call comes last, when
    // the state is already back to hovering, so the handler finds the button up.
    if (OnClick) OnClick(this, FMode == pebmButton ? pbcoButton : InUpperHalf(FMovePt) ? pbcoUp : pbcoDown);
  } else {
    // Letting go outside cancels the press: no click is reported.
    SetState(pebtNull);
  }
}

void TPqEditButton::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  // Entering without a press changes nothing here; the first mouse move brings the hover state.
  if (FState == pebtDownOuter) SetState(pebtDownInner);
}

void TPqEditButton::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  // A plain hover ends when the pointer leaves, but a press stays open as pebtDownOuter, so that
  // coming back can show the button held again.
  if (FState == pebtMove) SetState(pebtNull);
  if (FState == pebtDownInner) SetState(pebtDownOuter);
}

void TPqEditButton::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  update();
}

// pebsNone and pebsPanel have no hover look, only up and down. The other two styles tell idle from
// hovering, and a press dragged outside looks like hovering: in pebsFlat, pebtNull gives fFlat,
// pebtDownInner fSunken, and both pebtMove and pebtDownOuter fRaised.
TPqEditButton::TFace TPqEditButton::FaceFor(TPqEditButtonState State) const {
  switch (FStyle) {
  case pebsNone:
    return State == pebtDownInner ? fDeepSunken : fDeepRaised;
  case pebsPanel:
    return State == pebtDownInner ? fSunken : fRaised;
  case pebsFlat:
    return State == pebtNull ? fFlat : State == pebtDownInner ? fSunken : fRaised;
  default:
    return State == pebtNull ? fXPNormal : State == pebtDownInner ? fXPPressed : fXPHot;
  }
}

void TPqEditButton::DrawFace(QPainter& P, const QRect& Bounds, TFace Face) const {
  QRect R = Bounds;
  const QColor White(255, 255, 255), Dark = Rgb(0x404040), Grey = Rgb(0x808080), Face0 = ToQColor(FColor);
  // The three fXP faces bring their own fill and a frame of one colour, so FColor plays no part in
  // them, and they return before the common fill below.
  switch (Face) {
  case fXPNormal:
  case fXPHot:
  case fXPPressed: {
    const QColor Frame = Rgb(Face == fXPNormal ? 0xC66931 : 0x6A240A);
    const QColor Fill = Rgb(Face == fXPNormal ? 0xEFD3C6 : Face == fXPHot ? 0xD2BDB6 : 0xB59285);
    P.fillRect(R, Fill);
    Frame3D(P, R, Frame, Frame);
    return;
  }
  default:
    break;
  }
  P.fillRect(R, Face0);
  switch (Face) {
  case fDeepRaised:
    // The first frame shrinks R, so the second one lies inside it and the edge is two pixels deep.
    // fFlat gets no frame, only the fill.
    Frame3D(P, R, White, Dark);
    Frame3D(P, R, Face0, Grey);
    break;
  case fDeepSunken:
    Frame3D(P, R, Dark, White);
    Frame3D(P, R, Grey, Face0);
    break;
  case fRaised:
    Frame3D(P, R, White, Grey);
    break;
  case fSunken:
    Frame3D(P, R, Grey, White);
    break;
  default:
    break;
  }
}

QColor TPqEditButton::BackColor() const {
  // Inside a button edit, a transparent button takes the background colour of the text area and so
  // blends into it.
  if (auto* Edit = qobject_cast<TPqButtonEdit*>(parentWidget()))
    return Edit->Editor()->palette().color(QPalette::Base);
  return ToQColor(FColor);
}

void TPqEditButton::DrawArrow(QPainter& P, bool Up, bool Held) const {
  const int w = width(), h = height(), r = h / 2;
  const int a = std::min(w, r) / 3;
  // Widens the arrow by one pixel on each side for every 12 pixels, or part of them, above height
  // 23: heights 24 to 35 give 1, height 36 gives 2.
  const int q = h <= 23 ? 0 : std::min((h - 23) % 12, 1) + (h - 23) / 12;
  const int t = (r - a) / 2;
  // At 17 by 17, r is 8, a is 2 and t is 3, so x1 is 6 and x2 is 11. The up arrow then has its tip
  // at 8,2 and its base at y 4; the down arrow has its base at y 13 and its tip at 8,15.
  const int x1 = (w - a - 2) / 2 - q, x2 = w + q - (w - a - 2) / 2;
  QPolygon Tri;
  if (Up)
    Tri << QPoint(w / 2, t - 1) << QPoint(x1, t + a - 1) << QPoint(x2, t + a - 1);
  else
    Tri << QPoint(x1, h - r + t + 1) << QPoint(x2, h - r + t + 1) << QPoint(w / 2, h - r + t + a + 1);
  if (Held) Tri.translate(1, 1);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::black);
  P.drawPolygon(Tri);
}

void TPqEditButton::PlaceContent(QRect& Glyph, QRect& Caption) const {
  const int cw = width(), ch = height();
  const bool HasGlyph = !FGlyph->Empty();
  const int gw = HasGlyph ? FGlyph->Width() : 0, gh = HasGlyph ? FGlyph->Height() : 0;
  const QFontMetrics fm(font());
  const int tw = FText.isEmpty() ? 0 : fm.horizontalAdvance(FText), th = FText.isEmpty() ? 0 : fm.height();
  const bool HasText = !FText.isEmpty();
  const int Gap = HasGlyph && HasText ? FSpacing : 0;
  const bool Horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  // Both parts start out centred on their own; the branches below move only what layout and margin
  // ask for. Content larger than the button gives negative positions.
  int gx = (cw - gw) / 2, gy = (ch - gh) / 2, tx = (cw - tw) / 2, ty = (ch - th) / 2;
  if (!HasGlyph) {
    if (FMargin >= 0) {
      switch (FLayout) {
      case blGlyphLeft:
        tx = FMargin;
        break;
      case blGlyphRight:
        tx = cw - FMargin - tw;
        break;
      case blGlyphTop:
        ty = FMargin;
        break;
      case blGlyphBottom:
        ty = ch - FMargin - th;
        break;
      }
    }
  } else if (Horizontal) {
    if (FLayout == blGlyphLeft) {
      // A negative margin centres glyph, gap and caption as one block. Width 70, glyph 16, gap 4
      // and caption 30 make a block of 50, so the glyph stands at 10 and the caption at 30.
      gx = FMargin >= 0 ? FMargin : (cw - (gw + Gap + tw)) / 2;
      tx = gx + gw + Gap;
    } else {
      if (FMargin >= 0) {
        gx = cw - FMargin - gw;
        tx = gx - Gap - tw;
      } else {
        // Here the caption stays centred and the glyph follows it. With width 70, caption 30, gap
        // 4 and glyph 16, the caption stands at 20 and the glyph at 54.
        gx = tx + tw + Gap;
      }
    }
  } else {
    if (FLayout == blGlyphTop) {
      gy = FMargin >= 0 ? FMargin : (ch - (gh + Gap + th)) / 2;
      ty = gy + gh + Gap;
    } else {
      // The vertical layouts follow the same pattern with heights: a margin counts from the bottom
      // edge, and without one the glyph goes below the centred caption.
      if (FMargin >= 0) {
        gy = ch - FMargin - gh;
        ty = gy - Gap - th;
      } else {
        gy = ty + th + Gap;
      }
    }
  }
  Glyph = QRect(gx, gy, gw, gh);
  Caption = QRect(tx, ty, tw, th);
}

QRect TPqEditButton::GlyphRect() const {
  QRect g, c;
  PlaceContent(g, c);
  return g;
}

QRect TPqEditButton::CaptionRect() const {
  QRect g, c;
  PlaceContent(g, c);
  return c;
}

void TPqEditButton::DrawContent(QPainter& P) const {
  QRect g, c;
  PlaceContent(g, c);
  // Content moves one pixel right and down while the button is held, to go with the sunken face.
  if (FState == pebtDownInner) {
    g.translate(1, 1);
    c.translate(1, 1);
  }
  if (!FText.isEmpty()) {
    // The caption ends in an ellipsis only where the button is too narrow for it. It may use
    // the whole width up to the right edge: its rounded advance can be a fraction short of its
    // glyphs, and eliding to that would leave nothing of a short caption such as "...".
    const QFontMetrics Fm(font());
    // A caption wider than the button is pulled back to its left edge: 25 pixels centred in 17
    // would start at -4, so it starts at 0 with 17 pixels of room.
    const int Left = std::max(0, c.x());
    const int Room = std::max(0, width() - Left);
    const QString Shown =
        Fm.horizontalAdvance(FText) <= Room ? FText : Fm.elidedText(FText, Qt::ElideRight, Room);
    P.setPen(isEnabled() ? Qt::black : Rgb(0x808080));
    P.drawText(QRect(Left, c.y(), Room, c.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               Shown);
  }
  if (!FGlyph->Empty()) {
    // Transparent as the class library draws bitmaps: the colour of the bottom-left pixel is left out.
    QImage Img = FGlyph->Image().convertToFormat(QImage::Format_ARGB32);
    // The key colour is read before the loop, which clears that very pixel. Alpha is left out of
    // the comparison, so only red, green and blue have to match. The work is done on a converted
    // image, and the glyph itself stays unchanged.
    const QRgb Key = FGlyph->TransparentColor == clDefault ? Img.pixel(0, Img.height() - 1)
                                                           : ToQColor(FGlyph->TransparentColor).rgb();
    for (int y = 0; y < Img.height(); ++y) {
      auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(y));
      for (int x = 0; x < Img.width(); ++x)
        if ((Line[x] & 0xFFFFFF) == (Key & 0xFFFFFF)) Line[x] = 0;
    }
    P.drawImage(g.topLeft(), Img);
  }
}

void TPqEditButton::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QRect All = rect();
  // A transparent button has no face at all, so a press shows only in the shift of its content or
  // arrow.
  if (FTransparent) {
    P.fillRect(All, BackColor());
  } else if (FMode == pebmButton) {
    DrawFace(P, All, FaceFor(FState));
  } else {
    // At height 17, r is 8: the upper face covers rows 0 to 7 and the lower one rows 9 to 16. Row
    // 8 between them is filled separately below, since nothing else would paint it.
    const int h = height(), r = h / 2;
    const QRect Upper(0, 0, width(), r), Lower(0, h - r, width(), r);
    const bool Held = FState == pebtDownInner;
    const bool Hover = FState == pebtMove || FState == pebtDownOuter;
    // A held button is judged by where it was pressed, a hovered one by where the pointer is now.
    // Only that half gets the active face; the other is drawn idle.
    const QPoint Focus = Held ? FDownPt : FMovePt;
    const bool FocusUpper = InUpperHalf(Focus);
    const TFace Idle = FaceFor(pebtNull);
    const TFace Active = FaceFor(Held ? pebtDownInner : FState);
    DrawFace(P, Upper, (Held || Hover) && FocusUpper ? Active : Idle);
    DrawFace(P, Lower, (Held || Hover) && !FocusUpper ? Active : Idle);
    if (h % 2) P.fillRect(0, r, width(), 1, ToQColor(FColor));
  }
  if (FMode == pebmButton) {
    DrawContent(P);
  } else {
    const bool Held = FState == pebtDownInner;
    DrawArrow(P, true, Held && InUpperHalf(FDownPt));
    DrawArrow(P, false, Held && !InUpperHalf(FDownPt));
  }
}

// ---- the settings object ----

void TPqButtonInfo::Assign(const TPqButtonInfo& Source) {
  if (&Source == this) return;
  SetMode(Source.GetMode());
  SetStyle(Source.GetStyle());
  SetGlyph(Source.GetGlyph());
  SetLayout(Source.GetLayout());
  SetMargin(Source.GetMargin());
  SetSpacing(Source.GetSpacing());
  SetWidth(Source.GetWidth());
  SetTransparent(Source.GetTransparent());
}

QString TPqButtonInfo::GetButtonText() const {
  return FOwner->FButton->GetText();
}
void TPqButtonInfo::SetButtonText(const QString& Value) {
  FOwner->FButton->SetText(Value);
}
QString TPqButtonInfo::GetHintText() const {
  return FOwner->FHintText;
}
// The text is stored in the edit and becomes a tooltip only while hints are switched on.
void TPqButtonInfo::SetHintText(const QString& Value) {
  FOwner->FHintText = Value;
  FOwner->ApplyHint();
}
TPqEditButtonMode TPqButtonInfo::GetMode() const {
  return FOwner->FButton->GetMode();
}
void TPqButtonInfo::SetMode(TPqEditButtonMode Value) {
  FOwner->FButton->SetMode(Value);
}
TPqEditButtonStyle TPqButtonInfo::GetStyle() const {
  return FOwner->FButton->GetStyle();
}
void TPqButtonInfo::SetStyle(TPqEditButtonStyle Value) {
  FOwner->FButton->SetStyle(Value);
}
const TBitmap& TPqButtonInfo::GetGlyph() const {
  return FOwner->FButton->GetGlyph();
}
void TPqButtonInfo::SetGlyph(const TBitmap& Value) {
  FOwner->FButton->SetGlyph(Value);
}
TButtonLayout TPqButtonInfo::GetLayout() const {
  return FOwner->FButton->GetLayout();
}
void TPqButtonInfo::SetLayout(TButtonLayout Value) {
  FOwner->FButton->SetLayout(Value);
}
int TPqButtonInfo::GetMargin() const {
  return FOwner->FButton->GetMargin();
}
void TPqButtonInfo::SetMargin(int Value) {
  FOwner->FButton->SetMargin(Value);
}
int TPqButtonInfo::GetSpacing() const {
  return FOwner->FButton->GetSpacing();
}
void TPqButtonInfo::SetSpacing(int Value) {
  FOwner->FButton->SetSpacing(Value);
}
int TPqButtonInfo::GetWidth() const {
  return FOwner->FButton->width();
}
bool TPqButtonInfo::GetTransparent() const {
  return FOwner->FButton->GetTransparent();
}
void TPqButtonInfo::SetTransparent(bool Value) {
  FOwner->FButton->SetTransparent(Value);
}

void TPqButtonInfo::SetWidth(int Value) {
  if (Value == GetWidth()) return;
  // The button can't be wider than its edit: 120 asked for in an edit 100 wide gives 100.
  Value = std::clamp(Value, 0, FOwner->width());
  // The resize must come first, because PlaceButton reads the width back from the button.
  FOwner->FButton->resize(Value, FOwner->FButton->height());
  FOwner->PlaceButton();
}

// ---- the button edit ----

TPqButtonEdit::TPqButtonEdit(QWidget* Parent) : TPqCustomEdit(Parent) {
  // As a child widget the button is deleted by Qt together with the edit. It has to exist before
  // PlaceButton and before the settings object is used.
  FButton = new TPqEditButton(this);
  FButton->SetColor(clBtnFace);
  FButton->resize(17, 17);
  FButtonInfo = std::make_unique<TPqButtonInfo>(this);
  PlaceButton();
  FButton->show();
}

TPqButtonEdit::~TPqButtonEdit() = default;

void TPqButtonEdit::PlaceButton() {
  // Inside the edit's frame, over the full inner height, flush with the right inner edge.
  const int f = LineEditor() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Editor()) : 1;
  const int bw = FButton->width();
  // In an edit of 120 by 21 with a frame of 1, a button 17 wide goes to x 102, y 1 and becomes 19
  // high. The text area then gives up 19 pixels, two of them as a gap.
  FButton->setGeometry(width() - bw - f, f, bw, std::max(0, height() - 2 * f));
  // Qt stacks a new child above its older siblings, so an editor made later would cover the button
  // without this.
  FButton->raise();
  SetEditRightReserve(FButton->isHidden() ? 0 : bw + 2);
}

void TPqButtonEdit::SetShowButton(bool Value) {
  if (Value == GetShowButton()) return;
  FButton->setVisible(Value);
  // Has to follow setVisible: a hidden button reserves no room, and the text gets the full width
  // back.
  PlaceButton();
}

void TPqButtonEdit::SetShowHint(bool Value) {
  FShowHint = Value;
  ApplyHint();
}

void TPqButtonEdit::ApplyHint() {
  // An empty tooltip makes Qt show none, while FHintText stays stored for when hints are switched
  // on again.
  FButton->setToolTip(FShowHint ? FHintText : QString());
}

void TPqButtonEdit::resizeEvent(QResizeEvent* Event) {
  TPqCustomEdit::resizeEvent(Event);
  PlaceButton();
}

void TPqButtonEdit::EditorRecreated() {
  // The button pointer is null until the constructor body has made the button, and there is
  // nothing to place before that.
  if (FButton) PlaceButton();
}
