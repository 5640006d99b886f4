#include "platform/Graphics.h"
#include "platform/FontConversion.h"
#include "platform/PictureFile.h"
#include "platform/Pictures.h"

#include "platform/Canvas.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <mutex>
#include <unordered_map>

TColor ColorToRGB(TColor Color) {
  if (Color >= 0) return Color & 0xFFFFFF;
  static const TColor sys[] = {
      0xC8C8C8,
      0x000000,
      0xD1B499,
      0xDBCDBF,
      0xF0F0F0,
      0xFFFFFF,
      0x646464,
      0x000000,
      0x000000,
      0x000000,
      0xB4B4B4,
      0xFCF7F4,
      0xABABAB,
      0xFF9933,
      0xFFFFFF,
      0xF0F0F0,
      0xA0A0A0,
      0x6D6D6D,
      0x000000,
      0x000000,
      0xFFFFFF,
      0x696969,
      0xE3E3E3,
      0x000000,
      0xE1FFFF,
      // unused, hot-tracked item, the active and the inactive caption gradients, menu highlight, menu bar
      0x000000,
      0xCC6600,
      0xEAD1B9,
      0xF2E4D7,
      0xFF9933,
      0xF0F0F0,
  };
  const int index = Color & 0xFF;
  if (index < static_cast<int>(sizeof(sys) / sizeof(sys[0]))) return sys[index];
  return 0;
}

QColor ToQColor(TColor Color) {
  if (Color == clNone) return QColor(Qt::transparent);
  TColor c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& Color) {
  return RGB(Color.red(), Color.green(), Color.blue());
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -c : c) / 2;
  // Round half away from zero, as the platform's MulDiv does.
  int64_t q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
  return static_cast<int>(q);
}

// ---------------------------------------------------------------- TSharedFont

namespace {

size_t HashFont(const TFont& F) {
  return qHashMulti(0, F.Name, F.Height, F.PixelsPerInch, F.Charset, F.Color, F.Style, F.Orientation,
                    int(F.Pitch), F.Stretch);
}

// Every distinct font handed out, with one reference of its own so that a font stays while the
// table knows it. A font only the table still holds goes when the table has grown to twice what
// it held after its last tidying: a document read and closed again leaves nothing behind for long,
// and reading one never sweeps the table for each object.
struct TFontTable {
  std::mutex Lock;
  std::unordered_multimap<size_t, TSharedFont::TBlock*> Blocks;
  size_t TidyAt = 64;
};

TFontTable& FontTable() {
  // Never freed: holders in other objects with static lifetime may release into it at exit.
  static TFontTable* table = new TFontTable;
  return *table;
}

} // namespace

TSharedFont::TBlock* TSharedFont::Share(const TFont& Value) {
  TFontTable& table = FontTable();
  const size_t hash = HashFont(Value);
  std::lock_guard<std::mutex> guard(table.Lock);
  auto [first, last] = table.Blocks.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (it->second->Font == Value) {
      it->second->Ref.fetch_add(1, std::memory_order_relaxed);
      return it->second;
    }
  if (table.Blocks.size() >= table.TidyAt) {
    // Under the lock no one can take a block from the table, and a block the table alone holds
    // has no other holder to copy it from: such blocks can go.
    for (auto it = table.Blocks.begin(); it != table.Blocks.end();) {
      if (it->second->Ref.load(std::memory_order_acquire) == 1) {
        delete it->second;
        it = table.Blocks.erase(it);
      } else {
        ++it;
      }
    }
    table.TidyAt = std::max<size_t>(64, table.Blocks.size() * 2);
  }
  auto* block = new TBlock(Value);
  block->Ref.store(2, std::memory_order_relaxed); // the table's and the caller's
  table.Blocks.emplace(hash, block);
  return block;
}

void TSharedFont::Release(TBlock* Block) noexcept {
  if (Block->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Block;
}

TSharedFont::TSharedFont() {
  // Most objects start with the default font, so it is looked up once.
  static TBlock* const defaultBlock = Share(TFont());
  FBlock = defaultBlock;
  FBlock->Ref.fetch_add(1, std::memory_order_relaxed);
}

TSharedFont::TSharedFont(const TFont& Value) : FBlock(Share(Value)) {}

TSharedFont::TSharedFont(const TSharedFont& Other) noexcept : FBlock(Other.FBlock) {
  FBlock->Ref.fetch_add(1, std::memory_order_relaxed);
}

TSharedFont& TSharedFont::operator=(const TSharedFont& Other) noexcept {
  Other.FBlock->Ref.fetch_add(1, std::memory_order_relaxed);
  Release(FBlock);
  FBlock = Other.FBlock;
  return *this;
}

TSharedFont& TSharedFont::operator=(const TFont& Value) {
  if (FBlock->Font == Value) return *this;
  // Value may be this holder's own font or lie in it: the new block is taken before the old one
  // is let go.
  TBlock* block = Share(Value);
  Release(FBlock);
  FBlock = block;
  return *this;
}

TSharedFont::~TSharedFont() {
  Release(FBlock);
}

int TSharedFont::DistinctCount() {
  TFontTable& table = FontTable();
  std::lock_guard<std::mutex> guard(table.Lock);
  return int(table.Blocks.size());
}

// ---------------------------------------------------------------- TBrush

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

TBrush::TBrush(const TBrush& Other) : TObject(), Color(Other.Color), Style(Other.Style) {
  if (Other.FBitmap) FBitmap = std::make_unique<TBitmap>(*Other.FBitmap);
}

TBrush& TBrush::operator=(const TBrush& Other) {
  if (this != &Other) {
    Color = Other.Color;
    Style = Other.Style;
    FBitmap = Other.FBitmap ? std::make_unique<TBitmap>(*Other.FBitmap) : nullptr;
  }
  return *this;
}

void TBrush::SetBitmap(std::unique_ptr<TBitmap> Bitmap) {
  FBitmap = std::move(Bitmap);
}

TBitmap& TBrush::EnsureBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return *FBitmap;
}

// ---------------------------------------------------------------- TGraphic

QImage TGraphic::ToImage() const {
  QImage img(std::max(Width(), 0), std::max(Height(), 0), QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return img;
  img.fill(Qt::transparent);
  QPainter p(&img);
  Draw(p, QRectF(0, 0, Width(), Height()));
  return img;
}

void TGraphic::LoadFromFile(const QString& FileName) {
  TMemoryStream ms(ReadPictureFile(FileName));
  LoadFromStream(ms);
}

void TGraphic::SaveToFile(const QString& FileName) const {
  TFileStream fs(FileName, fmCreate);
  SaveToStream(fs);
}

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int W, int H) {
  SetSize(W, H);
}
TBitmap::~TBitmap() = default;

TBitmap::TBitmap(const TBitmap& Other)
    : TGraphic(Other), PixelFormat(Other.PixelFormat), TransparentColor(Other.TransparentColor),
      FImage(Other.Image()), FOriginal(Other.FOriginal) {}

TBitmap& TBitmap::operator=(const TBitmap& Other) {
  if (this == &Other) return *this;
  ReleaseCanvas();
  TGraphic::operator=(Other);
  PixelFormat = Other.PixelFormat;
  TransparentColor = Other.TransparentColor;
  FImage = Other.Image();
  FOriginal = Other.FOriginal;
  return *this;
}

void TBitmap::ReleaseCanvas() const {
  if (FCanvas) FCanvas->ReleaseHandle();
}

const QImage& TBitmap::Image() const {
  ReleaseCanvas();
  return FImage;
}

QImage& TBitmap::MutableImage() {
  ReleaseCanvas();
  FOriginal.clear();
  return FImage;
}

TCanvas& TBitmap::Canvas() {
  FOriginal.clear();
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>(&FImage);
    FCanvas->SetPixelsPerInch(96);
  }
  return *FCanvas;
}

void TBitmap::SetSize(int W, int H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FImage.width() && H == FImage.height()) return;
  ReleaseCanvas();
  FOriginal.clear();
  if (W == 0 || H == 0) {
    FImage = QImage();
    return;
  }
  // New pixels of a bitmap are white, as a freshly sized device bitmap shows.
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!FImage.isNull()) {
    QPainter p(&img);
    p.drawImage(0, 0, FImage);
  }
  FImage = img;
}

void TBitmap::SetImage(const QImage& Image) {
  ReleaseCanvas();
  FOriginal.clear();
  FImage = Image;
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t n = Stream.Remaining();
  QByteArray bytes(n, Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), n);
  const QImage img = DecodeBounded(bytes, "BMP");
  ReleaseCanvas();
  FImage = img;
  FOriginal = bytes;
  PixelFormat = img.depth() <= 1        ? pf1bit
                : img.depth() <= 4      ? pf4bit
                : img.depth() <= 8      ? pf8bit
                : img.hasAlphaChannel() ? pf32bit
                                        : pf24bit;
}

void TBitmap::SaveToStream(TStream& Stream) const {
  ReleaseCanvas();
  if (!FOriginal.isEmpty()) {
    Stream.WriteBuffer(FOriginal.constData(), FOriginal.size());
    return;
  }
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImage img = FImage;
  if (PixelFormat != pf32bit && !img.isNull()) img = img.convertToFormat(QImage::Format_RGB888);
  if (!img.isNull() && !img.save(&buf, "BMP"))
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
  Stream.WriteBuffer(out.constData(), out.size());
}

void TBitmap::Draw(QPainter& Painter, const QRectF& Target) const {
  ReleaseCanvas();
  if (FImage.isNull()) return;
  if (Transparent) {
    // The transparent colour is the given one, or the bottom-left pixel as the platform takes it.
    QRgb key = TransparentColor == clDefault ? FImage.pixel(0, FImage.height() - 1)
                                             : ToQColor(TransparentColor).rgb();
    QImage masked = FImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
      for (int x = 0; x < masked.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    Painter.drawImage(Target, masked);
    return;
  }
  Painter.drawImage(Target, FImage);
}

void TBitmap::Assign(const TGraphic& Source) {
  if (&Source == this) return;
  if (auto* b = dynamic_cast<const TBitmap*>(&Source)) {
    *this = *b;
    return;
  }
  ReleaseCanvas();
  QImage img = Source.ToImage();
  QImage opaque(img.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  if (!img.isNull()) {
    QPainter p(&opaque);
    p.drawImage(0, 0, img);
  }
  FImage = img.isNull() ? QImage() : opaque;
  FOriginal.clear();
}

QFont ToQFont(const TFont& F) {
  QFont q(F.Name);
  q.setPointSize(std::max(1, F.GetSize()));
  q.setBold(F.HasStyle(fsBold));
  q.setItalic(F.HasStyle(fsItalic));
  q.setUnderline(F.HasStyle(fsUnderline));
  q.setStrikeOut(F.HasStyle(fsStrikeOut));
  return q;
}

void AssignQFont(TFont& F, const QFont& Q) {
  F.Name = Q.family();
  if (Q.pointSize() > 0) F.SetSize(Q.pointSize());
  TFontStyles s = 0;
  if (Q.bold()) s |= fsBold;
  if (Q.italic()) s |= fsItalic;
  if (Q.underline()) s |= fsUnderline;
  if (Q.strikeOut()) s |= fsStrikeOut;
  F.Style = s;
}
