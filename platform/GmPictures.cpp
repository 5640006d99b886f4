#include "platform/GmPictures.h"

#include "platform/Exceptions.h"
#include "platform/PictureBounds.h"
#include "platform/PictureFile.h"
#include "platform/Pictures.h"
#include "platform/ShrinkingDecoders.h"

#include <QSize>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

// The library's header renames much of the C namespace with macros; it comes last.
#include <magick/api.h>

namespace {

struct TGmFormat {
  const char* Ending; // the file name's ending, lower case
  const char* Magick; // the library's reader
};

// Every name ending read here and the reader that reads it. Dr. Halo palettes (.pal) hold no
// picture, and the library's PAL reader is another format of that name: they are not read.
const TGmFormat GmFormats[] = {
    {"pcx", "PCX"}, {"pcc", "PCX"}, {"sgi", "SGI"}, {"bw", "SGI"},  {"rgb", "SGI"}, {"rgba", "SGI"},
    {"pcd", "PCD"}, {"fax", "FAX"}, {"cut", "CUT"}, {"rla", "RLA"}, {"rpf", "RLA"}, {"tga", "TGA"},
    {"vst", "TGA"}, {"icb", "TGA"}, {"vda", "TGA"}, {"win", "TGA"},
};

// The library's readers kept; every other one is removed when the library starts.
const char* const GmReaders[] = {"PCX", "SGI", "PCD", "FAX", "CUT", "RLA", "TGA"};

// What the library holds a pixel in while it decodes: four 16-bit samples and, for pictures with
// a palette, a 16-bit index.
constexpr uint64_t GmBytesPerPixel = sizeof(PixelPacket) + sizeof(IndexPacket);

// The library may only read what it is handed: a file, a program, a folder or an address it would
// open of its own accord is refused.
MagickPassFail GmRefuseAccess(const ConfirmAccessMode, const char* Path, ExceptionInfo* Exception) {
  ThrowException(Exception, FileOpenError, "Access refused", Path);
  return MagickFail;
}

std::mutex& GmLock() {
  static std::mutex m;
  return m;
}

// Starts the library once, held to the readers above and to one picture's memory.
void StartGm() {
  static std::once_flag once;
  std::call_once(once, [] {
    ExceptionInfo ex;
    GetExceptionInfo(&ex);
    // The program keeps its own signal handling.
    InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &ex);
    DestroyExceptionInfo(&ex);
    GetExceptionInfo(&ex);
    std::vector<std::string> others;
    if (MagickInfo** all = GetMagickInfoArray(&ex)) {
      for (MagickInfo** m = all; *m; ++m) {
        bool kept = false;
        for (const char* r : GmReaders)
          kept = kept || std::strcmp((*m)->name, r) == 0;
        if (!kept) others.emplace_back((*m)->name);
      }
      MagickFree(all);
    }
    DestroyExceptionInfo(&ex);
    // Without them no delegate program, no URL reader, no script format can ever be reached.
    for (const std::string& name : others)
      UnregisterMagickInfo(name.c_str());
    MagickSetConfirmAccessHandler(GmRefuseAccess);
    SetMagickResourceLimit(DiskResource, 0);
    SetMagickResourceLimit(MapResource, 0);
    SetMagickResourceLimit(MemoryResource, int64_t(MaxDecodeBytes));
    SetMagickResourceLimit(PixelsResource, int64_t(MaxWholeDecodePixels));
    SetMagickResourceLimit(WidthResource, int64_t(MaxWholeDecodePixels));
    SetMagickResourceLimit(HeightResource, int64_t(MaxWholeDecodePixels));
    SetMagickResourceLimit(ReadResource, MaxPictureFileBytes);
    SetMagickResourceLimit(ThreadsResource, 1);
  });
}

struct TImageInfoFree {
  void operator()(ImageInfo* I) const { DestroyImageInfo(I); }
};
struct TImageFree {
  void operator()(Image* I) const { DestroyImageList(I); }
};
using TImageInfoPtr = std::unique_ptr<ImageInfo, TImageInfoFree>;
using TImagePtr = std::unique_ptr<Image, TImageFree>;

// An exception record that is always released.
class TGmException {
public:
  TGmException() { GetExceptionInfo(&FInfo); }
  ~TGmException() { DestroyExceptionInfo(&FInfo); }
  TGmException(const TGmException&) = delete;
  TGmException& operator=(const TGmException&) = delete;
  ExceptionInfo* operator&() { return &FInfo; }
  bool Failed() const { return FInfo.severity >= ErrorException; }
  // Refused by the limits the library was given, which are the bounds of every picture.
  bool OverLimits() const { return FInfo.severity == ResourceLimitError; }

private:
  ExceptionInfo FInfo;
};

// What the library is told to read. The format is affirmed, so no reader is chosen from the bytes;
// the name is a word without a folder or an ending, so a reader that looks for files beside its
// picture (Dr. Halo's palette) finds no name to look under.
TImageInfoPtr GmInfoFor(const char* Magick) {
  TImageInfoPtr info(CloneImageInfo(nullptr));
  if (!info) throw std::bad_alloc();
  std::snprintf(info->magick, sizeof(info->magick), "%s", Magick);
  std::snprintf(info->filename, sizeof(info->filename), "%s:picture", Magick);
  info->affirm = MagickTrue;
  return info;
}

bool GmStartsWith(const QByteArray& B, int Offset, const char* S, int Count) {
  return B.size() >= Offset + Count && std::memcmp(B.constData() + Offset, S, size_t(Count)) == 0;
}

const char* GmSignatureFormat(const QByteArray& B) {
  const auto at = [&](int i) { return uint8_t(B[i]); };
  // ZSoft: a 128-byte header of manufacturer 10, a known version, run-length or plain, and a
  // known bit count.
  if (B.size() >= 128 && at(0) == 0x0A && (at(1) <= 5 && at(1) != 1) && at(2) <= 1 &&
      (at(3) == 1 || at(3) == 2 || at(3) == 4 || at(3) == 8))
    return "PCX";
  // SGI: magic 474, verbatim or run-length, one or two bytes a sample.
  if (B.size() >= 512 && at(0) == 0x01 && at(1) == 0xDA && at(2) <= 1 && (at(3) == 1 || at(3) == 2))
    return "SGI";
  if (GmStartsWith(B, 2048, "PCD_IPI", 7)) return "PCD";
  return nullptr;
}

} // namespace

const char* GmPictureFormat(const QByteArray& Bytes, const QByteArray& NameFormat) {
  for (const TGmFormat& f : GmFormats)
    if (NameFormat == f.Ending) return f.Magick;
  return GmSignatureFormat(Bytes);
}

bool GmFormatHasSignature(const char* Format) {
  for (const char* f : {"PCX", "SGI", "PCD"})
    if (std::strcmp(Format, f) == 0) return true;
  return false;
}

QImage DecodeGmPicture(const QByteArray& Bytes, const char* Format) {
  const QString kind = QString::fromLatin1(Format);
  const auto invalid = [&] { return EInvalidGraphic(QStringLiteral("%1 image is not valid").arg(kind)); };
  if (Bytes.isEmpty()) throw invalid();
  std::lock_guard lock(GmLock());
  StartGm();
  const TImageInfoPtr info = GmInfoFor(Format);
  // The size from the header decides before any pixel is held, as for every other picture.
  QSize size;
  {
    TGmException ex;
    const TImagePtr pinged(PingBlob(info.get(), Bytes.constData(), size_t(Bytes.size()), &ex));
    if (ex.OverLimits()) throw EInvalidGraphic(TooLargeText());
    if (!pinged || ex.Failed() || std::strcmp(pinged->magick, Format) != 0) throw invalid();
    if (pinged->columns == 0 || pinged->rows == 0) throw invalid();
    // The library's Wavefront reader puts row y at y modulo the width, so a picture taller than
    // wide would come out with its rows mixed up: refused rather than shown wrong.
    if (std::strcmp(Format, "RLA") == 0 && pinged->rows > pinged->columns) throw invalid();
    if (pinged->columns > ULONG_MAX / pinged->rows ||
        uint64_t(pinged->columns) * pinged->rows > MaxWholeDecodePixels)
      throw EInvalidGraphic(TooLargeText());
    size = QSize(int(pinged->columns), int(pinged->rows));
  }
  QSize shown = ShownSize(size);
  const auto area = [](const QSize& s) { return uint64_t(s.width()) * uint64_t(s.height()); };
  if (!TPixelBudget::Fits(area(shown)))
    throw EInvalidGraphic(QStringLiteral("The pictures together are too large"));
  if (uint64_t(Bytes.size()) + area(size) * GmBytesPerPixel + area(shown) * 4 > MaxDecodeBytes)
    throw EInvalidGraphic(TooLargeText());

  TGmException ex;
  const TImagePtr image(BlobToImage(info.get(), Bytes.constData(), size_t(Bytes.size()), &ex));
  if (ex.OverLimits()) throw EInvalidGraphic(TooLargeText());
  // A warning (a picture cut short) still gives the rows that were there.
  if (!image || ex.Failed() || std::strcmp(image->magick, Format) != 0) throw invalid();
  // A reader may find another size in the data than its header told.
  if (image->columns == 0 || image->rows == 0) throw invalid();
  if (image->columns > ULONG_MAX / image->rows ||
      uint64_t(image->columns) * image->rows > MaxWholeDecodePixels)
    throw EInvalidGraphic(TooLargeText());
  const int w = int(image->columns), h = int(image->rows);
  shown = ShownSize(QSize(w, h));
  const bool matte = image->matte != MagickFalse;
  QImage out(shown, matte ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) throw EInvalidGraphic(TooLargeText());
  // Each shown pixel takes the picture's pixel it covers, read a row at a time.
  std::vector<int> columns(size_t(shown.width()));
  for (int x = 0; x < shown.width(); ++x)
    columns[size_t(x)] = ShrinkPick(x, w, shown.width());
  for (int y = 0; y < shown.height(); ++y) {
    const PixelPacket* row =
        AcquireImagePixels(image.get(), 0, ShrinkPick(y, h, shown.height()), image->columns, 1, &ex);
    if (!row) throw invalid();
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      const PixelPacket& p = row[columns[size_t(x)]];
      // The library counts opacity where Qt counts coverage.
      const int alpha = matte ? 255 - ScaleQuantumToChar(p.opacity) : 255;
      to[x] =
          qRgba(ScaleQuantumToChar(p.red), ScaleQuantumToChar(p.green), ScaleQuantumToChar(p.blue), alpha);
    }
  }
  TPixelBudget::Take(area(shown));
  return out;
}
