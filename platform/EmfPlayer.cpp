/*
 * Plays enhanced metafile records through a QPainter. PlayEmf reads the header, builds a TPlayer
 * that fits the picture's frame into the target, and Play walks the records by their stored sizes,
 * handing each to Record. Record either changes the drawing state S, fills a slot of the object
 * table, or paints through helpers such as Draw, TextOut and Image. Coordinates go from logical
 * units through the world and page transforms to reference-device pixels, and from there through
 * the frame to the painter's own coordinates. Between BEGINPATH and the record that uses the path,
 * shapes gather in FPath instead of being painted.
 */
#include "platform/Canvas.h"
#include "platform/Emf.h"
#include "platform/EmfRecords.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace emf;

namespace {

// A view of one record; every read is checked against the record's size, and a read outside it
// marks the record as bad instead of touching memory that is not there.
class TRecord {
public:
  // Holds a pointer into the caller's bytes and copies nothing, so the data must outlive the view.
  // Offsets count from the start of the record, including its type and size words, so parameters
  // begin at 8.
  TRecord(const char* Data, uint32_t Size) : FData(Data), FSize(Size) {}
  uint32_t Size() const { return FSize; }
  // Adds in 64 bits: with an offset of 0xFFFFFFFE and a count of 4, a 32-bit sum would wrap to 2
  // and pass the check.
  bool Has(uint64_t Offset, uint64_t Count) const { return Offset + Count <= FSize; }
  uint32_t U32(uint32_t Offset) const {
    if (!Has(Offset, 4)) {
      // The mark is never cleared, so a handler can make several reads and ask Bad() once; until
      // then it works with zeros in place of the missing values.
      FBad = true;
      return 0;
    }
    uint32_t v;
    // Copied rather than read through a cast pointer, because the byte buffer promises no
    // alignment for a wider type.
    std::memcpy(&v, FData + Offset, 4);
    return v;
  }
  int32_t I32(uint32_t Offset) const { return static_cast<int32_t>(U32(Offset)); }
  int16_t I16(uint32_t Offset) const {
    if (!Has(Offset, 2)) {
      FBad = true;
      return 0;
    }
    int16_t v;
    std::memcpy(&v, FData + Offset, 2);
    return v;
  }
  uint8_t U8(uint32_t Offset) const {
    if (!Has(Offset, 1)) {
      FBad = true;
      return 0;
    }
    return static_cast<uint8_t>(FData[Offset]);
  }
  float F32(uint32_t Offset) const {
    const uint32_t u = U32(Offset);
    float f;
    std::memcpy(&f, &u, 4);
    // Infinities and NaN become 0, which keeps them out of the world transform and the arc angles.
    return std::isfinite(f) ? f : 0.0f;
  }
  QPointF PointL(uint32_t Offset) const { return QPointF(I32(Offset), I32(Offset + 4)); }
  QRectF RectL(uint32_t Offset) const {
    // Built from two corners, so the width or height is negative when the corners are stored in
    // reverse; callers that need an ordered rectangle call normalized().
    const double l = I32(Offset), t = I32(Offset + 4), r = I32(Offset + 8), b = I32(Offset + 12);
    return QRectF(QPointF(l, t), QPointF(r, b));
  }
  QColor Color(uint32_t Offset) const {
    const uint32_t c = U32(Offset);
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  }
  QByteArray Bytes(uint32_t Offset, uint32_t Count) const {
    if (!Has(Offset, Count)) {
      FBad = true;
      return {};
    }
    return QByteArray(FData + Offset, Count);
  }
  // Points stored as 16- or 32-bit pairs from Offset; empty when they do not fit.
  std::vector<QPointF> Points(uint32_t Offset, uint32_t Count, bool Short) const {
    const uint32_t each = Short ? 4 : 8;
    // The product is taken in 64 bits before anything is allocated. A count of 0x40000000 short
    // points needs 4 GiB, which would wrap to 0 in 32 bits and pass; here it fails and the vector
    // is never sized from it.
    if (!Has(Offset, uint64_t(Count) * each)) {
      FBad = true;
      return {};
    }
    std::vector<QPointF> pts(Count);
    for (uint32_t i = 0; i < Count; ++i) {
      const uint32_t o = Offset + i * each;
      pts[i] = Short ? QPointF(I16(o), I16(o + 2)) : QPointF(I32(o), I32(o + 4));
    }
    return pts;
  }
  bool Bad() const { return FBad; }

private:
  const char* FData;
  uint32_t FSize;
  // Mutable because the read methods are const yet have to record a failure; Play looks at it
  // after each record.
  mutable bool FBad = false;
};

// Decodes a device-independent bitmap given as its info block and its pixel bits.
QImage DecodeDib(const QByteArray& Info, const QByteArray& Bits, bool KeepAlpha) {
  // The fields below lie within the first 40 bytes, so a shorter info block yields a null image,
  // which Image() later skips.
  if (Info.size() < 40) return {};
  auto i32 = [&](int o) {
    int32_t v;
    std::memcpy(&v, Info.constData() + o, 4);
    return v;
  };
  const int32_t w = i32(4), h = i32(8);
  const int bpp = static_cast<uint16_t>(i32(14) & 0xFFFF);
  const uint32_t compression = static_cast<uint32_t>(i32(16));
  // A negative height means rows stored from the top down, so only its magnitude counts towards
  // the limit of 2^26 pixels; 8192 x 8192 is just accepted. INT32_MIN is turned away first because
  // its magnitude does not fit the int that std::abs(h) works in below.
  if (w <= 0 || h == 0 || h == INT32_MIN || int64_t(w) * std::abs(int64_t(h)) > (int64_t(1) << 26)) return {};
  // Only this path keeps the alpha bytes. The pixels are copied as premultiplied colour, the form
  // in which alpha blending takes its source.
  if (KeepAlpha && bpp == 32 && compression == BI_RGB) {
    const int ah = std::abs(h);
    const int64_t stride = int64_t(w) * 4;
    if (Bits.size() < stride * ah) return {};
    QImage img(w, ah, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ah; ++y) {
      // With a positive height the bottom row comes first: in an image of 3 rows, output row 0 is
      // read from stored row 2.
      const int row = h > 0 ? ah - 1 - y : y;
      std::memcpy(img.scanLine(y), Bits.constData() + row * stride, stride);
    }
    return img;
  }
  // Everything else goes through the bitmap file reader, given a file header of its own.
  QByteArray file("BM", 2);
  auto put32 = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  // The 14 bytes are the signature, the file size, a reserved word and the offset of the pixels. A
  // 40-byte info block with 400 bytes of pixels gives a size of 454 and an offset of 54; a colour
  // table is part of Info and so moves the offset with it.
  put32(14 + Info.size() + Bits.size());
  put32(0);
  put32(14 + Info.size());
  file.append(Info);
  file.append(Bits);
  QBuffer buf(&file);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, "BMP");
  QImage img = reader.read();
  // A fourth byte in an ordinary bitmap is not meant as transparency, so it is dropped here;
  // otherwise pixels that leave it at 0 would vanish.
  if (!img.isNull() && img.hasAlphaChannel()) img = img.convertToFormat(QImage::Format_RGB32);
  return img;
}

// Width is in logical units; 0 asks for the thinnest line, which MakePen draws one pixel wide.
struct TPenObj {
  uint32_t Style = PS_SOLID;
  double Width = 0;
  QColor Color = Qt::black;
};

// Hatch counts only for BS_HATCHED and Pattern only for the pattern styles. A pattern that could
// not be decoded stays null, and MakeBrush then falls back to Color.
struct TBrushObj {
  uint32_t Style = BS_SOLID;
  QColor Color = Qt::white;
  uint32_t Hatch = 0;
  QImage Pattern;
};

// A negative Height is the size of the letters, a positive one that of the whole cell, and 0 takes
// a default. Escapement is in tenths of a degree, counterclockwise.
struct TFontObj {
  int Height = -12, Width = 0, Escapement = 0, Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  QString Face = QStringLiteral("Liberation Sans");
};

// One slot of the object table. Kind says which of the three values counts; None marks a slot that
// is empty or was deleted, and selecting it changes nothing.
struct TObj {
  enum { None, Pen, Brush, Font } Kind = None;
  TPenObj PenV;
  TBrushObj BrushV;
  TFontObj FontV;
};

// Everything SAVEDC keeps and RESTOREDC brings back. Pen, brush and font are copies, not
// references into the object table, so deleting or refilling a slot leaves the selected tools
// alone. The path being built is not part of it.
struct TDcState {
  TPenObj Pen;
  TBrushObj Brush;
  TFontObj Font;
  QColor TextColor = Qt::black, BkColor = Qt::white;
  uint32_t BkMode = OPAQUE, TextAlign = 0, PolyFill = ALTERNATE, MapMode = MM_TEXT;
  QPointF WinOrg, VpOrg, CurPos;
  QSizeF WinExt{1, 1}, VpExt{1, 1};
  QTransform World;
  // No value means no clipping at all, whereas an empty path lets nothing through. Being held in
  // device pixels, the clip stays in place when the mapping changes afterwards.
  std::optional<QPainterPath> Clip; // reference-device pixels
  bool ArcClockwise = false;
};

// Carries out the records of one metafile on a borrowed painter. The constructor saves the
// painter's state and the destructor restores it, so the caller gets its transform, clip and tools
// back even when playing stops early. An object is meant for a single Play, since S, the saved
// states and the path are not reset.
class TPlayer {
public:
  TPlayer(QPainter& P, const TEmfHeader& H, const QRectF& Target) : FP(P) {
    FBase = P.transform();
    // The painter gives its clip in its current logical coordinates, which are those of FBase, so
    // ApplyClip must have FBase set when it puts this path back.
    if (P.hasClipping()) FBaseClip = P.clipPath();
    // Reference-device pixels per millimetre, for the fixed mapping modes and the frame.
    // The size in micrometres, where the header has it, is the exact one.
    const double mmX = H.Micrometers.cx > 0 ? H.Micrometers.cx / 1000.0 : H.Millimeters.cx;
    const double mmY = H.Micrometers.cy > 0 ? H.Micrometers.cy / 1000.0 : H.Millimeters.cy;
    // A device 1920 pixels and 508 mm wide gives about 3.78 pixels per millimetre, the same as the
    // 96 per inch assumed when the header holds no usable size.
    FPxPerMmX = mmX > 0 && H.Device.cx > 0 ? H.Device.cx / mmX : 96 / 25.4;
    FPxPerMmY = mmY > 0 && H.Device.cy > 0 ? H.Device.cy / mmY : 96 / 25.4;
    // The frame is inclusive: its last hundredth of a millimetre belongs to the picture.
    QRectF frame(QPointF(H.Frame.Left * FPxPerMmX / 100, H.Frame.Top * FPxPerMmY / 100),
                 QPointF((H.Frame.Right + 1.0) * FPxPerMmX / 100, (H.Frame.Bottom + 1.0) * FPxPerMmY / 100));
    // A frame in hundredths of a millimetre misses whole pixels by a little; when the bounds in
    // pixels say the same picture, they are exact, and thin lines stay on their pixel rows.
    const QRectF bounds(QPointF(H.Bounds.Left, H.Bounds.Top),
                        QPointF(H.Bounds.Right + 1.0, H.Bounds.Bottom + 1.0));
    // For instance, a frame from 0 to 2645 at 96 pixels per inch ends at 2646 * 3.7795 / 100 =
    // 100.006 pixels, while bounds from 0 to 99 end at exactly 100. All four edges must agree
    // within a pixel, because bounds that cover only part of the frame would otherwise be
    // stretched over the whole target.
    if (std::abs(bounds.left() - frame.left()) < 1 && std::abs(bounds.top() - frame.top()) < 1 &&
        std::abs(bounds.right() - frame.right()) < 1 && std::abs(bounds.bottom() - frame.bottom()) < 1)
      frame = bounds;
    // A frame without extent falls back to 1, so that the scale below is not a division by zero.
    const double fw = frame.width() > 0 ? frame.width() : 1, fh = frame.height() > 0 ? frame.height() : 1;
    FFrame = QTransform::fromTranslate(-frame.left(), -frame.top()) *
             QTransform::fromScale(Target.width() / fw, Target.height() / fh) *
             QTransform::fromTranslate(Target.left(), Target.top());
    FP.save();
  }
  ~TPlayer() { FP.restore(); }

  void Play(const QByteArray& Data, uint32_t Handles) {
    // Sized once, before the first record, so the pointers Object() returns stay valid for the
    // whole run. A header that claims no handles still gets one slot.
    FObjects.resize(std::min<uint32_t>(Handles ? Handles : 1, 0x10000));
    const char* d = Data.constData();
    const int64_t n = Data.size();
    int64_t pos = 0;
    while (pos + 8 <= n) {
      uint32_t type, size;
      std::memcpy(&type, d + pos, 4);
      std::memcpy(&size, d + pos + 4, 4);
      // A size below 8 would not carry pos past the type and size words, and 0 would loop forever.
      // The last test keeps the view inside the data.
      if (size < 8 || size % 4 != 0 || size > n - pos) return;
      TRecord r(d + pos, size);
      if (type == EMR_EOF) return;
      // Types that Record does not handle, the header among them, fall through to its default and
      // are stepped over by their size.
      Record(type, r);
      if (r.Bad()) return;
      pos += size;
    }
  }

private:
  QPainter& FP;
  QTransform FBase, FFrame;
  std::optional<QPainterPath> FBaseClip;
  double FPxPerMmX, FPxPerMmY;
  TDcState S;
  std::vector<TDcState> FSaved;
  // Kept so that restores still pair up with their saves beyond the limit.
  int64_t FUnsaved = 0; // levels saved past the bound
  std::vector<TObj> FObjects;
  QPainterPath FPath;
  bool FInPath = false;

  // ---- mapping

  QTransform Page() const {
    // MM_TEXT and unknown modes keep a scale of 1, one logical unit to a pixel. The metric,
    // English and twips modes have a y axis that points up, hence their negative sy.
    double sx = 1, sy = 1;
    switch (S.MapMode) {
    case MM_LOMETRIC:
      sx = FPxPerMmX / 10, sy = -FPxPerMmY / 10;
      break;
    case MM_HIMETRIC:
      sx = FPxPerMmX / 100, sy = -FPxPerMmY / 100;
      break;
    case MM_LOENGLISH:
      // A hundredth of an inch is 0.254 mm, so at 96 pixels per inch one unit is 0.96 pixels.
      sx = FPxPerMmX * 0.254, sy = -FPxPerMmY * 0.254;
      break;
    case MM_HIENGLISH:
      sx = FPxPerMmX * 0.0254, sy = -FPxPerMmY * 0.0254;
      break;
    case MM_TWIPS:
      sx = FPxPerMmX * 25.4 / 1440, sy = -FPxPerMmY * 25.4 / 1440;
      break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      // A window extent of zero counts as 1 to avoid dividing by it.
      const double wx = S.WinExt.width() ? S.WinExt.width() : 1,
                   wy = S.WinExt.height() ? S.WinExt.height() : 1;
      sx = S.VpExt.width() / wx;
      sy = S.VpExt.height() / wy;
      if (S.MapMode == MM_ISOTROPIC) {
        // Both axes take the smaller scale and keep their own direction. A window of 100 x 100 on
        // a viewport of 200 x -50 gives 2 and -0.5, which become 0.5 and -0.5.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    }
    default:
      break;
    }
    // Qt applies the left factor first: the window origin moves to zero, the units are scaled, and
    // the result is shifted to the viewport origin.
    return QTransform::fromTranslate(-S.WinOrg.x(), -S.WinOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(S.VpOrg.x(), S.VpOrg.y());
  }
  // Logical coordinates to reference-device pixels.
  QTransform Device() const { return S.World * Page(); }
  // From reference-device pixels to the painter's device: first the frame onto the target, then
  // the transform the caller had set.
  QTransform Output() const { return FFrame * FBase; }

  // Rebuilds the clip from the caller's clip and S.Clip before each painting step, so nothing has
  // to be undone when S changes or is restored. It leaves its own transform on the painter, so
  // callers set theirs afterwards; a clip already set does not move with it.
  void ApplyClip() {
    FP.setTransform(FBase);
    if (FBaseClip)
      FP.setClipPath(*FBaseClip);
    else
      FP.setClipping(false);
    if (S.Clip) {
      FP.setTransform(Output());
      // With a caller's clip in force the metafile may only narrow it; replacing it would let the
      // picture paint outside the area the caller allowed.
      FP.setClipPath(*S.Clip, FBaseClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
  }

  // ---- objects

  QPen MakePen() const {
    const uint32_t style = S.Pen.Style & PS_STYLE_MASK;
    if (style == PS_NULL) return Qt::NoPen;
    QPen pen(S.Pen.Color);
    const bool geometric = (S.Pen.Style & PS_GEOMETRIC) != 0;
    // Thin lines are cosmetic and so at least one pixel wide however small the picture is drawn: a
    // width of 1 at a scale of 0.1 gives 1 pixel, not 0.1. Wider and geometric pens keep their
    // logical width and are scaled by the painter's transform.
    if (S.Pen.Width <= 1 && !geometric) {
      pen.setCosmetic(true);
      pen.setWidthF(S.Pen.Width <= 0 ? 1 : std::clamp(S.Pen.Width * Scale(), 1.0, 1e6));
    } else {
      pen.setWidthF(std::min(S.Pen.Width, 1e6));
    }
    switch (style) {
    case PS_DASH:
      pen.setStyle(Qt::DashLine);
      break;
    case PS_DOT:
    case PS_ALTERNATE:
      pen.setStyle(Qt::DotLine);
      break;
    case PS_DASHDOT:
      pen.setStyle(Qt::DashDotLine);
      break;
    case PS_DASHDOTDOT:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    default:
      break;
    }
    switch (S.Pen.Style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
      pen.setCapStyle(Qt::SquareCap);
      break;
    case PS_ENDCAP_FLAT:
      pen.setCapStyle(Qt::FlatCap);
      break;
    default:
      pen.setCapStyle(Qt::RoundCap);
    }
    switch (S.Pen.Style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
    case PS_JOIN_MITER:
      pen.setJoinStyle(Qt::MiterJoin);
      break;
    default:
      pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
  }
  // How many device pixels one logical unit is, on average.
  double Scale() const {
    const QTransform t = Device();
    // The square root of the area factor, which turning the axes does not change. Scales of 4
    // across and 1 down give 2.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
  }
  QBrush MakeBrush() const {
    switch (S.Brush.Style) {
    case BS_NULL:
      return Qt::NoBrush;
    case BS_HATCHED: {
      static const Qt::BrushStyle hatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // The hatch number comes straight from the file, so it is held to the last entry of the
      // table.
      return QBrush(S.Brush.Color, hatch[std::min<uint32_t>(S.Brush.Hatch, 5)]);
    }
    case BS_PATTERN:
      if (!S.Brush.Pattern.isNull())
        return QBrush(MonochromePattern(S.Brush.Pattern, S.TextColor, S.BkColor));
      return QBrush(S.Brush.Color);
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
      if (!S.Brush.Pattern.isNull()) return QBrush(S.Brush.Pattern);
      return QBrush(S.Brush.Color);
    default:
      return QBrush(S.Brush.Color);
    }
  }

  // Returns null for an index outside the table; the record that named it is then ignored.
  TObj* Object(uint32_t Index) { return Index < FObjects.size() ? &FObjects[Index] : nullptr; }

  void SelectStock(uint32_t Index) {
    // Stock objects are named by number with the STOCK_OBJECT bit set and occupy no slot in the
    // table. Removing the bit leaves the number; those without a case leave the state unchanged.
    switch (Index & ~STOCK_OBJECT) {
    case 0: // white brush
      S.Brush = {BS_SOLID, Qt::white, 0, {}};
      break;
    case 1:
      S.Brush = {BS_SOLID, QColor(192, 192, 192), 0, {}};
      break;
    case 2:
      S.Brush = {BS_SOLID, QColor(128, 128, 128), 0, {}};
      break;
    case 3:
      S.Brush = {BS_SOLID, QColor(64, 64, 64), 0, {}};
      break;
    case 4:
      S.Brush = {BS_SOLID, Qt::black, 0, {}};
      break;
    case 5:
      S.Brush = {BS_NULL, Qt::white, 0, {}};
      break;
    case 6:
      S.Pen = {PS_SOLID, 0, Qt::white};
      break;
    case 7:
      S.Pen = {PS_SOLID, 0, Qt::black};
      break;
    case 8:
      S.Pen = {PS_NULL, 0, Qt::black};
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      // The stock fonts all come down to the same default, 12 units high in the default face.
      S.Font = TFontObj();
      break;
    default:
      break;
    }
  }

  // ---- drawing

  enum { kFill = 1, kStroke = 2 };

  // Takes a path in logical units and paints it with the selected tools; What chooses between
  // filling and outlining. While a path is being recorded the shape is only added to FPath and
  // What has no effect, as the record that ends the path decides how it is painted.
  void Draw(const QPainterPath& Path, int What) {
    if (FInPath) {
      FPath.addPath(Path);
      return;
    }
    ApplyClip();
    FP.setTransform(S.World * Page() * Output());
    const bool hatchBackground = (What & kFill) && S.Brush.Style == BS_HATCHED && S.BkMode == OPAQUE;
    // Qt's hatch brushes paint just their lines, so in opaque mode the gaps have to be filled with
    // the background colour beforehand.
    if (hatchBackground) FP.fillPath(Path, S.BkColor);
    QBrush brush = (What & kFill) ? MakeBrush() : QBrush(Qt::NoBrush);
    // A pattern's pixels are the output's pixels, whatever the mapping of the logical units.
    if (brush.style() == Qt::TexturePattern) brush.setTransform(FP.transform().inverted());
    FP.setBrush(brush);
    FP.setPen((What & kStroke) ? MakePen() : QPen(Qt::NoPen));
    FP.drawPath(Path);
  }

  Qt::FillRule FillRule() const { return S.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

  void Poly(const TRecord& R, bool Short, uint32_t Type) {
    // The point count follows the record's bounds, and the points follow the count. The 16-bit
    // forms differ only in the size of a point, so Record passes both here under the 32-bit type.
    const uint32_t count = R.U32(24);
    const auto pts = R.Points(28, count, Short);
    if (R.Bad() || pts.empty()) return;
    QPainterPath path;
    path.setFillRule(FillRule());
    switch (Type) {
    case EMR_POLYGON:
      path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
      path.closeSubpath();
      Draw(path, kFill | kStroke);
      break;
    case EMR_POLYLINE:
      path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
      Draw(path, kStroke);
      break;
    case EMR_POLYBEZIER:
      // A curve needs a start point and three more. The loop takes whole triples, so with 8 points
      // it draws two curves from points 0 to 6 and leaves out the last.
      if (pts.size() < 4) return;
      path.moveTo(pts[0]);
      for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
      Draw(path, kStroke);
      break;
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO: {
      if (FInPath) {
        // The figure has to begin at the current position. Qt would start an empty path at (0, 0)
        // and draw a line from there.
        if (FPath.elementCount() == 0) FPath.moveTo(S.CurPos);
        AppendTo(FPath, pts, Type == EMR_POLYBEZIERTO);
      } else {
        path.moveTo(S.CurPos);
        AppendTo(path, pts, Type == EMR_POLYBEZIERTO);
        Draw(path, kStroke);
      }
      break;
    }
    default:
      break;
    }
  }
  // Adds the points and moves the current position to where the drawing ends, so that the next
  // "to" record continues from it. Pts must not be empty, which Poly sees to beforehand.
  void AppendTo(QPainterPath& Path, const std::vector<QPointF>& Pts, bool Bezier) {
    if (Bezier) {
      for (size_t i = 0; i + 2 < Pts.size(); i += 3)
        Path.cubicTo(Pts[i], Pts[i + 1], Pts[i + 2]);
      // The end of the last whole curve: 7 points make two curves, 7 / 3 * 3 - 1 = 5, so the
      // position is point 5 and point 6 is unused. With fewer than three points it stays where it
      // was.
      if (Pts.size() >= 3) S.CurPos = Pts[(Pts.size() / 3) * 3 - 1];
    } else {
      for (const auto& p : Pts)
        Path.lineTo(p);
      S.CurPos = Pts.back();
    }
  }

  void PolyPoly(const TRecord& R, bool Short, bool Polygon) {
    // The layout is the number of polygons, the total of points, one count per polygon, then the
    // points of all polygons in one run.
    const uint32_t polys = R.U32(24), total = R.U32(28);
    if (!R.Has(32, uint64_t(polys) * 4)) return;
    const auto pts = R.Points(32 + polys * 4, total, Short);
    if (R.Bad()) return;
    QPainterPath path;
    path.setFillRule(FillRule());
    uint64_t at = 0;
    for (uint32_t i = 0; i < polys; ++i) {
      const uint32_t c = R.U32(32 + i * 4);
      // If the counts add up to more than the points read, nothing of the record is drawn. The
      // running total is 64 bits wide, so large counts cannot wrap it.
      if (at + c > pts.size()) return;
      if (c == 0) continue;
      path.moveTo(pts[at]);
      for (uint32_t k = 1; k < c; ++k)
        path.lineTo(pts[at + k]);
      if (Polygon) path.closeSubpath();
      at += c;
    }
    // All figures go out as one path, so that the fill rule works across them and an inner polygon
    // can cut a hole in an outer one.
    Draw(path, Polygon ? kFill | kStroke : kStroke);
  }

  void ArcFamily(const TRecord& R, uint32_t Type) {
    const QRectF box = R.RectL(8).normalized();
    const QPointF a = R.PointL(24), b = R.PointL(32);
    // A box without area has no ellipse to follow, so the record draws nothing.
    if (box.width() <= 0 || box.height() <= 0) return;
    const QPointF c = box.center();
    double start = 0, sweep = 0;
    // The two points only give directions from the centre and need not lie on the ellipse; the
    // result is the start angle and sweep that the Qt calls below take.
    ArcSweep(box, a, b, S.ArcClockwise, start, sweep);
    QPainterPath path;
    if (Type == EMR_ARCTO) {
      // Unlike the other arcs, this one first draws a line from the current position to the arc's
      // start and then moves the current position to its end.
      path.moveTo(S.CurPos);
      QPainterPath arc;
      arc.arcMoveTo(box, start);
      path.lineTo(arc.currentPosition());
      path.arcTo(box, start, sweep);
      S.CurPos = path.currentPosition();
      if (FInPath) {
        // Joined rather than added, because addPath would begin a separate figure and the outline
        // could not be closed or filled as one.
        FPath.connectPath(path);
        return;
      }
      Draw(path, kStroke);
      return;
    }
    if (Type == EMR_PIE) {
      path.moveTo(c);
      path.arcTo(box, start, sweep);
      path.closeSubpath();
    } else {
      path.arcMoveTo(box, start);
      path.arcTo(box, start, sweep);
      if (Type == EMR_CHORD) path.closeSubpath();
    }
    Draw(path, Type == EMR_ARC ? kStroke : kFill | kStroke);
  }

  QPainterPath RegionPath(const TRecord& R, uint32_t Offset, uint32_t Size) {
    // Region data: a 32-byte header (size, type, count, size of rectangles, bounds), then the
    // rectangles.
    QPainterPath path;
    if (Size < 32 || !R.Has(Offset, Size)) return path;
    const uint32_t count = R.U32(Offset + 8);
    // Size is at least 32 here, so the subtraction cannot wrap. The count has to fit the bytes
    // that remain, which also bounds the loop.
    if (uint64_t(count) * 16 > Size - 32) return path;
    QRegion rgn;
    for (uint32_t i = 0; i < count; ++i) {
      const QRectF rc = R.RectL(Offset + 32 + i * 16).normalized();
      // Collected in a QRegion first, which merges overlapping rectangles; as separate subpaths
      // they could cancel out under the odd-even rule.
      rgn += rc.toRect();
    }
    path.addRegion(rgn);
    return path;
  }

  // Combines a path in device pixels with the current clip. Callers that start from logical
  // coordinates map them through Device() first, while region data is already in pixels.
  void CombineClip(const QPainterPath& Path, uint32_t Mode) {
    QPainterPath current;
    if (S.Clip) {
      current = *S.Clip;
    } else {
      // No clip means the whole plane. The set operations need a shape, so a square far larger
      // than a picture takes its place.
      current.addRect(-1e7, -1e7, 2e7, 2e7);
    }
    switch (Mode) {
    case RGN_AND:
      S.Clip = current.intersected(Path);
      break;
    case RGN_OR:
      // Without a clip everything is already visible, and adding an area must not turn that into a
      // limit.
      if (S.Clip) S.Clip = current.united(Path);
      break;
    case RGN_XOR:
      S.Clip = current.subtracted(Path).united(Path.subtracted(current));
      break;
    case RGN_DIFF:
      S.Clip = current.subtracted(Path);
      break;
    default:
      S.Clip = Path;
    }
  }

  // Gives the face and style but leaves the size to the caller, returning in DevHeight the letter
  // height in device pixels. Scale is the number of device pixels per logical unit across the
  // baseline.
  QFont MakeFont(double& DevHeight, double Scale) const {
    QFont f(S.Font.Face);
    f.setItalic(S.Font.Italic);
    f.setUnderline(S.Font.Underline);
    f.setStrikeOut(S.Font.StrikeOut);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(S.Font.Weight ? S.Font.Weight : 400, 1, 1000)));
    double h = std::abs(double(S.Font.Height)) * Scale;
    if (S.Font.Height == 0) h = 12 * Scale;
    if (S.Font.Height > 0) {
      // A positive height is the cell height: ascent plus descent.
      QFont probe(f);
      probe.setPixelSize(100);
      const QFontMetricsF m(probe);
      // At a pixel size of 100, an ascent of 90 and a descent of 25 make a cell of 115, so a cell
      // height of 23 means letters of 23 * 100 / 115 = 20.
      if (m.height() > 0) h = h * 100 / (m.ascent() + m.descent());
    }
    DevHeight = h;
    return f;
  }

  void TextOut(const TRecord& R, bool Wide) {
    // EMRTEXT after the record's bounds, graphics mode and scales.
    const uint32_t base = 36;
    QPointF ref = R.PointL(base);
    const uint32_t chars = R.U32(base + 8), offString = R.U32(base + 12), options = R.U32(base + 16);
    const QRectF rcl = R.RectL(base + 20);
    const uint32_t offDx = R.U32(base + 36);
    // The limit on the count also keeps chars * 2 below from wrapping in 32 bits.
    if (R.Bad() || chars > 0x100000) return;
    QString text;
    if (Wide) {
      const QByteArray b = R.Bytes(offString, chars * 2);
      if (R.Bad()) return;
      text = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), chars);
    } else {
      const QByteArray b = R.Bytes(offString, chars);
      if (R.Bad()) return;
      text = QString::fromLatin1(b);
    }
    std::vector<double> dx;
    if (offDx && chars) {
      // With ETO_PDY each character has a pair of distances, and only the horizontal one is used.
      // If the array does not fit the record, dx stays empty and the font's own widths apply.
      const uint32_t step = (options & EMF_ETO_PDY) ? 8 : 4;
      if (R.Has(offDx, uint64_t(chars) * step)) {
        dx.resize(chars);
        for (uint32_t i = 0; i < chars; ++i)
          dx[i] = R.I32(offDx + i * step);
      }
    }
    if (S.TextAlign & TA_UPDATECP) ref = S.CurPos;

    const QTransform dev = Device();
    // Where the logical y axis points up, the sign of the sine is turned, so that a positive
    // escapement turns the text counterclockwise on the device in both cases.
    const double ySign = dev.m22() < 0 ? -1 : 1;
    // Tenths of a degree to radians: 900 becomes a quarter turn, and the baseline then runs
    // straight up.
    const double esc = S.Font.Escapement * M_PI / 1800;
    // The baseline's direction and the text's up direction, in logical units and then on the device.
    const QPointF dirL(std::cos(esc), -std::sin(esc) * ySign);
    auto linear = [&](const QPointF& v) {
      // Directions have no position, so the translation part of the transform is left out.
      return QPointF(v.x() * dev.m11() + v.y() * dev.m21(), v.x() * dev.m12() + v.y() * dev.m22());
    };
    const QPointF dirD = linear(dirL);
    // The lengths of the mapped unit vectors are the pixels per logical unit along and across the
    // baseline. They differ when the axes are scaled differently, so widths use one and heights
    // the other.
    const double along = std::hypot(dirD.x(), dirD.y());
    const QPointF perpL(-dirL.y(), dirL.x());
    const QPointF perpD = linear(perpL);
    const double across = std::hypot(perpD.x(), perpD.y());
    // A mapping that flattens either direction leaves no text to draw, and the divisions by along
    // further down need it above zero.
    if (along <= 0 || across <= 0) return;
    const double angle = std::atan2(dirD.y(), dirD.x()) * 180 / M_PI;

    double devHeight = 0;
    QFont font = MakeFont(devHeight, across);
    if (devHeight <= 0 || devHeight > 1e5) return;
    // Fonts are sized in whole pixels; a larger font drawn scaled keeps small sizes exact.
    const int pixel = std::max(1, static_cast<int>(std::lround(devHeight * 16)));
    font.setPixelSize(pixel);
    // Brings the enlarged font back to its true size. A height of 12.3 asks for 197 pixels, and k
    // = 12.3 / 197 scales what is measured and drawn back to 12.3.
    const double k = devHeight / pixel;
    const QFontMetricsF fm(font);
    double stretch = 1;
    if (S.Font.Width > 0 && fm.averageCharWidth() > 0)
      stretch = S.Font.Width * along / (fm.averageCharWidth() * k);

    std::vector<double> adv(text.size());
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!dx.empty()) {
        // Stored distances are logical units and override the font's widths, which keeps the line
        // as long as the program that wrote the file laid it out, even with a substituted font.
        adv[i] = dx[i] * along;
      } else if (text[i].isHighSurrogate() && i + 1 < text.size()) {
        // A surrogate pair is one character, so the first half carries the width of both and the
        // second counts as 0.
        adv[i] = fm.horizontalAdvance(text.mid(i, 2)) * k * stretch;
      } else if (text[i].isLowSurrogate()) {
        adv[i] = 0;
      } else {
        adv[i] = fm.horizontalAdvance(text[i]) * k * stretch;
      }
      width += adv[i];
    }
    const double ascent = fm.ascent() * k, descent = fm.descent() * k;
    double x0 = 0, y0 = 0; // where the text's baseline starts, relative to the reference point
    // Compared as a whole field rather than bit by bit, because the value for centred contains the
    // bit for right-aligned; the vertical values below overlap in the same way.
    const uint32_t h = S.TextAlign & 6;
    if (h == TA_CENTER)
      x0 = -width / 2;
    else if (h == TA_RIGHT)
      x0 = -width;
    const uint32_t v = S.TextAlign & TA_BASELINE;
    if (v == TA_BASELINE)
      y0 = 0;
    else if (v == TA_BOTTOM)
      y0 = -descent;
    else
      y0 = ascent;

    ApplyClip();
    if (options & ETO_OPAQUE) {
      FP.setTransform(dev * Output());
      FP.fillRect(rcl.normalized(), S.BkColor);
    }
    if (options & ETO_CLIPPED) {
      FP.setTransform(dev * Output());
      // This narrowing holds for the current text only, since the next drawing step calls
      // ApplyClip and builds the clip anew.
      FP.setClipRect(rcl.normalized(), Qt::IntersectClip);
    }
    const QPointF refD = dev.map(ref);
    // Puts the origin on the reference point and the x axis along the baseline, so the rest of the
    // layout can treat turned text as if it were level.
    const QTransform local = QTransform().translate(refD.x(), refD.y()).rotate(angle);
    FP.setTransform(local * Output());
    // Opaque mode paints behind the text itself, unless the record brought its own rectangle,
    // which has been filled above.
    if (S.BkMode == OPAQUE && !(options & ETO_OPAQUE))
      FP.fillRect(QRectF(x0, y0 - ascent, width, ascent + descent), S.BkColor);
    FP.setPen(S.TextColor);
    FP.setFont(font);
    double x = x0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i].isLowSurrogate()) continue;
      const QString glyph =
          text[i].isHighSurrogate() && i + 1 < text.size() ? text.mid(i, 2) : QString(text[i]);
      // Characters are placed one by one, because the stored distances need not match the font's.
      // The scale comes after the translation and so affects the glyph but not its position; save
      // and restore keep it from adding up over the text.
      FP.save();
      FP.translate(x, y0);
      FP.scale(k * stretch, k);
      FP.drawText(QPointF(0, 0), glyph);
      FP.restore();
      x += adv[i];
    }
    if (S.TextAlign & TA_UPDATECP)
      S.CurPos = dev.inverted().map(refD + QPointF(dirD.x() / along * width, dirD.y() / along * width));
  }

  void Image(const QImage& Img, const QRectF& Dest, QRectF Src, bool FlipSource, uint32_t Rop) {
    if (Img.isNull() || FInPath) return;
    // Converts a source rectangle counted from the bottom row to one counted from the top: in an
    // image 100 high, y 0 with height 30 becomes y 70.
    if (FlipSource) Src = QRectF(Src.x(), Img.height() - Src.y() - Src.height(), Src.width(), Src.height());
    QImage img = Img;
    QRectF dest = Dest;
    // A negative extent asks for a mirrored picture. The image is mirrored and the source
    // rectangle moved with it: columns 0 to 10 of an image 40 wide become 30 to 40, and a
    // destination at 100 with width -50 becomes 50 to 100.
    if (dest.width() < 0) {
      img = img.mirrored(true, false);
      Src.moveLeft(img.width() - Src.right());
      dest = QRectF(dest.right(), dest.top(), -dest.width(), dest.height());
    }
    if (dest.height() < 0) {
      img = img.mirrored(false, true);
      Src.moveTop(img.height() - Src.bottom());
      dest = QRectF(dest.left(), dest.bottom(), dest.width(), -dest.height());
    }
    ApplyClip();
    FP.setTransform(Device() * Output());
    FP.save();
    // Other operation codes are painted as a plain copy. The save around it keeps the blending
    // mode from reaching later drawing.
    if (Rop == 0x008800C6) // SRCAND: white leaves the picture under it
      FP.setCompositionMode(QPainter::CompositionMode_Multiply);
    FP.drawImage(dest, img, Src);
    FP.restore();
  }

  QImage Dib(const TRecord& R, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits,
             bool Alpha) {
    // The info block and the pixels must both lie inside the record; if not, the image is null and
    // nothing is drawn, but the record is not marked bad and playing goes on.
    if (CbBmi == 0 || !R.Has(OffBmi, CbBmi) || !R.Has(OffBits, CbBits)) return {};
    return DecodeDib(R.Bytes(OffBmi, CbBmi), R.Bytes(OffBits, CbBits), Alpha);
  }

  // Handles block transfers that have no source bitmap. Black and white need no brush, the pattern
  // copy fills with the selected one, and other codes draw nothing.
  void PatBlt(const QRectF& Rc, uint32_t Rop) {
    if (Rop == 0x00000042 || Rop == 0x00FF0062) { // BLACKNESS, WHITENESS
      ApplyClip();
      FP.setTransform(Device() * Output());
      FP.fillRect(Rc, Rop == 0x00000042 ? Qt::black : Qt::white);
      return;
    }
    if (Rop == 0x00F00021) { // PATCOPY
      QPainterPath p;
      p.addRect(Rc);
      Draw(p, kFill);
    }
  }

  // Carries out one record. State records only change S, which takes effect when something is next
  // painted, so their order in the file matters. Reads past the record's end yield zeros, and Play
  // stops after the record that made them.
  void Record(uint32_t Type, const TRecord& R) {
    switch (Type) {
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
      Poly(R, false, Type);
      break;
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIER16:
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO16:
      // The 16-bit types follow one another in the same order as the 32-bit ones, a fixed distance
      // higher: 86, the short polygon, minus 83 is 3, the long one.
      Poly(R, true, Type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER));
      break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE:
      PolyPoly(R, false, Type == EMR_POLYPOLYGON);
      break;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16:
      PolyPoly(R, true, Type == EMR_POLYPOLYGON16);
      break;
    case EMR_SETWINDOWEXTEX:
      S.WinExt = QSizeF(R.I32(8), R.I32(12));
      break;
    case EMR_SETWINDOWORGEX:
      S.WinOrg = R.PointL(8);
      break;
    case EMR_SETVIEWPORTEXTEX:
      S.VpExt = QSizeF(R.I32(8), R.I32(12));
      break;
    case EMR_SETVIEWPORTORGEX:
      S.VpOrg = R.PointL(8);
      break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      const int xn = R.I32(8), xd = R.I32(12), yn = R.I32(16), yd = R.I32(20);
      // A zero divisor leaves both extents unchanged.
      if (xd == 0 || yd == 0) break;
      QSizeF& e = Type == EMR_SCALEVIEWPORTEXTEX ? S.VpExt : S.WinExt;
      e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
      break;
    }
    case EMR_SETMAPMODE:
      S.MapMode = R.U32(8);
      break;
    case EMR_SETBKMODE:
      S.BkMode = R.U32(8);
      break;
    case EMR_SETPOLYFILLMODE:
      S.PolyFill = R.U32(8);
      break;
    case EMR_SETTEXTALIGN:
      S.TextAlign = R.U32(8);
      break;
    case EMR_SETTEXTCOLOR:
      S.TextColor = R.Color(8);
      break;
    case EMR_SETBKCOLOR:
      S.BkColor = R.Color(8);
      break;
    case EMR_SETARCDIRECTION:
      S.ArcClockwise = R.U32(8) == 2;
      break;
    case EMR_MOVETOEX:
      S.CurPos = R.PointL(8);
      // Starts a new figure in the path; outside a path only the position changes.
      if (FInPath) FPath.moveTo(S.CurPos);
      break;
    case EMR_LINETO: {
      const QPointF p = R.PointL(8);
      if (FInPath) {
        if (FPath.elementCount() == 0) FPath.moveTo(S.CurPos);
        FPath.lineTo(p);
      } else {
        QPainterPath path(S.CurPos);
        path.lineTo(p);
        Draw(path, kStroke);
      }
      S.CurPos = p;
      break;
    }
    case EMR_SETPIXELV: {
      const QPointF p = R.PointL(8);
      ApplyClip();
      FP.setTransform(Device() * Output());
      FP.fillRect(QRectF(p, QSizeF(1, 1)), R.Color(16));
      break;
    }
    case EMR_SAVEDC:
      // Each saved state costs some hundred bytes, and a file of nothing but saves asks for
      // gigabytes; past the bound the levels are only counted, and restoring one of them keeps
      // the state as it is.
      if (FSaved.size() < size_t(MaxEmfSavedStates))
        FSaved.push_back(S);
      else
        ++FUnsaved;
      break;
    case EMR_RESTOREDC: {
      const int n = R.I32(8);
      const int64_t depth = int64_t(FSaved.size()) + FUnsaved;
      // A negative number counts back from the newest state, a positive one is the level counted
      // from 1. With three states saved, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is
      // ignored.
      const int64_t index = n < 0 ? depth + n : int64_t(n) - 1;
      if (index < 0 || index >= depth) break;
      if (index >= int64_t(FSaved.size())) {
        // The level was only counted. With 10000 states kept and 5 counted, -1 gives index 10004
        // and leaves 4 counted.
        FUnsaved = index - int64_t(FSaved.size());
        break;
      }
      S = FSaved[size_t(index)];
      // The restored state and those saved after it are gone, as each save can be restored only
      // once.
      FSaved.resize(size_t(index));
      FUnsaved = 0;
      break;
    }
    case EMR_SETWORLDTRANSFORM:
      S.World = QTransform(R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28));
      break;
    case EMR_MODIFYWORLDTRANSFORM: {
      const QTransform t(R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28));
      switch (R.U32(32)) {
      case MWT_IDENTITY:
        S.World = QTransform();
        break;
      case MWT_LEFTMULTIPLY:
        // With Qt's order of factors the new transform acts before the existing one here, and
        // after it in the case below.
        S.World = t * S.World;
        break;
      case MWT_RIGHTMULTIPLY:
        S.World = S.World * t;
        break;
      case EMF_MWT_SET:
        S.World = t;
        break;
      default:
        break;
      }
      break;
    }
    case EMR_SELECTOBJECT: {
      const uint32_t i = R.U32(8);
      if (i & STOCK_OBJECT) {
        SelectStock(i);
      } else if (TObj* o = Object(i)) {
        if (o->Kind == TObj::Pen) S.Pen = o->PenV;
        if (o->Kind == TObj::Brush) S.Brush = o->BrushV;
        if (o->Kind == TObj::Font) S.Font = o->FontV;
      }
      break;
    }
    case EMR_DELETEOBJECT:
      // Only the slot is emptied; a tool already selected from it lives on as a copy in S.
      if (TObj* o = Object(R.U32(8))) *o = TObj();
      break;
    case EMR_CREATEPEN:
      if (TObj* o = Object(R.U32(8))) {
        o->Kind = TObj::Pen;
        // The width is stored as a point, of which only x counts; that is why the colour is read
        // from 24 and not 20.
        o->PenV = {R.U32(12), double(R.I32(16)), R.Color(24)};
      }
      break;
    case EMR_EXTCREATEPEN:
      if (TObj* o = Object(R.U32(8))) {
        o->Kind = TObj::Pen;
        o->PenV = {R.U32(28), double(R.U32(32)), R.Color(40)};
        // An extended pen paints with a brush, so a hollow brush makes it invisible.
        if (R.U32(36) == BS_NULL) o->PenV.Style = PS_NULL;
      }
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (TObj* o = Object(R.U32(8))) {
        o->Kind = TObj::Brush;
        o->BrushV = {R.U32(12), R.Color(16), R.U32(20), {}};
      }
      break;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
      if (TObj* o = Object(R.U32(8))) {
        o->Kind = TObj::Brush;
        // A monochrome brush takes its colours when it paints; a DIB pattern keeps its own.
        o->BrushV = {Type == EMR_CREATEMONOBRUSH ? uint32_t(BS_PATTERN) : uint32_t(BS_DIBPATTERNPT),
                     S.TextColor, 0, Dib(R, R.U32(16), R.U32(20), R.U32(24), R.U32(28), false)};
      }
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      if (TObj* o = Object(R.U32(8))) {
        o->Kind = TObj::Font;
        TFontObj& f = o->FontV;
        f.Height = R.I32(12);
        f.Width = R.I32(16);
        f.Escapement = R.I32(20);
        f.Weight = R.I32(28);
        f.Italic = R.U8(32) != 0;
        f.Underline = R.U8(33) != 0;
        f.StrikeOut = R.U8(34) != 0;
        const QByteArray face = R.Bytes(40, 64);
        if (R.Bad()) break;
        QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(face.constData()), 32);
        // The name ends at the first zero, or after all 32 characters if there is none. An empty
        // name leaves the slot's face as it is.
        name.truncate(name.indexOf(QChar(0)) < 0 ? 32 : name.indexOf(QChar(0)));
        if (!name.isEmpty()) f.Face = name;
      }
      break;
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
      const QRectF box = R.RectL(8).normalized();
      QPainterPath path;
      if (Type == EMR_ELLIPSE)
        path.addEllipse(box);
      else
        path.addRect(box);
      Draw(path, kFill | kStroke);
      break;
    }
    case EMR_ROUNDRECT: {
      const QRectF box = R.RectL(8).normalized();
      QPainterPath path;
      // The record gives the width and height of the corner ellipse, Qt wants radii: 20 x 10
      // becomes 10 and 5.
      path.addRoundedRect(box, std::abs(double(R.I32(24))) / 2, std::abs(double(R.I32(28))) / 2);
      Draw(path, kFill | kStroke);
      break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
      ArcFamily(R, Type);
      break;
    case EMR_ANGLEARC: {
      const QPointF c = R.PointL(8);
      // Both angles are in degrees, counterclockwise from the x axis, as Qt counts them, so they
      // are used unchanged.
      const double r = R.U32(16), start = R.F32(20), sweep = R.F32(24);
      const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
      QPainterPath path(S.CurPos);
      QPainterPath arc;
      arc.arcMoveTo(box, start);
      path.lineTo(arc.currentPosition());
      path.arcTo(box, start, sweep);
      S.CurPos = path.currentPosition();
      if (FInPath)
        FPath.connectPath(path);
      else
        Draw(path, kStroke);
      break;
    }
    case EMR_BEGINPATH:
      FPath = QPainterPath();
      FInPath = true;
      break;
    case EMR_ENDPATH:
      // FPath is kept, because the fill, stroke or clip record that uses it comes after this one.
      FInPath = false;
      break;
    case EMR_ABORTPATH:
      FPath = QPainterPath();
      FInPath = false;
      break;
    case EMR_CLOSEFIGURE:
      if (FInPath) FPath.closeSubpath();
      break;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: {
      // The path is taken out and recording ended before Draw is called; with FInPath still set,
      // Draw would add the path to FPath instead of painting it.
      QPainterPath path = FPath;
      path.setFillRule(FillRule());
      FPath = QPainterPath();
      FInPath = false;
      Draw(path, Type == EMR_FILLPATH ? kFill : Type == EMR_STROKEPATH ? kStroke : kFill | kStroke);
      break;
    }
    case EMR_SELECTCLIPPATH: {
      QPainterPath path = FPath;
      path.setFillRule(FillRule());
      FPath = QPainterPath();
      FInPath = false;
      // The path is in logical units and the clip in device pixels, so it is mapped with the
      // transform in force now.
      CombineClip(Device().map(path), R.U32(8));
      break;
    }
    case EMR_EXTSELECTCLIPRGN: {
      const uint32_t cb = R.U32(8), mode = R.U32(12);
      // A record without region data removes the clip in copy mode; other modes have nothing to
      // combine and are ignored.
      if (cb == 0) {
        if (mode == RGN_COPY) S.Clip.reset();
        break;
      }
      CombineClip(RegionPath(R, 16, cb), mode);
      break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      QPainterPath p;
      p.addRect(R.RectL(8).normalized());
      CombineClip(Device().map(p), Type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
      break;
    }
    case EMR_OFFSETCLIPRGN:
      if (S.Clip) {
        const QPointF o = R.PointL(8);
        const QTransform d = Device();
        // The offset is a distance in logical units, so it goes through the scaling and turning of
        // the mapping but not through its translation.
        S.Clip->translate(o.x() * d.m11() + o.y() * d.m21(), o.x() * d.m12() + o.y() * d.m22());
      }
      break;
    case EMR_FILLRGN:
    case EMR_PAINTRGN: {
      // Both records keep the region's byte count right after the bounds; only the fill's brush
      // index pushes the region data itself four bytes further.
      const uint32_t cb = R.U32(24);
      const QPainterPath p = RegionPath(R, Type == EMR_FILLRGN ? 32 : 28, cb);
      // The fill record names its own brush for this one use, so the selected brush is put back
      // afterwards.
      TBrushObj keep = S.Brush;
      if (Type == EMR_FILLRGN) {
        if (TObj* o = Object(R.U32(28)); o && o->Kind == TObj::Brush) S.Brush = o->BrushV;
      }
      // Region rectangles are device pixels.
      ApplyClip();
      FP.setTransform(Output());
      FP.fillPath(p, MakeBrush());
      S.Brush = keep;
      break;
    }
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
      TextOut(R, Type == EMR_EXTTEXTOUTW);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_ALPHABLEND: {
      const QRectF dest(R.I32(24), R.I32(28), R.I32(32), R.I32(36));
      const uint32_t rop = R.U32(40);
      const uint32_t cbBmi = R.U32(88);
      // Without a bitmap only a plain block transfer still has something to do, painting with the
      // brush or a fixed colour.
      if (cbBmi == 0) {
        if (Type == EMR_BITBLT) PatBlt(dest.normalized(), rop);
        break;
      }
      // In an alpha blend the word at 40 holds the blend settings instead of an operation code.
      // Its top byte says whether the pixels carry alpha, and a plain copy code is passed on below
      // so that the settings are not mistaken for an operation.
      const QImage img = Dib(R, R.U32(84), cbBmi, R.U32(92), R.U32(96),
                             Type == EMR_ALPHABLEND && ((rop >> 24) & AC_SRC_ALPHA));
      // A plain block transfer stores no source size, since it copies without scaling, so the
      // destination's size serves for both.
      const double sw = Type == EMR_BITBLT ? dest.width() : R.I32(100),
                   sh = Type == EMR_BITBLT ? dest.height() : R.I32(104);
      Image(img, dest, QRectF(R.I32(44), R.I32(48), sw, sh), false,
            Type == EMR_ALPHABLEND ? 0x00CC0020 : rop);
      break;
    }
    case EMR_STRETCHDIBITS: {
      const QRectF dest(R.I32(24), R.I32(28), R.I32(72), R.I32(76));
      const QImage img = Dib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), false);
      // In a bitmap stored from the bottom up, which a positive height marks, the source rectangle
      // is counted from the bottom row, while the decoded image has its top row first.
      const bool bottomUp = R.Has(R.U32(48) + 12, 4) && R.I32(R.U32(48) + 8) > 0;
      Image(img, dest, QRectF(R.I32(32), R.I32(36), R.I32(40), R.I32(44)), bottomUp, R.U32(68));
      break;
    }
    case EMR_SETDIBITSTODEVICE: {
      const QImage img = Dib(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), false);
      const double w = R.I32(40), h = R.I32(44);
      Image(img, QRectF(R.I32(24), R.I32(28), w, h), QRectF(R.I32(32), R.I32(36), w, h), false, 0x00CC0020);
      break;
    }
    default:
      break;
    }
  }
};

} // namespace

// Fills Header only when it returns true. Micrometers is left untouched for shorter headers, so
// the caller should pass a fresh structure.
bool ReadEmfHeader(const QByteArray& Data, TEmfHeader& Header) {
  if (Data.size() < 88) return false;
  TRecord r(Data.constData(), std::min<uint32_t>(Data.size(), 0x7FFFFFFF));
  // The first record's type and the signature must both match, as the type number alone is too
  // common to identify a metafile.
  if (r.U32(0) != EMR_HEADER || r.U32(40) != ENHMETA_SIGNATURE) return false;
  Header.Bounds = TRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
  Header.Frame = TRect(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
  Header.Records = r.U32(52);
  Header.Handles = static_cast<uint16_t>(r.U32(56) & 0xFFFF);
  Header.Device = TSize{r.I32(72), r.I32(76)};
  Header.Millimeters = TSize{r.I32(80), r.I32(84)};
  // The header's size in micrometres came later; the record is long enough only where it is.
  if (r.U32(4) >= 108 && Data.size() >= 108) Header.Micrometers = TSize{r.I32(100), r.I32(104)};
  return true;
}

void PlayEmf(QPainter& Painter, const QByteArray& Data, const QRectF& Target) {
  TEmfHeader h;
  // Checked before the player is built, because its constructor already saves the painter's state
  // and scales by the target's size.
  if (!Painter.isActive() || !ReadEmfHeader(Data, h) || Target.isEmpty()) return;
  TPlayer player(Painter, h, Target);
  player.Play(Data, h.Handles);
}
