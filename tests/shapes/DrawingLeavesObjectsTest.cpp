// Drawing is a function of the page: a page holding every kind of object, painted on the design
// surface (both object orders) and on a printer sheet, leaves every object's record, and the
// page's own, byte for byte as it was. Whatever a paint wrote into an object would be saved with
// the next document, or recorded into the next undo step, though nobody changed anything.
#include "ShapeFixtures.h"
#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Render.h"
#include "document/frames/LineKinds.h"
#include "document/pages/Pages.h"
#include "shapes/Callouts.h"
#include "tables/DrawGrid.h"

#include <gtest/gtest.h>

namespace {

// A data sheet whose cells carry a look of their own, lent to the table cells that refer to them.
class TLookingSheet : public TPlainDataWindow {
public:
  bool HasActiveSheet() const override { return true; }
  bool GetCell(int Row, int Column, TMergeCell& Cell) const override {
    if (Row < 0 || Row > 9 || Column < 0 || Column > 2) return false;
    Cell.DisplayText = QStringLiteral("r%1c%2").arg(Row).arg(Column);
    Cell.FontName = QStringLiteral("NanumGothic");
    Cell.FontSize = 17;
    Cell.FontColor = 255;
    Cell.Background = 0x00FFFF;
    Cell.HorzAlign = mhaRight;
    Cell.VertAlign = mvaTop;
    return true;
  }
};

template <class T> QByteArray StreamOf(T& Object) {
  TMemoryStream s;
  {
    TPqWriterStream w(s);
    Object.SaveToStream(w, 0);
  }
  return s.Bytes();
}

QByteArray PageRecord(TPqPage& Page) {
  TMemoryStream s;
  {
    TPqWriterStream w(s);
    Page.WriteData(w);
  }
  return s.Bytes();
}

struct TEveryKindPage : TShapePage {
  TLookingSheet Sheet;
  TEveryKindPage() {
    static const bool tables = [] {
      RegisterTableClasses();
      return true;
    }();
    (void)tables;
    Report.SetDataWindow(&Sheet);
    Report.SetClientRect(TRect(0, 0, 1000, 1000));
    Report.SaveDataInfo = true;
    Report.Store->StopStore = true;

    // A stock whose code names another number than the one the page was saved with.
    Page->GetLabelSize()->fLabelCode = QStringLiteral("TW-3105 (3 x 7)");
    Page->LabelCodeNumber = QStringLiteral("9999");

    TdCustomFrame* framed = Frame(TRect(20, 20, 140, 80));
    framed->Shape = bsEllipse;
    framed->Shadow->SetVisible(true);
    framed->TextCells->Add()->SetText(QStringLiteral("Monday"));

    TScroll* scroll = Add<TScroll>(TRect(160, 20, 280, 100), 30, ffsDouble, 6);
    scroll->Shadow->SetVisible(true);

    TdCustomFrame* art = Frame(TRect(20, 120, 200, 180));
    art->SetAngle(30);
    art->Art->SetVisible(true);
    art->TextCells->Add()->SetText(QStringLiteral("Art"));

    TdCustomFrame* numbered = Frame(TRect(220, 120, 320, 160));
    numbered->IsSerialNum = true;
    numbered->SerialSNum = 7;
    numbered->SerialENum = 70;
    numbered->TextCells->Add()->SetText(QStringLiteral("No. 7"));

    TdCustomFrame* barcode = Frame(TRect(20, 200, 220, 280));
    barcode->Barcode->SetText(QStringLiteral("4006381333931"));
    barcode->Barcode->SetVisible(true);
    barcode->IsBarcode = true;

    auto* line = new TBeeLine(Page);
    Page->AddObject(line);
    line->SetDiagram(Page);
    line->ShiftHandles(240, 200);
    line->Line().SetStyle(ffsTriple);
    line->Line().SetWidth(8);

    // A text cell filled only with its typed text, a check box with only a typed state, and a
    // cell showing a data-sheet value in the sheet's look.
    TDrawGrid* grid = TDrawGrid::CreateDrawGrid(Page, 20, 300, 300, 40, 1, 3, tpqCenter, tlCenter);
    TDrawGridCell* typed = grid->GetCell(0, 0);
    typed->InnerText = QStringLiteral("typed");
    typed->Text.clear();
    TDrawGridCell* check = grid->GetCell(0, 1);
    check->CellType = pgctCheckBox;
    check->InnerText = QStringLiteral("1");
    check->Text.clear();
    TDrawGridCell* linked = grid->GetCell(0, 2);
    linked->InnerText = linked->Text = QStringLiteral("(A,1)");
    Report.Store->StopStore = false;
  }
  ~TEveryKindPage() { Report.SetDataWindow(nullptr); }

  TdCustomFrame* Frame(const TRect& Bounds) {
    TdCustomFrame* f = Add<TdCustomFrame>(Bounds);
    return f;
  }

  std::vector<QByteArray> Records() {
    std::vector<QByteArray> r{PageRecord(*Page)};
    for (int i = 0; i < Page->Count(); ++i)
      r.push_back(StreamOf(*Page->GetObj(i)));
    return r;
  }
};

} // namespace

TEST(DrawingLeavesObjects, ScreenAndPrinterPaintsWriteNothingIntoTheObjects) {
  TEveryKindPage f;
  const std::vector<QByteArray> before = f.Records();
  ASSERT_EQ(before.size(), 8u);

  TRenderContext screen = TRenderContext::Screen(150, TPoint(0, 0), 96);
  screen.Settings.DBSameFont = true;
  TPqPrintAdjustInfo adjust;
  adjust.ScaleX = adjust.ScaleY = 300.0 / 96;
  adjust.PixelsPerInch = 300;
  TRenderContext print = TRenderContext::Print(adjust, 100, true, false, {});
  print.Settings.DBSameFont = true;

  const struct {
    const char* What;
    const TRenderContext& Context;
    bool SelectedForefront;
  } paints[] = {{"screen", screen, true}, {"screen, page order", screen, false}, {"printer", print, true}};
  for (const auto& p : paints) {
    SCOPED_TRACE(p.What);
    if (p.SelectedForefront)
      f.Report.Options |= 1 << proSelectedForefront;
    else
      f.Report.Options &= ~(1 << proSelectedForefront);
    TBitmap canvas(p.Context.IsScreen() ? 1000 : 3200, p.Context.IsScreen() ? 1000 : 3200);
    // Twice: a second paint must not find anything the first one left behind either.
    for (int i = 0; i < 2; ++i)
      f.Page->Render(canvas.Canvas(), p.Context);
    const std::vector<QByteArray> after = f.Records();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(after[i].toHex(), before[i].toHex())
          << (i == 0 ? std::string("the page") : f.Page->GetObj(int(i) - 1)->ClassName().toStdString());
  }
}
