#pragma once
// The merge fixture of the printing checks and the benchmark: 3 x 7 stock, the records, and the
// template laid out as a user would lay it out. Needs nothing of the test framework.
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "merge/MergeEngine.h"
#include "shapes/BoxShapes.h"
#include "sheet/MergeSource.h"
#include "tests/document/LabelStockFixtures.h"

#include <QStringList>
#include <vector>

// A3 x 7 stock on A4: labels 2.5 x 1.5 inches (240 x 144 design pixels).
inline std::shared_ptr<TIndexLabelSize> Stock3x7() {
  auto ls = TestStock();
  ls->fLabelCode = QStringLiteral("TW-3107 (3 x 7칸)");
  ls->SetPageWidth(8.27f);
  ls->SetPageHeight(11.69f);
  ls->fRows = 7;
  ls->fColumns = 3;
  ls->SetWidth(2.5f);
  ls->SetHeight(1.5f);
  ls->fLeftMargin = 0.26f;
  ls->fTopMargin = 0.59f;
  ls->fHorizSpace = 0.1f;
  ls->fVertSpace = 0;
  return ls;
}

// The frames of a page in list order.
inline std::vector<TdCustomFrame*> FramesOf(TPqPage& Page) {
  std::vector<TdCustomFrame*> out;
  for (int i = 0; i < Page.Count(); ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(Page.GetObj(i))) out.push_back(f);
  return out;
}

// The merge fixture of the printing checks and the benchmark: record r (from 1) has a name, an
// address, a five-digit zip code with leading zeros, a number for Code 39 and a text for QR.
inline QStringList MergeRecord(int R) {
  return {QStringLiteral("Name%1 Kim").arg(R, 6, 10, QLatin1Char('0')),
          QStringLiteral("%1 Sejong-daero Apt %2").arg(R % 997 + 1).arg(R),
          QStringLiteral("%1").arg((R * 37) % 100000, 5, 10, QLatin1Char('0')), QString::number(100000 + R),
          QStringLiteral("TW-%1").arg(R, 6, 10, QLatin1Char('0'))};
}
inline void FillMergeFixture(TMergeSource& Sheet, int Records) {
  Sheet.AddRow({QStringLiteral("이름"), QStringLiteral("주소1"), QStringLiteral("우편번호"),
                QStringLiteral("번호"), QStringLiteral("QR")});
  for (int r = 1; r <= Records; ++r)
    Sheet.AddRow(MergeRecord(r));
  Sheet.TickAll();
}

// Lays the template's data-linked boxes out as a user would: each column's box at its place in
// the first label (design pixels from the label's corner), in 9 pt Arial; column QrCol becomes a
// QR box. Then shows the first sheet.
inline void PlaceTemplateBoxes(TPqMergeEngine& E, const std::vector<TRect>& Places, int QrCol) {
  double x0 = 0, y0 = 0;
  LabelCellPosition(&E.Report(), 0, 0, 0, 0, x0, y0);
  for (TdCustomFrame* f : FramesOf(E.TemplatePage())) {
    const size_t col = size_t(f->DBCol);
    const TRect r = col < Places.size() ? Places[col] : TRect();
    if (f->DBCol == QrCol) {
      f->Barcode->SetVisible(true);
      f->Barcode->SetBarCodeType(bcCodeQRCode);
      f->Barcode->SetHumanReadable(poNone);
      f->IsBarcode = true;
    }
    f->SetBounds(Round(x0) + r.Left, Round(y0) + r.Top, r.Width(), r.Height());
    f->IndexLeft = f->Left;
    f->IndexTop = f->Top;
    TFont font = *f->Font;
    font.Name = QStringLiteral("Arial");
    font.SetSize(9);
    f->ChangeFont(font);
  }
  E.PagesChange(0);
}

// Sends the fixture to the labels as the send-data path does: zip code in column 3, Code 39 of
// column 4, then lays the template out as a user would and turns the QR column into a QR box.
inline void MergeFixtureOnto(TPqMergeEngine& E) {
  E.Report().SelCol = {0, 1, 2, 3, 4};
  E.SetFromLabel(1);
  E.SetZipCol(3);
  E.SetBar(true);
  E.SetBarCol(4);
  E.SetBarType(bcCode39);
  E.SetBarText(false);
  E.ConnectDB(false);
  PlaceTemplateBoxes(E,
                     {TRect(10, 6, 150, 24), TRect(10, 28, 170, 46), TRect(10, 50, 120, 70),
                      TRect(8, 80, 150, 136), TRect(168, 64, 236, 132)},
                     4);
}
