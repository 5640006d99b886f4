#include "document/ReportServices.h"

#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/MainFormLink.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"

#include <cmath>

double DecimalTextToFloat(const QString& Text, double Divisor) {
  const QString s = Text.trimmed().left(7);
  const int point = s.indexOf(QLatin1Char('.'));
  const int fraction = point >= 0 ? static_cast<int>(s.size()) - point - 1 : 0;
  QString digits = s;
  if (point >= 0) digits.remove(point, 1);
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  if (!ok || Divisor == 0) throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(Text));
  return static_cast<double>(n) / (Divisor * std::pow(10.0, fraction));
}

QString MsgText(const QString& Key) {
  QString text;
  MsgText(Key, text);
  return text;
}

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

QString ReadIni(const QString& FileName, const QString& Section, const QString& Key) {
  return ReadIniValue(FileName, Section, Key);
}

bool WriteIni(const QString& FileName, const QString& Section, const QString& Key, const QString& Value) {
  return WriteIniValue(FileName, Section, Key, Value);
}
