#include "document/text/EllipseText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180;

// Whole degrees brought into 0..360 (360 itself stays).
int Wrap360Int(int Degrees) {
  Degrees %= 360;
  return Degrees < 0 ? Degrees + 360 : Degrees;
}

// A layer colour running from the far colour at layer 0 towards the near colour.
TColor LayerColor(TColor Near, TColor Far, int K, int Depth) {
  const TColor b = ColorToRGB(Near), e = ColorToRGB(Far);
  const int d = Depth == 0 ? 1 : Depth;
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    const int bc = static_cast<int>((b >> shift) & 0xFF), ec = static_cast<int>((e >> shift) & 0xFF);
    result |= static_cast<TColor>(ec + (bc - ec) * K / d) << shift;
  }
  return result;
}

TRect Shrunk(const TRect& R, int By) {
  return TRect(R.Left + By, R.Top + By, R.Right - By, R.Bottom - By);
}

void DrawGuides(TCanvas& Canvas, const TCharLayoutContext& X, TCharLayoutOutput& Out, int Line, int Step,
                int Hl) {
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Brush.Style = bsClear;
  Canvas.Pen.Style = psDot;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Mode = pmCopy;
  Canvas.Pen.Color = 0x808000;
  const bool turned = X.FontAngle != 0 && X.Drawer;
  for (const TRect& r : {Shrunk(X.Rect, Step), Shrunk(X.Rect, Step + Hl)}) {
    if (turned)
      Out.Curve(Canvas, X.Drawer->RotPoly(EllipseCurvePoints(r)));
    else
      Out.Ellipse(Canvas, r);
  }
  if (Line != 0) return;
  const TRect& d = X.Rect;
  const int cx = d.Left + (d.Right - d.Left) / 2, cy = d.Top + (d.Bottom - d.Top) / 2;
  const auto turn = [&](int PX, int PY) { return turned ? X.Drawer->Rot(TPoint(PX, PY)) : TPoint(PX, PY); };
  Canvas.Pen.Color = 0x008080;
  Out.Line(Canvas, turn(d.Left, cy), turn(d.Right, cy));
  Out.Line(Canvas, turn(cx, d.Top), turn(cx, d.Bottom));
}

} // namespace

TPointArray EllipseCurvePoints(const TRect& R) {
  const double l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  const double mx = (l + r) / 2, my = (t + b) / 2;
  const double kx = 0.2761424 * (r - l), ky = 0.2761424 * (b - t);
  const auto p = [](double X, double Y) { return TPoint(Round(X), Round(Y)); };
  return {p(mx, t),      p(mx + kx, t), p(r, my - ky), p(r, my),      p(r, my + ky), p(mx + kx, b), p(mx, b),
          p(mx - kx, b), p(l, my + ky), p(l, my),      p(l, my - ky), p(mx - kx, t), p(mx, t)};
}

void LayoutEllipseChars(TCanvas& Canvas, const TCharLayoutContext& X, TCharLayoutOutput& Out) {
  TCanvas& c = Canvas;
  const double z = X.ViewScale / 100.0;
  const int g = LayoutPixels(c.PixelsPerInch(), X.ALineGab, z);
  const bool laid = X.LayText;
  const bool mirrored = X.Reserve == srEllipseTopOut || X.Reserve == srEllipseBottomOut;
  int base = 0;
  switch (X.Reserve) {
  case srEllipseTopOut:
    base = 180;
    break;
  case srEllipseTopInto:
    base = 90;
    break;
  case srEllipseBottomInto:
    base = 270;
    break;
  default:
    base = 0;
    break;
  }
  // Measured at the character scale too: narrowed characters sit closer along the arc, as they do
  // on a straight line.
  TFont face = CreateCellFont(c.Font, 0, X.CharScale);
  face.Color = X.FontColor;
  const TRect& d = X.Rect;

  // A damaged depth must neither hide the text nor stack layers without end.
  const int dp = X.TVisible && std::isfinite(X.DWidth)
                     ? Round(std::clamp(static_cast<double>(X.DWidth) * z, 0.0, 1000.0))
                     : 0;
  double e = X.FontAngle + X.Angle2;
  if (!std::isfinite(e)) e = 0;
  if (e > 360) e -= 360;
  const double ce = std::cos(e * Rad), se = std::sin(e * Rad);
  const int turnText = std::isfinite(X.FontAngle) ? Round(-X.FontAngle) : 0;

  for (int i = 0; i < X.Lines.size(); ++i) {
    const QString& line = X.Lines[i];
    c.Font = face;
    const int wl = WideTextWidth(c, line), hl = WideTextHeight(c, line);
    const int step = (hl + g) * i;
    const int a = (d.Right - d.Left) / 2 - step, b = (d.Bottom - d.Top) / 2 - step;
    const int cx = d.Left + a + step, cy = d.Top + b + step;
    // Lines run out of room once the ellipses shrink to nothing.
    const int half = Round(a * std::numbers::pi);
    if (a <= 0 || b <= 0 || half <= 0) break;
    if (X.Design) DrawGuides(c, X, Out, i, step, hl);

    int s = half / 2 - wl / 2;
    int v = 0;
    TStringList chars;
    SplitChars(line, chars);
    for (int n = 0; n < chars.Count(); ++n) {
      const QString ch = chars.Get(n);
      c.Font = face;
      s += v;
      const int hw = (mirrored ? WideTextWidth(c, ch) : c.TextWidth(ch)) / 2;
      int q = Wrap360Int(Round((s + hw) * 180.0 / half + base));
      if (mirrored) q = (q <= 90 || (q >= 181 && q <= 270)) ? 270 - q : 630 - q;
      q = Wrap360Int(q + turnText + (laid ? 90 : 0));

      const int w = WideTextWidth(c, ch);
      const int size = c.Font.GetSize();
      v = size % 6 != 0 ? Round(static_cast<double>(w) / size + w) : w;
      const double f = (v / 16.0 + s) * 180.0 / half + base;
      // The inward placements count their arc from the other axis, so that they run along the
      // half they name, the way their glyphs are turned, rather than up the side; their glyphs
      // stand outward from the point, so it lies on the inner guide to keep them in the band.
      const bool inner = laid || !mirrored;
      const int ra = inner ? a - hl : a, rb = inner ? b - hl : b;
      const double ux = mirrored ? std::cos(f * Rad) : std::sin(f * Rad);
      const double uy = mirrored ? std::sin(f * Rad) : std::cos(f * Rad);
      TPoint pt(cx + Round(ux * ra), cy + Round(uy * rb));
      if (X.Drawer) pt = X.Drawer->Rot(pt);
      pt.X += Round(ce * dp);
      pt.Y -= Round(se * dp);

      for (int k = 0; k <= dp; ++k) {
        TFont layer = face;
        if (X.TVisible && k < dp) layer.Color = LayerColor(X.TBColor, X.TEColor, k, dp);
        c.Font = CreateCellFont(layer, q, X.CharScale);
        Out.Text(c, TPoint(pt.X - Round(ce * k), pt.Y + Round(se * k)), ch);
      }
    }
  }
}
