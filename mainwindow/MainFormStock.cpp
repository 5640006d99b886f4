// The label stock of the open document: how a stock is given to the pages and the surface, and
// how it is described in the status bar.
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/PqIni.h"
#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "platform/Application.h"

#include <cmath>

namespace {
int RoundEven(double Value) {
  return int(std::nearbyint(Value));
}
QString MainWord(const char* Key) {
  const QString key = QString::fromLatin1(Key);
  QString word;
  if (Application.IsEnglish())
    word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key + QLatin1Char('E'));
  if (word.isEmpty()) word = ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"), key);
  return word;
}
} // namespace

void TMainForm::FillLabelInfo(const TIndexLabelSize& Stock) {
  Stock.GetInfoLines(lstLabelInfo());
}

QString TMainForm::LabelStockText() const {
  TPqPages* pages = drReport->GetPages();
  if (pages->Count() == 0 || !pages->GetPage(0)->GetLabelSize()) return QString();
  const TIndexLabelSize& s = *pages->GetPage(0)->GetLabelSize();
  QString code = s.fLabelCode;
  if (Application.IsEnglish()) code.replace(QStringLiteral("칸"), QStringLiteral(" labels"));
  auto mm = [](float Inches, int Digits) { return QString::number(double(Inches) * 25.4, 'g', Digits); };
  return QStringLiteral(" %1: %2, %3(%4: %5x%6mm / %7: %8x%9mm %10 %11)")
      .arg(MainWord("StatusLabelCaption"), code, s.fLabelKindType, MainWord("PaperKind"),
           mm(s.GetPageWidth(), 3), mm(s.GetPageHeight(), 3), MainWord("LabelKind"), mm(s.GetWidth(), 6),
           mm(s.GetHeight(), 6))
      .arg(int(s.fRows) * s.fColumns)
      .arg(MainWord("StatusLabelNum"));
}

void TMainForm::ApplyLabelStock(const std::shared_ptr<TIndexLabelSize>& Stock) {
  if (!Stock) return;
  TPqPages* pages = drReport->GetPages();
  if (pages->Count() == 0)
    pages->Add(Application.IsEnglish() ? QStringLiteral("Untitled 1") : QStringLiteral("1번"));
  FillLabelInfo(*Stock);
  drReport->PageInfo->SetLabelSize(Stock.get());
  drReport->PageInfo->SetColor(clWhite);
  // Every sheet of a document is cut alike.
  for (int i = 0; i < pages->Count(); ++i)
    pages->GetPage(i)->SetLabelSize(Stock);
  pages->GetPage(0)->UpdateLabelCodeNumber();
  TPqPages* templ = VirtualReport->GetPages();
  if (templ->Count() == 0) templ->Add(QString());
  templ->GetPage(0)->SetLabelSize(Stock);
  templ->GetPage(0)->LabelCodeNumber = pages->GetPage(0)->LabelCodeNumber;

  const int ppi = GetScreenPPI();
  const int zoom = drReport->GetViewScale();
  ReportWidth = RoundEven(double(ppi) * Stock->GetPageWidth());
  ReportHeight = RoundEven(double(ppi) * Stock->GetPageHeight());
  FSurface.Widget->resize(RoundEven(double(ppi) * Stock->GetPageWidth() * zoom / 100),
                          RoundEven(double(ppi) * Stock->GetPageHeight() * zoom / 100));
  LabelW = RoundEven(double(ppi) * Stock->GetWidth() * zoom / 100);
  LabelH = RoundEven(double(ppi) * Stock->GetHeight() * zoom / 100);
  const bool landscape = Stock->GetPageWidth() > Stock->GetPageHeight();
  SetChecked(TMainControl::mnuLandscape, landscape);
  SetChecked(TMainControl::btnLandscape, landscape);
  SetChecked(TMainControl::mnuPortrait, !landscape);
  SetChecked(TMainControl::btnPortrait, !landscape);
  SetStatusText(0, LabelStockText());
  oldState = GetStatusText(0);
  drReport->Invalidate();
}
