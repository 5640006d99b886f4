/*
 * Passes the text to the straight, elliptical or fitted layout according to the object's
 * placement, and does nothing for empty text.
 */
#include "document/text/TextPlacement.h"

#include "document/text/EllipseText.h"

void LayoutChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput* Output) {
  if (Context.Lines.isEmpty()) return;
  TCharLayoutOutput drawing;
  // Without an Output the text is still drawn; the layout's results go into the local and are
  // dropped.
  TCharLayoutOutput& out = Output ? *Output : drawing;
  TCanvasObjectsSaver saver(Canvas);
  switch (Context.Reserve) {
  case srNone:
    LayoutStraightChars(Canvas, Context, out);
    break;
  case srEllipseTopOut:
  case srEllipseTopInto:
  case srEllipseBottomInto:
  case srEllipseBottomOut:
    LayoutEllipseChars(Canvas, Context, out);
    break;
  case srFitText:
    LayoutFittedChars(Canvas, Context, out);
    break;
  default:
    break; // the dot and composition placements show no text
  }
}
