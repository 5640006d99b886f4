#pragma once
// A rich cell's runs as formatted text: character formats for the grid's layout and the RTF that
// linked boxes and table cells draw.
#include "sheet/Workbook.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

// The format of a run of a cell in Style; null or a run not in a font of its own takes the style's.
QTextCharFormat RunCharFormat(const TCellStyle& Style, const TTextRun* Run);
// The runs of a cell of Length characters as ranges over its text; the text before the first run
// is in the style's font.
QList<QTextLayout::FormatRange> RunFormatRanges(const TCellStyle& Style, const TTextRuns& Runs, int Length);
// The text in its runs' fonts as an RTF document, its paragraphs aligned as the cell is.
QString CellRunsRtf(const TCellStyle& Style, const QString& Text, const TTextRuns& Runs);
