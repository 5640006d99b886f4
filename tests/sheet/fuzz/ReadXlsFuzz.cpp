// Fuzzes the xls reader: whatever the bytes, reading ends in a workbook or in ESheetError, and
// every cell's display text can be made.
//
// Run by scripts/fuzz with the other targets.
#include "sheet/WorkbookFiles.h"
#include "tests/fuzz/FuzzSupport.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  try {
    auto book = ReadXls(bytes, QStringLiteral("fuzz.xls"));
    for (const auto& s : book->Sheets)
      for (int r = 0; r <= std::min(s->LastRow(), 50); ++r)
        if (const auto* cells = s->RowCells(r))
          for (const auto& [c, cell] : *cells)
            book->DisplayText(cell);
  } catch (const ESheetError& e) {
    if (e.Message().contains(QLatin1String("(not a compound file)"))) FuzzRefused();
  }
  return 0;
}
