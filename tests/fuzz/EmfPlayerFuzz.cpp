// Fuzzes the enhanced-metafile player: any bytes end in a picture drawn up to the first damaged
// record, never in a crash or an unbounded allocation.
#include "platform/Emf.h"
#include "platform/Pictures.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray bytes = FuzzBytes(Data, Size);
  TEmfHeader header;
  ReadEmfHeader(bytes, header);
  QImage target(64, 48, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    QPainter p(&target);
    PlayEmf(p, bytes, QRectF(2, 2, 60, 44));
  }
  try {
    TMetafile mf;
    mf.LoadFromBytes(bytes);
    (void)mf.ToImage();
  } catch (const Exception&) {
  }
  return 0;
}
