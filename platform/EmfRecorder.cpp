/*
 * Records QPainter drawing as an enhanced metafile held in memory. The paint device hands QPainter
 * its engine, which notes state changes as they arrive and writes pen, brush and clip records once
 * a drawing call needs them. Shapes become paths, mapped to device pixels and written in logical
 * units, while images and fills that are neither solid nor hatched go out as bitmaps. A byte
 * writer collects the records, and the complete file is put together on request by placing a
 * header before them and an end record after them.
 */
#include "platform/Canvas.h"
#include "platform/Emf.h"
#include "platform/EmfRecords.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace emf;

namespace {

// Logical units per device pixel. The metafile maps them onto the device (anisotropic mapping)
// so that curves and text positions keep a sixteenth of a pixel.
constexpr int kUnits = 16;

// Handles of the three objects kept selected: a pen, a brush and a font, each replaced in place.
enum : uint32_t { hPen = 1, hBrush = 2, hFont = 3, kHandles = 4 };

// Holds finished records back to back, with at most one open at the end. End counts everything
// from the record's offset to the end of the buffer, so records can't be nested. Numbers are
// appended in the machine's own byte order.
class TEmfWriter {
public:
  // Starts a record; returns its offset for Finish.
  int Begin(uint32_t Type) {
    const int at = FData.size();
    U32(Type);
    U32(0);
    return at;
  }
  // Pads the record to a multiple of four bytes, then fills in the size word that Begin left as
  // zero. The padding is part of the size: a header of 108 bytes with its 22-byte description is
  // 130 bytes and becomes 132.
  void End(int At) {
    while (FData.size() % 4)
      FData.append('\0');
    const uint32_t size = FData.size() - At;
    std::memcpy(FData.data() + At + 4, &size, 4);
    ++FRecords;
  }
  void U32(uint32_t V) { FData.append(reinterpret_cast<const char*>(&V), 4); }
  void I32(int32_t V) { U32(static_cast<uint32_t>(V)); }
  void F32(float V) { FData.append(reinterpret_cast<const char*>(&V), 4); }
  void Raw(const void* P, int N) { FData.append(static_cast<const char*>(P), N); }
  void Rect(int L, int T, int R, int B) {
    I32(L);
    I32(T);
    I32(R);
    I32(B);
  }
  // Writes a record made of 32-bit values alone. An empty list gives the bare eight bytes of type
  // and size, which is how the path brackets are written.
  void Simple(uint32_t Type, std::initializer_list<int32_t> Values) {
    const int r = Begin(Type);
    for (int32_t v : Values)
      I32(v);
    End(r);
  }
  int Size() const { return FData.size(); }
  const QByteArray& Data() const { return FData; }
  uint32_t Records() const { return FRecords; }

private:
  QByteArray FData;
  uint32_t FRecords = 0;
};

// Packs a colour with red in the lowest byte, the reverse of QRgb, and drops alpha. Red 255, green
// 128, blue 0 gives 0x000080FF.
uint32_t ColorRef(const QColor& C) {
  const QColor c = C.toRgb();
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// Converts device pixels to logical units, rounded to the nearest: 2.53 pixels are 40.48 units and
// become 40. The clamp comes before the cast because converting a double outside the int32_t range
// is undefined.
int32_t L(double DevicePixels) {
  const double v = std::round(DevicePixels * kUnits);
  return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}

} // namespace

// Keeps two sets of state: what the painter asks for (FPen, FBrush, FClip, FOpaque, FBkColor) and
// what the metafile was last told (FBkOpaque, FBkColorSet, FPolyFill, FTextColor, FFontKey).
// Records are written where the two differ, so a new state record must also update its remembered
// value.
class TEmfPaintEngine : public QPaintEngine {
public:
  TEmfPaintEngine(int Width, int Height, int Dpi)
      : QPaintEngine(QPaintEngine::AllFeatures), FWidth(Width), FHeight(Height), FDpi(Dpi) {
    Setup();
  }

  // Leaves the recording as it is: the set-up records were written by the constructor, so several
  // painters used in turn on one device add to the same picture.
  bool begin(QPaintDevice*) override {
    setActive(true);
    return true;
  }
  bool end() override {
    setActive(false);
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& State) override {
    const auto flags = State.state();
    // Taken before the clip below, which is mapped with the transform that arrives in the same
    // update.
    if (flags & DirtyTransform) FTransform = State.transform();
    if (flags & DirtyPen) {
      FPen = State.pen();
      FPenDirty = true;
    }
    if (flags & DirtyBrush) {
      FBrush = State.brush();
      FBrushDirty = true;
    }
    if (flags & DirtyFont) FFont = State.font();
    if (flags & DirtyBackgroundMode) FOpaque = State.backgroundMode() == Qt::OpaqueMode;
    if (flags & DirtyBackground) FBkColor = State.backgroundBrush().color();
    if (flags & DirtyClipEnabled) {
      FClipOn = State.isClipEnabled();
      FClipDirty = true;
    }
    // The clip is stored in device pixels, so later transform changes don't move it. A region is
    // turned into a path first, which lets both kinds be intersected in the same way.
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
      QPainterPath path;
      if (flags & DirtyClipPath) {
        path = FTransform.map(State.clipPath());
      } else {
        QPainterPath r;
        r.addRegion(State.clipRegion());
        path = FTransform.map(r);
      }
      switch (State.clipOperation()) {
      case Qt::NoClip:
        FClip = QPainterPath();
        FClipOn = false;
        break;
      case Qt::IntersectClip:
        // With clipping off, the stored path may be left from earlier use, so the new one replaces
        // it instead of being cut by it.
        FClip = FClipOn ? FClip.intersected(path) : path;
        FClipOn = true;
        break;
      default:
        FClip = path;
        FClipOn = true;
      }
      FClipDirty = true;
    }
  }

  void drawPath(const QPainterPath& Path) override {
    const bool stroke = FPen.style() != Qt::NoPen, fill = FBrush.style() != Qt::NoBrush;
    if ((!stroke && !fill) || Path.isEmpty()) return;
    const QPainterPath dev = FTransform.map(Path);
    // A fill that no brush record can express is painted as a bitmap first, and the outline is
    // drawn after it so that it stays on top.
    if (fill && !Simple(FBrush)) {
      FillAsImage(dev);
      if (stroke) Figure(dev, false, true);
      return;
    }
    Figure(dev, fill, stroke);
  }

  // A polyline stays open and is stroked without a fill. The other modes close the figure and take
  // their fill rule from the mode, then go through drawPath like any shape.
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
    if (Count < 2) return;
    QPainterPath path;
    path.moveTo(Points[0]);
    for (int i = 1; i < Count; ++i)
      path.lineTo(Points[i]);
    if (Mode == PolylineMode) {
      if (FPen.style() == Qt::NoPen) return;
      Figure(FTransform.map(path), false, true);
      return;
    }
    path.closeSubpath();
    path.setFillRule(Mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
  }
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override {
    std::vector<QPointF> pts(Points, Points + Count);
    drawPolygon(pts.data(), Count, Mode);
  }

  void drawRects(const QRectF* Rects, int Count) override {
    for (int i = 0; i < Count; ++i) {
      QPainterPath p;
      p.addRect(Rects[i]);
      drawPath(p);
    }
  }
  void drawLines(const QLineF* Lines, int Count) override {
    if (FPen.style() == Qt::NoPen) return;
    // Separate figures, so that lines that happen to touch get caps at their ends and no join.
    for (int i = 0; i < Count; ++i) {
      QPainterPath p(Lines[i].p1());
      p.lineTo(Lines[i].p2());
      Figure(FTransform.map(p), false, true);
    }
  }
  void drawEllipse(const QRectF& R) override {
    QPainterPath p;
    p.addEllipse(R);
    drawPath(p);
  }
  void drawPoints(const QPointF* Points, int Count) override {
    if (FPen.style() == Qt::NoPen) return;
    for (int i = 0; i < Count; ++i) {
      QPainterPath p(Points[i]);
      // The small shift keeps the two ends distinct, so PathRecords doesn't take the point for a
      // closed figure.
      p.lineTo(Points[i] + QPointF(1e-3, 0));
      Figure(FTransform.map(p), false, true);
    }
  }

  void drawPixmap(const QRectF& R, const QPixmap& Pm, const QRectF& Sr) override {
    drawImage(R, Pm.toImage(), Sr, Qt::AutoColor);
  }
  void drawImage(const QRectF& R, const QImage& Image, const QRectF& Sr, Qt::ImageConversionFlags) override {
    if (Image.isNull() || R.isEmpty()) return;
    // Cuts out the source part, widened to whole pixels, so that Bitmap can write the entire image
    // it is given.
    QImage img = Image.copy(Sr.toAlignedRect());
    Flush();
    const bool rotated = FTransform.type() > QTransform::TxScale;
    if (rotated) {
      // Pictures on turned objects: the turn goes into the world transform around the bitmap.
      const QTransform w = QTransform::fromScale(1.0 / kUnits, 1.0 / kUnits) * FTransform *
                           QTransform::fromScale(kUnits, kUnits);
      // The product takes logical units to pixels, applies the painter's transform and goes back
      // to units. The turn and scale come out unchanged and the shift grows by kUnits: a move of
      // 10 pixels becomes 160. The identity is put back afterwards because all other records hold
      // coordinates that are already mapped.
      WorldTransform(w);
      Bitmap(img, R.x() * kUnits, R.y() * kUnits, R.width() * kUnits, R.height() * kUnits);
      WorldTransform(QTransform());
    } else {
      const QRectF d = FTransform.mapRect(R);
      Bitmap(img, L(d.x()), L(d.y()), L(d.width()), L(d.height()));
    }
  }

  // Writes one text record with its own spacing for the characters, so that the line keeps the
  // width Qt measured even where the font is rendered differently on playback.
  void drawTextItem(const QPointF& P, const QTextItem& Item) override {
    const QString text = Item.text();
    if (text.isEmpty()) return;
    const QFont& font = Item.font();
    Flush();
    // The size and the turn of the text on the device.
    const QPointF base = FTransform.map(P);
    // The images of the two unit vectors give the scale along and across the baseline. A zero
    // length would make the text invisible and the division by sy below impossible, hence the
    // early return.
    const QLineF xAxis = FTransform.map(QLineF(0, 0, 1, 0)), yAxis = FTransform.map(QLineF(0, 0, 0, 1));
    const double sx = xAxis.length(), sy = yAxis.length();
    if (sx <= 0 || sy <= 0) return;
    // Device y runs downwards while the metafile counts angles counterclockwise, so dy is negated.
    // A quarter turn clockwise maps the x axis to (0, 1) and gives -90 degrees, written as -900
    // tenths.
    const double angle = std::atan2(-xAxis.dy(), xAxis.dx()) * 180 / M_PI;
    double pixel = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * FDpi / 72.0;
    pixel *= sy;
    FontRecord(font, L(pixel), static_cast<int32_t>(std::lround(angle * 10)), sx / sy);
    // Text takes the colour of the pen. The remembered value starts as black, the metafile's
    // default, so black text needs no record until another colour has been used.
    if (FTextColor != FPen.color().rgb()) {
      FTextColor = FPen.color().rgb();
      W.Simple(EMR_SETTEXTCOLOR, {static_cast<int32_t>(ColorRef(FPen.color()))});
    }
    BkMode(false);
    // Advances of each code unit along the baseline, in logical units.
    QFont measure(font);
    // Measured at 16 times the size, where rounding to a whole pixel size costs little; k takes
    // the factor out again and adds the horizontal stretch.
    measure.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel * 16))));
    const QFontMetricsF fm(measure);
    const double k = sx / sy / 16.0;
    std::vector<int32_t> dx(text.size());
    double run = 0, placed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // A surrogate pair is measured as one character and its advance goes to the first half. The
      // second half adds nothing to run and gets a spacing of zero, so dx still has one entry for
      // each code unit.
      if (text[i].isHighSurrogate() && i + 1 < text.size())
        run += fm.horizontalAdvance(text.mid(i, 2)) * k;
      else if (!text[i].isLowSurrogate())
        run += fm.horizontalAdvance(text[i]) * k;
      // Rounds the running position and not the single advance, so errors don't add up. Advances
      // of 10.03 pixels are 160.48 units: the positions round to 160 and 321, and the spacings are
      // 160 and 161.
      const double v = std::round(run * kUnits);
      dx[i] = static_cast<int32_t>(v - placed);
      placed = v;
    }
    const int r = W.Begin(EMR_EXTTEXTOUTW);
    W.Rect(0, 0, -1, -1);
    W.U32(GM_COMPATIBLE);
    W.F32(0);
    W.F32(0);
    // EMRTEXT: reference point, count, string offset, options, rectangle, spacing offset.
    const uint32_t fixed = 8 + 16 + 12 + 40;
    // The string is padded to four bytes so that the spacings start aligned. Five characters take
    // 10 bytes, padded to 12, which puts the spacings at offset 76 + 12 = 88. The padding loop
    // below has to agree with this.
    const uint32_t strBytes = ((text.size() * 2 + 3) / 4) * 4;
    W.I32(L(base.x()));
    W.I32(L(base.y()));
    W.U32(text.size());
    W.U32(fixed);
    W.U32(0);
    W.Rect(0, 0, -1, -1);
    W.U32(fixed + strBytes);
    W.Raw(text.utf16(), text.size() * 2);
    while ((W.Size() - r) % 4)
      W.Raw("", 1);
    for (int32_t d : dx)
      W.I32(d);
    W.End(r);
  }

  // Builds the file from a fresh header and a copy of the records, leaving W untouched, so it can
  // be called repeatedly and in the middle of recording.
  QByteArray Bytes() const {
    TEmfWriter out;
    const QByteArray desc = QByteArray(reinterpret_cast<const char*>(u"Tagweller\0\0"), 22);
    const int r = out.Begin(EMR_HEADER);
    // Bounds in device pixels, inclusive like the frame: a width of 800 ends at 799. At 96 dpi its
    // frame is 800 * 2540 / 96, rounded to 21167, less one.
    out.Rect(0, 0, std::max(0, FWidth - 1), std::max(0, FHeight - 1));
    // The frame in hundredths of a millimetre, inclusive.
    out.Rect(0, 0, std::max(0, MulDivRound(FWidth, 2540, FDpi) - 1),
             std::max(0, MulDivRound(FHeight, 2540, FDpi) - 1));
    out.U32(ENHMETA_SIGNATURE);
    out.U32(0x10000);
    // The size and the count depend on everything that follows, so their place is remembered and
    // both are patched at the end.
    const int sizeAt = out.Size();
    out.U32(0);               // file size, set below
    out.U32(0);               // record count, set below
    out.U32(kHandles);        // handles (with the reserved one) and a reserved half
    out.U32(desc.size() / 2); // description length
    out.U32(108);             // description offset
    out.U32(0);               // palette entries
    out.I32(FWidth);          // reference device: the picture itself
    out.I32(FHeight);
    out.I32(MulDivRound(FWidth, 254, FDpi * 10));
    out.I32(MulDivRound(FHeight, 254, FDpi * 10));
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.I32(MulDivRound(FWidth, 25400, FDpi));
    out.I32(MulDivRound(FHeight, 25400, FDpi));
    out.Raw(desc.constData(), desc.size());
    out.End(r);
    QByteArray data = out.Data();
    data.append(W.Data());
    // The end record: no palette entries.
    const uint32_t eof[5] = {EMR_EOF, 20, 0, 16, 20};
    data.append(reinterpret_cast<const char*>(eof), sizeof eof);
    // The count covers the header in out, the recorded drawing and the end record, which is the 1.
    const uint32_t size = data.size(), records = out.Records() + W.Records() + 1;
    std::memcpy(data.data() + sizeAt, &size, 4);
    std::memcpy(data.data() + sizeAt + 4, &records, 4);
    return data;
  }

private:
  // Multiplies in double because the product can pass the int range: a width of 100000 times 25400
  // would. A zero divisor gives 0.
  static int MulDivRound(int A, int B, int C) {
    return C ? static_cast<int>(std::lround(double(A) * B / C)) : 0;
  }

  // Must come before any drawing record, since it sets up the coordinates and modes the others
  // rely on. A width of 800 gives a window of 12800 units over a viewport of 800 pixels. Baseline
  // alignment lets drawTextItem pass Qt's text position unchanged.
  void Setup() {
    W.Simple(EMR_SETMAPMODE, {MM_ANISOTROPIC});
    W.Simple(EMR_SETWINDOWEXTEX, {FWidth * kUnits, FHeight * kUnits});
    W.Simple(EMR_SETVIEWPORTEXTEX, {FWidth, FHeight});
    W.Simple(EMR_SETBKMODE, {TRANSPARENT});
    W.Simple(EMR_SETTEXTALIGN, {TA_BASELINE});
    W.Simple(EMR_SETPOLYFILLMODE, {ALTERNATE});
    FPolyFill = Qt::OddEvenFill;
  }

  // Tells whether a brush record can express the fill. Hatches have a fixed direction there, so a
  // transformed one is refused; a solid colour looks the same under any transform. Gradients,
  // textures and dense patterns fall to the default.
  static bool Simple(const QBrush& B) {
    switch (B.style()) {
    case Qt::NoBrush:
    case Qt::SolidPattern:
    case Qt::HorPattern:
    case Qt::VerPattern:
    case Qt::FDiagPattern:
    case Qt::BDiagPattern:
    case Qt::CrossPattern:
    case Qt::DiagCrossPattern:
      return B.transform().isIdentity() || B.style() == Qt::SolidPattern;
    default:
      return false;
    }
  }

  void BkMode(bool Opaque) {
    if (Opaque == FBkOpaque) return;
    FBkOpaque = Opaque;
    W.Simple(EMR_SETBKMODE, {static_cast<int32_t>(Opaque ? OPAQUE : TRANSPARENT)});
  }

  void WorldTransform(const QTransform& T) {
    const int r = W.Begin(EMR_SETWORLDTRANSFORM);
    W.F32(T.m11());
    W.F32(T.m12());
    W.F32(T.m21());
    W.F32(T.m22());
    W.F32(T.dx());
    W.F32(T.dy());
    W.End(r);
  }

  // Brings the selected pen, brush and clip of the metafile up to the painter's.
  void Flush() {
    if (FClipDirty) {
      FClipDirty = false;
      // Back to no clip, then the new one as a clip path.
      W.Simple(EMR_EXTSELECTCLIPRGN, {0, RGN_COPY});
      if (FClipOn) {
        W.Simple(EMR_BEGINPATH, {});
        PathRecords(FClip);
        W.Simple(EMR_ENDPATH, {});
        // The fill mode decides which parts of the path lie inside when it becomes the clip, so it
        // is set before the path is selected.
        PolyFill(FClip.fillRule());
        W.Simple(EMR_SELECTCLIPPATH, {RGN_COPY});
      }
    }
    if (FPenDirty) {
      FPenDirty = false;
      PenRecord();
    }
    if (FBrushDirty) {
      FBrushDirty = false;
      BrushRecord();
    }
  }

  void PolyFill(Qt::FillRule Rule) {
    if (Rule == FPolyFill) return;
    FPolyFill = Rule;
    W.Simple(EMR_SETPOLYFILLMODE, {static_cast<int32_t>(Rule == Qt::WindingFill ? WINDING : ALTERNATE)});
  }

  // Frees a handle so that the caller can create a new object under the same number; the caller
  // must then create and select it. The first use of a handle has nothing to delete, which the bit
  // in FCreated tells. Reuse keeps the handle table at kHandles entries however often the pen
  // changes.
  void Replace(uint32_t Handle) {
    if (FCreated & (1u << Handle)) {
      // Select a stock object first: a selected object is not deleted.
      static const uint32_t stock[] = {0, 8, 5, 13}; // null pen, null brush, system font
      W.Simple(EMR_SELECTOBJECT, {static_cast<int32_t>(STOCK_OBJECT | stock[Handle])});
      W.Simple(EMR_DELETEOBJECT, {static_cast<int32_t>(Handle)});
    }
    FCreated |= 1u << Handle;
  }

  void PenRecord() {
    Replace(hPen);
    uint32_t style = PS_SOLID;
    switch (FPen.style()) {
    case Qt::NoPen:
      style = PS_NULL;
      break;
    case Qt::DashLine:
      style = PS_DASH;
      break;
    case Qt::DotLine:
      style = PS_DOT;
      break;
    case Qt::DashDotLine:
      style = PS_DASHDOT;
      break;
    case Qt::DashDotDotLine:
      style = PS_DASHDOTDOT;
      break;
    default:
      break;
    }
    // Line widths on the device: a cosmetic pen keeps its width in pixels.
    double width = FPen.widthF();
    if (!FPen.isCosmetic()) {
      const QLineF a = FTransform.map(QLineF(0, 0, 1, 0)), b = FTransform.map(QLineF(0, 0, 0, 1));
      // A single width can't follow uneven scaling, so the geometric mean is used: scales of 2 and
      // 8 widen the pen 4 times.
      width *= std::sqrt(a.length() * b.length());
    }
    // Up to one pixel, a cosmetic pen of width 0 is written, without cap and join styles. Wider
    // pens are geometric, with their width in logical units.
    const bool thin = width <= 1.0 && style != PS_NULL;
    uint32_t penStyle = style;
    if (!thin) {
      penStyle |= PS_GEOMETRIC;
      penStyle |= FPen.capStyle() == Qt::FlatCap     ? PS_ENDCAP_FLAT
                  : FPen.capStyle() == Qt::SquareCap ? PS_ENDCAP_SQUARE
                                                     : PS_ENDCAP_ROUND;
      penStyle |= FPen.joinStyle() == Qt::BevelJoin   ? PS_JOIN_BEVEL
                  : FPen.joinStyle() == Qt::RoundJoin ? PS_JOIN_ROUND
                                                      : PS_JOIN_MITER;
    }
    const QColor color = FPen.brush().style() == Qt::SolidPattern ? FPen.color() : FPen.brush().color();
    const int r = W.Begin(EMR_EXTCREATEPEN);
    W.U32(hPen);
    W.U32(0);
    W.U32(0);
    W.U32(0);
    W.U32(0);
    W.U32(penStyle);
    W.U32(thin ? 0 : static_cast<uint32_t>(std::max<int32_t>(1, L(width))));
    W.U32(BS_SOLID);
    W.U32(ColorRef(color));
    W.U32(0);
    W.U32(0);
    W.End(r);
    W.Simple(EMR_SELECTOBJECT, {hPen});
  }

  void BrushRecord() {
    Replace(hBrush);
    uint32_t style = BS_SOLID, hatch = 0;
    switch (FBrush.style()) {
    case Qt::NoBrush:
      style = BS_NULL;
      break;
    case Qt::HorPattern:
      style = BS_HATCHED, hatch = HS_HORIZONTAL;
      break;
    case Qt::VerPattern:
      style = BS_HATCHED, hatch = HS_VERTICAL;
      break;
    case Qt::FDiagPattern:
      style = BS_HATCHED, hatch = HS_FDIAGONAL;
      break;
    case Qt::BDiagPattern:
      style = BS_HATCHED, hatch = HS_BDIAGONAL;
      break;
    case Qt::CrossPattern:
      style = BS_HATCHED, hatch = HS_CROSS;
      break;
    case Qt::DiagCrossPattern:
      style = BS_HATCHED, hatch = HS_DIAGCROSS;
      break;
    default:
      break;
    }
    W.Simple(EMR_CREATEBRUSHINDIRECT,
             {hBrush, static_cast<int32_t>(style), static_cast<int32_t>(ColorRef(FBrush.color())),
              static_cast<int32_t>(hatch)});
    W.Simple(EMR_SELECTOBJECT, {hBrush});
  }

  // Creates and selects a font unless the last one matches in every property written here. Stretch
  // is the horizontal scale relative to the vertical one.
  void FontRecord(const QFont& F, int32_t Height, int32_t Escapement, double Stretch) {
    QString face = F.family();
    // Leaves room for the terminating zero in the 32-unit name field below.
    face.truncate(31);
    const int32_t weight = F.weight() <= 0 ? 400 : F.weight();
    int32_t width = 0;
    // A width of 0 lets the font keep its natural proportions. Stretched text needs an explicit
    // average character width, measured at the final height.
    if (std::abs(Stretch - 1) > 0.01) {
      QFont probe(F);
      probe.setPixelSize(std::max(1, Height < 0 ? -Height : Height));
      width = static_cast<int32_t>(std::lround(QFontMetricsF(probe).averageCharWidth() * Stretch));
    }
    const auto key =
        std::make_tuple(face, Height, Escapement, weight, F.italic(), F.underline(), F.strikeOut(), width);
    if (FCreated & (1u << hFont) && key == FFontKey) return;
    FFontKey = key;
    Replace(hFont);
    const int r = W.Begin(EMR_EXTCREATEFONTINDIRECTW);
    W.U32(hFont);
    // A negative height asks for the character height, which matches Qt's pixel size; a positive
    // one would mean the whole cell with its internal leading.
    W.I32(Height > 0 ? -Height : Height);
    W.I32(width);
    W.I32(Escapement);
    W.I32(Escapement);
    W.I32(weight);
    const uint8_t flags[8] = {
        uint8_t(F.italic()), uint8_t(F.underline()), uint8_t(F.strikeOut()), 1, 0, 0, 0, 0};
    W.Raw(flags, 8);
    char16_t name[32] = {};
    std::memcpy(name, face.utf16(), face.size() * 2);
    W.Raw(name, 64);
    W.End(r);
    W.Simple(EMR_SELECTOBJECT, {hFont});
  }

  // The path's figures as path records: moves, lines, Bezier runs and closings.
  void PathRecords(const QPainterPath& Path) {
    // Points collected for the next record. Lines and curves continue from the current position,
    // so the start of a figure goes into the move record and not into the run. A closed triangle
    // gives a move, one line record of three points and a closing.
    std::vector<QPointF> run;
    bool bezier = false;
    auto flushRun = [&]() {
      if (run.empty()) return;
      const int r = W.Begin(bezier ? EMR_POLYBEZIERTO : EMR_POLYLINETO);
      W.Rect(0, 0, -1, -1);
      W.U32(run.size());
      for (const auto& p : run) {
        W.I32(L(p.x()));
        W.I32(L(p.y()));
      }
      W.End(r);
      run.clear();
    };
    QPointF start;
    for (int i = 0; i < Path.elementCount(); ++i) {
      const QPainterPath::Element e = Path.elementAt(i);
      switch (e.type) {
      case QPainterPath::MoveToElement: {
        flushRun();
        // A figure that came back to its start is a closed one.
        if (i > 0 && Path.elementAt(i - 1).x == start.x() && Path.elementAt(i - 1).y == start.y())
          W.Simple(EMR_CLOSEFIGURE, {});
        start = QPointF(e.x, e.y);
        W.Simple(EMR_MOVETOEX, {L(e.x), L(e.y)});
        break;
      }
      case QPainterPath::LineToElement:
        // The run is written before the flag changes, because flushRun picks the record type from
        // it. Neighbouring segments of the same kind share one record.
        if (bezier) flushRun();
        bezier = false;
        run.emplace_back(e.x, e.y);
        break;
      case QPainterPath::CurveToElement:
        if (!bezier) flushRun();
        bezier = true;
        run.emplace_back(e.x, e.y);
        break;
      case QPainterPath::CurveToDataElement:
        run.emplace_back(e.x, e.y);
        break;
      }
    }
    flushRun();
    const int n = Path.elementCount();
    if (n > 1 && Path.elementAt(n - 1).x == start.x() && Path.elementAt(n - 1).y == start.y())
      W.Simple(EMR_CLOSEFIGURE, {});
  }

  static bool Closed(const QPainterPath& Path) {
    // True when every figure ends where it started.
    QPointF start;
    for (int i = 0; i < Path.elementCount(); ++i) {
      const auto e = Path.elementAt(i);
      if (e.type == QPainterPath::MoveToElement && i > 0) {
        const auto p = Path.elementAt(i - 1);
        if (p.x != start.x() || p.y != start.y()) return false;
      }
      if (e.type == QPainterPath::MoveToElement) start = QPointF(e.x, e.y);
    }
    // Reads the last element, so the path must not be empty. Figure gets here when both filling
    // and stroking, and drawPath has turned empty paths away by then.
    const auto last = Path.elementAt(Path.elementCount() - 1);
    return last.x == start.x() && last.y == start.y();
  }

  // Draws a device-space path. Open figures are stroked apart from the fill, because the
  // metafile's fill-and-stroke closes them.
  void Figure(const QPainterPath& Dev, bool Fill, bool Stroke) {
    Flush();
    if (Fill) {
      // The background mode matters for hatches: when opaque, the gaps between the hatch lines are
      // filled with the background colour.
      const bool hatch = FBrush.style() >= Qt::HorPattern && FBrush.style() <= Qt::DiagCrossPattern;
      BkMode(hatch && FOpaque);
      if (hatch && FOpaque && FBkColor != FBkColorSet) {
        FBkColorSet = FBkColor;
        W.Simple(EMR_SETBKCOLOR, {static_cast<int32_t>(ColorRef(FBkColor))});
      }
    }
    // Has to follow Flush, which may have changed the mode for the clip path.
    PolyFill(Dev.fillRule());
    const bool together = Fill && Stroke && Closed(Dev);
    W.Simple(EMR_BEGINPATH, {});
    PathRecords(Dev);
    W.Simple(EMR_ENDPATH, {});
    if (together) {
      W.Simple(EMR_STROKEANDFILLPATH, {0, 0, -1, -1});
      return;
    }
    if (Fill) W.Simple(EMR_FILLPATH, {0, 0, -1, -1});
    if (Stroke) {
      // Filling uses up the current path of the metafile, so the same figure is recorded again for
      // the outline.
      if (Fill) {
        W.Simple(EMR_BEGINPATH, {});
        PathRecords(Dev);
        W.Simple(EMR_ENDPATH, {});
      }
      W.Simple(EMR_STROKEPATH, {0, 0, -1, -1});
    }
  }

  // Gradients and textures: painted into a picture of the figure's box and clipped to it.
  void FillAsImage(const QPainterPath& Dev) {
    // Limits the picture to the canvas and one canvas size around it on every side, so a huge
    // figure doesn't ask for a huge image.
    const QRect box =
        Dev.boundingRect().toAlignedRect().intersected(QRect(-FWidth, -FHeight, 3 * FWidth, 3 * FHeight));
    // The limit is 16777216 pixels: a box of 4096 by 4096 is still painted, and a larger one gets
    // no fill.
    if (box.isEmpty() || int64_t(box.width()) * box.height() > (int64_t(1) << 24)) return;
    QImage img(box.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(-box.topLeft());
      // Combined with the shift already set: points go through the painter's transform first and
      // then move to the box's corner. The path is mapped back by the inverse to cancel this,
      // while the brush keeps the transform, so a gradient turns and scales with the figure.
      p.setTransform(FTransform, true);
      p.setPen(Qt::NoPen);
      p.setBrush(FBrush);
      p.drawPath(FTransform.inverted().map(Dev));
    }
    Flush();
    Bitmap(img, L(box.x()), L(box.y()), L(box.width()), L(box.height()));
  }

  // A bitmap stretched over the logical rectangle: plain pixels as a DIB, pixels with
  // transparency blended by their alpha.
  void Bitmap(const QImage& Source, double X, double Y, double Wd, double Ht) {
    // The position and size are in logical units. Premultiplied pixels are what alpha blending in
    // a metafile expects.
    QImage img = Source.convertToFormat(Source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    bool alpha = false;
    if (img.hasAlphaChannel()) {
      // An alpha channel alone doesn't decide: if all pixels are opaque, the plain bitmap record
      // is used. The search stops at the first pixel that isn't.
      for (int y = 0; y < img.height() && !alpha; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
          if (qAlpha(line[x]) != 255) {
            alpha = true;
            break;
          }
      }
    }
    const int w = img.width(), h = img.height();
    const uint32_t bitsSize = uint32_t(w) * h * 4;
    // A 40-byte info header, bottom-up rows of 32 bits.
    QByteArray info(40, '\0');
    const int32_t hdr[] = {40, w, h};
    std::memcpy(info.data(), hdr, 12);
    const uint16_t planesBits[] = {1, 32};
    std::memcpy(info.data() + 12, planesBits, 4);
    std::memcpy(info.data() + 20, &bitsSize, 4);
    QByteArray bits(bitsSize, '\0');
    // Qt stores the top row first, so rows are copied in reverse: with h = 3, row 0 lands in the
    // last slot, 2.
    for (int y = 0; y < h; ++y)
      std::memcpy(bits.data() + int64_t(h - 1 - y) * w * 4, img.constScanLine(y), size_t(w) * 4);
    const int32_t x = static_cast<int32_t>(std::lround(X)), y = static_cast<int32_t>(std::lround(Y));
    const int32_t cx = static_cast<int32_t>(std::lround(Wd)), cy = static_cast<int32_t>(std::lround(Ht));
    if (alpha) {
      const int r = W.Begin(EMR_ALPHABLEND);
      W.Rect(0, 0, -1, -1);
      W.I32(x);
      W.I32(y);
      W.I32(cx);
      W.I32(cy);
      W.U32(0x01FF0000); // source over, constant alpha 255, per-pixel alpha
      W.I32(0);
      W.I32(0);
      W.F32(1);
      W.F32(0);
      W.F32(0);
      W.F32(1);
      W.F32(0);
      W.F32(0);
      W.U32(0);
      W.U32(0);
      // Offsets from the start of the record: the fixed part takes 108 bytes, and the 40-byte info
      // header puts the pixels at 148. A field added above would shift both.
      W.U32(108);
      W.U32(40);
      W.U32(148);
      W.U32(bitsSize);
      W.I32(w);
      W.I32(h);
      W.Raw(info.constData(), 40);
      W.Raw(bits.constData(), bits.size());
      W.End(r);
      return;
    }
    const int r = W.Begin(EMR_STRETCHDIBITS);
    W.Rect(0, 0, -1, -1);
    W.I32(x);
    W.I32(y);
    W.I32(0);
    W.I32(0);
    W.I32(w);
    W.I32(h);
    // Here the fixed part takes 80 bytes, so the pixels start at 80 + 40 = 120.
    W.U32(80);
    W.U32(40);
    W.U32(120);
    W.U32(bitsSize);
    W.U32(0);          // RGB colours
    W.U32(0x00CC0020); // SRCCOPY
    W.I32(cx);
    W.I32(cy);
    W.Raw(info.constData(), 40);
    W.Raw(bits.constData(), bits.size());
    W.End(r);
  }

  int FWidth, FHeight, FDpi;
  TEmfWriter W;
  QTransform FTransform;
  QPen FPen;
  QBrush FBrush;
  QFont FFont;
  // Both start set, so the first drawing call selects a pen and a brush before anything relies on
  // them.
  bool FPenDirty = true, FBrushDirty = true;
  bool FOpaque = false, FBkOpaque = false;
  QColor FBkColor = Qt::white, FBkColorSet = Qt::white;
  QRgb FTextColor = 0xFF000000;
  QPainterPath FClip;
  bool FClipOn = false, FClipDirty = false;
  Qt::FillRule FPolyFill = Qt::OddEvenFill;
  // One bit for each handle that has been created, read by Replace and FontRecord.
  uint32_t FCreated = 0;
  std::tuple<QString, int32_t, int32_t, int32_t, bool, bool, bool, int32_t> FFontKey;
};

// Sizes below 1 become 1 and a resolution that isn't positive becomes 96, so the engine can divide
// by it. The engine is built from these corrected members, which therefore have to be declared
// before FEngine.
TEmfPaintDevice::TEmfPaintDevice(int Width, int Height, int PixelsPerInch)
    : FWidth(std::max(1, Width)), FHeight(std::max(1, Height)),
      FPixelsPerInch(PixelsPerInch > 0 ? PixelsPerInch : 96),
      FEngine(std::make_unique<TEmfPaintEngine>(FWidth, FHeight, FPixelsPerInch)) {}

// Defined here because deleting the engine needs its complete type, which this file provides.
TEmfPaintDevice::~TEmfPaintDevice() = default;

// The device keeps ownership; the pointer is valid as long as the device lives.
QPaintEngine* TEmfPaintDevice::paintEngine() const {
  return FEngine.get();
}

QByteArray TEmfPaintDevice::Bytes() const {
  return FEngine->Bytes();
}

// The resolution reported here is the one the engine was given, so Qt's layout of point-sized
// fonts agrees with the pixel size drawTextItem works out. A width of 800 at 96 dpi is reported as
// 212 mm.
int TEmfPaintDevice::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
  case PdmWidth:
    return FWidth;
  case PdmHeight:
    return FHeight;
  case PdmWidthMM:
    return static_cast<int>(std::lround(FWidth * 25.4 / FPixelsPerInch));
  case PdmHeightMM:
    return static_cast<int>(std::lround(FHeight * 25.4 / FPixelsPerInch));
  case PdmNumColors:
    return 0x7FFFFFFF;
  case PdmDepth:
    return 32;
  case PdmDpiX:
  case PdmDpiY:
  case PdmPhysicalDpiX:
  case PdmPhysicalDpiY:
    return FPixelsPerInch;
  case PdmDevicePixelRatio:
    return 1;
  case PdmDevicePixelRatioScaled:
    return static_cast<int>(devicePixelRatioFScale());
  default:
    return QPaintDevice::metric(Metric);
  }
}
