#pragma once
// Text along half of an ellipse inscribed in the text rectangle, one smaller ellipse per line,
// with the collection's 3D text drawn as stacked layers and dotted guides in the design view.
#include "document/text/CharLayout.h"

// The closed curve of four cubic segments (13 points, the last repeating the first) that traces
// the ellipse inscribed in R, starting at the top.
TPointArray EllipseCurvePoints(const TRect& R);

// The ellipse placements of LayoutChars.
void LayoutEllipseChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output);
