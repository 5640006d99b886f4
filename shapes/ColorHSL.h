#pragma once
// Colour arithmetic for the faces that show depth: hue, lightness and saturation, and a colour made
// lighter or darker by a factor. The packed form keeps each of the three on a byte scale of 0..240
// (the hue on 0..239), and the factors go through that scale, so a colour darkened and lightened
// again need not come back to itself.
#include "platform/Graphics.h"

namespace ColorHSL {

// The factors the shapes use, as the single-precision values they are stored in.
constexpr float Darker = 0.8f;
constexpr float Lighter = 1.1111112f;

void RGBToHLS(double R, double G, double B, double& H, double& S, double& L);
void HLSToRGB(double H, double S, double L, Byte& R, Byte& G, Byte& B);
// Hue in byte 0 (of 239), saturation in byte 1 and lightness in byte 2 (of 240).
TColor HLSToColor(int AHLS);
// The colour with its lightness multiplied by AFactor; system colours are resolved first, so the
// result is always plain RGB.
TColor ChangeLightness(TColor AColor, float AFactor);

} // namespace ColorHSL
