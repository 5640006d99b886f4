// Data-linked labels on the design surface: each copy the merge builds shows its record's text on
// screen, as printing does.
#include "MergeRecords.h"
#include "TestSupport.h"
#include "document/DataWindowLink.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/surface/SurfaceFixtures.h"

#include <gtest/gtest.h>

namespace {

// Pixels of ink (dark in every channel) inside R of Image.
int InkIn(const QImage& Image, const QRect& R) {
  int n = 0;
  const QRect r = R.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = Image.pixel(x, y);
      if (qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110) ++n;
    }
  return n;
}

} // namespace

// The shape library is not registered here, so the merge makes its boxes of its own plain kind
// (each test runs in a process of its own under CTest): a box whose text cell the frame makes.
TEST(MergedLabels, TheSurfaceShowsEveryCopysRecord) {
  TTempProgramFolder folder;
  TFakeSurfaceMain main;
  TPlainDataWindow data(&main.Job.Source());
  TMergeSource& sheet = data.Source();
  TPqCustomReportPmm document;
  TPqReportPmm report(document);
  TTestReport templ;
  main.Serve(report);
  main.Job.SetDocuments(&report.Document(), &templ);
  templ.SetFormLink(&main);
  report.Document().SetDataWindow(&data);
  templ.SetDataWindow(&data);
  TPqMergeEngine engine(report.Document(), templ);
  TPqPage* page = report.Document().GetPages()->Add(QStringLiteral("1번"));
  page->SetLabelSize(Stock3x7());
  report.Document().SetPageIndexField(0);
  report.resize(page->GetPanelPixelsH(), page->GetPanelPixelsV());
  report.show();

  const QStringList records = {QStringLiteral("홍길동 WWWW"), QStringLiteral("김철수 MMMM"),
                               QStringLiteral("이영희 HHHH"), QStringLiteral("박민수 EEEE")};
  sheet.AddRow({QStringLiteral("이름")});
  for (const QString& r : records)
    sheet.AddRow({r});
  report.Document().SelCol = {0};
  sheet.TickColumns({0});
  sheet.TickRows({1, 2, 3, 4});
  engine.SetFromLabel(1);
  engine.ConnectDB(false);
  engine.PagesChange(0);
  const std::vector<TdCustomFrame*> copies = FramesOf(*page);
  ASSERT_EQ(copies.size(), records.size());

  const QImage grab = report.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (qEnvironmentVariableIsSet("TW_SURFACE_SHOTS")) grab.save(QStringLiteral("/tmp/surface-merged.png"));
  for (size_t i = 0; i < copies.size(); ++i) {
    TdCustomFrame& c = *copies[i];
    SCOPED_TRACE(records[int(i)].toStdString());
    ASSERT_TRUE(c.HasTextCells());
    EXPECT_EQ(c.TextCells->Items(0)->GetText(), records[int(i)]);
    // The glyphs of a line of text, not a stray pixel or two.
    EXPECT_GT(InkIn(grab, QRect(c.Left, c.Top, c.Width, c.Height + 6)), 60);
  }
  // The fifth label, beside the fourth record's, gets no record and stays blank.
  EXPECT_EQ(InkIn(grab, QRect(copies[1]->Left, copies[3]->Top, copies[3]->Width, copies[3]->Height + 6)), 0);

  main.Job.SetDocuments(nullptr, nullptr);
  report.Document().GetPages()->Clear();
  templ.GetPages()->Clear();
}
