// Fuzzes the table record reader: whatever the bytes, reading a table ends in a table or in the
// reader's clean exception, never in a crash or an unbounded allocation. A table that was read
// is written again and read back, so the writer sees every shape the reader accepts.
//
// Built like the document fuzz target, against tw_tables, tw_document, tw_base and tw_platform;
// TW_FUZZ_WRITE_SEEDS=<folder> writes a seed record.
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/MainFormLink.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "tables/DrawGrid.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {
TPqCustomReportPmm* GReport = nullptr;
TPqPage* GPage = nullptr;

void WriteSeed(const QString& Folder) {
  QDir().mkpath(Folder);
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(GPage, 10, 10, 120, 60, 2, 3, tpqCenter, tlCenter);
  g->GetCell(0, 0)->Right = g->GetCell(0, 1)->Right;
  g->GetRow(0)->DoDeleteCell(1);
  g->GetCell(0, 0)->DiagonalLeft = true;
  g->GetCell(1, 0)->Text = QStringLiteral("가나다");
  g->GetCell(1, 1)->CellType = pgctComboList;
  g->GetCell(1, 1)->ComboList.Add(QStringLiteral("a"));
  TDrawGridCell* sg = g->GetCell(0, 1);
  sg->CellType = pgctStaticGrid;
  sg->StaticGrid.AddTitle()->Text = QStringLiteral("이름");
  sg->StaticGrid.SetRecordCount(2);
  sg->StaticGrid.SetCell(1, 0, QStringLiteral("값"));
  TMemoryStream s;
  {
    TPqWriterStream w(s);
    g->SaveToStream(w, 0);
  }
  QFile f(Folder + QStringLiteral("/table"));
  if (f.open(QIODevice::WriteOnly)) f.write(s.Bytes());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  RegisterTableClasses();
  GReport = new TPqCustomReportPmm();
  GReport->Store->StopStore = true;
  GReport->SaveDataInfo = true;
  GPage = GReport->GetPages()->Add(QStringLiteral("Page1"));
  if (const char* seeds = std::getenv("TW_FUZZ_WRITE_SEEDS")) {
    WriteSeed(QString::fromLocal8Bit(seeds));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TDrawGrid grid(GPage);
  try {
    TMemoryStream in(QByteArray(reinterpret_cast<const char*>(Data), int(Size)));
    TPqReaderStream reader(in);
    grid.LoadFromStream(reader, 0);
  } catch (const Exception&) {
    return 0;
  }
  TMemoryStream out;
  {
    TPqWriterStream writer(out);
    grid.SaveToStream(writer, 0);
  }
  TDrawGrid again(GPage);
  TMemoryStream back(out.Bytes());
  TPqReaderStream reader(back);
  again.LoadFromStream(reader, 0);
  return 0;
}
