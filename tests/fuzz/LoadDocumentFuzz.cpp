// Fuzzes the document reader with every object kind of the document library registered (frames
// with their text, barcode, picture and gradient parts, the lines, the polygon): whatever the
// bytes, reading ends in a loaded document or in the reader's clean exception, never in a crash
// or an unbounded allocation, and a document that loaded saves again.
//
// The first input byte chooses what the rest is: odd, the plain content of a document (compressed
// here, so that mutations reach the values rather than the deflate stream); even, a container as
// it would lie on disk.
//
// TW_FUZZ_WRITE_SEEDS=<folder> writes the seed documents (the committed corpus) and ends.
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/ObjectKinds.h"
#include "document/Render.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/text/TextCells.h"
#include "job/LabelJob.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

TPqCustomReportPmm* GReport = nullptr;
TPqCustomReportPmm* GTemplate = nullptr;
// The main window both documents report to.
TMainFormLink* GMain = nullptr;
TLabelJob* GJob = nullptr;

void SaveSeed(const QString& Folder, const char* Name) {
  TMemoryStream s;
  SaveDocumentToStream(*GReport, s);
  TMemoryStream copy(s.Bytes());
  TMemoryStream plain;
  TPqZlibStream::DecompressionTo(copy, plain);
  QFile plainSeed(Folder + QStringLiteral("/%1-plain").arg(QLatin1String(Name)));
  QFile containerSeed(Folder + QStringLiteral("/%1-container").arg(QLatin1String(Name)));
  if (plainSeed.open(QIODevice::WriteOnly)) plainSeed.write(QByteArray(1, '\x01') + plain.Bytes());
  if (containerSeed.open(QIODevice::WriteOnly)) containerSeed.write(QByteArray(1, '\x00') + s.Bytes());
}

TdCustomFrame* AddFrame(TPqPage* Page, int X, int Y) {
  auto* f = new TdCustomFrame(Page);
  f->SetDiagram(Page);
  f->SetBounds(X, Y, 120, 60);
  f->FirstTextCell()->SetText(QStringLiteral("홍길동 %1").arg(X));
  Page->AddObject(f);
  return f;
}

void WriteSeeds(const QString& Folder) {
  QDir().mkpath(Folder);
  // The stock of the pages: a page record carries the sixteen lines of its label information.
  GMain->lstLabelInfo().SetText(
      QStringLiteral("3100-3105(21칸)\n8.2677\n11.6929\n7\n3\n0.1574\n0.5118\n2.5984\n1."
                     "5118\n0\n0\n주소라벨\nstRoundRect\n0.0787\n16777215\nTrue"));
  // Every page is saved with its own stock.
  auto stock = std::make_shared<TIndexLabelSize>();
  stock->SetInfoLines(GMain->lstLabelInfo());
  GReport->GetPages()->Add(QStringLiteral("Page1"))->SetLabelSize(stock);
  GReport->SetPageIndex(0);
  SaveSeed(Folder, "empty");

  TPqPage* page = GReport->GetPages()->GetPage(0);
  AddFrame(page, 10, 10)->LinkDB = true;
  TdCustomFrame* bar = AddFrame(page, 10, 100);
  bar->IsBarcode = true;
  bar->Barcode->SetVisible(true);
  bar->Barcode->SetBarCodeType(bcCode128B);
  bar->Barcode->SetText(QStringLiteral("TW1001"));
  TdCustomFrame* picture = AddFrame(page, 200, 10);
  {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(QColor(20, 120, 200));
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetImage(img);
    picture->Image->Picture.SetGraphic(std::move(bmp));
  }
  TdCustomFrame* gradient = AddFrame(page, 200, 100);
  gradient->Gradient->SetVisible(true);
  gradient->SetAngle(30);
  SaveSeed(Folder, "frames");

  TPqPage* lines = GReport->GetPages()->Add(QStringLiteral("Page2"));
  lines->SetLabelSize(stock);
  auto* polygon = new TPolygon(lines);
  polygon->SetDiagram(lines);
  TControlDrawInfo draw;
  draw.Diagram = lines;
  for (TPoint p : {TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)}) {
    draw.Action = polygon->Polygon().Count() == 0 ? daStart : daStep;
    draw.P1 = draw.P2 = p;
    polygon->DrawDrag(draw);
  }
  draw.Action = daInserted;
  polygon->DrawDrag(draw);
  for (const char* kind : {"TBeeLine", "TPolyLine", "TArc", "TBezier", "TDiagramSideLine"}) {
    std::unique_ptr<TPqControl> made = GetClass(QString::fromLatin1(kind))->Create(lines);
    TPqControl* line = made.get();
    lines->AddObject(made.release());
    line->SetDiagram(lines);
    line->ShiftHandles(20, 30);
  }
  GReport->HonorTitle = QStringLiteral("귀하");
  GReport->SelCol = {1, 2};
  GReport->SelRow = {1, 2, 3};
  GReport->MergeSource().HonorTitles().SetText(QStringLiteral("님\n귀하"));
  SaveSeed(Folder, "lines");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  RegisterDocumentKinds();
  GReport = new TPqCustomReportPmm;
  GTemplate = new TPqCustomReportPmm;
  GTemplate->GetPages()->Add(QString());
  GMain = new TPlainFormLink;
  GReport->SetFormLink(GMain);
  GTemplate->SetFormLink(GMain);
  GJob = new TLabelJob;
  GJob->SetDocuments(GReport, GTemplate);
  if (const char* seeds = getenv("TW_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(QString::fromLocal8Bit(seeds));
    exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) {
    FuzzRefused(); // no mode byte: nothing to read
    return 0;
  }
  QByteArray bytes = FuzzBytes(Data + 1, Size - 1);
  if (Data[0] & 1) {
    TMemoryStream plain(bytes);
    TPqZlibStream::Compress(plain, pclFastest);
    bytes = plain.Bytes();
  }
  TMemoryStream in(bytes);
  try {
    LoadDocumentFromStream(*GReport, in);
  } catch (const Exception& e) {
    // A clean refusal is the expected answer to damaged input.
    if (getenv("TW_FUZZ_VERBOSE")) fprintf(stderr, "refused: %s\n", qPrintable(e.Message()));
    return 0;
  }
  // Every page is drawn into a small picture: far objects are clipped there, but every value of
  // theirs still goes through the drawing code.
  TBitmap surface;
  surface.SetSize(160, 120);
  for (int i = 0; i < GReport->GetPages()->Count(); ++i) {
    GReport->SetPageIndex(i);
    GReport->GetPages()->GetPage(i)->Render(surface.Canvas(), TRenderContext());
  }
  TMemoryStream out;
  SaveDocumentToStream(*GReport, out);
  return 0;
}
