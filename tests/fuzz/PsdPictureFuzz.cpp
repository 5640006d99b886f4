// Fuzzes the Photoshop reader: a picture loads within the bounds of every picture, or is refused
// cleanly.
#include "platform/Exceptions.h"
#include "platform/Pictures.h"
#include "platform/PsdPictures.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray bytes = FuzzBytes(Data, Size);
  if (!IsPsd(bytes)) {
    FuzzRefused();
    return 0;
  }
  try {
    const QImage img = DecodePsdPicture(bytes);
    if (uint64_t(img.width()) * uint64_t(img.height()) > MaxDecodedPixels) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
