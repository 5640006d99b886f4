#include "platform/GmPictures.h"

#include "platform/Exceptions.h"
#include "platform/PictureBounds.h"
#include "platform/PictureFile.h"
#include "platform/Pictures.h"
#include "platform/ShrinkingDecoders.h"

#include <QLocale>
#include <QSize>
#include <algorithm>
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

// What one decode may take: pixels, bytes held, and the processor time of the decoding thread (not
// the clock, which a busy machine stretches). Set before a decode, under the lock.
struct TGmBounds {
  uint64_t Pixels = MaxWholeDecodePixels;
  uint64_t Bytes = MaxDecodeBytes;
  int64_t Nanoseconds = 1'000'000'000;
};
TGmBounds GBounds;
int64_t GDeadline = 0;
bool GTimedOut = false;

int64_t ThreadCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The readers report their progress row by row; a decode past its time is stopped there, since a
// picture a few kilobytes long may otherwise decode for a quarter of a minute with no way to stop.
// The record it is handed is not always one the reader set up, so the stop is kept here alone.
MagickPassFail GmMonitor(const char*, const magick_int64_t, const magick_uint64_t, ExceptionInfo*) {
  if (ThreadCpuNow() < GDeadline) return MagickPass;
  GTimedOut = true;
  return MagickFail;
}

void ApplyBounds() {
  SetMagickResourceLimit(MemoryResource, int64_t(GBounds.Bytes));
  SetMagickResourceLimit(PixelsResource, int64_t(GBounds.Pixels));
  SetMagickResourceLimit(WidthResource, int64_t(GBounds.Pixels));
  SetMagickResourceLimit(HeightResource, int64_t(GBounds.Pixels));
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
    ApplyBounds();
    SetMagickResourceLimit(ReadResource, MaxPictureFileBytes);
    SetMonitorHandler(GmMonitor);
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
  // The reader ran out of bytes before the picture's last row.
  bool EndedEarly() const {
    return FInfo.severity >= CorruptImageWarning && FInfo.reason && std::strstr(FInfo.reason, "end-of-file");
  }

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

uint64_t Le16(const QByteArray& B, int At) {
  return B.size() >= At + 2 ? uint64_t(uint8_t(B[At])) | uint64_t(uint8_t(B[At + 1])) << 8 : 0;
}
uint64_t Be16(const QByteArray& B, int At) {
  return B.size() >= At + 2 ? uint64_t(uint8_t(B[At])) << 8 | uint64_t(uint8_t(B[At + 1])) : 0;
}

// The fewest bytes that can hold a picture of W x H in the coding its header names, each run as
// long as the format lets it be; 0 where the format tells no such bound (a fax takes the page's
// size, whatever its data holds). Counted low, so that no picture whole is refused.
uint64_t GmLeastBytes(const char* Format, uint64_t W, uint64_t H, const QByteArray& B) {
  const auto runs = [](uint64_t Units, uint64_t PerRun) { return (Units + PerRun - 1) / PerRun; };
  const auto is = [&](const char* F) { return std::strcmp(Format, F) == 0; };
  // Each row: its byte count, then runs of at most 127 pixels in two bytes.
  if (is("CUT")) return 6 + H * (2 + 2 * runs(W, 127));
  if (is("PCX")) {
    // Runs of at most 63 bytes in two bytes, which may reach over the end of a row.
    const uint64_t row = std::max<uint64_t>(uint64_t(uint8_t(B.size() > 65 ? B[65] : 0)), 1) * Le16(B, 66);
    return 128 + (B.size() > 2 && B[2] == 0 ? H * row : 2 * runs(H * row, 63));
  }
  if (is("SGI")) {
    const uint64_t channels = std::max<uint64_t>(Be16(B, 10), 1), sample = B.size() > 3 ? uint8_t(B[3]) : 1;
    // Run-length: a table of where each row starts and its length; verbatim: every sample.
    return 512 + (B.size() > 2 && B[2] == 1 ? 8 * H * channels : W * H * channels * sample);
  }
  if (is("TGA")) {
    const uint64_t pixel = std::max<uint64_t>((uint64_t(uint8_t(B.size() > 16 ? B[16] : 0)) + 7) / 8, 1);
    const int type = B.size() > 2 ? uint8_t(B[2]) : 0;
    // Run-length: packets of at most 128 pixels, each a count and one pixel.
    return 18 + (type >= 9 ? runs(W * H, 128) * (1 + pixel) : W * H * pixel);
  }
  // A table of where each row starts.
  if (is("RLA")) return 740 + 4 * H;
  return 0;
}

// The refusal of bytes the reader could make no picture of. A fax has no header that could be
// checked first, so this is the only word a damaged or cut-short one ever gets.
EPictureBeyond NotAPicture(const char* Format, bool CutShort) {
  if (CutShort)
    return EPictureBeyond(SayPicture("그림이 잘려 있습니다: 파일이 그림보다 먼저 끝납니다",
                                     "the picture is cut short: the file ends before the picture does"));
  return EPictureBeyond(SayPicture("올바른 %1 그림 파일이 아닙니다", "the file is not a valid %1 picture")
                            .arg(QString::fromLatin1(Format)));
}

// The refusal of a decode stopped at its time.
EPictureBeyond TooLong() {
  return EPictureBeyond(
      SayPicture("그림을 푸는 데 %1초보다 오래 걸립니다", "the picture takes more than %1 s to decode")
          .arg(double(GBounds.Nanoseconds) / 1e9));
}

} // namespace

void SetGmDecodeBounds(uint64_t Pixels, uint64_t Bytes, int Milliseconds) {
  std::lock_guard lock(GmLock());
  StartGm();
  GBounds = {Pixels, Bytes, int64_t(Milliseconds) * 1'000'000};
  ApplyBounds();
}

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
  const auto invalid = [&] { return NotAPicture(Format, false); };
  if (Bytes.isEmpty()) throw EPictureBeyond(SayPicture("파일이 비어 있습니다", "the file is empty"));
  std::lock_guard lock(GmLock());
  StartGm();
  const TImageInfoPtr info = GmInfoFor(Format);
  // One time for the whole picture: some readers decode every row even when only asked the size.
  GDeadline = ThreadCpuNow() + GBounds.Nanoseconds;
  GTimedOut = false;
  // The size from the header decides before any pixel is held, as for every other picture.
  QSize size;
  {
    TGmException ex;
    const TImagePtr pinged(PingBlob(info.get(), Bytes.constData(), size_t(Bytes.size()), &ex));
    if (GTimedOut) throw TooLong();
    if (ex.OverLimits()) throw TooLargeWhileDecoding(GBounds.Bytes);
    if (!pinged || ex.Failed() || std::strcmp(pinged->magick, Format) != 0)
      throw NotAPicture(Format, ex.EndedEarly());
    if (pinged->columns == 0 || pinged->rows == 0) throw invalid();
    // The library's Wavefront reader puts row y at y modulo the width, so a picture taller than
    // wide would come out with its rows mixed up: refused rather than shown wrong.
    if (std::strcmp(Format, "RLA") == 0 && pinged->rows > pinged->columns) throw invalid();
    if (pinged->columns > ULONG_MAX / pinged->rows ||
        uint64_t(pinged->columns) * pinged->rows > GBounds.Pixels)
      throw TooManyPixels(pinged->columns, pinged->rows, GBounds.Pixels);
    size = QSize(int(pinged->columns), int(pinged->rows));
    // A few bytes declaring millions of pixels would be decoded, row after empty row, into a
    // picture that is mostly not there.
    const uint64_t least = GmLeastBytes(Format, pinged->columns, pinged->rows, Bytes);
    if (uint64_t(Bytes.size()) < least) {
      const QLocale english(QLocale::English);
      throw EPictureBeyond(SayPicture("그림의 머리에 적힌 %1 x %2 점은 %3 바이트 이상이어야 하는데 "
                                      "파일은 %4 바이트뿐입니다",
                                      "the picture is cut short: its header declares %1 x %2 pixels, "
                                      "which take at least %3 bytes, and the file holds %4")
                               .arg(english.toString(size.width()), english.toString(size.height()),
                                    english.toString(qulonglong(least)), english.toString(Bytes.size())));
    }
  }
  QSize shown = ShownSize(size);
  const auto area = [](const QSize& s) { return uint64_t(s.width()) * uint64_t(s.height()); };
  if (!TPixelBudget::Fits(area(shown)))
    throw EInvalidGraphic(QStringLiteral("The pictures together are too large"));
  const uint64_t held = uint64_t(Bytes.size()) + area(size) * GmBytesPerPixel + area(shown) * 4;
  if (held > GBounds.Bytes) throw TooManyBytes(held, GBounds.Bytes);

  TGmException ex;
  const TImagePtr image(BlobToImage(info.get(), Bytes.constData(), size_t(Bytes.size()), &ex));
  if (GTimedOut) throw TooLong();
  if (ex.OverLimits()) throw TooLargeWhileDecoding(GBounds.Bytes);
  // A warning (a picture cut short) still gives the rows that were there.
  if (!image || ex.Failed() || std::strcmp(image->magick, Format) != 0)
    throw NotAPicture(Format, ex.EndedEarly());
  // A reader may find another size in the data than its header told.
  if (image->columns == 0 || image->rows == 0) throw invalid();
  if (image->columns > ULONG_MAX / image->rows || uint64_t(image->columns) * image->rows > GBounds.Pixels)
    throw TooManyPixels(image->columns, image->rows, GBounds.Pixels);
  const int w = int(image->columns), h = int(image->rows);
  shown = ShownSize(QSize(w, h));
  const bool matte = image->matte != MagickFalse;
  QImage out(shown, matte ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) throw TooLargeWhileDecoding(GBounds.Bytes);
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
