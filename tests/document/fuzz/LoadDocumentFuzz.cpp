// Fuzzes the document reader: whatever the bytes, reading ends in a loaded document or in the
// reader's clean exception, never in a crash, a leak of control or an unbounded allocation.
//
// The first input byte chooses what the rest is: odd, the plain content of a document (compressed
// here, so that mutations reach the values rather than the deflate stream); even, a container as
// it would lie on disk.
//
// Built and run by scripts/fuzz-document; TW_FUZZ_WRITE_SEEDS=<folder> writes the seed documents.
#include "base/PqClasses.h"
#include "base/PqZlib.h"
#include "document/Control.h"
#include "document/DataWindowLink.h"
#include "document/DocumentFile.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/Page.h"
#include "document/Registry.h"
#include "document/ReportPmm.h"
#include "platform/Application.h"
#include "tests/document/TestBox.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {

TPqCustomReportPmm* GReport = nullptr;
TPqCustomReportPmm* GTemplate = nullptr;

void WriteSeeds(const QString& Folder) {
  QDir().mkpath(Folder);
  TMainFormLink& main = MainFormLink();
  main.lstLabelInfo().SetText(
      QStringLiteral("3100-3105(21칸)\n8.2677\n11.6929\n7\n3\n0.1574\n0.5118\n2.5984\n1."
                     "5118\n0\n0\n주소라벨\nstRoundRect\n0.0787\n16777215\nTrue"));
  auto save = [&](const char* Name) {
    TMemoryStream s;
    SaveDocumentToStream(*GReport, s);
    QFile plainSeed(Folder + QStringLiteral("/%1-plain").arg(QLatin1String(Name)));
    QFile containerSeed(Folder + QStringLiteral("/%1-container").arg(QLatin1String(Name)));
    TMemoryStream copy(s.Bytes());
    TMemoryStream plain;
    TPqZlibStream::DecompressionTo(copy, plain);
    if (plainSeed.open(QIODevice::WriteOnly)) plainSeed.write(QByteArray(1, '\x01') + plain.Bytes());
    if (containerSeed.open(QIODevice::WriteOnly)) containerSeed.write(QByteArray(1, '\x00') + s.Bytes());
  };
  // Every page is saved with its own stock.
  auto stock = std::make_shared<TIndexLabelSize>();
  stock->SetInfoLines(main.lstLabelInfo());
  GReport->GetPages()->Add(QStringLiteral("Page1"))->SetLabelSize(stock);
  save("empty");
  for (int p = 0; p < 3; ++p) {
    TPqPage* page = p == 0 ? GReport->GetPages()->GetPage(0)
                           : GReport->GetPages()->Add(QStringLiteral("Page%1").arg(p + 1));
    page->SetLabelSize(stock);
    for (int i = 0; i < 3; ++i) {
      auto* box = new TTestBox(page);
      box->Left = 100 + i * 10;
      box->Top = 100;
      box->OnlyName = QStringLiteral("12000%1").arg(i % 2);
      box->LinkDB = i == 0;
      box->Text = QStringLiteral("홍길동 %1").arg(i);
      page->AddObject(box);
    }
  }
  auto* linked = new TTestBox(GTemplate->GetPages()->GetPage(0));
  linked->LinkDB = true;
  GTemplate->GetPages()->GetPage(0)->AddObject(linked);
  GReport->HonorTitle = QStringLiteral("귀하");
  GReport->SelCol = {1, 2};
  GReport->SelRow = {1, 2, 3};
  main.ListBox1().SetText(QStringLiteral("님\n귀하"));
  DataWindowLink().LoadWorkbook(QByteArray("PK\x03\x04workbook", 12));
  save("merge");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  RegisterDControl(ClassOf<TTestBox>());
  RegisterDControl(ClassOf<TTestBox>(), QStringLiteral("TdCustomFrame"));
  GReport = new TPqCustomReportPmm;
  GTemplate = new TPqCustomReportPmm;
  GTemplate->GetPages()->Add(QString());
  MainFormLink().drReport = GReport;
  MainFormLink().VirtualReport = GTemplate;
  if (const char* seeds = getenv("TW_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(QString::fromLocal8Bit(seeds));
    exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, static_cast<qsizetype>(Size - 1));
  if (Data[0] & 1) {
    TMemoryStream plain(bytes);
    TPqZlibStream::Compress(plain, pclFastest);
    bytes = plain.Bytes();
  }
  TMemoryStream in(bytes);
  try {
    LoadDocumentFromStream(*GReport, in);
  } catch (const Exception&) {
    // A clean refusal is the expected answer to damaged input.
  }
  return 0;
}
