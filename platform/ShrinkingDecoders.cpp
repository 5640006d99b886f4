#include "platform/ShrinkingDecoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <png.h>
#include <tiffio.h>
#include <vector>

namespace {

// The source column of every target column.
std::vector<int> ShrinkColumns(int Source, int Target) {
  std::vector<int> columns(size_t(Target), 0);
  for (int x = 0; x < Target; ++x)
    columns[size_t(x)] = ShrinkPick(x, Source, Target);
  return columns;
}

// ---------------------------------------------------------------- PNG

struct TPngInput {
  const unsigned char* Data;
  size_t Size;
  size_t Pos;
};

struct TPngFailure {
  jmp_buf Jump;
  char Message[200];
};

void OnPngRead(png_structp Png, png_bytep Out, size_t Count) {
  auto* in = static_cast<TPngInput*>(png_get_io_ptr(Png));
  if (Count > in->Size - in->Pos) png_error(Png, "PNG image data ends early");
  std::memcpy(Out, in->Data + in->Pos, Count);
  in->Pos += Count;
}

void OnPngError(png_structp Png, png_const_charp Message) {
  auto* failure = static_cast<TPngFailure*>(png_get_error_ptr(Png));
  std::snprintf(failure->Message, sizeof failure->Message, "%s", Message);
  longjmp(failure->Jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Only plain C values live across the jump; the picture is filled through a pointer.
TShrinkResult PngInto(const QByteArray& Bytes, const QSize& Size, QImage* Out, char* Message) {
  TPngInput input{reinterpret_cast<const unsigned char*>(Bytes.constData()), size_t(Bytes.size()), 0};
  TPngFailure failure;
  failure.Message[0] = 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) return TShrinkResult::Unsuited;
  png_infop info = png_create_info_struct(png);
  unsigned char* volatile row = nullptr;
  if (!info || setjmp(failure.Jump)) {
    std::snprintf(Message, sizeof failure.Message, "%s", failure.Message);
    std::free(row);
    png_destroy_read_struct(&png, &info, nullptr);
    return TShrinkResult::Failed;
  }
  png_set_read_fn(png, &input, OnPngRead);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // An interlaced picture comes in seven passes over the whole of it.
  if (interlace != PNG_INTERLACE_NONE || width < png_uint_32(Size.width()) ||
      height < png_uint_32(Size.height())) {
    png_destroy_read_struct(&png, &info, nullptr);
    return TShrinkResult::Unsuited;
  }
  const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Every kind of row becomes blue, green, red, alpha: the bytes of a 32-bit picture.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return TShrinkResult::Unsuited;
  }
  row = static_cast<unsigned char*>(std::malloc(size_t(width) * 4));
  *Out = QImage(Size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (!row || Out->isNull()) png_error(png, "Out of memory");
  const std::vector<int> columns = ShrinkColumns(int(width), Size.width());
  int target = 0;
  for (png_uint_32 y = 0; y < height && target < Size.height(); ++y) {
    png_read_row(png, row, nullptr);
    const auto* from = reinterpret_cast<const uint32_t*>(row);
    for (; target < Size.height() && ShrinkPick(target, int(height), Size.height()) == int(y); ++target) {
      auto* to = reinterpret_cast<uint32_t*>(Out->scanLine(target));
      for (int x = 0; x < Size.width(); ++x)
        to[x] = from[columns[size_t(x)]];
    }
  }
  std::free(row);
  png_destroy_read_struct(&png, &info, nullptr);
  return TShrinkResult::Done;
}

// ---------------------------------------------------------------- TIFF

struct TTiffInput {
  const char* Data;
  toff_t Size;
  toff_t Pos;
};

tmsize_t OnTiffRead(thandle_t Handle, void* Out, tmsize_t Count) {
  auto* in = static_cast<TTiffInput*>(Handle);
  const toff_t left = in->Pos < in->Size ? in->Size - in->Pos : 0;
  const tmsize_t n = Count < 0 ? 0 : tmsize_t(std::min<toff_t>(toff_t(Count), left));
  std::memcpy(Out, in->Data + in->Pos, size_t(n));
  in->Pos += toff_t(n);
  return n;
}

tmsize_t OnTiffWrite(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t OnTiffSeek(thandle_t Handle, toff_t Offset, int Whence) {
  auto* in = static_cast<TTiffInput*>(Handle);
  toff_t base = Whence == SEEK_CUR ? in->Pos : Whence == SEEK_END ? in->Size : 0;
  if (Offset > ~toff_t(0) - base) return toff_t(-1);
  in->Pos = base + Offset;
  return in->Pos;
}

int OnTiffClose(thandle_t) {
  return 0;
}

toff_t OnTiffSize(thandle_t Handle) {
  return static_cast<TTiffInput*>(Handle)->Size;
}

int OnTiffMap(thandle_t, void**, toff_t*) {
  return 0;
}

void OnTiffUnmap(thandle_t, void*, toff_t) {}

struct TTiffCloser {
  void operator()(TIFF* Tif) const { TIFFClose(Tif); }
};

} // namespace

TShrinkResult DecodePngShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out, QString* Error) {
  if (Size.isEmpty()) return TShrinkResult::Unsuited;
  char message[200] = {0};
  QImage img;
  const TShrinkResult r = PngInto(Bytes, Size, &img, message);
  if (r == TShrinkResult::Failed && Error) *Error = QString::fromLatin1(message);
  if (r == TShrinkResult::Done) *Out = img;
  return r;
}

TShrinkResult DecodeTiffShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out, QString* Error) {
  if (Size.isEmpty()) return TShrinkResult::Unsuited;
  TTiffInput input{Bytes.constData(), toff_t(Bytes.size()), 0};
  // "m": the bytes are already in memory.
  std::unique_ptr<TIFF, TTiffCloser> tif(TIFFClientOpen("picture", "rm", &input, OnTiffRead, OnTiffWrite,
                                                        OnTiffSeek, OnTiffClose, OnTiffSize, OnTiffMap,
                                                        OnTiffUnmap));
  if (!tif) return TShrinkResult::Unsuited;
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG,
           orientation = ORIENTATION_TOPLEFT;
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric)) return TShrinkResult::Unsuited;
  // The common forms of large pictures (scans, posters): 8 bits a sample, rows of whole pixels
  // from the top left. Others go to the whole-picture reader, which is bounded as before.
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const int colours = grey || photometric == PHOTOMETRIC_PALETTE ? 1 : photometric == PHOTOMETRIC_RGB ? 3 : 0;
  if (TIFFIsTiled(tif.get()) || bits != 8 || planar != PLANARCONFIG_CONTIG ||
      orientation != ORIENTATION_TOPLEFT || colours == 0 || samples < colours || samples > colours + 1 ||
      (photometric == PHOTOMETRIC_PALETTE && samples != 1) || width < uint32_t(Size.width()) ||
      height < uint32_t(Size.height()))
    return TShrinkResult::Unsuited;
  const bool alpha = samples == colours + 1;
  const bool premultiplied = alpha && !(extraCount > 0 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA);
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (photometric == PHOTOMETRIC_PALETTE && !TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &red, &green, &blue))
    return TShrinkResult::Unsuited;
  const tmsize_t lineBytes = TIFFScanlineSize(tif.get());
  if (lineBytes < tmsize_t(width) * samples) return TShrinkResult::Unsuited;
  std::vector<unsigned char> line(size_t(lineBytes), 0);
  QImage img(Size, !alpha          ? QImage::Format_RGB32
                   : premultiplied ? QImage::Format_ARGB32_Premultiplied
                                   : QImage::Format_ARGB32);
  if (img.isNull()) {
    if (Error) *Error = QStringLiteral("Out of memory");
    return TShrinkResult::Failed;
  }
  const std::vector<int> columns = ShrinkColumns(int(width), Size.width());
  int target = 0;
  for (uint32_t y = 0; y < height && target < Size.height(); ++y) {
    if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
      if (Error) *Error = QStringLiteral("TIFF image is not valid");
      return TShrinkResult::Failed;
    }
    for (; target < Size.height() && ShrinkPick(target, int(height), Size.height()) == int(y); ++target) {
      auto* to = reinterpret_cast<QRgb*>(img.scanLine(target));
      for (int x = 0; x < Size.width(); ++x) {
        const unsigned char* p = line.data() + size_t(columns[size_t(x)]) * samples;
        int r = p[0], g = p[0], b = p[0];
        if (photometric == PHOTOMETRIC_MINISWHITE) r = g = b = 255 - p[0];
        if (photometric == PHOTOMETRIC_PALETTE) {
          r = red[p[0]] >> 8;
          g = green[p[0]] >> 8;
          b = blue[p[0]] >> 8;
        }
        if (photometric == PHOTOMETRIC_RGB) {
          g = p[1];
          b = p[2];
        }
        const int a = alpha ? p[colours] : 255;
        // Premultiplied values above their alpha are no colour; they are held to it.
        if (premultiplied) {
          r = std::min(r, a);
          g = std::min(g, a);
          b = std::min(b, a);
        }
        to[x] = qRgba(r, g, b, a);
      }
    }
  }
  *Out = img;
  return TShrinkResult::Done;
}
