// Fuzzes the older picture formats read through GraphicsMagick. Most have no signature and are
// chosen by the file's name, so the first byte chooses the reader and the rest is the file: a
// picture loads within the bounds of every picture, or is refused cleanly. The bounds are small
// (a megapixel, 50 ms of decoding) so that hundreds of inputs run a second; a fax, whose reader
// takes a whole page whatever its data, is then refused by its size.
#include "platform/GmPictures.h"
#include "platform/Pictures.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  SetGmDecodeBounds(1 << 20, 32 << 20, 50);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) {
    FuzzRefused();
    return 0;
  }
  static const char* const Formats[] = {"PCX", "SGI", "PCD", "FAX", "CUT", "RLA", "TGA"};
  const char* format = Formats[Data[0] % (sizeof(Formats) / sizeof(*Formats))];
  const QByteArray bytes = FuzzBytes(Data + 1, Size - 1);
  try {
    const QImage img = DecodeGmPicture(bytes, format);
    if (uint64_t(img.width()) * uint64_t(img.height()) > MaxDecodedPixels) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
