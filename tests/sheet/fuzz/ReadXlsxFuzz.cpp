// Fuzzes the xlsx reader: whatever the bytes, reading ends in a workbook or in ESheetError.
//
// The first input byte chooses what the rest is: odd, the workbook's parts separated by the byte 0x01
// (workbook.xml, its relationships, shared strings, styles, first sheet), zipped here without
// compression so that mutations reach the XML rather than the deflate stream; even, a zip as it
// would lie on disk.
//
// Run by scripts/fuzz with the other targets.
#include "sheet/WorkbookFiles.h"
#include "tests/fuzz/FuzzSupport.h"
#include <QByteArrayList>
#include <cstdint>
#include <zlib.h>

namespace {

void Put16(QByteArray& B, uint32_t V) {
  B.append(static_cast<char>(V & 0xFF));
  B.append(static_cast<char>((V >> 8) & 0xFF));
}
void Put32(QByteArray& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}

// A zip of stored entries.
QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& Entries) {
  QByteArray out, dir;
  for (const auto& [name, data] : Entries) {
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    const uint32_t offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, static_cast<uint32_t>(data.size()));
    Put16(out, static_cast<uint32_t>(name.size()));
    Put16(out, 0);
    out += name + data;
    Put32(dir, 0x02014b50);
    Put16(dir, 20);
    Put16(dir, 20);
    Put16(dir, 0);
    Put16(dir, 0);
    Put32(dir, 0);
    Put32(dir, crc);
    Put32(dir, static_cast<uint32_t>(data.size()));
    Put32(dir, static_cast<uint32_t>(data.size()));
    Put16(dir, static_cast<uint32_t>(name.size()));
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put32(dir, 0);
    Put32(dir, offset);
    dir += name;
  }
  const uint32_t dirOffset = static_cast<uint32_t>(out.size());
  out += dir;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(Entries.size()));
  Put16(out, static_cast<uint32_t>(Entries.size()));
  Put32(out, static_cast<uint32_t>(dir.size()));
  Put32(out, dirOffset);
  Put16(out, 0);
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) {
    FuzzRefused();
    return 0;
  }
  QByteArray rest(reinterpret_cast<const char*>(Data + 1), static_cast<qsizetype>(Size - 1));
  if (Data[0] & 1) {
    static const char* names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                  "xl/styles.xml", "xl/worksheets/sheet1.xml"};
    const QByteArrayList parts = rest.split('\x01');
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < parts.size() && i < 5; ++i)
      entries.append({QByteArray(names[i]), parts[i]});
    rest = StoredZip(entries);
  }
  try {
    auto book = ReadXlsx(rest, QStringLiteral("fuzz.xlsx"));
    for (const auto& s : book->Sheets)
      for (int r = 0; r <= std::min(s->LastRow(), 50); ++r)
        if (const auto* cells = s->RowCells(r))
          for (const auto& [c, cell] : *cells)
            book->DisplayText(cell);
  } catch (const ESheetError& e) {
    if (e.Message().contains(QStringLiteral("zip 압축 파일이 아닙니다"))) FuzzRefused();
  }
  return 0;
}
