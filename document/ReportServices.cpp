/*
 * Answers questions about label positions, the loop margin and the canvas font for callers that
 * hold the main form link, by passing each one on to that link's drReport.
 */
#include "document/ReportServices.h"

#include "document/Document.h"
#include "document/MainFormLink.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"

bool GetLabelPosition(const TMainFormLink& Main, int Row, int Column, double OffsetXmm, double OffsetYmm,
                      double& X, double& Y) {
  return LabelCellPosition(Main.drReport, Row, Column, OffsetXmm, OffsetYmm, X, Y);
}

void GetLoopLabelMargin(const TMainFormLink& Main, double& X, double& Y) {
  LoopLabelMargin(Main.drReport, X, Y);
}

// Margin's own fields serve as the two outputs.
void GetLoopLabelMargin(const TMainFormLink& Main, TPointX& Margin) {
  GetLoopLabelMargin(Main, Margin.X, Margin.Y);
}

void GetReportCanvasFont(const TMainFormLink& Main, TFont& AFont) {
  GetShownCanvasFont(Main.drReport, AFont);
}
