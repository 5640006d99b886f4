#pragma once
// The one entry to text laid out one character at a time: the object's placement picks straight
// lines, text shrunk to fit, or text along an ellipse.
#include "document/text/CharLayout.h"

// Lays out and draws the text of Context on Canvas. The canvas's font is the object's font at the
// surface's zoom; it is put back afterwards, as are the pen and brush.
void LayoutChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput* Output = nullptr);
