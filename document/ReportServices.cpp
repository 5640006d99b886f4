#include "document/ReportServices.h"

#include "document/Document.h"
#include "document/MainFormLink.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"

bool GetLabelPosition(TMainFormLink& Main, int Row, int Column, double OffsetXmm, double OffsetYmm, double& X,
                      double& Y) {
  X = Y = 0;
  TPqCustomReportPmm* report = Main.drReport;
  TPqPage* page = report ? report->GetSelectedPage() : nullptr;
  TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return false;
  // Label positions are in design pixels, at the document's own resolution.
  const double ppi = report->DesignPixelsPerInch();
  X = ppi * stock->CellLeft(Column) + ppi * OffsetXmm / 25.4;
  Y = ppi * stock->CellTop(Row) + ppi * OffsetYmm / 25.4;
  Main.LabelPosX = X;
  Main.LabelPosY = Y;
  return true;
}

void GetLoopLabelMargin(const TMainFormLink& Main, double& X, double& Y) {
  TPqCustomReportPmm* report = Main.drReport;
  X = Y = report && report->GetSelectedPage() ? 0 : 5;
}

void GetLoopLabelMargin(const TMainFormLink& Main, TPointX& Margin) {
  GetLoopLabelMargin(Main, Margin.X, Margin.Y);
}

void GetReportCanvasFont(const TMainFormLink& Main, TFont& AFont) {
  // The surface paints with its own font.
  if (TPqCustomReportPmm* report = Main.drReport) AFont = report->Font;
}
