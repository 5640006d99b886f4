// The bytes a document of every object kind is stored with, against a document saved by an earlier
// build of the program (tests/data/every-kind.tgw): objects that make their parts only when used
// must store exactly what objects holding all their parts stored.
// TW_WRITE_FIXTURES=1 writes the fixture anew from this build.
#include "DocumentFileFixtures.h"
#include "document/DocumentFile.h"
#include "document/ObjectKinds.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace {

TdCustomFrame* NewFrame(TPqPage& Page, int Index) {
  auto* f = new TdCustomFrame(&Page);
  f->SetDiagram(&Page);
  f->SetBounds(20 + (Index % 4) * 200, 20 + (Index / 4) * 120, 180, 100);
  f->Right = f->GetRight();
  f->Bottom = f->GetBottom();
  f->IndexLeft = f->Left;
  f->IndexTop = f->Top;
  f->SetOnlyName(QStringLiteral("1000%1").arg(Index));
  f->FirstTextCell()->SetText(QStringLiteral("칸 %1").arg(Index));
  return f;
}

void FillEveryKind(TPqPage& Page) {
  int i = 0;
  // Plain text, with a second cell and the plain text.
  TdCustomFrame* f = NewFrame(Page, i++);
  f->TextCells->Add()->SetText(QStringLiteral("두 번째"));
  f->Text = QStringLiteral("plain");
  // Turned: the stored handle cursors follow the angle.
  NewFrame(Page, i++)->SetAngle(120);
  // Barcode.
  f = NewFrame(Page, i++);
  f->IsBarcode = true;
  f->Barcode->SetVisible(true);
  f->Barcode->SetBarCodeType(bcCode128B);
  f->Barcode->SetText(QStringLiteral("TW12345"));
  // A barcode switched off again keeps its settings out of the record.
  f = NewFrame(Page, i++);
  f->Barcode->SetText(QStringLiteral("off"));
  // Picture.
  f = NewFrame(Page, i++);
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(QColor(20, 120, 200));
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetImage(img);
  f->Image->Picture.SetGraphic(std::move(bmp));
  // Gradient and shadow; a shadow switched off again.
  f = NewFrame(Page, i++);
  f->Gradient->SetVisible(true);
  f->Gradient->SetBeginColor(0x0000FF);
  f->Shadow->SetVisible(true);
  f->Shadow->SetColor(0x404040);
  f = NewFrame(Page, i++);
  f->Shadow->SetVisible(true);
  f->Shadow->SetVisible(false);
  // Art text.
  f = NewFrame(Page, i++);
  f->Art->SetVisible(true);
  // Shape with border and fill.
  f = NewFrame(Page, i++);
  f->Shape = bsEllipse;
  f->Color = 0xCCFFCC;
  f->Frame->SetWidth(3);
  // Handles made by a selection, and handles of which one grip is hidden.
  f = NewFrame(Page, i++);
  f->SetSelected(true);
  f->SetSelected(false);
  f = NewFrame(Page, i++);
  f->Handles->Items(2)->SetVisible(false);

  auto* polygon = new TPolygon(&Page);
  polygon->SetDiagram(&Page);
  polygon->SetOnlyName(QStringLiteral("20000"));
  TControlDrawInfo draw;
  draw.Diagram = &Page;
  for (TPoint p : {TPoint(10, 400), TPoint(110, 400), TPoint(60, 480)}) {
    draw.Action = polygon->Polygon().Count() == 0 ? daStart : daStep;
    draw.P1 = draw.P2 = p;
    polygon->DrawDrag(draw);
  }
  draw.Action = daInserted;
  polygon->DrawDrag(draw);
  polygon->FirstTextCell()->SetText(QStringLiteral("삼각형"));
  int n = 0;
  for (const char* kind : {"TBeeLine", "TPolyLine", "TArc", "TBezier", "TDiagramSideLine"}) {
    std::unique_ptr<TPqControl> made = GetClass(QString::fromLatin1(kind))->Create(&Page);
    TPqControl* line = made.get();
    Page.AddObject(made.release());
    line->SetDiagram(&Page);
    line->SetOnlyName(QStringLiteral("3000%1").arg(n));
    line->ShiftHandles(20 + 30 * n, 500);
    ++n;
  }
}

QByteArray Plain(const QByteArray& Container) {
  TMemoryStream s(Container);
  TPqZlibStream::Decompression(s);
  return s.Bytes();
}

QByteArray Save(TPqCustomReportPmm& Report) {
  TMemoryStream s;
  SaveDocumentToStream(Report, s);
  return s.Bytes();
}

class StoredBytesTest : public ::testing::Test {
protected:
  TDocumentSetup Doc;
  QString FixturePath = TestDataPath(QStringLiteral("every-kind.tgw"));
  void SetUp() override {
    RegisterDocumentKinds();
    RegisterClass(ClassOf<TdCustomFrame>());
  }
};

} // namespace

TEST_F(StoredBytesTest, DocumentOfEveryKindStoresTheBytesOfTheEarlierBuild) {
  Doc.Report.Store->StopStore = true;
  TPqPage* page = Doc.AddPage(QStringLiteral("Page1"));
  Doc.Report.SetPageIndex(0);
  FillEveryKind(*page);
  Doc.Report.Store->StopStore = false;
  const QByteArray saved = Save(Doc.Report);
  if (qEnvironmentVariableIsSet("TW_WRITE_FIXTURES")) {
    QFile out(FixturePath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(saved);
  }
  QFile in(FixturePath);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << FixturePath.toStdString();
  const QByteArray stored = Plain(in.readAll());
  const QByteArray now = Plain(saved);
  ASSERT_EQ(now.size(), stored.size());
  EXPECT_TRUE(now == stored);
}

TEST_F(StoredBytesTest, StoredDocumentOfEveryKindOpensAndSavesToTheSameBytes) {
  QFile in(FixturePath);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << FixturePath.toStdString();
  const QByteArray container = in.readAll();
  TMemoryStream s(container);
  LoadDocumentFromStream(Doc.Report, s);
  ASSERT_EQ(Doc.Report.GetPages()->GetPage(0)->Count(), 17);
  const QByteArray once = Save(Doc.Report);
  EXPECT_TRUE(Plain(once) == Plain(container));
  // Painting and selecting make parts and handles; the record stays what it was.
  TPqPage* page = Doc.Report.GetPages()->GetPage(0);
  TBitmap bmp;
  bmp.SetSize(900, 700);
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* obj = page->GetObj(i);
    obj->PaintObj(bmp.Canvas(), Doc.Report.ClientToCanvas(obj->ControlRect()), Doc.Report.ScreenContext());
    obj->SetSelected(true);
    obj->SetSelected(false);
  }
  EXPECT_TRUE(Plain(Save(Doc.Report)) == Plain(container));
}
