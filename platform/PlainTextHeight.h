#pragma once
// The height of a plain text's layout, for a text that is measured and not drawn.
#include "platform/Graphics.h"

#include <QString>
#include <Qt>

// The height TPlainTextLayout gives Text laid out at Width, in units of 96 per inch, without
// keeping its lines: the laid out lines of a long text take many times the memory of its
// characters.
double PlainTextHeight(const QString& Text, const TFont& Font, Qt::Alignment Align, double Width);

// The most characters one line of Width holds, no letter being narrower than half a unit: a text
// longer than this many times a number of lines fills more lines, told without laying it out.
inline qsizetype MostCharsOnALine(double Width) {
  return 2 * qsizetype(Width) + 16;
}
