/*
 * Turns text into an 8-bit coverage mask, alters that mask with effects and colours it into a
 * premultiplied layer. DrawMask measures the text, lowers the quality if the work picture would be
 * too large, and has Rasterise draw it Scale times enlarged and average it down. Outline, spray,
 * mirrors and blur then rewrite the same buffer, so they must follow DrawMask and their order
 * shows in the result. The fill functions make RGB32 pictures for AABlendLayerEx, which needs them
 * in the mask's exact size, while AABlendLayer takes a single colour.
 */
#include "document/text/AAMask.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A supersampled work picture above this many pixels is not made: very large print text falls back
// to a lower supersampling, and a text too large even without it (a damaged font size) is left
// undrawn rather than exhausting memory.
constexpr int64_t MaxGrayPixels = int64_t(128) * 1024 * 1024;

// Rounds up, so a partly covered last pixel still gets room: 10 work pixels at scale 4 give (10 +
// 3) / 4 = 3.
int CeilDiv(int a, int b) {
  return a <= 0 ? 0 : (a + b - 1) / b;
}

// Measuring and drawing both take their font from here, so the extent matches the glyphs drawn. A
// font carries either a pixel size or a point size, and only the one that is set is multiplied.
QFont ScaledFont(const QFont& Font, int Scale) {
  QFont f(Font);
  if (Font.pixelSize() > 0)
    f.setPixelSize(Font.pixelSize() * Scale);
  else if (Font.pointSizeF() > 0)
    f.setPointSizeF(Font.pointSizeF() * Scale);
  // The supersampling is the smoothing: the glyphs themselves are drawn hard-edged.
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferDefault));
  f.setKerning(false);
  return f;
}

int Clamp255(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

// Rasterise has these factors written out in its cases (4, 3 and 2 rows per line), so a changed
// factor must be changed there too.
int AAQualityScale(TAAEQuality Quality) {
  switch (Quality) {
  case aqHigh:
    return 4;
  case aqNormal:
    return 3;
  case aqLow:
    return 2;
  default:
    return 1;
  }
}

// Gives 0 to Range - 1. A Range of 0 or less gives 0 without advancing the state. The state must
// not be zero, since shifts and xors would keep it zero for good.
int TAARandom::Next(int Range) {
  if (Range <= 0) return 0;
  // xorshift64*: small, fast and the same on every machine.
  FState ^= FState >> 12;
  FState ^= FState << 25;
  FState ^= FState >> 27;
  const uint64_t v = (FState * 0x2545F4914F6CDD1DULL) >> 32;
  return static_cast<int>(v % static_cast<uint64_t>(Range));
}

// ---------------------------------------------------------------- TAAMask

void TAAMask::SetQuality(TAAEQuality Value) {
  FEQuality = Value;
  Scale = AAQualityScale(Value);
}

void TAAMask::SetSize(int W, int H) {
  FWidth = std::max(W, 0);
  FHeight = std::max(H, 0);
  // Rows are padded to a multiple of 4 bytes, so a width of 5 takes 8. Code that steps between
  // rows must use BytesLineMask, not FWidth.
  BytesLineMask = (FWidth + 3) & ~3;
  FpMaskBuff.assign(static_cast<size_t>(BytesLineMask) * FHeight, 0);
}

uint8_t* TAAMask::ScanLine(int Line) {
  if (Line < 0 || Line >= FHeight) throw EInvalidLine(QStringLiteral("잘못된 라인!"));
  return FpMaskBuff.data() + static_cast<size_t>(Line) * BytesLineMask;
}

const uint8_t* TAAMask::ScanLine(int Line) const {
  return const_cast<TAAMask*>(this)->ScanLine(Line);
}

// Turns the four corners of a box centred on zero and takes the bounds. Escapement is in tenths of
// a degree, counter-clockwise. Origin receives the place of the text's top left corner, p[0],
// inside those bounds. For 100 x 20 at 900, p[0] is (-10, 50), the bounds are 20 x 100 and Origin
// is (0, 100): the text starts at the bottom and runs upwards.
TSize TAAMask::RotatedExtent(TSize Size, int Escapement, TPoint* Origin) const {
  const double theta = Escapement * M_PI / 1800.0;
  const double c = std::cos(-theta), s = std::sin(-theta);
  const double hw = Size.cx / 2.0, hh = Size.cy / 2.0;
  const TPoint p[4] = {
      {Round(hh * s - hw * c), Round(-hw * s - hh * c)},
      {Round(hw * c + hh * s), Round(hw * s - hh * c)},
      {Round(-hw * c - hh * s), Round(hh * c - hw * s)},
      {Round(hw * c - hh * s), Round(hw * s + hh * c)},
  };
  int minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
  for (const TPoint& q : p) {
    minX = std::min(minX, q.X);
    maxX = std::max(maxX, q.X);
    minY = std::min(minY, q.Y);
    maxY = std::max(maxY, q.Y);
  }
  TSize r{maxX - minX, maxY - minY};
  if (Origin) *Origin = TPoint(r.cx / 2 + p[0].X, r.cy / 2 + p[0].Y);
  return r;
}

TSize TAAMask::TextExtent(const QFont& Font, int Escapement, const QString& Text) const {
  if (Text.isEmpty()) return {};
  const QFontMetrics fm(ScaledFont(Font, Scale));
  // Measured with the enlarged font and divided back, so the size is in mask pixels yet fits what
  // Rasterise draws. An italic text 100 wide with 10 characters then gains 100 / 10 * 0.3 = 3.
  TSize size{CeilDiv(fm.horizontalAdvance(Text), Scale), CeilDiv(fm.height(), Scale)};
  // A slanted face leans past its advance; give the last glyph room.
  if (Font.italic()) size.cx += Round(static_cast<double>(size.cx) / Text.size() * 0.3);
  if (Escapement != 0) size = RotatedExtent(size, Escapement, nullptr);
  return size;
}

void TAAMask::DrawMask(const QFont& Font, int Escapement, const QString& Text) {
  const TAAEQuality wanted = FEQuality;
  TSize size = TextExtent(Font, Escapement, Text);
  // Each step counts on the enum running from the finest quality down to aqNone. A text of 10000 x
  // 2000 needs 320 million work pixels at scale 4 and 180 million at 3, both above the limit of
  // about 134 million, but 80 million at 2 fits. The extent is measured anew because it depends on
  // Scale.
  while (FEQuality != aqNone && int64_t(size.cx) * Scale * int64_t(size.cy) * Scale > MaxGrayPixels) {
    SetQuality(static_cast<TAAEQuality>(FEQuality + 1));
    size = TextExtent(Font, Escapement, Text);
  }
  Rasterise(Font, Escapement, Text, size);
  // Restored only after Rasterise, which reads both the quality and Scale; the next text then
  // starts from the quality asked for.
  SetQuality(wanted);
}

void TAAMask::Rasterise(const QFont& Font, int Escapement, const QString& Text, TSize size) {
  TextDPoint = TPoint(0, 0);
  // Emptied first, so that each early return below leaves an empty mask and not the previous text.
  SetSize(0, 0);
  if (size.cx <= 0 || size.cy <= 0) return;
  const int64_t gw = int64_t(size.cx) * Scale, gh = int64_t(size.cy) * Scale;
  if (gw * gh > MaxGrayPixels) return;
  QImage gray(static_cast<int>(gw), static_cast<int>(gh), QImage::Format_Grayscale8);
  if (gray.isNull()) return;
  gray.fill(0);
  if (Escapement != 0) {
    // The size passed in is already that of the turned text, so the origin has to be worked out
    // from the unturned one.
    TSize plain = TextExtent(Font, 0, Text);
    RotatedExtent(plain, Escapement, &TextDPoint);
  }
  {
    const QFont big = ScaledFont(Font, Scale);
    // The painter lives only in this block, so it has finished with the picture before the rows
    // are read below.
    QPainter p(&gray);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(big);
    p.setPen(Qt::white);
    p.translate(Scale * TextDPoint.X, Scale * TextDPoint.Y);
    // Qt turns clockwise for positive degrees, hence the changed sign and the division by 10.
    if (Escapement != 0) p.rotate(-Escapement / 10.0);
    // drawText places the baseline, so moving down by the ascent puts the top of the line at the
    // origin.
    p.drawText(QPointF(0, QFontMetrics(big).ascent()), Text);
  }
  SetSize(size.cx, size.cy);
  for (int y = 0; y < FHeight; ++y) {
    uint8_t* dst = ScanLine(y);
    const uint8_t* r0 = gray.constScanLine(y * Scale);
    switch (FEQuality) {
    case aqHigh: {
      const uint8_t* r1 = gray.constScanLine(y * 4 + 1);
      const uint8_t* r2 = gray.constScanLine(y * 4 + 2);
      const uint8_t* r3 = gray.constScanLine(y * 4 + 3);
      for (int x = 0, g = 0; x < FWidth; ++x, g += 4) {
        int sum = 0;
        for (int k = 0; k < 4; ++k)
          sum += r0[g + k] + r1[g + k] + r2[g + k] + r3[g + k];
        // Sixteen samples of at most 255 sum to 4080, and 4080 >> 4 is 255.
        dst[x] = static_cast<uint8_t>(sum >> 4);
      }
      break;
    }
    case aqNormal: {
      const uint8_t* r1 = gray.constScanLine(y * 3 + 1);
      const uint8_t* r2 = gray.constScanLine(y * 3 + 2);
      for (int x = 0, g = 0; x < FWidth; ++x, g += 3) {
        // Nine samples, two of them halved, weigh 8 in all, which lets a shift by 3 replace a
        // division. A full block sums to 7 * 255 + 2 * 127 = 2039 and gives 254.
        const int sum = r0[g] + r0[g + 1] + r0[g + 2] / 2 + r1[g] + r1[g + 1] + r1[g + 2] + r2[g] / 2 +
                        r2[g + 1] + r2[g + 2];
        dst[x] = static_cast<uint8_t>(sum >> 3);
      }
      break;
    }
    case aqLow: {
      const uint8_t* r1 = gray.constScanLine(y * 2 + 1);
      for (int x = 0, g = 0; x < FWidth; ++x, g += 2)
        dst[x] = static_cast<uint8_t>((r0[g] + r0[g + 1] + r1[g] + r1[g + 1]) >> 2);
      break;
    }
    default:
      std::memcpy(dst, r0, FWidth);
      break;
    }
  }
}

// Replaces each inner pixel by a quarter of the differences between its four pairs of opposite
// neighbours, so even areas become 0 and edges remain. An upright edge from 0 to 255 gives 3 * 255
// / 4 = 191. The outermost pixels keep their values, and a mask under 3 pixels either way is left
// as it is.
void TAAMask::EOutline() {
  if (FWidth < 3 || FHeight < 3) return;
  // Differences are taken from a copy, since the rows above have already been overwritten in the
  // mask.
  const std::vector<uint8_t> src(FpMaskBuff);
  const int st = BytesLineMask;
  for (int y = 1; y < FHeight - 1; ++y) {
    const uint8_t* above = src.data() + (y - 1) * st;
    const uint8_t* below = src.data() + (y + 1) * st;
    const uint8_t* line = src.data() + y * st;
    uint8_t* dst = ScanLine(y);
    for (int x = 1; x < FWidth - 1; ++x) {
      const int b = std::abs(below[x] - above[x]) + std::abs(line[x + 1] - line[x - 1]) +
                    std::abs(below[x - 1] - above[x + 1]) + std::abs(below[x + 1] - above[x - 1]);
      dst[x] = static_cast<uint8_t>(b >= 1024 ? 255 : b / 4);
    }
  }
}

void TAAMask::ESpray(int Amount, TAARandom& Random) {
  if (FWidth <= 0 || FHeight <= 0) return;
  for (int y = 0; y < FHeight; ++y) {
    uint8_t* dst = ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      // The reach a is drawn anew for each pixel, and the offset a - r1 runs from a down to 1 - a;
      // with a = 2 that is 2 to -1. The separate statements fix the order of the draws, so the
      // same starting state repeats the same spray.
      const int a = Random.Next(Amount + 1);
      const int r1 = Random.Next(2 * a);
      const int r2 = Random.Next(2 * a);
      const int sx = std::clamp(x + a - r1, 0, FWidth - 1);
      const int sy = std::clamp(y + a - r2, 0, FHeight - 1);
      // Reads the buffer being written, so a source pixel above or to the left may already have
      // been moved.
      dst[x] = FpMaskBuff[static_cast<size_t>(sy) * BytesLineMask + sx];
    }
  }
}

// Only FWidth bytes are reversed; taking in the padding would shift it into the picture.
void TAAMask::EaHMirror() {
  for (int y = 0; y < FHeight; ++y)
    std::reverse(ScanLine(y), ScanLine(y) + FWidth);
}

// Going to FHeight / 2 swaps each pair of rows once; going further would swap them back. The
// middle row of an odd height stays put.
void TAAMask::EaVMirror() {
  for (int y = 0; y < FHeight / 2; ++y)
    std::swap_ranges(ScanLine(y), ScanLine(y) + BytesLineMask, ScanLine(FHeight - 1 - y));
}

void TAAMask::Blur(int Amount) {
  if (FWidth <= 0 || FHeight <= 0) return;
  // Amount is a percentage turned into a weight up to 255, so 20 becomes 51. A pixel of 0 whose
  // surroundings average 200 then becomes 200 * 51 >> 8 = 39.
  const int k = Round(Amount * 255 / 100.0);
  if (k <= 0) return;
  const std::vector<uint8_t> src(FpMaskBuff);
  const int st = BytesLineMask;
  // Column sums of the 5 rows around each line, then a sliding 5-wide window along the line.
  std::vector<int> col(FWidth);
  for (int y = 0; y < FHeight; ++y) {
    std::fill(col.begin(), col.end(), 0);
    for (int dy = -2; dy <= 2; ++dy) {
      // Rows beyond the edge repeat the edge row, and the window below does the same with columns,
      // so the divisor stays 25 everywhere.
      const uint8_t* row = src.data() + std::clamp(y + dy, 0, FHeight - 1) * st;
      for (int x = 0; x < FWidth; ++x)
        col[x] += row[x];
    }
    uint8_t* dst = ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      int sum = 0;
      for (int dx = -2; dx <= 2; ++dx)
        sum += col[std::clamp(x + dx, 0, FWidth - 1)];
      const int b = Round(sum / 25.0);
      const int old = src[y * st + x];
      // Full strength takes the average directly, because a weight of 255 with a shift by 8 would
      // fall just short of it.
      dst[x] = static_cast<uint8_t>(k == 255 ? b : old + (((b - old) * k) >> 8));
    }
  }
}

QImage TAAMask::ToImage() const {
  QImage img(FWidth, FHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < FHeight; ++y)
    std::memcpy(img.scanLine(y), ScanLine(y), FWidth);
  return img;
}

// ---------------------------------------------------------------- fill pictures

namespace {

// A side of 0 or less gives a null picture, which callers test for. The pixels start out
// undefined, so each caller has to set all of them.
QImage NewFore(int W, int H) {
  QImage img(std::max(W, 0), std::max(H, 0), QImage::Format_RGB32);
  return img;
}

// Entry i of an n-entry ramp: a + i * (b - a) div n per channel.
QRgb RampEntry(TColor a, TColor b, int i, int n) {
  // As i stops at n - 1, the second colour is approached but not reached: 0 to 200 in 4 entries
  // gives 0, 50, 100, 150.
  auto ch = [&](int ca, int cb) { return ca + i * (cb - ca) / n; };
  return qRgb(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

} // namespace

QImage AAGradientPicture(int W, int H, TGradualStyle Style, TColor BeginColor, TColor EndColor) {
  QImage img = NewFore(W, H);
  if (img.isNull()) return img;
  const TColor b = ColorToRGB(BeginColor), e = ColorToRGB(EndColor);
  const bool alongWidth = Style == gsLeftToRight || Style == gsRightToLeft || Style == gsCenterToLR;
  const bool forward = Style == gsLeftToRight || Style == gsTopToBottom;
  const bool centre = Style == gsCenterToLR || Style == gsCenterToTB;
  const int length = alongWidth ? img.width() : img.height();
  // The centre styles are not forward, so their ramp starts with EndColor at both edges and moves
  // towards BeginColor in the middle.
  const TColor from = forward ? b : e, to = forward ? e : b;
  std::vector<QRgb> ramp(length);
  if (centre) {
    // Rounded up so that an odd length gets its middle entry: for 5, n is 3 and i = 2 sets ramp[2]
    // from both sides.
    const int n = (length + 1) / 2;
    for (int i = 0; i < n; ++i)
      ramp[i] = ramp[length - 1 - i] = RampEntry(from, to, i, n);
  } else {
    for (int i = 0; i < length; ++i)
      ramp[i] = RampEntry(from, to, i, length);
  }
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    if (alongWidth)
      std::copy(ramp.begin(), ramp.end(), line);
    else
      std::fill(line, line + img.width(), ramp[y]);
  }
  return img;
}

QImage AATexturePicture(int W, int H, const TGraphic* Picture, TTextureMode Mode, TColor FontColor) {
  QImage img = NewFore(W, H);
  if (img.isNull()) return img;
  // Laid down first, so the font colour shows wherever the picture does not cover, and fills
  // everything when there is no picture.
  img.fill(ToQColor(ColorToRGB(FontColor)));
  if (!Picture || Picture->Empty()) return img;
  const int pw = Picture->Width(), ph = Picture->Height();
  QPainter p(&img);
  switch (Mode) {
  case tmTiled:
    for (int y = 0; y < img.height(); y += ph)
      for (int x = 0; x < img.width(); x += pw)
        Picture->Draw(p, QRectF(x, y, pw, ph));
    break;
  case tmStretched:
    Picture->Draw(p, QRectF(0, 0, img.width(), img.height()));
    break;
  case tmCenter:
    // A picture larger than the area gets a negative offset and loses about the same on opposite
    // sides.
    Picture->Draw(p, QRectF((img.width() - pw) / 2, (img.height() - ph) / 2, pw, ph));
    break;
  default:
    Picture->Draw(p, QRectF(0, 0, pw, ph));
    break;
  }
  return img;
}

QImage AANoisePicture(int W, int H, TColor FontColor, int Noise, TAARandom& Random) {
  QImage img = NewFore(W, H);
  if (img.isNull()) return img;
  const TColor c = ColorToRGB(FontColor);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // One shift serves all three channels, so the grain is mainly in brightness. A Noise of 20
      // gives -10 to 9.
      const int d = Random.Next(Noise) - Noise / 2;
      line[x] = qRgb(Clamp255(GetRValue(c) + d), Clamp255(GetGValue(c) + d), Clamp255(GetBValue(c) + d));
    }
  }
  return img;
}

// Unlike AANoisePicture, each channel gets its own draw, so the grain is coloured. The picture
// must have 32-bit pixels, as its rows are read as QRgb.
void AAAddNoise(QImage& Picture, int Noise, TAARandom& Random) {
  for (int y = 0; y < Picture.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
    for (int x = 0; x < Picture.width(); ++x) {
      const int r = Clamp255(qRed(line[x]) + Random.Next(Noise) - Noise / 2);
      const int g = Clamp255(qGreen(line[x]) + Random.Next(Noise) - Noise / 2);
      const int b = Clamp255(qBlue(line[x]) + Random.Next(Noise) - Noise / 2);
      line[x] = qRgb(r, g, b);
    }
  }
}

// ---------------------------------------------------------------- blending

namespace {

template <typename ColourOf> QImage BlendLayer(const TAAMask& Mask, int Alpha, ColourOf Colour) {
  QImage layer(Mask.Width(), Mask.Height(), QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return layer;
  // Scaled to 256 so that an Alpha of 100 leaves mask values unchanged after the shift by 8; 50
  // gives 128 and turns 200 into 100.
  const int f = std::clamp(Alpha, 0, 100) * 256 / 100;
  for (int y = 0; y < Mask.Height(); ++y) {
    const uint8_t* m = Mask.ScanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
    for (int x = 0; x < Mask.Width(); ++x) {
      const int t = (m[x] * f) >> 8;
      if (t == 0) {
        out[x] = 0;
        continue;
      }
      const QRgb c = Colour(x, y);
      // The format is premultiplied, so below full cover the channels are scaled by t too, with
      // 127 added for rounding: red 200 at t = 128 is stored as 100.
      if (t >= 255)
        out[x] = c | 0xFF000000u;
      else
        out[x] = qRgba((qRed(c) * t + 127) / 255, (qGreen(c) * t + 127) / 255, (qBlue(c) * t + 127) / 255, t);
    }
  }
  return layer;
}

} // namespace

QImage AABlendLayer(const TAAMask& Mask, int Alpha, TColor Color) {
  const TColor c = ColorToRGB(Color);
  const QRgb rgb = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  return BlendLayer(Mask, Alpha, [rgb](int, int) { return rgb; });
}

QImage AABlendLayerEx(const TAAMask& Mask, int Alpha, const QImage& ForeBmp) {
  // The lookup below uses mask coordinates and reads pixels as QRgb without a check of its own, so
  // size and format must match here. A null picture fails the format test, even for an empty mask.
  if (ForeBmp.width() != Mask.Width() || ForeBmp.height() != Mask.Height() ||
      ForeBmp.format() != QImage::Format_RGB32)
    throw EInvalidForeBmp(QStringLiteral("전경그림이 잘못되었습니다!"));
  return BlendLayer(Mask, Alpha, [&ForeBmp](int x, int y) {
    return reinterpret_cast<const QRgb*>(ForeBmp.constScanLine(y))[x];
  });
}
