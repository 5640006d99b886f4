#pragma once
// A small document for the printing, preview and export tests: pages holding a box that notes
// every page it is drawn on.
#include "DocumentFixtures.h"
#include "LabelStockFixtures.h"
#include "TestSupport.h"
#include "base/PqPrnDevice.h"
#include "document/Output.h"
#include "document/pages/Page.h"
#include "platform/Pictures.h"
#include "tests/common/FakePrintSystem.h"

#include <vector>

// An object that draws a black box at its design position and notes the page it is drawn on
// outside the design view.
class TPrintBox : public TTestObject {
  TW_DCONTROL_CLASS(TPrintBox)
public:
  explicit TPrintBox(TPqPage* AOwner) : TTestObject(AOwner), FPage(AOwner) {}
  TRect Box{200, 300, 260, 340};
  static inline std::vector<int>* Printed = nullptr;
  TRect ControlRect() override { return Box; }
  void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override {
    TPqCustomReportPmm* report = FPage ? FPage->GetReportPmm() : nullptr;
    if (Printed && report && !Context.IsScreen()) Printed->push_back(Context.PageIndex + 1);
    Canvas.Brush.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.FillRect(R);
  }

private:
  TPqPage* FPage;
};

class TPreviewReport : public TTestReport {
public:
  int Previews = 0;
  TPqReportPmmPreviewParam Last;
  QImage FirstPage;
  void ShowReportPmmPreview(TPqReportPmmPreviewParam& Param) override {
    ++Previews;
    Last = Param;
    if (!Param.MetaArr.empty() && Param.MetaArr[0]) FirstPage = PreviewPageImage(*Param.MetaArr[0]);
  }
};

// A document of Pages pages named P1.., each with one box.
struct TOutputDocument {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TPreviewReport Report;
  std::vector<int> Printed;
  explicit TOutputDocument(int Pages = 2) {
    Report.SetFormLink(&Main);
    TPrintBox::Printed = &Printed;
    auto ls = TestStock();
    for (int i = 0; i < Pages; ++i) {
      TPqPage* page = Report.GetPages()->Add(QStringLiteral("P%1").arg(i + 1));
      page->SetLabelSize(ls);
      page->AddObject(new TPrintBox(page));
    }
    Report.SetPageIndexField(0);
  }
  ~TOutputDocument() { TPrintBox::Printed = nullptr; }
};
