/*
 * Paints a tall block with a coloured caption band on top and lays out the caption line by line at
 * a given angle and zoom. The caption lives in the second text cell and the body text in the
 * first, while the band's font, height and colour are fields stored beside them. Setters change
 * these inside a recorded step and redraw. Painting fills the band from the fields and hands the
 * caption to DrawCaption, which places the lines upright and then turns each starting point.
 */
#include "shapes/ListBlock.h"
#include "document/Render.h"

#include "base/ValueStream.h"
#include "document/text/TextCells.h"
#include "platform/Canvas.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace Outline;

namespace {
// The screen resolution the line gap (in millimetres) is converted with.
constexpr double ScreenPixelsPerInch = 96;
// The system colour of an inactive caption's gradient.
constexpr TColor InactiveCaptionGradient = TColor(0xFF00001C);
} // namespace

TCaptionBlock::TCaptionBlock(TPqPage* AOwner) : TFlowBlock(AOwner) {}

// The cell already present is the body and the one added here the caption, the order CaptionCell
// relies on, so the block must hold just its first cell on entry. Their heights share the 200
// design units: 20 for the band, 180 below it.
void TCaptionBlock::SetUpCaption(int CaptionWidth) {
  SetWidth(100);
  SetHeight(200);
  StrCaptionRatio = 20;
  StrCaptionColor = InactiveCaptionGradient;
  Shape = bsRectangle;
  SetAlHorzPos(tpqCenter);
  SetAlVertPos(tlCenter);
  EditRare().ShapeCursor = true;
  TTextCell* caption = TextCells->Add();
  caption->SetBounds(0, 0, CaptionWidth, 20);
  FirstTextCell()->SetBounds(0, 20, 100, 180);
  UpdateBlockHandles();
}

TListBlock::TListBlock(TPqPage* AOwner) : TCaptionBlock(AOwner) {
  MakeDefaultName();
  SetUpCaption(100);
  Color = 0xFFFF;
}

void TListBlock::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = MapTurned(Drawer, {P(100, 0), P(0, 0), P(0, 200), P(100, 200)});
}

TTextCell* TCaptionBlock::CaptionCell() {
  if (TextCells->Count() > 1) return TextCells->Items(1);
  TTextCell* cell = TextCells->Add();
  cell->Assign(TextCells->Items(0));
  // The bounds are set after Assign so that the band's rectangle stands, whatever the copy brought
  // along.
  cell->SetBounds(0, 0, 100, StrCaptionRatio);
  return cell;
}

// Reading can add the missing cell, so this getter cannot be const.
QString TCaptionBlock::GetStrCaption() {
  return CaptionCell()->GetText();
}

void TCaptionBlock::SetStrCaptionColor(TColor Value) {
  if (Value == StrCaptionColor) return;
  RecordChange(TChange::Whole, [this, Value] { StrCaptionColor = Value; });
  Redraw();
}

void TCaptionBlock::SetStrCaptionFont(const TFont& Value) {
  if (&Value == &StrCaptionFont) return;
  RecordChange(TChange::Whole, [this, &Value] {
    // The font is kept twice: the field is what gets stored and painted with, and the cell holds
    // it too. Both change in one recorded step so that they stay in line.
    StrCaptionFont = Value;
    CaptionCell()->SetFont(Value);
  });
  Redraw();
}

void TCaptionBlock::SetStrCaptionRatio(Byte Value) {
  if (Value == StrCaptionRatio) return;
  RecordChange(TChange::Whole, [this, Value] {
    StrCaptionRatio = Value;
    // The body takes what the band leaves: a ratio of 30 puts it at 30 with a height of 170.
    FirstTextCell()->SetBounds(0, Value, 100, 200 - Value);
  });
  Redraw();
}

void TCaptionBlock::SetStrCaption(const QString& Value) {
  TTextCell* cell = CaptionCell();
  if (cell->GetText() != Value) cell->SetText(Value);
}

// ReadExtras takes the values by position, so a change of order or type here needs the same change
// there.
void TCaptionBlock::WriteExtras(TPqWriterStream& Writer) {
  Writer.WriteFont(StrCaptionFont);
  Writer.WriteInteger(StrCaptionRatio);
  Writer.WriteInteger(StrCaptionColor);
}

void TCaptionBlock::ReadExtras(TPqReaderStream& Reader) {
  Reader.ReadFont(StrCaptionFont);
  const int ratio = Reader.ReadInteger();
  // The range is checked on the int, before narrowing: 300 cut to a byte would be 44 and pass.
  StrCaptionRatio = ratio >= 3 && ratio <= 100 ? Byte(ratio) : Byte(20);
  StrCaptionColor = Reader.ReadInteger();
}

void TListBlock::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                              double AAngle) {
  TFlowBlock::PaintOutline(Canvas, Drawer, R, Coat, AAngle);
  if (Coat != ocShadow) Canvas.Polyline(MapTurned(Drawer, {P(0, StrCaptionRatio), P(100, StrCaptionRatio)}));
}

void TListBlock::PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) {
  TFlowBlock::PaintBody(Canvas, R, Context);
  const TBlockDrawer Drawer = AimDrawer(R, Angle, &Canvas);
  const TPoint c((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  if (Transparent) return;
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = StrCaptionColor;
  Canvas.Font = StrCaptionFont;
  if (Frame->GetVisible()) {
    Canvas.Pen.Color = Frame->GetColor();
    // A frame of width 1 at 25 percent zoom would round to 0; the floor keeps the pen one pixel
    // wide.
    Canvas.Pen.Width = std::max(1, Round(Frame->GetWidth() * Context.Zoom / 100.0));
  }
  SetOutlinePen(Canvas, ocFill);
  const TPoint a = Drawer.PP(0, 0), b = Drawer.PP(100, StrCaptionRatio);
  Drawer.DrawRotRect(a.X, a.Y, b.X, b.Y);
  // The band is passed unturned together with the centre of the whole block, so the text swings
  // round with the block and not about the band. With a ratio of 20, a block 300 pixels high gets
  // a band of 30.
  const TRect band(R.Left, R.Top, R.Right, R.Top + (R.Bottom - R.Top) * StrCaptionRatio / 200);
  DrawCaption(Canvas, *this, StrCaptionFont, *CaptionCell(), band, Angle, c, Context.Zoom);
}

// ---- caption layout -----------------------------------------------------------------------------

void WrapLines(QStringList& Lines, int MaxWidth, TCanvas& Canvas) {
  // Widths come from the font now selected on Canvas, so the zoomed font must be set before this
  // call.
  WrapFrameLines(Lines, MaxWidth, [&Canvas](const QString& s) { return Canvas.TextWidth(s); });
}

void DrawCaption(TCanvas& Canvas, TdCustomFrame& Owner, const TFont& CaptionFont, const TTextCell& Cell,
                 const TRect& R, double AAngle, const TPoint& C, int Zoom) {
  const TRect r(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                std::max(R.Top, R.Bottom));
  const int zoom = Zoom;
  // The font set here stays on the canvas after the return; a caller that needs the old one saves
  // it first, as TListBlock::PaintBody does.
  Canvas.Font = CaptionFont;
  if (zoom != 100) Canvas.Font.SetSize(Round(CaptionFont.GetSize() * zoom / 100.0));
  const QString text = Cell.GetText();
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (Owner.WordWrap) WrapLines(lines, r.Right - r.Left, Canvas);
  TBlockDrawer turn;
  turn.SetRotationType(rtRotationCenter);
  turn.SetRotationCenter(C);
  turn.SetAngle(AAngle);
  if (text.isEmpty()) return;

  const int h = Canvas.GetTextMetrics().tmHeight;
  const int n = static_cast<int>(lines.size());
  const double gap = Owner.TextCells->GetALineGab() * (ScreenPixelsPerInch / 2.54) / 10;
  // Gaps lie only between lines. Two lines of 16 pixels with a gap of 3.78 at 100 percent make 32
  // + 4 = 36; centred in a band 60 high this starts 13 pixels below its top.
  const int total = n * h + Round((n - 1) * gap * zoom / 100);
  int y;
  if (Owner.AlVertPos == tlCenter)
    y = (r.Bottom - r.Top - total) / 2 + r.Top + 1;
  else if (Owner.AlVertPos == tlBottom)
    y = r.Bottom - total + 1;
  else
    y = r.Top + 1;
  // The font's orientation runs against the block's angle and counts tenths of a degree from 0 up
  // to 3600: an angle of 90 becomes -90, then 270, and is set as 2700.
  double t = -AAngle;
  while (t < 0)
    t += 360;
  while (t >= 360)
    t -= 360;
  Canvas.Font.Orientation = Round(t * 10);
  for (const QString& line : lines) {
    const int w = Canvas.TextWidth(line);
    int x;
    if (Owner.AlHorzPos == tpqRightJustify)
      x = r.Right - w - 1;
    else if (Owner.AlHorzPos == tpqCenter)
      x = (r.Right - r.Left - w) / 2 + r.Left;
    else
      x = r.Left + 1;
    // Only the start of the line is turned here; the orientation set above slants the letters. x
    // and y themselves stay upright, so the next line can simply be added below.
    const TPoint at = turn.Rot(TPoint(x, y));
    if (!Owner.IsZipcode) Canvas.TextOut(at.X, at.Y, line);
    y += h + Round(zoom * (ScreenPixelsPerInch / 2.54 * Owner.TextCells->GetALineGab() / 10) / 100);
  }
}
