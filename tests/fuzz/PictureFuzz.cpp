// Fuzzes the picture loaders (by their first bytes: bitmap, PNG, JPEG, icon, GIF, metafile, ZSoft, SGI) and
// the picture block of the value stream: a picture loads, bounded in size, or is refused cleanly. A
// megapixel budget keeps a drawing that declares a giant page from spending seconds on one input.
#include "base/ValueStream.h"
#include "platform/Jpeg.h"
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
  const TPixelBudget budget(1 << 20);
  QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
  try {
    std::unique_ptr<TGraphic> g = LoadGraphic(bytes);
    QPainter p(&target);
    g->Draw(p, QRectF(0, 0, 32, 32));
  } catch (const Exception&) {
  }
  try {
    (void)DecodeJpeg(bytes);
  } catch (const Exception&) {
  }
  // The same bytes as a document's picture block.
  TMemoryStream block;
  TPqWriterStream w(block);
  w.WriteInt64(bytes.size());
  w.WriteBuffer(bytes.constData(), bytes.size());
  block.SetPosition(0);
  TPqReaderStream r(block);
  TImage image;
  try {
    r.ReadImage(image);
  } catch (const Exception&) {
  }
  return 0;
}
