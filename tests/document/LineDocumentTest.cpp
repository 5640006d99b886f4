/*
 * Draws a triangle with text, adds one line of each of five kinds, and saves the document to
 * bytes. Those bytes are loaded into a new report and saved again, ten times in a row, each cycle
 * starting from the output of the one before. The order of objects on the page ties the kinds
 * array to what is read back, with the polygon first.
 */
#include "DocumentFileFixtures.h"
#include "document/DocumentFile.h"
#include "document/ObjectKinds.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"

#include <gtest/gtest.h>

TEST(LineDocument, LinesAndPolygonsRoundTripThroughTheDocumentFile) {
  TDocumentSetup d;
  RegisterDocumentKinds();
  TPqPage* page = d.AddPage(QStringLiteral("Page1"));
  d.Report.SetPageIndex(0);
  auto* polygon = new TPolygon(page);
  polygon->SetDiagram(page);
  TControlDrawInfo draw;
  draw.Diagram = page;
  for (TPoint p : {TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)}) {
    // The first point finds the polygon empty and starts it; the other two add to it.
    draw.Action = polygon->Polygon().Count() == 0 ? daStart : daStep;
    draw.P1 = draw.P2 = p;
    polygon->DrawDrag(draw);
  }
  draw.Action = daInserted;
  polygon->DrawDrag(draw);
  polygon->FirstTextCell()->SetText(QStringLiteral("삼각형"));
  const char* kinds[] = {"TBeeLine", "TPolyLine", "TArc", "TBezier", "TDiagramSideLine"};
  for (const char* kind : kinds) {
    std::unique_ptr<TPqControl> made = GetClass(QString::fromLatin1(kind))->Create(page);
    // The plain pointer is taken before release() empties the unique_ptr.
    TPqControl* line = made.get();
    page->AddObject(made.release());
    line->SetDiagram(page);
    line->ShiftHandles(20, 30);
  }
  static_cast<TCustomDiagramLine*>(page->GetObj(1))->TargetArrow().SetShape(asSolidArrow);
  const QByteArray first = d.Save();

  // Saved and read ten times over, the document keeps its bytes and its objects their handles.
  QByteArray bytes = first;
  for (int cycle = 0; cycle < 10; ++cycle) {
    TTestReport report2, template2;
    template2.GetPages()->Add(QString());
    d.Main.Serve(report2, template2);
    TMemoryStream in(bytes);
    LoadDocumentFromStream(report2, in);
    TPqPage* read = report2.GetPages()->GetPage(0);
    ASSERT_EQ(read->Count(), 6);
    EXPECT_EQ(read->GetObj(0)->ClassName(), QStringLiteral("TPolygon"));
    EXPECT_EQ(read->GetObj(0)->Handles->Count(), 9 + 3);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(read->GetObj(i + 1)->ClassName(), QString::fromLatin1(kinds[i]));
      EXPECT_EQ(read->GetObj(i + 1)->Handles->Count(), page->GetObj(i + 1)->Handles->Count());
    }
    TMemoryStream out;
    SaveDocumentToStream(report2, out);
    bytes = out.Bytes();
    ASSERT_EQ(bytes, first) << "cycle " << cycle;
  }
  // The reports served in the loop are destroyed at the end of each cycle, so the set-up's own
  // documents are served again.
  d.Main.Serve(d.Report, d.Template);
}
