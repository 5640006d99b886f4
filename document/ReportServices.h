#pragma once
// What the document model asks of the main window's visible design surface, through the link of
// the main window it works for.
#include "document/SettingTexts.h"

#include <QString>

class TPqCustomReportPmm;
class TMainFormLink;
class TFont;
struct TPointX;

// Screen position (pixels at 96 per inch) of label cell (Row, Column) of the visible surface's
// selected page, moved by the offsets given in millimetres. False (and 0, 0) when there is no such
// page or stock.
bool GetLabelPosition(const TMainFormLink& Main, int Row, int Column, double OffsetXmm, double OffsetYmm,
                      double& X, double& Y);
// The offset (millimetres) callers pass to GetLabelPosition for repeated labels: none, or (5, 5)
// when the visible surface shows no page whose stock could be read.
void GetLoopLabelMargin(const TMainFormLink& Main, double& X, double& Y);
void GetLoopLabelMargin(const TMainFormLink& Main, TPointX& Margin);
// Copies the font of the visible surface's canvas into AFont (unchanged without a surface).
void GetReportCanvasFont(const TMainFormLink& Main, TFont& AFont);
