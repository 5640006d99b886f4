/*
 * Shrinks PNG, TIFF and BMP pictures while decoding them from memory, so that only a row or a tile
 * of the source is unpacked at a time. Each decoder checks the header first and answers Unsuited
 * for a form it does not handle, then allocates the target and copies the pixels that ShrinkPick
 * names. The picks come in rising order, so rows read from top to bottom are matched by one moving
 * index, and tiles or interlaced rows by binary search. libpng and libtiff read the caller's bytes
 * through small callbacks. The caller's picture is written only on Done.
 */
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

// A tile larger than this is no tile of a picture but damage; such files go to the whole-picture
// reader, which refuses them by their size.
constexpr tmsize_t MaxTileBytes = 16 << 20;

// The source column of every target column.
std::vector<int> ShrinkColumns(int Source, int Target) {
  // Serves rows as well as columns. The picks come out sorted, which the binary searches below
  // rely on: 10 shrunk to 4 gives 1, 3, 6, 8.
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

// libpng requires that this does not return, so it leaves through the jump to the setjmp in
// PngInto. The text is copied first, cut to 199 characters, because libpng may have built it in a
// buffer that is gone after the jump.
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
  // Volatile because it is assigned after setjmp: otherwise its value after a jump would be
  // indeterminate and the buffer could not be freed reliably.
  unsigned char* volatile row = nullptr;
  // setjmp gives 0 at first and 1 when OnPngError jumps back, so later libpng errors end here.
  // Message must have room for 200 characters.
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
  if (width < png_uint_32(Size.width()) || height < png_uint_32(Size.height())) {
    png_destroy_read_struct(&png, &info, nullptr);
    return TShrinkResult::Unsuited;
  }
  // Decides only what the fourth byte means: rows get one in any case, but without an alpha
  // channel or a tRNS chunk the picture is marked opaque.
  const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Every kind of row becomes blue, green, red, alpha: the bytes of a 32-bit picture.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Puts the settings above into effect, so the row size asked for next is that of converted rows.
  // Interlace handling is not switched on; libpng then hands out the raw rows of each pass, as the
  // interlaced branch below expects.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return TShrinkResult::Unsuited;
  }
  row = static_cast<unsigned char*>(std::malloc(size_t(width) * 4));
  *Out = QImage(Size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (!row || Out->isNull()) png_error(png, "Out of memory");
  const std::vector<int> columns = ShrinkColumns(int(width), Size.width());
  if (interlace == PNG_INTERLACE_NONE) {
    int target = 0;
    // PNG rows unpack only in order, so rows that no target wants are read and passed over.
    // Reading stops after the last pick: of 10 rows shrunk to 4, rows 1, 3, 6 and 8 are kept and
    // row 9 is not read.
    for (png_uint_32 y = 0; y < height && target < Size.height(); ++y) {
      png_read_row(png, row, nullptr);
      const auto* from = reinterpret_cast<const uint32_t*>(row);
      for (; target < Size.height() && ShrinkPick(target, int(height), Size.height()) == int(y); ++target) {
        auto* to = reinterpret_cast<uint32_t*>(Out->scanLine(target));
        for (int x = 0; x < Size.width(); ++x)
          to[x] = from[columns[size_t(x)]];
      }
    }
  } else {
    // An interlaced picture comes in seven passes, each a smaller picture of every so many rows
    // and columns. Each row of a pass is taken as it comes: the target pixels whose source pixel
    // it holds are filled from it, and nothing of the whole picture is ever held.
    const std::vector<int> rows = ShrinkColumns(int(height), Size.height());
    for (int pass = 0; pass < 7; ++pass) {
      const png_uint_32 passColumns = PNG_PASS_COLS(width, pass), passRows = PNG_PASS_ROWS(height, pass);
      // A small picture has passes without pixels, and the file holds no rows for them; reading
      // one would take a row of a later pass instead. At width 4 the second pass, which starts at
      // column 4, is empty.
      if (passColumns == 0 || passRows == 0) continue;
      for (png_uint_32 r = 0; r < passRows; ++r) {
        png_read_row(png, row, nullptr);
        const int y = int(PNG_ROW_FROM_PASS_ROW(r, pass));
        const auto* from = reinterpret_cast<const uint32_t*>(row);
        for (auto t = std::lower_bound(rows.begin(), rows.end(), y); t != rows.end() && *t == y; ++t) {
          auto* to = reinterpret_cast<uint32_t*>(Out->scanLine(int(t - rows.begin())));
          for (int x = 0; x < Size.width(); ++x) {
            // A pass row holds only its own columns, side by side. The second pass starts at
            // column 4 and takes every eighth, so source column 12 is found at (12 - 4) >> 3 = 1.
            const png_uint_32 c = png_uint_32(columns[size_t(x)]);
            if (PNG_COL_IN_INTERLACE_PASS(c, pass))
              to[x] = from[(c - PNG_PASS_START_COL(pass)) >> PNG_PASS_COL_SHIFT(pass)];
          }
        }
      }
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
  // A seek may leave the position past the end; such a read gets 0 bytes, and one that crosses the
  // end gets what is left. The short count tells libtiff that data is missing.
  const toff_t left = in->Pos < in->Size ? in->Size - in->Pos : 0;
  const tmsize_t n = Count < 0 ? 0 : tmsize_t(std::min<toff_t>(toff_t(Count), left));
  std::memcpy(Out, in->Data + in->Pos, size_t(n));
  in->Pos += toff_t(n);
  return n;
}

tmsize_t OnTiffWrite(thandle_t, void*, tmsize_t) {
  return 0;
}

// Going past the end is allowed. Only a sum that would wrap is refused, and the position then
// stays as it was.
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

// 0 says that no mapping is to be had, which sends libtiff to OnTiffRead.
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
  // The QImage is held here and not in PngInto, where a jump could pass over its destructor. A
  // failure partway leaves the caller's picture as it was.
  const TShrinkResult r = PngInto(Bytes, Size, &img, message);
  if (r == TShrinkResult::Failed && Error) *Error = QString::fromLatin1(message);
  if (r == TShrinkResult::Done) *Out = img;
  return r;
}

TShrinkResult DecodeTiffShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out, QString* Error) {
  if (Size.isEmpty()) return TShrinkResult::Unsuited;
  // Declared before tif so that it outlives it: closing the handle still calls back with this
  // address.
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
  if (bits != 8 || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT || colours == 0 ||
      samples < colours || samples > colours + 1 || (photometric == PHOTOMETRIC_PALETTE && samples != 1) ||
      width < uint32_t(Size.width()) || height < uint32_t(Size.height()))
    return TShrinkResult::Unsuited;
  const bool alpha = samples == colours + 1;
  // Anything but an extra sample marked as unassociated alpha counts as premultiplied, also when
  // its kind is not stated.
  const bool premultiplied = alpha && !(extraCount > 0 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA);
  // The tables belong to libtiff and last while tif is open. At 8 bits a sample they have 256
  // entries, so any pixel byte is a valid index; the shift in pixel brings their 16-bit values
  // down to 8.
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (photometric == PHOTOMETRIC_PALETTE && !TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &red, &green, &blue))
    return TShrinkResult::Unsuited;
  QImage img(Size, !alpha          ? QImage::Format_RGB32
                   : premultiplied ? QImage::Format_ARGB32_Premultiplied
                                   : QImage::Format_ARGB32);
  if (img.isNull()) {
    if (Error) *Error = QStringLiteral("Out of memory");
    return TShrinkResult::Failed;
  }
  auto pixel = [&](const unsigned char* p) {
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
    return qRgba(r, g, b, a);
  };
  const std::vector<int> columns = ShrinkColumns(int(width), Size.width());
  if (TIFFIsTiled(tif.get())) {
    // Tiles are read one at a time, each giving the target pixels whose source pixels it holds.
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tif.get());
    // The copy below indexes up to tileWidth * tileHeight * samples bytes, so a smaller buffer is
    // refused. The upper limit is 16777216 bytes: a grey tile of 4096 x 4096 just passes, the same
    // in RGB does not.
    if (tileWidth == 0 || tileHeight == 0 || tileBytes < tmsize_t(tileWidth) * tileHeight * samples ||
        tileBytes > MaxTileBytes)
      return TShrinkResult::Unsuited;
    std::vector<unsigned char> tile(size_t(tileBytes), 0);
    const std::vector<int> rows = ShrinkColumns(int(height), Size.height());
    for (uint32_t ty = 0; ty < height; ty += tileHeight) {
      // Finds the target rows whose picks lie from ty up to, but not including, ty + tileHeight.
      // With picks 1, 3, 6, 8 and tiles 4 high, the tile at 4 serves only target row 2.
      const auto rowsFrom = std::lower_bound(rows.begin(), rows.end(), int(ty));
      const auto rowsTo = std::lower_bound(rowsFrom, rows.end(), int64_t(ty) + tileHeight);
      if (rowsFrom == rowsTo) continue;
      for (uint32_t tx = 0; tx < width; tx += tileWidth) {
        const auto columnsFrom = std::lower_bound(columns.begin(), columns.end(), int(tx));
        const auto columnsTo = std::lower_bound(columnsFrom, columns.end(), int64_t(tx) + tileWidth);
        if (columnsFrom == columnsTo) continue;
        if (TIFFReadTile(tif.get(), tile.data(), tx, ty, 0, 0) < 0) {
          if (Error) *Error = QStringLiteral("TIFF image is not valid");
          return TShrinkResult::Failed;
        }
        for (auto t = rowsFrom; t != rowsTo; ++t) {
          auto* to = reinterpret_cast<QRgb*>(img.scanLine(int(t - rows.begin())));
          // Tiles at the right edge are stored at full width too, so tileWidth stays the row step
          // even where the picture ends inside the tile.
          const unsigned char* line = tile.data() + size_t(uint32_t(*t) - ty) * tileWidth * samples;
          for (auto c = columnsFrom; c != columnsTo; ++c)
            to[c - columns.begin()] = pixel(line + size_t(uint32_t(*c) - tx) * samples);
        }
      }
    }
    *Out = img;
    return TShrinkResult::Done;
  }
  const tmsize_t lineBytes = TIFFScanlineSize(tif.get());
  if (lineBytes < tmsize_t(width) * samples) return TShrinkResult::Unsuited;
  std::vector<unsigned char> line(size_t(lineBytes), 0);
  int target = 0;
  for (uint32_t y = 0; y < height && target < Size.height(); ++y) {
    if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
      if (Error) *Error = QStringLiteral("TIFF image is not valid");
      return TShrinkResult::Failed;
    }
    for (; target < Size.height() && ShrinkPick(target, int(height), Size.height()) == int(y); ++target) {
      auto* to = reinterpret_cast<QRgb*>(img.scanLine(target));
      for (int x = 0; x < Size.width(); ++x)
        to[x] = pixel(line.data() + size_t(columns[size_t(x)]) * samples);
    }
  }
  *Out = img;
  return TShrinkResult::Done;
}

namespace {

uint32_t LittleAt(const QByteArray& B, qsizetype At, int Bytes) {
  uint32_t v = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    v = (v << 8) | uchar(B[At + i]);
  return v;
}

} // namespace

// Has no error text to give: whatever it cannot do, a failed allocation included, comes back as
// Unsuited and never as Failed.
TShrinkResult DecodeBmpShrunk(const QByteArray& Bytes, const QSize& Size, QImage* Out) {
  if (Size.isEmpty() || Bytes.size() < 54 || !Bytes.startsWith("BM")) return TShrinkResult::Unsuited;
  const uint32_t offset = LittleAt(Bytes, 10, 4), header = LittleAt(Bytes, 14, 4);
  const int32_t width = int32_t(LittleAt(Bytes, 18, 4)), declared = int32_t(LittleAt(Bytes, 22, 4));
  const uint32_t bits = LittleAt(Bytes, 28, 2), compression = LittleAt(Bytes, 30, 4);
  uint32_t used = LittleAt(Bytes, 46, 4);
  // Compressed, bit-field and OS/2 bitmaps go to the whole-picture reader, which is bounded by
  // their size.
  if ((header != 40 && header != 108 && header != 124) || compression != 0 || width <= 0 || declared == 0 ||
      declared == INT32_MIN || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
      (bits == 32 && header != 40))
    return TShrinkResult::Unsuited;
  const int64_t height = declared < 0 ? -int64_t(declared) : declared;
  if (width < Size.width() || height < Size.height()) return TShrinkResult::Unsuited;
  // Rows are padded to whole units of 4 bytes: 5 pixels of 24 bits are 120 bits, which gives (120
  // + 31) / 32 * 4 = 16 bytes, the last one unused.
  const int64_t stride = (int64_t(width) * bits + 31) / 32 * 4;
  // A file cut short is read as far as it goes: the whole-picture reader would hold every pixel
  // the header declares, for rows that are not there.
  const int64_t have = int64_t(Bytes.size()) - int64_t(offset);
  if (have < 0) return TShrinkResult::Unsuited;
  std::vector<QRgb> palette;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    if (used == 0 || used > most) used = most;
    const int64_t at = 14 + int64_t(header);
    // The table has to end before the pixel data. As offset is known to lie within the file by
    // now, this also keeps the entry reads inside it.
    if (at + int64_t(used) * 4 > offset) return TShrinkResult::Unsuited;
    // Sized by the bit depth and not by the stated count, so an index past the stated colours
    // finds black: index 9 in a 4-bit picture with 5 colours, for example.
    palette.assign(most, qRgb(0, 0, 0));
    const auto* entries = reinterpret_cast<const uchar*>(Bytes.constData()) + at;
    for (uint32_t i = 0; i < used; ++i)
      palette[i] = qRgb(entries[4 * i + 2], entries[4 * i + 1], entries[4 * i]);
  }
  QImage img(Size, QImage::Format_RGB32);
  if (img.isNull()) return TShrinkResult::Unsuited;
  const std::vector<int> columns = ShrinkColumns(width, Size.width());
  const auto* data = reinterpret_cast<const uchar*>(Bytes.constData()) + offset;
  // At fetches one byte of the row, so whole and cut-off rows share this unpacking. Leftmost
  // pixels sit in the high bits: at 1 bit, column 10 is byte 1 shifted by 5; at 4 bits, column 5
  // is the low half of byte 2. Wider pixels are stored blue, green, red, and a fourth byte is
  // ignored.
  const auto pixel = [&](auto&& At, int Sx) -> QRgb {
    switch (bits) {
    case 1:
      return palette[(At(Sx >> 3) >> (7 - (Sx & 7))) & 1];
    case 4:
      return palette[(At(Sx >> 1) >> ((Sx & 1) ? 0 : 4)) & 15];
    case 8:
      return palette[At(Sx)];
    default: {
      const int64_t i = int64_t(Sx) * (bits / 8);
      return qRgb(At(i + 2), At(i + 1), At(i));
    }
    }
  };
  for (int y = 0; y < Size.height(); ++y) {
    // Picks count from the top. With 10 rows shrunk to 4, target row 0 takes row 1, which a
    // bottom-up file stores as row 8.
    const int64_t sy = ShrinkPick(y, int(height), Size.height());
    // Rows are stored from the bottom unless the height is negative.
    const int64_t start = stride * (declared > 0 ? height - 1 - sy : sy);
    auto* to = reinterpret_cast<QRgb*>(img.scanLine(y));
    // A row that is wholly present needs no check for each byte. In the other branch a missing
    // byte reads as 0, which in a palette picture means entry 0.
    if (start + stride <= have) {
      const uchar* row = data + start;
      for (int x = 0; x < Size.width(); ++x)
        to[x] = pixel([row](int64_t I) { return row[I]; }, columns[size_t(x)]);
    } else {
      // What the file lacks is black.
      for (int x = 0; x < Size.width(); ++x)
        to[x] = pixel([&](int64_t I) -> uchar { return start + I < have ? data[start + I] : 0; },
                      columns[size_t(x)]);
    }
  }
  *Out = img;
  return TShrinkResult::Done;
}
