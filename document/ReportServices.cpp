#include "document/ReportServices.h"

#include "document/Document.h"
#include "document/MainFormLink.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"

TPqCustomReportPmm* GetDesignReport() {
  return MainFormLink().drReport;
}

bool GetLabelPosition(int Row, int Column, double OffsetXmm, double OffsetYmm, double& X, double& Y) {
  X = Y = 0;
  TPqCustomReportPmm* report = GetDesignReport();
  TPqPage* page = report ? report->GetSelectedPage() : nullptr;
  TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return false;
  // Label positions are in design pixels, at the document's own resolution.
  const double ppi = report->DesignPixelsPerInch();
  X = ppi * stock->CellLeft(Column) + ppi * OffsetXmm / 25.4;
  Y = ppi * stock->CellTop(Row) + ppi * OffsetYmm / 25.4;
  MainFormLink().LabelPosX = X;
  MainFormLink().LabelPosY = Y;
  return true;
}

void GetLoopLabelMargin(double& X, double& Y) {
  TPqCustomReportPmm* report = GetDesignReport();
  X = Y = report && report->GetSelectedPage() ? 0 : 5;
}

void GetLoopLabelMargin(TPointX& Margin) {
  GetLoopLabelMargin(Margin.X, Margin.Y);
}

void GetReportCanvasFont(TFont& AFont) {
  TPqCustomReportPmm* report = GetDesignReport();
  // The surface paints with its own font.
  if (report) AFont = report->Font;
}
