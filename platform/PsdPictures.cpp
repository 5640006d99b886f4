/*
 * Decodes the flattened picture of a Photoshop file straight into a 32-bit image of the shown
 * size. DecodePsdPicture walks the bytes once in file order through TPsdReader: signature, header,
 * palette, two blocks skipped by their length, the compression word, then the pixel data. The
 * sizes are held against the pixel and byte limits before the row index and the image are
 * allocated. The index says where each row of each colour channel starts, so only the rows
 * ShrinkPick asks for are unpacked.
 */
#include "platform/PsdPictures.h"

#include "platform/Exceptions.h"
#include "platform/PictureBounds.h"
#include "platform/Pictures.h"
#include "platform/ShrinkingDecoders.h"

#include <QSize>
#include <cstring>
#include <vector>

namespace {

enum TPsdColours : uint32_t {
  PsdBitmap = 0,
  PsdGrey = 1,
  PsdIndexed = 2,
  PsdRgb = 3,
  PsdCmyk = 4,
  PsdDuotone = 8
};

EInvalidGraphic PsdDamaged() {
  return EInvalidGraphic(QStringLiteral("PSD image is not valid"));
}

EInvalidGraphic PsdNotRead() {
  return EInvalidGraphic(QStringLiteral("This kind of PSD image is not read"));
}

// Big-endian numbers within the file, every read checked against its end.
class TPsdReader {
public:
  explicit TPsdReader(const QByteArray& Bytes)
      : FData(reinterpret_cast<const uint8_t*>(Bytes.constData())), FSize(uint64_t(Bytes.size())) {}
  uint64_t Pos() const { return FPos; }
  uint64_t Left() const { return FSize - FPos; }
  // Not checked against the end: the caller must already have shown that the range lies in the
  // file, as the palette, count table and row tests below do.
  const uint8_t* At(uint64_t Pos) const { return FData + Pos; }
  void Skip(uint64_t Count) {
    // Compared with what is left instead of added to the position first, so a huge length cannot
    // wrap round, and FPos never passes FSize.
    if (Count > Left()) throw PsdDamaged();
    FPos += Count;
  }
  uint32_t U16() { return uint32_t(Take(2)); }
  uint32_t U32() { return uint32_t(Take(4)); }

private:
  uint64_t Take(int Count) {
    if (uint64_t(Count) > Left()) throw PsdDamaged();
    uint64_t v = 0;
    for (int i = 0; i < Count; ++i)
      v = (v << 8) | FData[FPos++];
    return v;
  }
  const uint8_t* FData;
  uint64_t FSize;
  uint64_t FPos = 0;
};

// One run-length packed row into Out; the packed bytes must make exactly the row.
bool PsdUnpack(const uint8_t* From, uint64_t Count, uint8_t* Out, uint64_t RowBytes) {
  uint64_t in = 0, out = 0;
  while (in < Count) {
    // The control byte is signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the
    // next byte 1 - n times, and -128 does nothing. So 0x02 copies three bytes, and 0xFE, which is
    // -2, repeats one byte three times.
    const int n = int8_t(From[in++]);
    if (n >= 0) {
      const uint64_t run = uint64_t(n) + 1;
      if (run > Count - in || run > RowBytes - out) return false;
      std::memcpy(Out + out, From + in, run);
      in += run;
      out += run;
    } else if (n != -128) {
      const uint64_t run = uint64_t(1 - n);
      // A repeat needs one more input byte, its value, which a row ending on the control byte
      // lacks.
      if (in >= Count || run > RowBytes - out) return false;
      std::memset(Out + out, From[in++], run);
      out += run;
    }
  }
  // A short row is refused too; otherwise the reused row buffer would still show the tail of an
  // earlier row.
  return out == RowBytes;
}

} // namespace

bool IsPsd(const QByteArray& Bytes) {
  return Bytes.startsWith("8BPS");
}

QImage DecodePsdPicture(const QByteArray& Bytes) {
  TPsdReader r(Bytes);
  if (!IsPsd(Bytes)) throw PsdDamaged();
  r.Skip(4);
  // Version 2 is the large-document format, a format of its own with wider lengths.
  if (r.U16() != 1) throw PsdNotRead();
  r.Skip(6);
  // Declarators are evaluated from left to right, and this is the order of the fields in the
  // header; reordering them would misread it.
  const uint32_t channels = r.U16(), height = r.U32(), width = r.U32(), depth = r.U16(), mode = r.U16();
  // No Photoshop picture is wider or taller than 30,000 pixels.
  if (channels < 1 || channels > 56 || width < 1 || height < 1 || width > 30000 || height > 30000)
    throw PsdDamaged();
  // The colour channels of the flattened picture; any further ones are masks.
  uint32_t used = 0;
  // A depth the mode is not read at leaves used at 0, which is refused after the switch.
  switch (mode) {
  case PsdBitmap:
    used = depth == 1 ? 1 : 0;
    break;
  case PsdGrey:
  case PsdDuotone:
    used = depth == 8 || depth == 16 ? 1 : 0;
    break;
  case PsdIndexed:
    used = depth == 8 ? 1 : 0;
    break;
  case PsdRgb:
    used = depth == 8 || depth == 16 ? 3 : 0;
    break;
  case PsdCmyk:
    used = depth == 8 || depth == 16 ? 4 : 0;
    break;
  default:
    break;
  }
  if (used == 0) throw PsdNotRead();
  if (channels < used) throw PsdDamaged();
  const uint64_t pixels = uint64_t(width) * height;
  if (pixels > MaxWholeDecodePixels) throw TooManyPixels(width, height, MaxWholeDecodePixels);

  // Colour mode data: the palette of an indexed picture, reds, then greens, then blues.
  const uint32_t modeData = r.U32();
  const uint64_t palette = r.Pos();
  // With three tables of 256 bytes present, the highest index, 255, reaches at most byte 512 + 255
  // = 767.
  if (mode == PsdIndexed && modeData < 768) throw PsdDamaged();
  r.Skip(modeData);
  r.Skip(r.U32()); // resources
  r.Skip(r.U32()); // layers and masks
  const uint32_t compression = r.U16();
  if (compression > 1) throw PsdNotRead();

  const QSize size{int(width), int(height)};
  const QSize shown = ShownSize(size);
  const uint64_t shownPixels = uint64_t(shown.width()) * uint64_t(shown.height());
  // Only asked here; the budget is charged at the end, so a decode that throws takes nothing from
  // it.
  if (!TPixelBudget::Fits(shownPixels))
    throw EInvalidGraphic(QStringLiteral("The pictures together are too large"));
  // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  const uint64_t rowBytes = (uint64_t(width) * depth + 7) / 8;
  // Where each row of each colour channel begins, and its packed length.
  const uint64_t held =
      uint64_t(Bytes.size()) + shownPixels * 4 + used * rowBytes + uint64_t(used) * height * 16;
  // The sum counts the file, four bytes per shown pixel, one unpacked row per colour channel, and
  // two 8-byte numbers for each indexed row.
  if (held > MaxDecodeBytes) throw TooManyBytes(held, MaxDecodeBytes);
  // Channels are stored one after another, so row y of channel c has index c * height + y.
  std::vector<uint64_t> rowAt(size_t(used) * height), rowLength(size_t(used) * height, rowBytes);
  if (compression == 0) {
    if (rowBytes * height * used > r.Left()) throw PsdDamaged();
    for (uint64_t i = 0; i < rowAt.size(); ++i)
      rowAt[i] = r.Pos() + i * rowBytes;
  } else {
    const uint64_t counts = r.Pos();
    // The count table also covers the extra channels, so all of it is skipped though only the
    // colour channels' counts are read. Three colours of four channels at height 100 use 300 of
    // its 400 entries.
    r.Skip(uint64_t(channels) * height * 2);
    uint64_t at = r.Pos();
    for (uint64_t i = 0; i < rowAt.size(); ++i) {
      const uint8_t* c = r.At(counts + 2 * i);
      rowAt[i] = at;
      rowLength[i] = uint64_t(c[0]) << 8 | c[1];
      at += rowLength[i];
    }
    // This one test on the sum covers every packed row read below.
    if (at - r.Pos() > r.Left()) throw PsdDamaged();
  }

  QImage out(shown, QImage::Format_RGB32);
  if (out.isNull()) throw TooLargeWhileDecoding(MaxDecodeBytes);
  std::vector<int> columns(size_t(shown.width()));
  for (int x = 0; x < shown.width(); ++x)
    columns[size_t(x)] = ShrinkPick(x, int(width), shown.width());
  std::vector<uint8_t> unpacked(compression == 1 ? size_t(used * rowBytes) : 0);
  const uint8_t* rows[4] = {};
  // No source row is -1, so the first pass loads its rows; a source row picked twice running is
  // not unpacked again.
  int rowsOf = -1;
  // The sample of channel C at column X, scaled to 8 bits: 16-bit samples keep their high byte.
  const auto sample = [&](uint32_t C, int X) -> int {
    if (depth == 16) return rows[C][2 * X];
    // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
    if (depth == 1) return (rows[C][X >> 3] >> (7 - (X & 7))) & 1;
    return rows[C][X];
  };
  for (int ty = 0; ty < shown.height(); ++ty) {
    const int sy = ShrinkPick(ty, int(height), shown.height());
    if (sy != rowsOf) {
      for (uint32_t c = 0; c < used; ++c) {
        const size_t i = size_t(c) * height + size_t(sy);
        if (compression == 0) {
          rows[c] = r.At(rowAt[i]);
        } else {
          // Each channel has its own slice, since a pixel reads all of them together.
          uint8_t* to = unpacked.data() + c * rowBytes;
          if (!PsdUnpack(r.At(rowAt[i]), rowLength[i], to, rowBytes)) throw PsdDamaged();
          rows[c] = to;
        }
      }
      rowsOf = sy;
    }
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(ty));
    for (int x = 0; x < shown.width(); ++x) {
      const int sx = columns[size_t(x)];
      switch (mode) {
      case PsdBitmap:
        to[x] = sample(0, sx) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        break;
      case PsdIndexed: {
        const uint8_t* p = r.At(palette);
        const int i = sample(0, sx);
        to[x] = qRgb(p[i], p[256 + i], p[512 + i]);
        break;
      }
      case PsdRgb:
        to[x] = qRgb(sample(0, sx), sample(1, sx), sample(2, sx));
        break;
      case PsdCmyk: {
        // Inks are stored inverted: 255 is none. What each leaves of white, times what black leaves.
        const int k = sample(3, sx);
        // With an ink sample and k both 128, the result is 128 * 128 / 255 = 64; k = 0 gives
        // black.
        to[x] = qRgb(sample(0, sx) * k / 255, sample(1, sx) * k / 255, sample(2, sx) * k / 255);
        break;
      }
      default: {
        const int g = sample(0, sx);
        to[x] = qRgb(g, g, g);
      }
      }
    }
  }
  TPixelBudget::Take(shownPixels);
  return out;
}
