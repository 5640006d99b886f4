// The two-colour gradient fill of TPqPaintFun: lines (or ellipses) of the canvas pen, each in its
// own colour between the two, swept in one of 24 directions.
#include "base/PqGraphicFun_Lib.h"

#include <algorithm>
#include <cmath>

namespace {

struct TRamp {
  TColor From;
  TColor To;
  // Channel by channel, F + i (T - F) div c, truncating toward zero.
  TColor At(int i, int c) const {
    // Multiplying before dividing keeps fine steps: from 0 to 100 with c = 300, i = 150 gives 50,
    // while dividing first would give 0 throughout. c must not be 0.
    auto ch = [&](int f, int t) { return f + i * (t - f) / c; };
    return RGB(ch(GetRValue(From), GetRValue(To)), ch(GetGValue(From), GetGValue(To)),
               ch(GetBValue(From), GetBValue(To)));
  }
};

} // namespace

void TPqPaintFun::Draw_Gradi(bool IsGradi, TCanvas& ACanvas, const TRect& ARect, TGDirection AType,
                             TColor SColor, TColor EColor) {
  // Without a gradient only SColor is used, and a clear brush leaves the background as it stands.
  if (!IsGradi) {
    if (ACanvas.Brush.Style == bsClear) return;
    ACanvas.Brush.Color = SColor;
    ACanvas.FillRect(ARect);
    return;
  }
  const int kind = static_cast<int>(AType);
  if (kind < 1 || kind > 24) return;
  const int L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const int W = R - L, H = B - T;
  // Every kind divides by a side or by half of one: too small a rectangle has nothing to sweep.
  if (W < 2 || H < 2) return;

  const TColor s = ColorToRGB(SColor), e = ColorToRGB(EColor);
  const bool odd = kind % 2 == 1;
  // Kinds 11 to 20 start their sweep at the end colour.
  const bool startsAtS = (kind >= 11 && kind <= 20) ? !odd : odd;
  // The two kinds of a pair draw the same lines with the colours swapped: kind 1 runs from s to e
  // and kind 2 from e to s, but kind 11 runs from e to s and kind 12 from s to e.
  const TRamp ramp{startsAtS ? s : e, startsAtS ? e : s};
  // The pen is wider than the step of about one pixel between neighbouring lines, so they overlap
  // instead of leaving gaps. The canvas keeps the last pen width and colour afterwards.
  ACanvas.Pen.Width = kind >= 23 ? 3 : 2;
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    ACanvas.Pen.Color = c;
    ACanvas.MoveTo(x1, y1);
    ACanvas.LineTo(x2, y2);
  };
  const double w = W, h = H;

  switch (kind) {
  case 1:
  case 2:
    for (int i = 0; i <= W; ++i)
      line(ramp.At(i, W), L + i, T, L + i, B);
    break;
  case 3:
  case 4:
    for (int i = 0; i <= H; ++i)
      line(ramp.At(i, H), L, T + i, R, T + i);
    break;
  case 5:
  case 6: {
    // Two lines move apart from the middle. With W = 10, c is 5: i = 0 draws at L + 4 and L + 5,
    // and i = 5 at L + 9 and L.
    const int c = Round(w / 2);
    for (int i = 0; i <= c; ++i) {
      const TColor col = ramp.At(i, c);
      line(col, L + c + i - 1, T, L + c + i - 1, B);
      line(col, L + c - i, T, L + c - i, B);
    }
    break;
  }
  case 7:
  case 8: {
    const int c = Round(h / 2);
    for (int i = 0; i <= c; ++i) {
      const TColor col = ramp.At(i, c);
      line(col, L, T + c + i - 1, R, T + c + i - 1);
      line(col, L, T + c - i, R, T + c - i);
    }
    break;
  }
  // Kinds 9 to 16 split the rectangle along a diagonal, with upright lines on one side and level
  // lines on the other. Both loops reach the diagonal in the same colour: for 200 x 100, its
  // middle is i = 100 of 200 and i = 50 of 100. Here the ramp starts in the top left corner and
  // ends along the right and bottom edges.
  case 9:
  case 10:
    for (int i = 1; i <= W - 1; ++i)
      line(ramp.At(i, W), L + i, T, L + i, T + Round(h / w * i) + 1);
    for (int i = 1; i <= H - 1; ++i)
      line(ramp.At(i, H), L, T + i, L + Round(w / h * i) + 1, T + i);
    break;
  // The ramp starts along the left and bottom edges and ends in the top right corner.
  case 11:
  case 12:
    for (int i = 1; i <= W - 1; ++i)
      line(ramp.At(i, W), L + i, T, L + i, B - Round(h / w * i) + 1);
    for (int i = 1; i <= H - 1; ++i)
      line(ramp.At(i, H), L + Round(w / h * i) + 1, B - i, R, B - i);
    break;
  // The ramp starts along the right and top edges and ends in the bottom left corner.
  case 13:
  case 14:
    for (int i = 1; i <= W - 1; ++i)
      line(ramp.At(i, W), R - i, T + Round(h / w * i), R - i, B);
    for (int i = 1; i <= H - 1; ++i)
      line(ramp.At(i, H), L, T + i, R - Round(w / h * i) + 1, T + i);
    break;
  // The ramp starts along the left and top edges and ends in the bottom right corner.
  case 15:
  case 16:
    for (int i = 1; i <= W - 1; ++i)
      line(ramp.At(i, W), L + i, T + Round(h / w * i), L + i, B);
    for (int i = 1; i <= H - 1; ++i)
      line(ramp.At(i, H), L + Round(w / h * i), T + i, R, T + i);
    break;
  // Four triangles run from the edges to the centre. c is set anew for the second pair, so that
  // both pairs end their ramp at the centre whatever the proportions.
  case 17:
  case 18: {
    int c = Round(w / 2);
    for (int i = 1; i <= c; ++i) {
      const TColor col = ramp.At(i, c);
      const int u = Round(h / w * i);
      line(col, L + i, T + u, L + i, B - u);
      line(col, R - i, T + u, R - i, B - u + 1);
    }
    c = Round(h / 2);
    for (int i = 1; i <= c; ++i) {
      const TColor col = ramp.At(i, c);
      const int v = Round(w / h * i);
      line(col, L + v, T + i, R - v, T + i);
      line(col, L + v - 1, B - i, R - v + 1, B - i);
    }
    break;
  }
  case 19:
  case 20: {
    // The longer half sets the number of steps, and both insets reach the centre at i = c. The
    // order is from the outside in, because a filled ellipse would cover smaller ones drawn before
    // it.
    const int c = std::max(W / 2, H / 2);
    for (int i = 1; i <= c; ++i) {
      ACanvas.Pen.Color = ramp.At(i, c);
      const int tx = Trunc(double(i) * W / (2.0 * c)), ty = Trunc(double(i) * H / (2.0 * c));
      ACanvas.Ellipse(L + tx, T + ty, R - tx + 1, B - ty + 1);
    }
    break;
  }
  case 21:
  case 22:
  case 23:
  case 24: {
    // Slanted lines sweep from one top corner to the opposite bottom corner, about one per pixel
    // of the diagonal. For 40 x 30, D is 50 and half is 25: i = 5 joins points 6 down the side and
    // 8 along the top, i = 25 is the full diagonal, and i = 50 arrives in the far corner.
    const double D = std::sqrt(w * w + h * h);
    const int c = Round(D), half = Round(D / 2);
    for (int i = 1; i <= c; ++i) {
      const TColor col = ramp.At(i, c);
      const int k = i - half;
      if (kind <= 22) {
        if (i < half)
          line(col, L + 1, T + Round(2 * h / D * i), L + Round(2 * w / D * i) + 1, T);
        else if (i == half)
          line(col, L + 1, B, R, T + 1);
        else
          line(col, L + Round(k * 2 * w / D), B - 1, R - 1, T + Round(k * 2 * h / D));
      } else {
        if (i < half)
          line(col, R - 1, T + Round(2 * h / D * i), R - Round(2 * w / D * i) - 1, T + 1);
        else
          line(col, R - Round(k * 2 * w / D), B - 1, L + 1, T + Round(k * 2 * h / D));
      }
    }
    break;
  }
  }
}
