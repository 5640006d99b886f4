// Fuzzes the copy-buffer reader with every object kind registered as the program registers them:
// whatever the bytes, a paste reads all of the buffer's objects or none of them, never crashes and
// never allocates without bound, and what it read is written again.
//
// The first input byte chooses what the rest is: odd, the plain content of a buffer (compressed
// here, so that mutations reach the values rather than the deflate stream); even, a buffer as it
// would lie on disk.
//
// TW_FUZZ_WRITE_SEEDS=<folder> writes the seed buffers (the committed corpus) and ends.
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Pages.h"
#include "shapes/BoxShapes.h"
#include "surface/CopyBuffer.h"
#include "tables/DrawGrid.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {
// The document the buffers are pasted into: a plain one, with no window behind it.
TPqCustomReportPmm* GReport = nullptr;

// A buffer of a frame with text, a line, a polygon and a table, as copy writes it.
void WriteSeeds(const QString& Folder) {
  QDir().mkpath(Folder);
  TPqPage* page = GReport->GetPages()->GetPage(0);
  auto* f = new TdCustomFrame(page);
  page->AddObject(f);
  f->SetDiagram(page);
  f->SetBounds(10, 10, 120, 40);
  f->FirstTextCell()->SetText(QStringLiteral("홍길동 귀하"));
  for (const char* kind : {"TBeeLine", "TPolygon", "TSquare"}) {
    std::unique_ptr<TPqControl> made = CreateDControlForRecord(QString::fromLatin1(kind), page);
    TPqControl* o = made.get();
    page->AddObject(made.release());
    o->SetDiagram(page);
    if (qstrcmp(kind, "TBeeLine") == 0) o->ShiftHandles(20, 30);
  }
  TDrawGrid::CreateDrawGrid(page, 200, 200, 60, 40, 2, 2, tpqCenter, tlCenter);
  TMemoryStream plain;
  {
    TPqWriterStream w(plain, true);
    w.WriteInteger(page->Count());
    for (int i = 0; i < page->Count(); ++i) {
      w.WriteStringW(page->GetObj(i)->ClassName());
      page->GetObj(i)->SaveToStream(w, 0);
    }
  }
  QFile plainSeed(Folder + QStringLiteral("/mixed-plain"));
  if (plainSeed.open(QIODevice::WriteOnly)) plainSeed.write(QByteArray(1, '\x01') + plain.Bytes());
  TPqZlibStream::Compress(plain, pclDefault);
  QFile containerSeed(Folder + QStringLiteral("/mixed-container"));
  if (containerSeed.open(QIODevice::WriteOnly)) containerSeed.write(QByteArray(1, '\x00') + plain.Bytes());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  RegisterShapeClasses();
  RegisterTableClasses();
  RegisterDocumentKinds();
  GReport = new TPqCustomReportPmm;
  GReport->GetPages()->Add(QStringLiteral("1"));
  GReport->SetPageIndex(0);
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
  TPqPage* page = GReport->GetPages()->GetPage(0);
  GReport->Store->StopStore = true;
  page->Clear();
  TMemoryStream in(bytes);
  std::vector<TPqControl*> read;
  try {
    read = ReadCopyBuffer(in, *page);
  } catch (const Exception& e) {
    // A clean refusal is the expected answer to damaged input, and it leaves the page empty.
    if (page->Count() != 0) abort();
    if (getenv("TW_FUZZ_VERBOSE")) fprintf(stderr, "refused: %s\n", qPrintable(e.Message()));
    return 0;
  }
  TMemoryStream out;
  TPqWriterStream writer(out, true);
  for (TPqControl* o : read)
    o->SaveToStream(writer, 0);
  return 0;
}
