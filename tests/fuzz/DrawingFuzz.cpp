// Fuzzes the drawing reader (SVG, plain or compressed): a drawing is shown from its own bytes
// within the bounds of its size, elements, path points and text, or refused cleanly. A small pixel
// budget keeps each input to a few milliseconds of drawing.
#include "platform/Pictures.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray bytes = FuzzBytes(Data, Size);
  const TPixelBudget budget(256 * 256);
  try {
    const QImage img = DecodeBounded(bytes, "svg");
    if (uint64_t(img.width()) * uint64_t(img.height()) > 256 * 256) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
