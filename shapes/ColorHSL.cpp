/*
 * Converts colours between RGB and hue, lightness and saturation, all as fractions of 1, and
 * scales the lightness of a colour. ChangeLightness splits a colour with red in the low byte,
 * packs the rounded parts into one integer and lets HLSToColor rebuild it.
 */
#include "shapes/ColorHSL.h"

#include <algorithm>

namespace ColorHSL {

void RGBToHLS(double R, double G, double B, double& H, double& S, double& L) {
  const double mx = std::max({R, G, B}), mn = std::min({R, G, B});
  L = (mx + mn) / 2;
  // A grey has no hue, and the divisions by d below would fail.
  if (mx == mn) {
    H = S = 0;
    return;
  }
  const double d = mx - mn;
  S = L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  if (R == mx)
    H = (G - B) / d;
  else if (G == mx)
    H = (B - R) / d + 2;
  else
    H = (R - G) / d + 4;
  H /= 6;
  // With red largest and blue above green the hue comes out negative and is wrapped.
  if (H < 0) H += 1;
}

namespace {
Byte Channel(double M1, double M2, double h) {
  // Callers shift a hue of 0 to 1 by a third at most, so one wrap is enough.
  if (h < 0)
    h += 1;
  else if (h > 1)
    h -= 1;
  double v;
  if (6 * h < 1)
    v = M1 + (M2 - M1) * h * 6;
  else if (2 * h < 1)
    v = M2;
  else if (3 * h < 2)
    v = M1 + (M2 - M1) * (2.0 / 3 - h) * 6;
  else
    v = M1;
  return static_cast<Byte>(Round(v * 255));
}
} // namespace

void HLSToRGB(double H, double S, double L, Byte& R, Byte& G, Byte& B) {
  if (S == 0) {
    R = G = B = static_cast<Byte>(Round(L * 255));
    return;
  }
  const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
  const double m1 = 2 * L - m2;
  R = Channel(m1, m2, H + 1.0 / 3);
  G = Channel(m1, m2, H);
  B = Channel(m1, m2, H - 1.0 / 3);
}

TColor HLSToColor(int AHLS) {
  const double h = (AHLS & 0xFF) / 239.0, s = ((AHLS >> 8) & 0xFF) / 240.0, l = ((AHLS >> 16) & 0xFF) / 240.0;
  Byte r = 0, g = 0, b = 0;
  HLSToRGB(h, s, l, r, g, b);
  return TColor(r | (g << 8) | (b << 16));
}

TColor ChangeLightness(TColor AColor, float AFactor) {
  const TColor c = ColorToRGB(AColor);
  double h = 0, s = 0, l = 0;
  RGBToHLS((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, h, s, l);
  if (h == 0 && s == 0 && l == 1 && AFactor > 1) return 0xFFFFFF;
  const int hb = std::min(Round(h * 239), 239), sb = std::min(Round(s * 240), 240);
  // Rounded to the scale before and after the factor, then capped: white times Darker gives 240,
  // then 192, which is grey 204.
  const int lb = std::min(Round(Round(l * 240) * double(AFactor)), 240);
  return HLSToColor(hb | (sb << 8) | (lb << 16));
}

} // namespace ColorHSL
