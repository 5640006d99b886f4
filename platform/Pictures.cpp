#include "platform/Pictures.h"

#include "platform/Application.h"
#include "platform/Emf.h"
#include "platform/GmPictures.h"
#include "platform/Jpeg.h"
#include "platform/PictureBounds.h"
#include "platform/PictureFile.h"
#include "platform/PsdPictures.h"
#include "platform/RegularFiles.h"
#include "platform/SelfContainedSvg.h"
#include "platform/ShrinkingDecoders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray ReadRest(TStream& Stream) {
  const int64_t n = Stream.Remaining();
  QByteArray bytes(n, Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), n);
  return bytes;
}

int32_t Int32At(const QByteArray& b, int Offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(b[Offset + i]);
  return static_cast<int32_t>(v);
}

bool StartsWith(const QByteArray& b, int Offset, const char* Bytes, int Count) {
  return b.size() >= Offset + Count && std::memcmp(b.constData() + Offset, Bytes, Count) == 0;
}

} // namespace

// ---------------------------------------------------------------- TPixelBudget

namespace {
thread_local TPixelBudget* GPixelBudget = nullptr;
}

TPixelBudget::TPixelBudget(uint64_t Pixels) : FLeft(Pixels), FOuter(GPixelBudget) {
  GPixelBudget = this;
}
TPixelBudget::~TPixelBudget() {
  GPixelBudget = FOuter;
}

bool TPixelBudget::Fits(uint64_t Pixels) {
  return !GPixelBudget || Pixels <= GPixelBudget->FLeft;
}

void TPixelBudget::Take(uint64_t Pixels) {
  if (!GPixelBudget) return;
  if (Pixels > GPixelBudget->FLeft)
    throw EInvalidGraphic(QStringLiteral("The pictures together are too large"));
  GPixelBudget->FLeft -= Pixels;
}

// ---------------------------------------------------------------- TEncodedPicture

void TEncodedPicture::LoadFromStream(TStream& Stream) {
  LoadFromBytes(ReadRest(Stream));
}

void TEncodedPicture::LoadFromBytes(const QByteArray& Bytes) {
  QImage img = Decode(Bytes);
  FImage = img;
  FData = Bytes;
}

QSize ShownSize(const QSize& Size) {
  const int w = std::max(0, Size.width()), h = std::max(0, Size.height());
  const uint64_t pixels = uint64_t(w) * uint64_t(h);
  if (pixels <= MaxDecodedPixels && w <= MaxShownSide && h <= MaxShownSide) return Size;
  // Rounded down on both sides, so that the result never exceeds the bounds; a side never
  // shrinks below one pixel.
  const double f = std::min({std::sqrt(double(MaxDecodedPixels) / double(pixels)), double(MaxShownSide) / w,
                             double(MaxShownSide) / h});
  return {std::max(1, int(std::floor(w * f))), std::max(1, int(std::floor(h * f)))};
}

QString SayPicture(const char* Korean, const char* English) {
  return Application.IsEnglish() ? QString::fromUtf8(English) : QString::fromUtf8(Korean);
}

namespace {
QString BoundCount(uint64_t N) {
  return QLocale(QLocale::English).toString(qulonglong(N));
}
// Megabytes rounded up, so that a size just over a bound never reads as the bound itself.
QString BoundMegabytes(uint64_t Bytes) {
  return BoundCount((Bytes + (uint64_t(1) << 20) - 1) >> 20);
}
} // namespace

EPictureBeyond TooManyPixels(uint64_t Width, uint64_t Height, uint64_t Limit) {
  return EPictureBeyond(
      SayPicture("그림이 %1 x %2 점으로, 이 프로그램이 읽는 %3 점보다 큽니다",
                 "the picture is %1 x %2 pixels, more than the %3 pixels this program reads")
          .arg(BoundCount(Width), BoundCount(Height), BoundCount(Limit)));
}

EPictureBeyond TooManyBytes(uint64_t Bytes, uint64_t Limit) {
  return EPictureBeyond(
      SayPicture("그림을 푸는 데 %1 MB가 들어, 그림 하나에 쓸 수 있는 %2 MB를 넘습니다",
                 "decoding the picture would take %1 MB, more than the %2 MB one picture may take")
          .arg(BoundMegabytes(Bytes), BoundMegabytes(Limit)));
}

EPictureBeyond TooLargeWhileDecoding(uint64_t Limit) {
  return EPictureBeyond(SayPicture("그림을 푸는 데 그림 하나에 쓸 수 있는 %1 MB보다 많이 듭니다",
                                   "decoding the picture takes more than the %1 MB one picture may take")
                            .arg(BoundMegabytes(Limit)));
}

namespace {
QString Sentence(const QString& Why) {
  return Why.left(1).toUpper() + Why.mid(1) + u'.';
}
} // namespace

EPictureBeyond::EPictureBeyond(const QString& Why) : EInvalidGraphic(Sentence(Why)), FWhy(Why) {}

EPictureBeyond::EPictureBeyond(const QString& Why, const QString& Message)
    : EInvalidGraphic(Message), FWhy(Why) {}

EPictureBeyond EPictureBeyond::Named(const QString& Path) const {
  // Worded as the refusal of a file that is no regular file or too large.
  return EPictureBeyond(FWhy, Application.IsEnglish()
                                  ? QStringLiteral("The file \"%1\" cannot be opened: %2.").arg(Path, FWhy)
                                  : QStringLiteral("\"%1\" 파일을 열 수 없습니다: %2.").arg(Path, FWhy));
}

namespace {

// Picks every target pixel from the source pixel it covers. Qt's own scalers work in fixed point
// and fail on pictures millions of pixels wide (one row of 16,777,217 crashes them); this loop
// has no such limit and takes time in proportion to the pixels it writes.
QImage Shrink(const QImage& Source, const QSize& Size) {
  // Pictures of other depths are converted a row at a time: a converted copy of the whole would
  // take four bytes a pixel more.
  const bool direct = Source.depth() == 32;
  const QImage::Format format = direct                     ? Source.format()
                                : Source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32;
  QImage out(Size, format);
  if (Source.isNull() || out.isNull()) return {};
  const int sw = Source.width(), sh = Source.height(), dw = out.width(), dh = out.height();
  std::vector<int> columns(size_t(dw), 0);
  for (int x = 0; x < dw; ++x)
    columns[size_t(x)] = ShrinkPick(x, sw, dw);
  QImage line;
  for (int y = 0; y < dh; ++y) {
    const int sy = ShrinkPick(y, sh, dh);
    if (!direct) line = Source.copy(0, sy, sw, 1).convertToFormat(format);
    const auto* from =
        reinterpret_cast<const uint32_t*>(direct ? Source.constScanLine(sy) : line.constScanLine(0));
    auto* to = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < dw; ++x)
      to[x] = from[columns[size_t(x)]];
  }
  return out;
}

// The frame a GIF reader decodes first is kept a second time, whole, when that frame is to be
// undone before the next (the reader's backing store).
bool GifFirstFrameRestores(const QByteArray& B) {
  if (B.size() < 13) return false;
  qsizetype at = 13;
  const auto flags = static_cast<uint8_t>(B[10]);
  if (flags & 0x80) at += qsizetype(3) << ((flags & 7) + 1);
  bool restores = false;
  while (at < B.size() && B[at] == '!') {
    if (at + 1 >= B.size()) return restores;
    const bool control = static_cast<uint8_t>(B[at + 1]) == 0xF9;
    at += 2;
    if (control && at + 1 < B.size()) restores = ((static_cast<uint8_t>(B[at + 1]) >> 2) & 7) == 3;
    // The extension's blocks, each after its length, up to the empty one.
    while (at < B.size() && B[at] != 0)
      at += 1 + static_cast<uint8_t>(B[at]);
    ++at;
  }
  return restores;
}

// The size Qt's GIF reader gives its first picture: the logical screen, grown to hold the first
// frame where the frame reaches beyond it (a screen of no width takes the frame's right edge). The
// reader's own size answer may take the frame's extent alone, so a file of forty bytes claiming a
// one-pixel picture was decoded at tens of millions of pixels. Invalid when no frame is found.
QSize GifDecodeSize(const QByteArray& B) {
  if (B.size() < 13) return {};
  const auto u16 = [&B](qsizetype At) {
    return int(static_cast<uint8_t>(B[At])) | (int(static_cast<uint8_t>(B[At + 1])) << 8);
  };
  const int screenW = u16(6), screenH = u16(8);
  qsizetype at = 13;
  const auto flags = static_cast<uint8_t>(B[10]);
  if (flags & 0x80) at += qsizetype(3) << ((flags & 7) + 1);
  while (at < B.size() && B[at] == '!') {
    at += 2;
    while (at < B.size() && B[at] != 0)
      at += 1 + static_cast<uint8_t>(B[at]);
    ++at;
  }
  if (at + 9 > B.size() || B[at] != ',') return {};
  const int left = u16(at + 1), top = u16(at + 3), w = u16(at + 5), h = u16(at + 7);
  return QSize(std::max(screenW, left + w), std::max(screenH, top + h));
}

// Bytes a pixel Qt's whole-picture reader of Format holds beyond the picture it gives back.
uint64_t ReaderExtraPerPixel(const QByteArray& Format, const QByteArray& Bytes) {
  if (Format == "gif") return GifFirstFrameRestores(Bytes) ? 5 : 0;
  // The decoder's own planes beside the picture.
  if (Format == "webp") return 1;
  return 0;
}

// The picture of an icon whose first image is a PNG file of its own: its size is that file's, not
// the directory's (which tells at most 256), and it is read as that file is, row by row when it is
// shown smaller. Empty for any other icon.
QByteArray FirstIconPng(const QByteArray& B) {
  if (B.size() < 22 || B[0] != 0 || B[1] != 0 || (B[2] != 1 && B[2] != 2) || B[3] != 0) return {};
  auto u32 = [&B](int At) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(B[At + i]);
    return v;
  };
  const uint64_t size = u32(14), offset = u32(18);
  if (offset >= uint64_t(B.size()) || !StartsWith(B, int(offset), "\x89PNG\r\n\x1a\n", 8)) return {};
  return B.mid(qsizetype(offset), qsizetype(std::min<uint64_t>(size, uint64_t(B.size()) - offset)));
}

} // namespace

QImage DecodeBounded(const QByteArray& Bytes, const char* Format) {
  const QByteArray named = Format ? QByteArray(Format).toLower() : QByteArray();
  if (named.isEmpty() || named == "ico" || named == "cur") {
    const QByteArray png = FirstIconPng(Bytes);
    if (!png.isEmpty()) try {
        return DecodeBounded(png, "PNG");
      } catch (const EInvalidGraphic& e) {
        if (e.Message() != QStringLiteral("PNG image is not valid")) throw;
        throw EInvalidGraphic(QStringLiteral("%1 image is not valid")
                                  .arg(Format ? QString::fromLatin1(Format) : QStringLiteral("Picture")));
      }
  }
  // A drawing is read from a copy of itself that reaches nothing outside it.
  const bool svg = Format ? named.startsWith("svg") : IsSvg(Bytes);
  QBuffer buf;
  buf.setData(svg ? SelfContainedSvg(Bytes, MaxDecodedPixels) : Bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, svg ? "svg" : Format);
  const QString kind = Format ? QString::fromLatin1(Format) : QStringLiteral("Picture");
  // The size from the header decides before any pixel is allocated: what the whole decode would
  // hold and how long it would take are both bounded by it.
  QSize size = reader.size();
  if (!svg && reader.format().toLower() == "gif") {
    const QSize decoded = GifDecodeSize(Bytes);
    if (decoded.isValid()) size = decoded.expandedTo(size);
  }
  QSize shown;
  if (size.isValid()) {
    const uint64_t pixels = uint64_t(size.width()) * uint64_t(size.height());
    if (pixels > MaxWholeDecodePixels) throw TooManyPixels(size.width(), size.height(), MaxWholeDecodePixels);
    shown = ShownSize(size);
    if (!TPixelBudget::Fits(uint64_t(shown.width()) * uint64_t(shown.height())))
      throw EInvalidGraphic(QStringLiteral("The pictures together are too large"));
  }
  QImage img;
  if (size.isValid() && shown != size) {
    // Held at the shown size from the first row on: the whole picture would take seconds and
    // hundreds of megabytes for what is then thrown away.
    const QByteArray format = reader.format().toLower();
    QString error;
    TShrinkResult r = TShrinkResult::Unsuited;
    if (format == "png") r = DecodePngShrunk(Bytes, shown, &img, &error);
    if (format == "tif" || format == "tiff") r = DecodeTiffShrunk(Bytes, shown, &img, &error);
    if (format == "bmp" || format == "dib") r = DecodeBmpShrunk(Bytes, shown, &img);
    if (r == TShrinkResult::Failed)
      throw EInvalidGraphic(error.isEmpty() ? QStringLiteral("%1 image is not valid").arg(kind) : error);
    // Readers that draw at any size (drawings) are asked for the shown size; Qt's other readers
    // would only shrink after a whole decode, which the loop below does with less memory.
    if (r == TShrinkResult::Unsuited && (format == "svg" || format == "svgz") &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
      reader.setScaledSize(shown);
  }
  if (img.isNull() && size.isValid()) {
    // The whole picture, its shrunk copy and the file together stay within what one picture may
    // take; beyond it only the readers that read row by row take a picture.
    const bool scaled = reader.scaledSize().isValid();
    const uint64_t perPixel = 4 + ReaderExtraPerPixel(reader.format().toLower(), Bytes);
    const uint64_t held =
        scaled ? uint64_t(shown.width()) * uint64_t(shown.height()) * 4
               : uint64_t(size.width()) * uint64_t(size.height()) * perPixel +
                     (shown != size ? uint64_t(shown.width()) * uint64_t(shown.height()) * 4 : 0);
    if (uint64_t(Bytes.size()) + held > MaxDecodeBytes)
      throw TooManyBytes(uint64_t(Bytes.size()) + held, MaxDecodeBytes);
  }
  if (img.isNull()) img = reader.read();
  if (img.isNull()) throw EInvalidGraphic(QStringLiteral("%1 image is not valid").arg(kind));
  // A header may have told another size than the data gives.
  shown = ShownSize(img.size());
  if (shown != img.size()) {
    img = Shrink(img, shown);
    if (img.isNull()) throw TooLargeWhileDecoding(MaxDecodeBytes);
  }
  TPixelBudget::Take(uint64_t(img.width()) * uint64_t(img.height()));
  return img;
}

QImage TEncodedPicture::Decode(const QByteArray& Bytes) const {
  return DecodeBounded(Bytes, Format());
}

QByteArray TEncodedPicture::Encode(const QImage& Image) const {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!Image.save(&buf, Format())) throw EInvalidGraphic(QStringLiteral("Image cannot be written"));
  return out;
}

QByteArray TEncodedPicture::Bytes() const {
  if (FData.isEmpty() && !FImage.isNull()) FData = Encode(FImage);
  return FData;
}

void TEncodedPicture::SaveToStream(TStream& Stream) const {
  const QByteArray b = Bytes();
  Stream.WriteBuffer(b.constData(), b.size());
}

void TEncodedPicture::Draw(QPainter& Painter, const QRectF& Target) const {
  if (!FImage.isNull()) Painter.drawImage(Target, FImage);
}

void TPngImage::Assign(const TGraphic& Source) {
  if (&Source == this) return;
  if (auto* p = dynamic_cast<const TPngImage*>(&Source)) {
    *this = *p;
    return;
  }
  SetPixels(Source.ToImage());
}

// ---------------------------------------------------------------- TMetafile

void TMetafile::LoadFromStream(TStream& Stream) {
  LoadFromBytes(ReadRest(Stream));
}

void TMetafile::LoadFromBytes(const QByteArray& Bytes) {
  // The header record: type 1, its size, bounds (16 bytes), frame (16 bytes), then " EMF".
  if (Bytes.size() < 88 || Int32At(Bytes, 0) != 1 || !StartsWith(Bytes, 40, " EMF", 4))
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
  const TRect bounds(Int32At(Bytes, 8), Int32At(Bytes, 12), Int32At(Bytes, 16), Int32At(Bytes, 20));
  const TRect frame(Int32At(Bytes, 24), Int32At(Bytes, 28), Int32At(Bytes, 32), Int32At(Bytes, 36));
  const int64_t fw = int64_t(frame.Right) - frame.Left, fh = int64_t(frame.Bottom) - frame.Top;
  if (fw < 0 || fh < 0 || fw > 0x7FFFFFF || fh > 0x7FFFFFF)
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
  FData = Bytes;
  FBounds = bounds;
  FFrame = frame;
  // The frame is in hundredths of a millimetre; 2540 of them make an inch.
  FWidth = MulDiv(int(fw), 96, 2540);
  FHeight = MulDiv(int(fh), 96, 2540);
}

void TMetafile::SaveToStream(TStream& Stream) const {
  Stream.WriteBuffer(FData.constData(), FData.size());
}

void TMetafile::Draw(QPainter& Painter, const QRectF& Target) const {
  PlayEmf(Painter, FData, Target);
}

QImage TMetafile::ToImage() const {
  // A frame rectangle from the file may be kilometres wide: the picture keeps its proportions
  // within the pixels any other picture may have.
  QImage img(ShownSize(QSize(std::max(FWidth, 0), std::max(FHeight, 0))),
             QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return img;
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, QRectF(0, 0, img.width(), img.height()));
  return img;
}

// ---------------------------------------------------------------- kinds

TPictureKind SniffPictureKind(const QByteArray& b) {
  if (StartsWith(b, 0, "BM", 2)) return TPictureKind::Bitmap;
  if (StartsWith(b, 1, "PNG", 3)) return TPictureKind::Png;
  if (StartsWith(b, 0, "\xFF\xD8", 2)) return TPictureKind::Jpeg;
  if (StartsWith(b, 0, "\x00\x00\x01\x00", 4)) return TPictureKind::Icon;
  if (StartsWith(b, 0, "\x01\x00\x00\x00", 4)) return TPictureKind::Metafile;
  if (StartsWith(b, 0, "\x89PNG", 4)) return TPictureKind::Png;
  if (StartsWith(b, 0, "GIF", 3)) return TPictureKind::Gif;
  return TPictureKind::None;
}

std::unique_ptr<TGraphic> NewGraphic(TPictureKind Kind) {
  switch (Kind) {
  case TPictureKind::Bitmap:
    return std::make_unique<TBitmap>();
  case TPictureKind::Png:
    return std::make_unique<TPngImage>();
  case TPictureKind::Jpeg:
    return std::make_unique<TJPEGImage>();
  case TPictureKind::Icon:
    return std::make_unique<TIcon>();
  case TPictureKind::Metafile:
    return std::make_unique<TMetafile>();
  case TPictureKind::Gif:
    return std::make_unique<TGifImage>();
  case TPictureKind::None:
    break;
  }
  return nullptr;
}

namespace {

// The picture on white, as 32-bit pixels without alpha. Done in the picture's own pixels where the
// format allows: a second picture of the same size would double what a large one takes.
QImage OnWhite(QImage Image) {
  if (!Image.hasAlphaChannel()) {
    Image.convertTo(QImage::Format_RGB32);
    return Image;
  }
  Image.convertTo(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < Image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) {
      // Over white, each premultiplied channel gains what its alpha leaves uncovered.
      const QRgb p = line[x];
      const int uncovered = 255 - qAlpha(p);
      line[x] = qRgb(std::min(255, qRed(p) + uncovered), std::min(255, qGreen(p) + uncovered),
                     std::min(255, qBlue(p) + uncovered));
    }
  }
  Image.reinterpretAsFormat(QImage::Format_RGB32);
  return Image;
}

// A bitmap shown from pixels decoded from a file (a bitmap, a TIFF, a drawing, ...) that saves the
// file's own bytes for as long as its pixels are the ones decoded: they may be a reduced decode,
// and a TIFF or a drawing written back as those pixels would lose its detail and grow a
// hundredfold. Pixels changed since are a new picture, written as a bitmap.
class TKeptBitmap : public TBitmap {
public:
  TKeptBitmap(const QImage& Shown, const QByteArray& File) : FFile(File) {
    SetImage(Shown);
    // A change to the pixels detaches them from this copy, which tells it.
    FDecoded = Image();
  }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TKeptBitmap>(*this); }
  void SaveToStream(TStream& Stream) const override {
    if (Image().cacheKey() != FDecoded.cacheKey()) return TBitmap::SaveToStream(Stream);
    Stream.WriteBuffer(FFile.constData(), FFile.size());
  }

private:
  QByteArray FFile;
  QImage FDecoded;
};

// NameFormat, the file name's ending, names the format of a file whose bytes do not announce it.
std::unique_ptr<TGraphic> LoadNamedGraphic(const QByteArray& Bytes, const QByteArray& NameFormat) {
  // A Windows metafile is kept as the enhanced metafile it becomes: one player draws both.
  if (IsWmf(Bytes)) {
    auto m = std::make_unique<TMetafile>();
    m->LoadFromBytes(WmfToEmf(Bytes));
    return m;
  }
  const TPictureKind kind = SniffPictureKind(Bytes);
  // A bitmap, the largest of files, is decoded from the bytes already held, not from a copy.
  if (kind == TPictureKind::Bitmap) {
    const QImage img = DecodeBounded(Bytes, "BMP");
    auto bmp = std::make_unique<TKeptBitmap>(img, Bytes);
    bmp->PixelFormat = img.depth() <= 1        ? pf1bit
                       : img.depth() <= 4      ? pf4bit
                       : img.depth() <= 8      ? pf8bit
                       : img.hasAlphaChannel() ? pf32bit
                                               : pf24bit;
    return bmp;
  }
  if (auto g = NewGraphic(kind)) {
    TMemoryStream ms(Bytes);
    g->LoadFromStream(ms);
    return g;
  }
  // Photoshop pictures carry their signature, so a document keeps their own bytes.
  if (IsPsd(Bytes)) return std::make_unique<TKeptBitmap>(DecodePsdPicture(Bytes), Bytes);
  // Any other picture format Qt reads is shown as a 24-bit bitmap on white that keeps the bytes of
  // its own file. A format without a signature of its own (Truevision) is only known by the
  // file's name, or, read back from a document, by the reader that accepts its header: its first
  // bytes can even look like a cursor's.
  QByteArray format;
  // Compressed data is a drawing or nothing Qt reads; Qt's own test would unpack it whole, a small
  // file into gigabytes.
  const bool packed = IsGzip(Bytes);
  if ((packed || NameFormat.startsWith("svg")) && IsSvg(Bytes)) format = "svg";
  if (format.isEmpty()) {
    QBuffer probe;
    probe.setData(Bytes);
    probe.open(QIODevice::ReadOnly);
    if (!packed && !NameFormat.isEmpty() && QImageReader::supportedImageFormats().contains(NameFormat)) {
      QImageReader named(&probe, NameFormat);
      if (named.canRead()) format = NameFormat;
      probe.seek(0);
    }
    // Truevision's reader asks for the closing signature, which no other format has; the first
    // bytes of a Truevision picture look like a cursor's to the others.
    if (format.isEmpty() && !packed && Bytes.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18)) &&
        QImageReader(&probe, "tga").canRead())
      format = "tga";
    probe.seek(0);
    // Older formats that no Qt reader opens, by the file's name or by a signature of their own.
    // Those without a signature are kept as a bitmap: their own bytes, read back from a document,
    // would name no format and be lost.
    if (const char* gm = format.isEmpty() ? GmPictureFormat(Bytes, NameFormat) : nullptr) {
      const QImage img = OnWhite(DecodeGmPicture(Bytes, gm));
      if (GmFormatHasSignature(gm)) return std::make_unique<TKeptBitmap>(img, Bytes);
      auto bmp = std::make_unique<TBitmap>();
      bmp->SetImage(img);
      return bmp;
    }
    if (format.isEmpty() && (packed || QImageReader(&probe).format().isEmpty()))
      throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
  }
  return std::make_unique<TKeptBitmap>(
      OnWhite(DecodeBounded(Bytes, format.isEmpty() ? nullptr : format.constData())), Bytes);
}

} // namespace

std::unique_ptr<TGraphic> LoadGraphic(const QByteArray& Bytes) {
  return LoadNamedGraphic(Bytes, {});
}

// ---------------------------------------------------------------- files

QByteArray ReadPictureFile(const QString& FileName) {
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(FileName, MaxPictureFileBytes, bytes);
  switch (check.Refusal) {
  case TFileRefusal::None:
    return bytes;
  case TFileRefusal::Missing:
    throw EFOpenError(FileRefusalText(FileName, check, MaxPictureFileBytes));
  default:
    // Refused for what it is, not for a fault of the disk: the picture readers' own refusal.
    throw EInvalidGraphic(FileRefusalText(FileName, check, MaxPictureFileBytes));
  }
}

// ---------------------------------------------------------------- TPicture

TJPEGImage* TPicture::Jpeg() const {
  return dynamic_cast<TJPEGImage*>(FGraphic.get());
}

TBitmap& TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return *b;
  FGraphic = std::make_unique<TBitmap>();
  return static_cast<TBitmap&>(*FGraphic);
}

std::unique_ptr<TGraphic> LoadGraphicFile(const QString& FileName) {
  try {
    return LoadNamedGraphic(ReadPictureFile(FileName), QFileInfo(FileName).suffix().toLower().toLatin1());
  } catch (const EPictureBeyond& e) {
    throw e.Named(FileName);
  }
}

void TPicture::LoadFromFile(const QString& FileName) {
  FGraphic = LoadGraphicFile(FileName);
}

void TPicture::SaveToFile(const QString& FileName) const {
  if (!FGraphic) throw EInvalidGraphic(QStringLiteral("Picture is empty"));
  FGraphic->SaveToFile(FileName);
}
