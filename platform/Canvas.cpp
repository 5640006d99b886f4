#include "platform/Canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

namespace {

bool IsImageDevice(const QPaintDevice* d) {
  return d && d->devType() == QInternal::Image;
}
bool IsScreenDevice(const QPaintDevice* d) {
  return d && (d->devType() == QInternal::Widget || d->devType() == QInternal::Pixmap);
}

int DeviceDpi(const QPaintDevice* d) {
  if (!d || IsScreenDevice(d)) return 96;
  const int dpi = d->logicalDpiX();
  return dpi > 0 ? dpi : 96;
}

QPainter::CompositionMode PenModeComposition(TPenMode Mode) {
  switch (Mode) {
  case pmNot:
    return QPainter::RasterOp_NotDestination;
  case pmNotCopy:
    return QPainter::RasterOp_NotSource;
  case pmMergePenNot:
    return QPainter::RasterOp_SourceOrNotDestination;
  case pmMaskPenNot:
    return QPainter::RasterOp_SourceAndNotDestination;
  case pmMergeNotPen:
    return QPainter::RasterOp_NotSourceOrDestination;
  case pmMaskNotPen:
    return QPainter::RasterOp_NotSourceAndDestination;
  case pmMerge:
    return QPainter::RasterOp_SourceOrDestination;
  case pmNotMerge:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case pmMask:
    return QPainter::RasterOp_SourceAndDestination;
  case pmNotMask:
    return QPainter::RasterOp_NotSourceOrNotDestination;
  case pmXor:
    return QPainter::RasterOp_SourceXorDestination;
  case pmNotXor:
    return QPainter::RasterOp_NotSourceXorDestination;
  default:
    return QPainter::CompositionMode_SourceOver;
  }
}

// Modes that only make sense against the pixels already there: feedback figures.
bool IsDestinationMode(TPenMode Mode) {
  return Mode != pmCopy && Mode != pmBlack && Mode != pmWhite && Mode != pmNotCopy && Mode != pmNop;
}

std::optional<QPainter::CompositionMode> RopComposition(Cardinal Rop) {
  switch (Rop) {
  case SRCCOPY:
    return QPainter::CompositionMode_Source;
  case SRCPAINT:
    return QPainter::RasterOp_SourceOrDestination;
  case SRCAND:
    return QPainter::RasterOp_SourceAndDestination;
  case SRCINVERT:
    return QPainter::RasterOp_SourceXorDestination;
  case SRCERASE:
    return QPainter::RasterOp_SourceAndNotDestination;
  case NOTSRCCOPY:
    return QPainter::RasterOp_NotSource;
  case NOTSRCERASE:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case MERGEPAINT:
    return QPainter::RasterOp_NotSourceOrDestination;
  default:
    return std::nullopt;
  }
}

// The outline of a rectangle with elliptic corners through the pixel centres of the box
// L..R x T..B (inclusive). Qt's own aliased ellipses can overshoot a flat box by several pixels;
// this one keeps to the box and to its mirror symmetry. Radii as large as half the box give an
// ellipse.
QPolygon RoundedPolygon(int L, int T, int R, int B, double RX, double RY) {
  RX = std::clamp(RX, 0.0, (double(R) - L) / 2.0);
  RY = std::clamp(RY, 0.0, (double(B) - T) / 2.0);
  QPolygon p;
  auto add = [&](int x, int y) {
    if (p.isEmpty() || p.last() != QPoint(x, y)) p << QPoint(x, y);
  };
  if (RX <= 0 || RY <= 0) {
    add(L, T), add(R, T), add(R, B), add(L, B);
    return p;
  }
  // About one point per pixel of the quarter outline, but a bounded number for figures far larger
  // than any canvas.
  const int m = std::max(2, int(std::min(std::ceil(std::numbers::pi * (RX + RY) / 4), 4096.0)) + 1);
  std::vector<QPoint> q(m + 1);
  for (int k = 0; k <= m; ++k) {
    const double a = std::numbers::pi / 2 * k / m;
    q[k] = QPoint(int(std::lround(RX - RX * std::cos(a))), int(std::lround(RY - RY * std::sin(a))));
  }
  // Offsets of the corner ellipse from the box edges, quadrant by quadrant, clockwise on screen.
  for (int k = 0; k <= m; ++k)
    add(R - q[k].x(), B - q[k].y());
  for (int k = m; k >= 0; --k)
    add(L + q[k].x(), B - q[k].y());
  for (int k = 0; k <= m; ++k)
    add(L + q[k].x(), T + q[k].y());
  for (int k = m; k >= 0; --k)
    add(R - q[k].x(), T + q[k].y());
  return p;
}

bool SamePen(const TPen& a, const TPen& b) {
  return a.Color == b.Color && a.Width == b.Width && a.Style == b.Style && a.Mode == b.Mode &&
         a.Geometric == b.Geometric && a.EndCap == b.EndCap && a.JoinStyle == b.JoinStyle;
}

bool SameFont(const TFont& a, const TFont& b) {
  return a.Height == b.Height && a.Style == b.Style && a.Pitch == b.Pitch && a.Name == b.Name;
}

QColor Inverted(const QColor& c) {
  return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), c.alpha());
}

} // namespace

struct TCanvas::TState {
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TCopyMode CopyMode;
  TPoint PenPos;
  int PolyFillMode;
  unsigned TextAlign;
  int CharExtra;
  int ArcDirection;
  int BkMode;
  TColor BkColor;
  bool BkOverride;
  std::optional<TRegion> Clip;
  std::uint64_t ClipChanges;
  QTransform World;
  TPoint WindowOrg;
  TPoint ViewportOrg;
};

// ---------------------------------------------------------------- fonts

void InstallFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Documents name the Windows faces; these are the installed faces closest in metrics.
    // The faces Windows dialogs are drawn in go to the same face, so every dialog shows one
    // face with Hangul.
    const char* gothic[] = {
        "굴림",     "굴림체",        "돋움",         "돋움체",         "맑은 고딕",
        "Gulim",    "GulimChe",      "Dotum",        "DotumChe",       "Malgun Gothic",
        "새굴림",   "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
        "Segoe UI", "System"};
    for (const char* f : gothic)
      QFont::insertSubstitutions(QString::fromUtf8(f),
                                 {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    const char* myeongjo[] = {"바탕",   "바탕체",    "궁서",    "궁서체",
                              "Batang", "BatangChe", "Gungsuh", "GungsuhChe"};
    for (const char* f : myeongjo)
      QFont::insertSubstitutions(QString::fromUtf8(f),
                                 {QStringLiteral("NanumMyeongjo"), QStringLiteral("Noto Serif CJK KR")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
  });
}

// ---------------------------------------------------------------- construction

TCanvas::TCanvas() {
  Init();
}

TCanvas::TCanvas(QPaintDevice* Device) : FDevice(Device) {
  Init();
}

TCanvas::TCanvas(QPainter* Painter, int PixelsPerInch) : FDevice(Painter ? Painter->device() : nullptr) {
  FPainter = Painter;
  FExternal = true;
  Init();
  if (PixelsPerInch > 0) SetPixelsPerInch(PixelsPerInch);
  if (FPainter && FPainter->isActive()) {
    // The caller gets its painter back as it lent it.
    FPainter->save();
    FBase = FPainter->transform();
    if (FPainter->hasClipping()) FBaseClip = FPainter->clipRegion();
    ApplyAll();
  }
}

TCanvas::~TCanvas() {
  if (FExternal && FPainter && FPainter->isActive()) FPainter->restore();
  ReleaseHandle();
}

void TCanvas::Init() {
  InstallFontSubstitutions();
  FPixelsPerInch = DeviceDpi(FDevice);
  Font.PixelsPerInch = FPixelsPerInch;
}

void TCanvas::SetPixelsPerInch(int Value) {
  if (Value <= 0) return;
  FPixelsPerInch = Value;
  Font.PixelsPerInch = Value;
}

bool TCanvas::HandleAllocated() const {
  return FPainter && FPainter->isActive();
}

bool TCanvas::IsRaster() const {
  const QPaintDevice* d = FPainter ? FPainter->device() : FDevice;
  return IsImageDevice(d);
}

TSize TCanvas::DeviceSize() const {
  const QPaintDevice* d = FPainter ? FPainter->device() : FDevice;
  if (!d) return {};
  return {d->width(), d->height()};
}

bool TCanvas::Begin() {
  if (FPainter && FPainter->isActive()) return true;
  if (FExternal || !FDevice) return false;
  FOwnPainter = std::make_unique<QPainter>();
  if (!FOwnPainter->begin(FDevice)) {
    FOwnPainter.reset();
    return false;
  }
  FPainter = FOwnPainter.get();
  FBase = QTransform();
  FBaseClip.reset();
  ApplyAll();
  return true;
}

void TCanvas::ReleaseHandle() {
  if (FOwnPainter) {
    if (FOwnPainter->isActive()) FOwnPainter->end();
    FOwnPainter.reset();
    FPainter = nullptr;
  }
  FPenValid = FBrushValid = false;
}

QPainter* TCanvas::Painter() {
  if (!Begin()) return nullptr;
  SyncBrush();
  RealizePen();
  RealizeBrush();
  RealizeFont();
  return FPainter;
}

QPainter* TCanvas::TextPainter() {
  if (!Begin()) return nullptr;
  SyncBrush();
  RealizeBackground();
  FPenValid = false;
  return FPainter;
}

void TCanvas::ApplyAll() {
  FPenValid = FBrushValid = false;
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->setRenderHint(QPainter::TextAntialiasing, true);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  ApplyTransform();
  ApplyClip();
}

QTransform TCanvas::FullTransform(const QTransform& World) const {
  QTransform t = World;
  if (FWindowOrg.X != FViewportOrg.X || FWindowOrg.Y != FViewportOrg.Y)
    t = t * QTransform::fromTranslate(FViewportOrg.X - FWindowOrg.X, FViewportOrg.Y - FWindowOrg.Y);
  return t;
}

void TCanvas::ApplyTransform() {
  if (HandleAllocated()) FPainter->setTransform(FullTransform() * FBase);
}

void TCanvas::ApplyClip() {
  if (!HandleAllocated()) return;
  FPainter->setTransform(FBase);
  if (FClip) {
    QRegion r = FClip->ToQRegion();
    if (FBaseClip) r &= *FBaseClip;
    FPainter->setClipRegion(r);
  } else if (FBaseClip) {
    FPainter->setClipRegion(*FBaseClip);
  } else {
    FPainter->setClipping(false);
  }
  ApplyTransform();
}

QRect TCanvas::DeviceRect() const {
  TSize s = DeviceSize();
  QRect r(0, 0, s.cx, s.cy);
  if (!FBase.isIdentity()) r = FBase.inverted().mapRect(r);
  return r;
}

// ---------------------------------------------------------------- realising the objects

void TCanvas::SyncBrush() {
  const TBitmap* bmp = Brush.GetBitmap();
  if (Brush.Color == FRealBrushColor && Brush.Style == FRealBrushStyle && bmp == FRealBrushBitmap) return;
  // A new brush brings its own background pairing, as selecting a brush does.
  FBkOverride = false;
  FRealBrushColor = Brush.Color;
  FRealBrushStyle = Brush.Style;
  FRealBrushBitmap = bmp;
  FBrushValid = false;
}

int TCanvas::GetBkMode() {
  SyncBrush();
  if (FBkOverride) return FBkMode;
  return Brush.Style == bsSolid && !Brush.GetBitmap() ? OPAQUE : TRANSPARENT;
}

TColor TCanvas::GetBkColor() {
  SyncBrush();
  if (FBkOverride) return FBkColor;
  const TColor c = ColorToRGB(Brush.Color);
  return Brush.Style == bsSolid ? c : (~c & 0xFFFFFF);
}

void TCanvas::SetBkMode(int Mode) {
  const TColor color = GetBkColor();
  FBkMode = Mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
  FBkColor = color;
  FBkOverride = true;
  FBrushValid = false;
}

void TCanvas::SetBkColor(TColor Color) {
  const int mode = GetBkMode();
  FBkMode = mode;
  FBkColor = ColorToRGB(Color);
  FBkOverride = true;
  FBrushValid = false;
}

bool TCanvas::PenVisible() const {
  return Pen.Style != psClear && Pen.Mode != pmNop;
}
bool TCanvas::BrushVisible() const {
  return Brush.Style != bsClear || Brush.GetBitmap();
}

QPen TCanvas::MakeQPen() const {
  if (Pen.Style == psClear) return QPen(Qt::NoPen);
  QColor color = ToQColor(Pen.Color);
  if (Pen.Mode == pmBlack) color = Qt::black;
  if (Pen.Mode == pmWhite) color = Qt::white;
  if (Pen.Mode == pmNotCopy && !IsRaster()) color = Inverted(color);
  const int w = Pen.Width;
  QPen p(color);
  if (w <= 1 && !Pen.Geometric) {
    // A cosmetic pen is one device pixel whatever the transform; a flat end leaves out the end
    // pixel of a line as the platform's lines do.
    p.setWidth(0);
    p.setCosmetic(true);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    switch (Pen.Style) {
    case psDash:
      p.setDashPattern({18, 6});
      break;
    case psDot:
      p.setDashPattern({3, 3});
      break;
    case psDashDot:
      p.setDashPattern({9, 6, 3, 6});
      break;
    case psDashDotDot:
      p.setDashPattern({9, 3, 3, 3, 3, 3});
      break;
    case psAlternate:
      p.setDashPattern({1, 1});
      break;
    default:
      break;
    }
    return p;
  }
  p.setWidthF(std::max(w, 1));
  if (!Pen.Geometric) {
    // Wide cosmetic pens are solid with round ends and joins.
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
  }
  p.setCapStyle(Pen.EndCap == pecRound    ? Qt::RoundCap
                : Pen.EndCap == pecSquare ? Qt::SquareCap
                                          : Qt::FlatCap);
  p.setJoinStyle(Pen.JoinStyle == pjsRound   ? Qt::RoundJoin
                 : Pen.JoinStyle == pjsBevel ? Qt::BevelJoin
                                             : Qt::MiterJoin);
  switch (Pen.Style) {
  case psDash:
    p.setDashPattern({3, 1});
    break;
  case psDot:
    p.setDashPattern({1, 1});
    break;
  case psDashDot:
    p.setDashPattern({3, 1, 1, 1});
    break;
  case psDashDotDot:
    p.setDashPattern({3, 1, 1, 1, 1, 1});
    break;
  case psAlternate:
    p.setDashPattern({1, 1});
    break;
  default:
    break;
  }
  return p;
}

QImage MonochromePattern(const QImage& Pattern, QColor Zero, QColor One) {
  QImage out(Pattern.size(), QImage::Format_RGB32);
  const bool indexed = Pattern.depth() == 1;
  for (int y = 0; y < Pattern.height(); ++y)
    for (int x = 0; x < Pattern.width(); ++x) {
      const bool one = indexed ? Pattern.pixelIndex(x, y) != 0 : qGray(Pattern.pixel(x, y)) >= 128;
      out.setPixel(x, y, (one ? One : Zero).rgb());
    }
  return out;
}

QColor TCanvas::BrushColour() const {
  QColor color = ToQColor(Brush.Color);
  if (Pen.Mode == pmBlack) color = Qt::black;
  if (Pen.Mode == pmWhite) color = Qt::white;
  if (Pen.Mode == pmNotCopy && !IsRaster()) color = Inverted(color);
  return color;
}

QBrush TCanvas::MakeQBrush(TColor BkColor) const {
  const QColor color = BrushColour();
  if (const TBitmap* bmp = Brush.GetBitmap(); bmp && !bmp->Image().isNull()) {
    if (bmp->PixelFormat == pf1bit || bmp->Image().depth() == 1)
      return QBrush(MonochromePattern(bmp->Image(), ToQColor(Font.Color), ToQColor(BkColor)));
    return QBrush(bmp->Image());
  }
  switch (Brush.Style) {
  case bsClear:
    return QBrush(Qt::NoBrush);
  case bsSolid:
    return QBrush(color);
  case bsHorizontal:
    return QBrush(color, Qt::HorPattern);
  case bsVertical:
    return QBrush(color, Qt::VerPattern);
  case bsFDiagonal:
    return QBrush(color, Qt::FDiagPattern);
  case bsBDiagonal:
    return QBrush(color, Qt::BDiagPattern);
  case bsCross:
    return QBrush(color, Qt::CrossPattern);
  case bsDiagCross:
    return QBrush(color, Qt::DiagCrossPattern);
  }
  return QBrush(color);
}

void TCanvas::RealizePen() {
  if (FPenValid && SamePen(Pen, FRealPen)) return;
  FRealPen = Pen;
  FPainter->setPen(MakeQPen());
  FPenValid = true;
  FBrushValid = false; // the pen mode colours the brush too
}

namespace {

// Whether a brush the painter holds already fills in Colour: then it is not set again.
bool FillsIn(const QBrush& Brush, const QColor& Colour) {
  return Brush.style() == Qt::SolidPattern && Brush.color() == Colour && Brush.transform().isIdentity();
}

} // namespace

void TCanvas::RealizeBrush() {
  if (FBrushValid && !Brush.GetBitmap()) return;
  const TColor bk = GetBkColor();
  // What the painter has already is not set again: a sheet changes its brush several times on
  // every label, and each setting costs more than a small fill.
  const QBrush& current = FPainter->brush();
  const bool same =
      !Brush.GetBitmap() &&
      ((Brush.Style == bsClear && current.style() == Qt::NoBrush && current.transform().isIdentity()) ||
       (Brush.Style == bsSolid && FillsIn(current, BrushColour())));
  if (!same) FPainter->setBrush(MakeQBrush(bk));
  RealizeBackground();
  FBrushValid = true;
}

void TCanvas::RealizeBackground() {
  const Qt::BGMode mode = GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
  if (FPainter->backgroundMode() != mode) FPainter->setBackgroundMode(mode);
  const QColor background = ToQColor(GetBkColor());
  const QBrush& shown = FPainter->background();
  if (!FillsIn(shown, background)) FPainter->setBackground(background);
}

void TCanvas::RealizeFont() {
  if (FMetrics && SameFont(Font, FRealFont)) return;
  FRealFont = Font;
  QFont f(Font.Name);
  int px;
  if (Font.Height < 0) {
    px = -Font.Height;
  } else if (Font.Height > 0) {
    // A positive height is the whole cell; find the character size that gives it.
    QFont probe(Font.Name);
    probe.setPixelSize(100);
    probe.setBold(Font.HasStyle(fsBold));
    QFontMetricsF m(probe);
    const double cell = m.ascent() + m.descent();
    px = cell > 0 ? std::max(1, Round(Font.Height * 100.0 / cell)) : Font.Height;
  } else {
    px = MulDiv(12, FPixelsPerInch, 72);
  }
  f.setPixelSize(std::max(px, 1));
  f.setBold(Font.HasStyle(fsBold));
  f.setItalic(Font.HasStyle(fsItalic));
  f.setUnderline(Font.HasStyle(fsUnderline));
  f.setStrikeOut(Font.HasStyle(fsStrikeOut));
  f.setKerning(false);
  if (Font.Pitch == fpFixed) {
    f.setFixedPitch(true);
    f.setStyleHint(QFont::Monospace);
  }
  FQFont = f;
  FMetrics = std::make_unique<QFontMetrics>(FQFont);
  FMetricsF.reset();
}

QFont TCanvas::RealizedFont() {
  RealizeFont();
  return FQFont;
}

namespace {

// A pixel under a figure drawn in a pen mode that combines with what is there; the alpha below stays.
QRgb Combine(TPenMode Mode, QRgb Source, QRgb Below) {
  const uint32_t P = Source & 0xFFFFFF, D = Below & 0xFFFFFF;
  uint32_t r;
  switch (Mode) {
  case pmNot:
    r = ~D;
    break;
  case pmMergePenNot:
    r = P | ~D;
    break;
  case pmMaskPenNot:
    r = P & ~D;
    break;
  case pmMergeNotPen:
    r = ~P | D;
    break;
  case pmMaskNotPen:
    r = ~P & D;
    break;
  case pmMerge:
    r = P | D;
    break;
  case pmNotMerge:
    r = ~(P | D);
    break;
  case pmMask:
    r = P & D;
    break;
  case pmNotMask:
    r = ~(P & D);
    break;
  case pmXor:
    r = P ^ D;
    break;
  case pmNotXor:
    r = ~(P ^ D);
    break;
  default:
    r = P;
    break;
  }
  return (Below & 0xFF000000u) | (r & 0xFFFFFFu);
}

} // namespace

bool TCanvas::Prepare(bool UsesPen, bool UsesBrush, bool BrushMatters) {
  if (!Begin()) return false;
  if (Pen.Mode == pmNop) return false;
  const bool raster = IsRaster();
  if (!raster && IsDestinationMode(Pen.Mode)) return false; // feedback only: nothing on paper
  SyncBrush();
  if (UsesPen) {
    RealizePen();
  } else {
    FPainter->setPen(Qt::NoPen);
    FPenValid = false;
  }
  if (UsesBrush) {
    RealizeBrush();
  } else if (BrushMatters) {
    FPainter->setBrush(Qt::NoBrush);
    FBrushValid = false;
  }
  FPainter->setCompositionMode(raster ? PenModeComposition(Pen.Mode) : QPainter::CompositionMode_SourceOver);
  return true;
}

// Pen modes that combine with the pixels below must touch every pixel of a figure exactly once,
// or an outline over its own fill would cancel out. Such figures are painted plainly onto a
// scratch image and then combined pixel by pixel. An outline without a fill is combined only along
// its own edges: dragging a full sheet of boxes draws hundreds of them on every mouse move, and
// their insides are nearly all of their pixels.
void TCanvas::PaintFigure(const QRectF& Bounds, bool UsesPen, bool UsesBrush, bool BrushMatters,
                          const std::function<void(QPainter&)>& Paint, const TOutline& Outline) {
  if (!Prepare(UsesPen, UsesBrush, BrushMatters)) return;
  if (!IsDestinationMode(Pen.Mode) || !IsRaster()) {
    Paint(*FPainter);
    return;
  }
  auto* img = static_cast<QImage*>(FPainter->device());
  const QImage::Format fmt = img->format();
  if (fmt != QImage::Format_RGB32 && fmt != QImage::Format_ARGB32 &&
      fmt != QImage::Format_ARGB32_Premultiplied) {
    Paint(*FPainter); // Qt's own raster operations
    return;
  }
  const QTransform dev = FPainter->transform();
  const int grow = std::max(Pen.Width, 1) + 2;
  const QRect box = dev.mapRect(Bounds).toAlignedRect().adjusted(-grow, -grow, grow, grow) & img->rect();
  if (box.isEmpty()) return;
  // The pixels that may change: the box, or only bands along the outline's edges, each band
  // holding a few edges grown by the pen; and never a pixel outside the clip.
  QRegion area(box);
  if (!UsesBrush && Outline) {
    constexpr int EdgesPerBand = 16;
    QRegion bands;
    for (const QPolygonF& poly : Outline()) {
      const QPolygonF d = dev.map(poly);
      for (qsizetype i = 0; i < d.size(); i += EdgesPerBand) {
        const qsizetype end = std::min(i + EdgesPerBand, d.size() - 1);
        const QRectF band = QPolygonF(d.mid(i, end - i + 1)).boundingRect();
        bands += band.toAlignedRect().adjusted(-grow, -grow, grow, grow) & box;
      }
    }
    area = bands;
  }
  if (FPainter->hasClipping()) area &= dev.map(FPainter->clipRegion());
  if (area.isEmpty()) return;
  // Left as it comes outside the area: nothing there is read, and a box as large as the page
  // costs no more than its outline.
  QImage scratch(box.size(), QImage::Format_ARGB32_Premultiplied);
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(scratch.scanLine(y - box.y())) + (r.x() - box.x()), r.width(),
                  QRgb(0));
  }
  {
    QPainter sp(&scratch);
    sp.setRenderHint(QPainter::Antialiasing, false);
    sp.setTransform(dev * QTransform::fromTranslate(-box.x(), -box.y()));
    QPen pen = FPainter->pen();
    QBrush brush = FPainter->brush();
    // The scratch records coverage; the colour of the pen and brush takes part in the combination.
    sp.setPen(pen);
    sp.setBrush(brush);
    sp.setBackgroundMode(FPainter->backgroundMode());
    sp.setBackground(FPainter->background());
    Paint(sp);
  }
  const TPenMode mode = Pen.Mode;
  for (const QRect& a : area)
    for (int y = a.top(); y <= a.bottom(); ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(scratch.constScanLine(y - box.y())) + (a.x() - box.x());
      QRgb* dst = reinterpret_cast<QRgb*>(img->scanLine(y)) + a.x();
      for (int x = 0; x < a.width(); ++x)
        if (qAlpha(src[x]) != 0) dst[x] = Combine(mode, src[x], dst[x]);
    }
}

// A drag shows an outline for every box it moves, on every mouse move: a plain thin outline of an
// upright box changes the pixels of its four edges in place, with no scratch and no painter.
bool TCanvas::CombineBoxOutline(const QRectF& Box) {
  if (Pen.Style != psSolid && Pen.Style != psInsideFrame) return false;
  if (Pen.Width > 1 || Pen.Geometric || BrushVisible() || !IsDestinationMode(Pen.Mode)) return false;
  if (!IsRaster() || !Prepare(true, false, true)) return false;
  auto* img = static_cast<QImage*>(FPainter->device());
  const QImage::Format fmt = img->format();
  if (fmt != QImage::Format_RGB32 && fmt != QImage::Format_ARGB32 &&
      fmt != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QTransform dev = FPainter->transform();
  if (dev.type() > QTransform::TxTranslate) return false;
  const QRectF d = Box.translated(dev.dx(), dev.dy());
  const int l = int(d.left()), t = int(d.top()), w = int(d.width()), h = int(d.height());
  if (l != d.left() || t != d.top() || w != d.width() || h != d.height()) return false;
  if (w == 0 && h == 0) return false; // a box of no size draws as the painter has it
  const int r = l + w, b = t + h;
  // Each pixel once: the top and bottom rows whole, the sides between them.
  QRect edges[4];
  int n = 0;
  edges[n++] = QRect(l, t, w + 1, 1);
  if (h > 0) edges[n++] = QRect(l, b, w + 1, 1);
  if (h > 1) {
    edges[n++] = QRect(l, t + 1, 1, h - 1);
    if (w > 0) edges[n++] = QRect(r, t + 1, 1, h - 1);
  }
  const QRgb pen = FPainter->pen().color().rgba();
  const TPenMode mode = Pen.Mode;
  auto combine = [&](const QRect& a) {
    for (int y = a.top(); y <= a.bottom(); ++y) {
      QRgb* dst = reinterpret_cast<QRgb*>(img->scanLine(y)) + a.x();
      for (int x = 0; x < a.width(); ++x)
        dst[x] = Combine(mode, pen, dst[x]);
    }
  };
  const QRect within = img->rect();
  if (!FPainter->hasClipping()) {
    for (int i = 0; i < n; ++i)
      if (const QRect a = edges[i] & within; !a.isEmpty()) combine(a);
    return true;
  }
  const QRegion clip = dev.map(FPainter->clipRegion());
  for (int i = 0; i < n; ++i)
    for (const QRect& a : clip&(edges[i] & within))
      combine(a);
  return true;
}

// ---------------------------------------------------------------- lines

void TCanvas::MoveTo(int X, int Y) {
  FPenPos = {X, Y};
  if (FPathOpen) FPath.moveTo(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
  const TPoint from = FPenPos;
  FPenPos = {X, Y};
  if (FPathOpen) {
    if (FPath.elementCount() == 0 || FPath.currentPosition() != QPointF(from.X, from.Y))
      FPath.moveTo(from.X, from.Y);
    FPath.lineTo(X, Y);
    return;
  }
  if (!PenVisible()) return;
  PaintFigure(
      QRectF(QPointF(from.X, from.Y), QPointF(X, Y)).normalized(), true, false, false,
      [&](QPainter& p) { p.drawLine(QPoint(from.X, from.Y), QPoint(X, Y)); },
      [&] {
        return QList<QPolygonF>{QPolygonF{QPointF(from.X, from.Y), QPointF(X, Y)}};
      });
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  if (!Points || Count < 2) return;
  if (FPathOpen) {
    FPath.moveTo(Points[0].X, Points[0].Y);
    for (int i = 1; i < Count; ++i)
      FPath.lineTo(Points[i].X, Points[i].Y);
    return;
  }
  if (!PenVisible()) return;
  QPolygon poly(Count);
  for (int i = 0; i < Count; ++i)
    poly.setPoint(i, Points[i].X, Points[i].Y);
  PaintFigure(
      QRectF(poly.boundingRect()), true, false, false, [&](QPainter& p) { p.drawPolyline(poly); },
      [&] { return QList<QPolygonF>{QPolygonF(poly)}; });
}

void TCanvas::PolyBezier(const TPoint* Points, int Count) {
  if (!Points || Count < 4) return;
  QPainterPath path(QPointF(Points[0].X, Points[0].Y));
  for (int i = 1; i + 2 < Count; i += 3)
    path.cubicTo(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X,
                 Points[i + 2].Y);
  Emit(path, fgStroke);
}

void TCanvas::PolyBezierTo(const TPoint* Points, int Count) {
  if (!Points || Count < 3) return;
  QPainterPath path(QPointF(FPenPos.X, FPenPos.Y));
  int i = 0;
  for (; i + 2 < Count; i += 3)
    path.cubicTo(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, Points[i + 2].X,
                 Points[i + 2].Y);
  FPenPos = Points[i - 1];
  if (FPathOpen) {
    if (FPath.elementCount() == 0) FPath.moveTo(path.elementAt(0).x, path.elementAt(0).y);
    FPath.connectPath(path);
    return;
  }
  Emit(path, fgStroke);
}

QRectF TCanvas::FigureBox(int X1, int Y1, int X2, int Y2) const {
  int l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
  // The outline runs on the last pixels inside the box. An inside-frame pen stays within it.
  double inset = 0;
  if (Pen.Style == psInsideFrame && Pen.Width > 1) inset = (Pen.Width - 1) / 2.0;
  // In floating point: an arrow of any size from a file must not overflow the width.
  return QRectF(l + inset, t + inset, std::max(0.0, double(r) - l - 1 - 2 * inset),
                std::max(0.0, double(b) - t - 1 - 2 * inset));
}

QRectF TCanvas::ArcBox(int X1, int Y1, int X2, int Y2) const {
  return FigureBox(X1, Y1, X2, Y2);
}

void ArcSweep(const QRectF& Box, const QPointF& From, const QPointF& To, bool Clockwise, double& Start,
              double& Sweep) {
  const double cx = Box.center().x(), cy = Box.center().y();
  const double rx = std::max(Box.width() / 2, 1e-9), ry = std::max(Box.height() / 2, 1e-9);
  // The rays meet the ellipse at a parametric angle that differs from the ray's own angle.
  auto param = [&](const QPointF& P) {
    const double th = std::atan2(cy - P.y(), P.x() - cx);
    return std::atan2(std::sin(th) / ry, std::cos(th) / rx) * 180.0 / std::numbers::pi;
  };
  Start = param(From);
  Sweep = param(To) - Start;
  // Rays that coincide make a whole turn in either direction.
  if (Clockwise) {
    while (Sweep >= -1e-9)
      Sweep -= 360.0;
    if (Sweep < -360.0) Sweep += 360.0;
  } else {
    while (Sweep <= 1e-9)
      Sweep += 360.0;
    if (Sweep > 360.0) Sweep -= 360.0;
  }
}

void TCanvas::ArcAngles(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, double& Start,
                        double& Sweep) const {
  ArcSweep(ArcBox(X1, Y1, X2, Y2), QPointF(X3, Y3), QPointF(X4, Y4), FArcDirection == AD_CLOCKWISE, Start,
           Sweep);
}

int TCanvas::SetArcDirection(int Direction) {
  if (Direction != AD_COUNTERCLOCKWISE && Direction != AD_CLOCKWISE) return 0;
  const int previous = FArcDirection;
  FArcDirection = Direction;
  return previous;
}

namespace {
// Points of an elliptic arc through pixel centres, about one per pixel, for raster targets.
QPolygon ArcPolygon(const QRectF& Box, double StartDeg, double SweepDeg) {
  const double cx = Box.center().x(), cy = Box.center().y(), rx = Box.width() / 2, ry = Box.height() / 2;
  const double a0 = StartDeg * std::numbers::pi / 180, sweep = SweepDeg * std::numbers::pi / 180;
  const int n = std::max(4, int(std::ceil(std::fabs(sweep) * std::max(rx, ry))));
  QPolygon p;
  for (int k = 0; k <= n; ++k) {
    const double a = a0 + sweep * k / n;
    const QPoint q(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy - ry * std::sin(a))));
    if (p.isEmpty() || p.last() != q) p << q;
  }
  return p;
}
} // namespace

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  double start, sweep;
  ArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, start, sweep);
  const QRectF box = ArcBox(X1, Y1, X2, Y2);
  if (!FPathOpen && IsRaster()) {
    if (!PenVisible()) return;
    const QPolygon poly = ArcPolygon(box, start, sweep);
    PaintFigure(
        box, true, false, false, [&](QPainter& p) { p.drawPolyline(poly); },
        [&] { return QList<QPolygonF>{QPolygonF(poly)}; });
    return;
  }
  QPainterPath path;
  path.arcMoveTo(box, start);
  path.arcTo(box, start, sweep);
  Emit(path, fgStroke);
}

void TCanvas::PieOrChord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, bool Pie) {
  double start, sweep;
  ArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, start, sweep);
  const QRectF box = ArcBox(X1, Y1, X2, Y2);
  auto path = [&] {
    QPainterPath p;
    if (Pie)
      p.moveTo(box.center());
    else
      p.arcMoveTo(box, start);
    p.arcTo(box, start, sweep);
    p.closeSubpath();
    return p;
  };
  ClosedFigure(box, path, [&](QPainter& p) {
    if (!IsRaster()) {
      p.drawPath(path());
      return;
    }
    QPolygon poly = ArcPolygon(box, start, sweep);
    if (Pie) poly << box.center().toPoint();
    p.drawPolygon(poly);
  });
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  PieOrChord(X1, Y1, X2, Y2, X3, Y3, X4, Y4, true);
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  PieOrChord(X1, Y1, X2, Y2, X3, Y3, X4, Y4, false);
}

// ---------------------------------------------------------------- figures

void TCanvas::Emit(const QPainterPath& Path, TFigure Figure) {
  if (FPathOpen) {
    FPath.addPath(Path);
    return;
  }
  DrawPathNow(Path, Figure == fgFill || Figure == fgBoth, Figure == fgStroke || Figure == fgBoth);
}

void TCanvas::DrawPathNow(const QPainterPath& Path, bool Fill, bool Stroke) {
  const bool pen = Stroke && PenVisible();
  const bool brush = Fill && BrushVisible();
  if (!pen && !brush) return;
  PaintFigure(
      Path.boundingRect(), pen, brush, true, [&](QPainter& p) { p.drawPath(Path); },
      [&] { return Path.toSubpathPolygons(); });
}

void TCanvas::ClosedFigure(const QRectF& Bounds, const std::function<QPainterPath()>& MakePath,
                           const std::function<void(QPainter&)>& Paint) {
  if (FPathOpen) {
    FPath.addPath(MakePath());
    return;
  }
  const bool pen = PenVisible(), brush = BrushVisible();
  if (!pen && !brush) return;
  PaintFigure(Bounds, pen, brush, true, Paint, [&] { return MakePath().toSubpathPolygons(); });
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  const QRectF box = FigureBox(X1, Y1, X2, Y2);
  if (!FPathOpen && PenVisible() && CombineBoxOutline(box)) return;
  ClosedFigure(
      box,
      [&] {
        QPainterPath p;
        p.addRect(box);
        return p;
      },
      [&](QPainter& p) { p.drawRect(box); });
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  const QRectF box = FigureBox(X1, Y1, X2, Y2);
  RoundedFigure(box, box.width() / 2, box.height() / 2);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int CornerWidth, int CornerHeight) {
  const QRectF box = FigureBox(X1, Y1, X2, Y2);
  RoundedFigure(box, (std::abs(CornerWidth) - 1) / 2.0, (std::abs(CornerHeight) - 1) / 2.0);
}

void TCanvas::RoundedFigure(const QRectF& Box, double RX, double RY) {
  RX = std::clamp(RX, 0.0, Box.width() / 2);
  RY = std::clamp(RY, 0.0, Box.height() / 2);
  auto path = [&] {
    QPainterPath p;
    if (RX <= 0 || RY <= 0)
      p.addRect(Box);
    else
      p.addRoundedRect(Box, RX, RY, Qt::AbsoluteSize);
    return p;
  };
  ClosedFigure(Box, path, [&](QPainter& p) {
    if (IsRaster() && Box.x() == std::floor(Box.x()) && Box.y() == std::floor(Box.y())) {
      p.drawPolygon(RoundedPolygon(int(Box.left()), int(Box.top()), int(Box.left() + Box.width()),
                                   int(Box.top() + Box.height()), RX, RY));
      return;
    }
    p.drawPath(path());
  });
}

namespace {

// Four corners (a fifth closing the ring is allowed) going round an upright rectangle of some
// size, in either direction.
bool IsUprightBox(const QPolygon& P) {
  qsizetype n = P.size();
  if (n == 5 && P[4] == P[0]) n = 4;
  if (n != 4) return false;
  const QPoint a = P[0], b = P[1], c = P[2], d = P[3];
  const bool across = a.y() == b.y() && b.x() == c.x() && c.y() == d.y() && d.x() == a.x();
  const bool down = a.x() == b.x() && b.y() == c.y() && c.x() == d.x() && d.y() == a.y();
  return (across || down) && a.x() != c.x() && a.y() != c.y();
}

} // namespace

void TCanvas::Polygon(const TPoint* Points, int Count) {
  if (!Points || Count < 2) return;
  QPolygon poly(Count);
  for (int i = 0; i < Count; ++i)
    poly.setPoint(i, Points[i].X, Points[i].Y);
  const Qt::FillRule rule = FPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  if (FPathOpen) {
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    Emit(p, fgBoth);
    return;
  }
  const bool pen = PenVisible(), brush = BrushVisible();
  if (!pen && !brush) return;
  // On paper an upright four-cornered outline (zip-code boxes, frames) goes down as a rectangle:
  // the same figure, written in a third of the bytes.
  if (!IsRaster() && IsUprightBox(poly)) {
    const QRect b = poly.boundingRect();
    const QRectF box(b.left(), b.top(), b.width() - 1, b.height() - 1);
    PaintFigure(box, pen, brush, true, [&](QPainter& p) { p.drawRect(box); });
    return;
  }
  PaintFigure(
      QRectF(poly.boundingRect()), pen, brush, true, [&](QPainter& p) { p.drawPolygon(poly, rule); },
      [&] {
        QPolygonF ring(poly);
        ring << ring.first();
        return QList<QPolygonF>{ring};
      });
}

void TCanvas::PolyPolygon(const TPoint* Points, const int* Counts, int Polygons) {
  if (!Points || !Counts || Polygons <= 0) return;
  QPainterPath p;
  p.setFillRule(FPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const TPoint* at = Points;
  for (int k = 0; k < Polygons; ++k) {
    const int n = Counts[k];
    if (n <= 0) continue;
    QPolygonF poly;
    for (int i = 0; i < n; ++i)
      poly << QPointF(at[i].X, at[i].Y);
    p.addPolygon(poly);
    p.closeSubpath();
    at += n;
  }
  Emit(p, fgBoth);
}

void TCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty() || !BrushVisible()) return;
  if (!Begin()) return;
  // With an opaque background Qt takes a lone rectangle through its slower wrapper as well: a
  // barcode's ground, on every label of a sheet.
  if (GetBkMode() == OPAQUE && FillRasterRects(&R, 1, nullptr, true)) return;
  SyncBrush();
  RealizeBrush();
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), FPainter->brush());
}

bool TCanvas::PrepareRects(const TRect* Rects, int Count, QVarLengthArray<QRect, 64>& Out) {
  if (!Rects || Count <= 0 || !BrushVisible() || !Begin()) return false;
  for (const TRect* r = Rects; r != Rects + Count; ++r)
    if (!r->IsEmpty()) Out.append(QRect(r->Left, r->Top, r->Width(), r->Height()));
  if (Out.isEmpty()) return false;
  SyncBrush();
  RealizeBrush();
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter->setPen(Qt::NoPen);
  FPenValid = false;
  return true;
}

namespace {

// Rectangles in device units for a painter with no transform, corners on sixteenths of a unit:
// a PDF writer puts each down as its corner and size and a reader adds them up again, and an edge
// on a pixel boundary must stay exactly there, not stray into the next pixel by the rounding of a
// printed number.
QVarLengthArray<QRectF, 64> DeviceRects(const QVarLengthArray<QRect, 64>& Rects, const QTransform& T) {
  auto snap = [&T](double X, double Y) {
    const QPointF p = T.map(QPointF(X, Y));
    return QPointF(std::round(p.x() * 16) / 16, std::round(p.y() * 16) / 16);
  };
  QVarLengthArray<QRectF, 64> placed;
  for (const QRect& r : Rects)
    placed.append(
        QRectF(snap(r.left(), r.top()), snap(r.left() + r.width(), r.top() + r.height())).normalized());
  return placed;
}

} // namespace

bool TCanvas::RasterFillable() {
  return BrushVisible() && Begin() && IsRaster() && Brush.Style == bsSolid && !Brush.GetBitmap() &&
         !FPainter->testRenderHint(QPainter::Antialiasing);
}

void TCanvas::DrawRasterRects(const QRect* Rects, int Count, bool Reset) {
  if (Count <= 0) return;
  // The brush alone: its background mode matters only to patterns and dashes, and the next brush
  // or pen set brings it back.
  SyncBrush();
  const QColor colour = BrushColour();
  const QBrush& current = FPainter->brush();
  if (!FillsIn(current, colour)) {
    QBrush* kept = nullptr;
    for (QBrush& b : FSolidBrushes)
      if (FillsIn(b, colour)) kept = &b;
    if (!kept) {
      kept = &FSolidBrushes[FNextSolidBrush];
      FNextSolidBrush = 1 - FNextSolidBrush;
      *kept = QBrush(colour);
    }
    FPainter->setBrush(*kept);
  }
  if (FPainter->backgroundMode() != Qt::TransparentMode) FPainter->setBackgroundMode(Qt::TransparentMode);
  FBrushValid = false;
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (FPainter->pen().style() != Qt::NoPen) {
    FPainter->setPen(Qt::NoPen);
    FPenValid = false;
  }
  const QTransform painter = FPainter->worldTransform();
  const bool moved = Reset && painter.type() != QTransform::TxNone;
  if (moved) FPainter->setWorldTransform(QTransform());
  FPainter->drawRects(Rects, Count);
  if (moved) FPainter->setWorldTransform(painter);
}

bool TCanvas::FillRasterRects(const TRect* Rects, int Count, const QTransform* Place, bool Lone,
                              std::vector<QRect>* Placed) {
  if (!Rects || Count <= 0 || !RasterFillable()) return false;
  // The transform the painter would have with Place put before the canvas's, worked out as
  // setting it would work it out, so that the same pixels come of it.
  const QTransform t = Place ? FullTransform(*Place * FWorld) * FBase : FPainter->worldTransform();
  const QTransform::TransformationType type = t.type();
  if (type > QTransform::TxScale) return false;
  SyncBrush();
  const bool opaque = GetBkMode() == OPAQUE;
  // Where Qt fills the rectangles itself, only Qt's own rounding makes its pixels: without the
  // wrapper a lone rectangle under a scale is rounded another way.
  if ((Place && !opaque && type != QTransform::TxScale) || (Lone && !opaque)) return false;
  // With an opaque background Qt sends every figure through a slower wrapper, and under a scale
  // it takes each rectangle through its general fill. Rounded to device pixels the way that fill
  // rounds them (both corners mapped, each edge rounded), the rectangles go down in one call as
  // plain span fills: the same pixels for a fraction of the work. Without the scale Qt already
  // fills them so.
  const bool place = Place || opaque || type > QTransform::TxTranslate;
  QVarLengthArray<QRect, 64> rects(Count);
  QRect* out = rects.data();
  if (!place) {
    for (const TRect* r = Rects; r != Rects + Count; ++r)
      if (!r->IsEmpty()) *out++ = QRect(r->Left, r->Top, r->Width(), r->Height());
  } else {
    // The transform maps each axis on its own and in order, so the outermost edges say whether
    // every edge lands where a pixel's place can be counted.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (const TRect* r = Rects; r != Rects + Count; ++r) {
      minX = std::min({minX, r->Left, r->Right});
      maxX = std::max({maxX, r->Left, r->Right});
      minY = std::min({minY, r->Top, r->Bottom});
      maxY = std::max({maxY, r->Top, r->Bottom});
    }
    const double m11 = t.m11(), m22 = t.m22(), dx = t.dx(), dy = t.dy();
    constexpr double Limit = 1 << 23;
    for (const double v : {m11 * minX + dx, m11 * maxX + dx, m22 * minY + dy, m22 * maxY + dy})
      if (!(std::abs(v) < Limit)) return false;
    // As the transform maps a point when it only scales and moves. Bars share their top and
    // bottom: each pair is placed once.
    int lastTop = 0, lastBottom = 0, top = 0, bottom = 0;
    bool placedRow = false;
    for (const TRect* r = Rects; r != Rects + Count; ++r) {
      if (r->IsEmpty()) continue;
      if (!placedRow || r->Top != lastTop || r->Bottom != lastBottom) {
        const double y1 = m22 * r->Top + dy, y2 = y1 + ((m22 * r->Bottom + dy) - y1);
        top = qRound(y1);
        bottom = qRound(y2);
        if (bottom < top) std::swap(top, bottom);
        lastTop = r->Top;
        lastBottom = r->Bottom;
        placedRow = true;
      }
      const double x1 = m11 * r->Left + dx, x2 = x1 + ((m11 * r->Right + dx) - x1);
      int l = qRound(x1), rt = qRound(x2);
      if (rt < l) std::swap(l, rt);
      *out++ = QRect(l, top, rt - l, bottom - top);
    }
  }
  const int n = int(out - rects.data());
  if (Placed) Placed->assign(rects.constData(), rects.constData() + n);
  DrawRasterRects(rects.constData(), n, place);
  return true;
}

bool TCanvas::FillRectsPlaced(const QTransform& Place, const TRect* Rects, int Count,
                              std::vector<QRect>* Placed) {
  return FillRasterRects(Rects, Count, &Place, false, Placed);
}

bool TCanvas::FillRectPlaced(const QTransform& Place, const TRect& R, std::vector<QRect>* Placed) {
  return FillRasterRects(&R, 1, &Place, true, Placed);
}

bool TCanvas::PlacesRects(const QTransform& Place) {
  if (!RasterFillable()) return false;
  SyncBrush();
  return GetBkMode() == OPAQUE && (FullTransform(Place * FWorld) * FBase).type() <= QTransform::TxScale;
}

void TCanvas::FillPlacedRects(const QRect* Rects, int Count) {
  if (Rects && Count > 0 && RasterFillable()) DrawRasterRects(Rects, Count, true);
}

void TCanvas::FillRects(const TRect* Rects, int Count) {
  if (FillRasterRects(Rects, Count)) return;
  QVarLengthArray<QRect, 64> rects;
  if (!PrepareRects(Rects, Count, rects)) return;
  const QTransform t = FPainter->worldTransform();
  if (IsRaster() || t.type() > QTransform::TxScale) {
    for (const QRect& r : rects)
      FPainter->drawRect(r);
    return;
  }
  // Under a scale a PDF writer wraps every lone rectangle in a saved state with its own
  // transform; in device units each is written as just its corner and size. Readers snap a lone
  // rectangle's edges to whole pixels themselves, so the mapped corners need no rounding here.
  FPainter->setWorldTransform(QTransform());
  for (const QRect& r : rects)
    FPainter->drawRect(t.mapRect(QRectF(r)));
  FPainter->setWorldTransform(t);
}

void TCanvas::FillRectUnion(const std::vector<TRect>& Rects) {
  if (FillRasterRects(Rects.data(), static_cast<int>(Rects.size()))) return;
  QVarLengthArray<QRect, 64> rects;
  if (!PrepareRects(Rects.data(), static_cast<int>(Rects.size()), rects)) return;
  const QTransform t = FPainter->worldTransform();
  if (IsRaster() || t.type() > QTransform::TxScale) {
    FPainter->drawRects(rects.constData(), int(rects.size()));
    return;
  }
  // One call, one fill: a PDF writer writes a rectangle in four numbers where a path takes ten.
  const QVarLengthArray<QRectF, 64> placed = DeviceRects(rects, t);
  FPainter->setWorldTransform(QTransform());
  FPainter->drawRects(placed.constData(), int(placed.size()));
  FPainter->setWorldTransform(t);
}

void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || !Begin()) return;
  SyncBrush();
  RealizeBrush();
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QBrush b = FPainter->brush();
  FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), b);
  if (R.Height() > 1) FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), b);
  if (R.Height() > 2) {
    FPainter->fillRect(QRect(R.Left, R.Top + 1, 1, R.Height() - 2), b);
    if (R.Width() > 1) FPainter->fillRect(QRect(R.Right - 1, R.Top + 1, 1, R.Height() - 2), b);
  }
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (R.IsEmpty() || !IsRaster() || !Begin()) return;
  FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) FPainter->fillRect(QRect(x, y, 1, 1), Qt::black);
  };
  for (int x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
  }
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
  }
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::InvertRect(const TRect& R) {
  PatBlt(R, DSTINVERT);
}

void TCanvas::FillRgn(const TRegion& Region) {
  if (Region.IsEmpty() || !BrushVisible() || !Begin()) return;
  SyncBrush();
  RealizeBrush();
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPainterPath p;
  p.addRegion(Region.ToQRegion());
  FPainter->fillPath(p, FPainter->brush());
}

void TCanvas::FrameRgn(const TRegion& Region, int Width, int Height) {
  const QRegion& r = Region.ToQRegion();
  QRegion inner = r & r.translated(Width, 0) & r.translated(-Width, 0) & r.translated(0, Height) &
                  r.translated(0, -Height);
  FillRgn(TRegion(r - inner));
}

void TCanvas::InvertRgn(const TRegion& Region) {
  if (Region.IsEmpty() || !IsRaster() || !Begin()) return;
  FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
  for (const QRect& rc : Region.ToQRegion())
    FPainter->fillRect(rc, Qt::black);
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---------------------------------------------------------------- pixels

TColor TCanvas::GetPixel(int X, int Y) {
  QPaintDevice* d = FPainter ? FPainter->device() : FDevice;
  if (!IsImageDevice(d)) return clNone;
  const QPoint p = (FullTransform() * FBase).map(QPoint(X, Y));
  auto* img = static_cast<QImage*>(d);
  if (!img->valid(p)) return clNone;
  if (FClip && !FClip->PtInRegion(p.x(), p.y())) return clNone;
  return FromQColor(img->pixelColor(p));
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  if (!Begin()) return;
  FPainter->setCompositionMode(IsRaster() ? QPainter::CompositionMode_Source
                                          : QPainter::CompositionMode_SourceOver);
  FPainter->fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---------------------------------------------------------------- text

int TCanvas::TextWidth(const QString& Text) {
  return TextExtent(Text).cx;
}

int TCanvas::TextHeight(const QString& Text) {
  // The height is the font's whatever the text: no need to shape it for its width.
  if (Text.isEmpty()) return 0;
  RealizeFont();
  return FMetrics->ascent() + FMetrics->descent();
}

TSize TCanvas::TextExtent(const QString& Text) {
  if (Text.isEmpty()) return {0, 0};
  RealizeFont();
  return {Round(Advance(Text)) + FCharExtra * static_cast<int>(Text.size()),
          FMetrics->ascent() + FMetrics->descent()};
}

namespace {

// Texts already measured, per font: layouts that place characters one at a time (the digits of
// zip-code boxes, spaced-out text) ask for the same few again on every label of a job, and
// wrapping a line measures the same beginnings ("12", "123 Se") for record after record; shaping
// a few characters only to measure them costs about as much as drawing them; of longer texts the
// last few are kept. A text's advance depends on nothing but the font and the stretch, so the
// figures hold across canvases and pages; a handful of fonts is kept, the oldest making room.
class TKnownAdvances {
public:
  static constexpr qsizetype Longest = 8; // texts up to this long are all kept

  // Where the advance of Text in Font goes: NaN until it is measured and written there.
  double* Find(const QFont& Font, double Stretch, const QString& Text) {
    if (FLast >= FSlots.size() || !Same(FSlots[FLast], Font, Stretch)) {
      FLast =
          std::find_if(FSlots.begin(), FSlots.end(), [&](const TSlot& S) { return Same(S, Font, Stretch); }) -
          FSlots.begin();
      if (FLast == FSlots.size()) {
        if (FSlots.size() < 8) {
          FSlots.emplace_back();
        } else {
          FLast = FNext;
          FNext = (FNext + 1) % FSlots.size();
        }
        FSlots[FLast].Font = Font;
        FSlots[FLast].Stretch = Stretch;
        FSlots[FLast].Chars.fill(std::numeric_limits<double>::quiet_NaN());
        FSlots[FLast].Texts.clear();
        FSlots[FLast].Recent = {};
      }
    }
    TSlot& slot = FSlots[FLast];
    if (Text.size() == 1 && Text[0].unicode() < slot.Chars.size()) return &slot.Chars[Text[0].unicode()];
    if (Text.size() > Longest) {
      // A long text is often measured again right away: a line before it is wrapped, a run for
      // its alignment and then for the pen position after it.
      for (TRecent& r : slot.Recent)
        if (r.Text == Text) return &r.Advance;
      TRecent& r = slot.Recent[slot.NextRecent];
      slot.NextRecent = (slot.NextRecent + 1) % slot.Recent.size();
      r.Text = Text;
      r.Advance = std::numeric_limits<double>::quiet_NaN();
      return &r.Advance;
    }
    // A job of unusual texts does not grow the figures without end.
    if (slot.Texts.size() >= 0x2000) slot.Texts.clear();
    auto it = slot.Texts.find(Text);
    if (it == slot.Texts.end()) it = slot.Texts.insert(Text, std::numeric_limits<double>::quiet_NaN());
    return &it.value();
  }

private:
  struct TRecent {
    QString Text;
    double Advance = 0;
  };
  struct TSlot {
    QFont Font;
    double Stretch = 1;
    std::array<double, 0x250> Chars; // the Latin blocks
    QHash<QString, double> Texts;
    std::array<TRecent, 4> Recent;
    size_t NextRecent = 0;
  };
  static bool Same(const TSlot& S, const QFont& Font, double Stretch) {
    return S.Stretch == Stretch && S.Font == Font;
  }
  std::vector<TSlot> FSlots;
  size_t FLast = 0, FNext = 0;
};

} // namespace

double TCanvas::Advance(const QString& Text) {
  RealizeFont();
  const double s = Font.StretchFactor();
  double* known = nullptr;
  if (!Text.isEmpty()) {
    thread_local TKnownAdvances advances;
    known = advances.Find(FQFont, s, Text);
    if (!std::isnan(*known)) return *known;
  }
  double a;
  if (s == 1) {
    a = FMetrics->horizontalAdvance(Text);
  } else {
    // Scaled from the exact advance, so that a narrowed text measures what it draws.
    if (!FMetricsF) FMetricsF = std::make_unique<QFontMetricsF>(FQFont);
    a = FMetricsF->horizontalAdvance(Text) * s;
  }
  if (known) *known = a;
  return a;
}

TTextMetric TCanvas::GetTextMetrics() {
  RealizeFont();
  TTextMetric tm;
  tm.tmAscent = FMetrics->ascent();
  tm.tmDescent = FMetrics->descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - FQFont.pixelSize());
  tm.tmExternalLeading = std::max(0, FMetrics->leading());
  const double stretch = Font.StretchFactor();
  tm.tmAveCharWidth = Round(FMetrics->averageCharWidth() * stretch);
  tm.tmMaxCharWidth = Round(FMetrics->maxWidth() * stretch);
  return tm;
}

void TCanvas::DrawTextRun(double X, double Y, const QString& Text, const TRect* Clip, bool Opaque,
                          const TRect* OpaqueRect, const int* Dx) {
  RealizeFont();
  const int ascent = FMetrics->ascent(), descent = FMetrics->descent();
  // A narrowed or widened font is drawn scaled along its baseline; positions below are device
  // pixels and are divided by the stretch where they are used in the scaled frame.
  const double stretch = Font.StretchFactor();
  // Advances of every code unit: given, or natural plus the character extra.
  std::vector<double> adv;
  const bool perChar = Dx || FCharExtra != 0;
  double width = 0;
  if (perChar) {
    adv.resize(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
      if (Dx) {
        adv[i] = Dx[i];
      } else if (Text[i].isHighSurrogate() && i + 1 < Text.size()) {
        adv[i] = Advance(Text.mid(i, 2)) + FCharExtra;
        adv[++i] = 0;
      } else {
        adv[i] = Advance(Text.mid(i, 1)) + FCharExtra;
      }
    }
    for (double a : adv)
      width += a;
  } else {
    width = Advance(Text);
  }
  double dx = 0, dy = ascent;
  const unsigned h = FTextAlign & 6, v = FTextAlign & 24;
  if (h == TA_RIGHT)
    dx = -width;
  else if (h == TA_CENTER)
    dx = -width / 2;
  if (v == TA_BASELINE)
    dy = 0;
  else if (v == TA_BOTTOM)
    dy = -descent;
  const double angle = Font.Orientation / 10.0;

  if (FPathOpen) {
    QPainterPath p;
    if (perChar) {
      double x = dx;
      for (qsizetype i = 0; i < Text.size(); ++i) {
        const int n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
        p.addText(QPointF(x / stretch, dy), FQFont, Text.mid(i, n));
        for (int k = 0; k < n; ++k)
          x += adv[i + k];
        i += n - 1;
      }
    } else {
      p.addText(QPointF(dx / stretch, dy), FQFont, Text);
    }
    QTransform t;
    t.translate(X, Y);
    t.rotate(-angle);
    t.scale(stretch, 1);
    FPath.addPath(t.map(p));
    return;
  }
  if (!Begin()) return;
  // A save and restore around every run makes a PDF writer write out its whole graphics state
  // again; unless there is a clip to undo, what the run changes is put back by hand.
  const bool saved = Clip != nullptr;
  const QTransform world = FPainter->worldTransform();
  const QFont font = FPainter->font();
  const Qt::BGMode bgMode = FPainter->backgroundMode();
  const QPainter::CompositionMode composition = FPainter->compositionMode();
  if (saved) FPainter->save();
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (Clip)
    FPainter->setClipRect(QRect(Clip->Left, Clip->Top, Clip->Width(), Clip->Height()), Qt::IntersectClip);
  const QColor bk = ToQColor(GetBkColor());
  if (OpaqueRect && !OpaqueRect->IsEmpty())
    FPainter->fillRect(QRect(OpaqueRect->Left, OpaqueRect->Top, OpaqueRect->Width(), OpaqueRect->Height()),
                       bk);
  // An upright run at its natural width is placed by its position, not by a transform of its own.
  const bool turned = angle != 0 || stretch != 1;
  const QPointF origin = turned ? QPointF(0, 0) : QPointF(X, Y);
  if (turned) {
    FPainter->translate(X, Y);
    if (angle != 0) FPainter->rotate(-angle);
    if (stretch != 1) FPainter->scale(stretch, 1);
  }
  if (Opaque && !Text.isEmpty())
    FPainter->fillRect(
        QRectF(origin.x() + dx / stretch, origin.y() + dy - ascent, width / stretch, ascent + descent), bk);
  FPainter->setFont(FQFont);
  FPainter->setPen(ToQColor(Font.Color));
  FPainter->setBackgroundMode(Qt::TransparentMode);
  const bool pdf = WritesPdfText(FPainter);
  if (perChar) {
    double x = dx;
    for (qsizetype i = 0; i < Text.size(); ++i) {
      const int n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
      if (!pdf || Text[i] != u' ') FPainter->drawText(origin + QPointF(x / stretch, dy), Text.mid(i, n));
      for (int k = 0; k < n; ++k)
        x += adv[i + k];
      i += n - 1;
    }
  } else if (pdf && Text.contains(u' ')) {
    // Laid out as drawText lays out a run, then drawn without its spaces.
    QTextLayout layout(Text, FQFont, FPainter->device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setNumColumns(int(Text.size()));
    layout.endLayout();
    if (line.isValid())
      DrawGlyphsWithoutSpaces(*FPainter, origin + QPointF(dx / stretch, dy - line.y() - line.ascent()),
                              line.glyphRuns());
  } else {
    FPainter->drawText(origin + QPointF(dx / stretch, dy), Text);
  }
  if (saved) {
    FPainter->restore();
  } else {
    // The pen stays the text's: whatever the canvas draws next sets its own (the pen is marked
    // unrealised below), and runs of the same colour then do not make a PDF writer write the
    // pen out again before every run.
    if (turned) FPainter->setWorldTransform(world);
    FPainter->setFont(font);
    FPainter->setBackgroundMode(bgMode);
    FPainter->setCompositionMode(composition);
  }
  FPenValid = FBrushValid = false;
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
  if (FTextAlign & TA_UPDATECP) {
    X = FPenPos.X;
    Y = FPenPos.Y;
  }
  DrawTextRun(X, Y, Text, nullptr, GetBkMode() == OPAQUE, nullptr, nullptr);
  FPenPos = {X + TextWidth(Text), Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text) {
  const bool opaque = GetBkMode() == OPAQUE;
  DrawTextRun(X, Y, Text, &R, false, opaque ? &R : nullptr, nullptr);
}

void TCanvas::ExtTextOut(int X, int Y, unsigned Options, const TRect* R, const QString& Text, const int* Dx) {
  if (FTextAlign & TA_UPDATECP) {
    X = FPenPos.X;
    Y = FPenPos.Y;
  }
  const TRect* clip = (Options & ETO_CLIPPED) ? R : nullptr;
  const TRect* fill = (Options & ETO_OPAQUE) ? R : nullptr;
  DrawTextRun(X, Y, Text, clip, GetBkMode() == OPAQUE && !fill, fill, Dx);
  if (FTextAlign & TA_UPDATECP) {
    int w = 0;
    if (Dx)
      for (qsizetype i = 0; i < Text.size(); ++i)
        w += Dx[i];
    else
      w = TextWidth(Text);
    FPenPos.X += w;
  }
}

int TCanvas::DrawText(const QString& Text, TRect& R, unsigned Format) {
  RealizeFont();
  const int lineHeight = FMetrics->ascent() + FMetrics->descent();
  QString text = Text;
  if (Format & DT_EXPANDTABS) text.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
  if (!(Format & DT_NOPREFIX)) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == QLatin1Char('&') && i + 1 < text.size())
        ++i;
      else if (text[i] == QLatin1Char('&'))
        continue;
      out += text[i];
    }
    text = out;
  }
  QStringList lines;
  if (Format & DT_SINGLELINE) {
    QString one = text;
    one.remove(QLatin1Char('\r'));
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << one;
  } else {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = t.split(QLatin1Char('\n'));
  }
  const int maxWidth = R.Width();
  if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE) && maxWidth > 0) {
    QStringList broken;
    for (const QString& line : lines) {
      QString cur;
      const QStringList words = line.split(QLatin1Char(' '));
      for (qsizetype w = 0; w < words.size(); ++w) {
        const QString cand = cur.isEmpty() && w == 0 ? words[w] : cur + QLatin1Char(' ') + words[w];
        if (!cur.isEmpty() && Advance(cand) > maxWidth) {
          broken << cur;
          cur = words[w];
        } else {
          cur = cand;
        }
      }
      broken << cur;
    }
    lines = broken;
  }
  if (Format & DT_END_ELLIPSIS)
    for (QString& l : lines)
      l = FMetrics->elidedText(l, Qt::ElideRight, std::max(Round(maxWidth / Font.StretchFactor()), 0));
  int widest = 0;
  for (const QString& l : lines)
    widest = std::max(widest, Round(Advance(l)));
  const int total = lineHeight * static_cast<int>(lines.size());
  if (Format & DT_CALCRECT) {
    R.Right = R.Left + widest;
    R.Bottom = R.Top + total;
    return total;
  }
  int y = R.Top;
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER)
      y = R.Top + (R.Height() - lineHeight) / 2;
    else if (Format & DT_BOTTOM)
      y = R.Bottom - lineHeight;
  }
  const unsigned savedAlign = FTextAlign;
  FTextAlign = TA_LEFT | TA_TOP;
  const bool opaque = GetBkMode() == OPAQUE;
  for (const QString& l : lines) {
    const int w = Round(Advance(l));
    int x = R.Left;
    if (Format & DT_CENTER)
      x = R.Left + (R.Width() - w) / 2;
    else if (Format & DT_RIGHT)
      x = R.Right - w;
    DrawTextRun(x, y, l, (Format & DT_NOCLIP) ? nullptr : &R, opaque, nullptr, nullptr);
    y += lineHeight;
  }
  FTextAlign = savedAlign;
  return (Format & DT_SINGLELINE) ? lineHeight : total;
}

// ---------------------------------------------------------------- pictures and blits

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  StretchDraw(TRect(X, Y, X + Graphic.Width(), Y + Graphic.Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  if (Graphic.Empty() || R.IsEmpty()) return;
  if (auto* bmp = dynamic_cast<const TBitmap*>(&Graphic); bmp && CopyMode != cmSrcCopy && !bmp->Transparent) {
    StretchBlt(R, bmp->Image(), TRect(0, 0, bmp->Width(), bmp->Height()), CopyMode);
    return;
  }
  if (FPathOpen || !Begin()) return;
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Graphic.Draw(*FPainter, QRectF(R.Left, R.Top, R.Width(), R.Height()));
}

void TCanvas::BlitImage(const TRect& Dest, const QImage& Source, const QRect& SourceRect, Cardinal Rop) {
  if (Dest.Width() == 0 || Dest.Height() == 0 || !Begin()) return;
  QRectF target(Dest.Left, Dest.Top, Dest.Width(), Dest.Height());
  FPainter->save();
  FPainter->setPen(Qt::NoPen);
  if (Rop == BLACKNESS || Rop == WHITENESS) {
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->fillRect(target.normalized(), Rop == BLACKNESS ? Qt::black : Qt::white);
  } else if (Rop == DSTINVERT) {
    if (IsRaster()) {
      FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
      FPainter->fillRect(target.normalized(), Qt::black);
    }
  } else if (!Source.isNull() && !SourceRect.isEmpty()) {
    // A negative extent mirrors the picture, as a stretched block transfer does.
    QImage src = Source.copy(SourceRect);
    if (Dest.Width() < 0 || Dest.Height() < 0) src = src.mirrored(Dest.Width() < 0, Dest.Height() < 0);
    target = target.normalized();
    if (IsRaster()) {
      if (auto mode = RopComposition(Rop)) {
        if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32_Premultiplied)
          src = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        FPainter->setCompositionMode(*mode);
        FPainter->drawImage(target, src);
      }
    } else {
      // Paper has no pixels to combine with: masks become transparency, inversions are left out.
      QImage a = src.convertToFormat(QImage::Format_ARGB32);
      bool draw = true;
      if (Rop == NOTSRCCOPY) {
        a.invertPixels(QImage::InvertRgb);
      } else if (Rop == SRCAND || Rop == SRCPAINT) {
        const QRgb key = Rop == SRCAND ? 0xFFFFFF : 0x000000;
        for (int y = 0; y < a.height(); ++y) {
          QRgb* line = reinterpret_cast<QRgb*>(a.scanLine(y));
          for (int x = 0; x < a.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
      } else if (Rop != SRCCOPY) {
        draw = false;
      }
      if (draw) FPainter->drawImage(target, a);
    }
  }
  FPainter->restore();
  FPenValid = FBrushValid = false;
}

void TCanvas::StretchBlt(const TRect& Dest, const QImage& Source, const TRect& SourceRect, Cardinal Rop) {
  BlitImage(Dest, Source, SourceRect.toQRect().normalized(), Rop);
}

void TCanvas::StretchBlt(const TRect& Dest, TCanvas& Source, const TRect& SourceRect, Cardinal Rop) {
  QPaintDevice* d = Source.FPainter ? Source.FPainter->device() : Source.FDevice;
  if (Rop == BLACKNESS || Rop == WHITENESS || Rop == DSTINVERT) {
    BlitImage(Dest, QImage(), QRect(), Rop);
    return;
  }
  if (!IsImageDevice(d)) return;
  const QImage& img = *static_cast<QImage*>(d);
  QRect src = (Source.FullTransform() * Source.FBase).mapRect(SourceRect.toQRect().normalized());
  // Copy first: the source may be this very canvas.
  QImage part = img.copy(src);
  BlitImage(Dest, part, QRect(0, 0, part.width(), part.height()), Rop);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  StretchBlt(Dest, Source, SourceRect, CopyMode);
}

void TCanvas::BitBlt(int X, int Y, int W, int H, TCanvas& Source, int XSrc, int YSrc, Cardinal Rop) {
  StretchBlt(TRect(X, Y, X + W, Y + H), Source, TRect(XSrc, YSrc, XSrc + W, YSrc + H), Rop);
}

void TCanvas::PatBlt(const TRect& R, Cardinal Rop) {
  if (R.IsEmpty()) return;
  if (Rop == BLACKNESS || Rop == WHITENESS || Rop == DSTINVERT) {
    BlitImage(R, QImage(), QRect(), Rop);
    return;
  }
  if (!Begin()) return;
  SyncBrush();
  RealizeBrush();
  const QRect rc(R.Left, R.Top, R.Width(), R.Height());
  if (Rop == PATCOPY) {
    FPainter->setCompositionMode(IsRaster() ? QPainter::CompositionMode_Source
                                            : QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(rc, FPainter->brush());
  } else if (Rop == PATINVERT && IsRaster()) {
    FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    FPainter->fillRect(rc, FPainter->brush());
  }
  FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---------------------------------------------------------------- clipping

void TCanvas::SetClip(std::optional<TRegion> Clip) {
  FClip = std::move(Clip);
  ++FClipChanges;
  ApplyClip();
}

int TCanvas::SelectClipRgn(const TRegion* Region) {
  if (!Region) {
    SetClip(std::nullopt);
    return SIMPLEREGION;
  }
  SetClip(*Region);
  return FClip->Kind();
}

int TCanvas::ExtSelectClipRgn(const TRegion* Region, int Mode) {
  if (Mode == RGN_COPY || !Region) return SelectClipRgn(Mode == RGN_COPY ? Region : nullptr);
  TRegion current = FClip ? *FClip : TRegion(QRegion(DeviceRect()));
  TRegion::Combine(current, current, *Region, Mode);
  SetClip(current);
  return FClip->Kind();
}

int TCanvas::IntersectClipRect(int X1, int Y1, int X2, int Y2) {
  const QTransform t = FullTransform();
  TRegion r;
  if (t.type() <= QTransform::TxScale) {
    r = TRegion(QRegion(t.mapRect(QRect(X1, Y1, X2 - X1, Y2 - Y1))));
  } else {
    QPolygon poly;
    poly << QPoint(X1, Y1) << QPoint(X2, Y1) << QPoint(X2, Y2) << QPoint(X1, Y2);
    r = TRegion(QRegion(t.map(poly), Qt::OddEvenFill));
  }
  return ExtSelectClipRgn(&r, RGN_AND);
}

int TCanvas::ExcludeClipRect(int X1, int Y1, int X2, int Y2) {
  const QTransform t = FullTransform();
  TRegion r(QRegion(t.mapRect(QRect(X1, Y1, X2 - X1, Y2 - Y1))));
  return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TCanvas::OffsetClipRgn(int DX, int DY) {
  if (!FClip) return SIMPLEREGION;
  TRegion r = *FClip;
  r.Offset(DX, DY);
  SetClip(r);
  return FClip->Kind();
}

TRect TCanvas::ClipRect() const {
  QRect box = FClip ? FClip->ToQRegion().boundingRect() : DeviceRect();
  if (FClip && FBaseClip) box &= FBaseClip->boundingRect();
  const QTransform t = FullTransform();
  if (!t.isIdentity()) box = t.inverted().mapRect(box);
  return TRect::fromQRect(box);
}

bool TCanvas::PtVisible(int X, int Y) const {
  const QPoint p = FullTransform().map(QPoint(X, Y));
  if (FClip) return FClip->PtInRegion(p.x(), p.y());
  return DeviceRect().contains(p);
}

// ---------------------------------------------------------------- paths

void TCanvas::BeginPath() {
  FPath = QPainterPath();
  FPathOpen = true;
  FPathDone = false;
}

void TCanvas::EndPath() {
  if (!FPathOpen) return;
  FPathOpen = false;
  FPathDone = true;
}

void TCanvas::AbortPath() {
  FPath = QPainterPath();
  FPathOpen = false;
  FPathDone = false;
}

void TCanvas::CloseFigure() {
  if (FPathOpen) FPath.closeSubpath();
}

void TCanvas::DrawRecordedPath(bool Fill, bool Stroke) {
  if (!FPathDone) return;
  QPainterPath p = FPath;
  p.setFillRule(FPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  AbortPath();
  DrawPathNow(p, Fill, Stroke);
}

void TCanvas::StrokePath() {
  DrawRecordedPath(false, true);
}
void TCanvas::FillPath() {
  DrawRecordedPath(true, false);
}
void TCanvas::FillPath(const QPainterPath& Path) {
  Emit(Path, fgFill);
}
void TCanvas::StrokeAndFillPath() {
  DrawRecordedPath(true, true);
}

TRegion TCanvas::PathToRegion() {
  if (!FPathDone) return TRegion();
  QPainterPath p = FullTransform().map(FPath);
  AbortPath();
  const Qt::FillRule rule = FPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  QRegion r;
  if (rule == Qt::OddEvenFill) {
    for (const QPolygonF& poly : p.toSubpathPolygons())
      r ^= QRegion(poly.toPolygon(), Qt::OddEvenFill);
  } else {
    r = QRegion(p.toFillPolygon().toPolygon(), Qt::WindingFill);
  }
  return TRegion(r);
}

int TCanvas::SelectClipPath(int Mode) {
  if (!FPathDone) return RGN_ERROR;
  TRegion r = PathToRegion();
  return ExtSelectClipRgn(&r, Mode);
}

// ---------------------------------------------------------------- transforms

bool TCanvas::SetWorldTransform(const XFORM& F) {
  SetTransform(QTransform(F.eM11, F.eM12, F.eM21, F.eM22, F.eDx, F.eDy));
  return true;
}

bool TCanvas::ModifyWorldTransform(const XFORM* F, int Mode) {
  if (Mode == MWT_IDENTITY) {
    SetTransform(QTransform());
    return true;
  }
  if (!F) return false;
  const QTransform x(F->eM11, F->eM12, F->eM21, F->eM22, F->eDx, F->eDy);
  if (Mode == MWT_LEFTMULTIPLY)
    SetTransform(x * FWorld);
  else if (Mode == MWT_RIGHTMULTIPLY)
    SetTransform(FWorld * x);
  else
    return false;
  return true;
}

XFORM TCanvas::GetWorldTransform() const {
  XFORM f;
  f.eM11 = static_cast<float>(FWorld.m11());
  f.eM12 = static_cast<float>(FWorld.m12());
  f.eM21 = static_cast<float>(FWorld.m21());
  f.eM22 = static_cast<float>(FWorld.m22());
  f.eDx = static_cast<float>(FWorld.dx());
  f.eDy = static_cast<float>(FWorld.dy());
  return f;
}

void TCanvas::SetTransform(const QTransform& Transform) {
  FWorld = Transform;
  ApplyTransform();
}

void TCanvas::SetWindowOrg(int X, int Y) {
  FWindowOrg = {X, Y};
  ApplyTransform();
}

void TCanvas::SetViewportOrg(int X, int Y) {
  FViewportOrg = {X, Y};
  ApplyTransform();
}

TPoint TCanvas::LogicalToDevice(const TPoint& P) const {
  const QPoint q = FullTransform().map(QPoint(P.X, P.Y));
  return {q.x(), q.y()};
}

TPoint TCanvas::DeviceToLogical(const TPoint& P) const {
  const QPoint q = FullTransform().inverted().map(QPoint(P.X, P.Y));
  return {q.x(), q.y()};
}

// ---------------------------------------------------------------- saved states

int TCanvas::SaveDC() {
  // A barcode saves and restores on every label: the states are taken again, not made anew.
  std::unique_ptr<TState> s;
  if (FSpareStates.empty()) {
    s = std::make_unique<TState>();
  } else {
    s = std::move(FSpareStates.back());
    FSpareStates.pop_back();
  }
  s->Pen = Pen;
  s->Brush = Brush;
  s->Font = Font;
  s->CopyMode = CopyMode;
  s->PenPos = FPenPos;
  s->PolyFillMode = FPolyFillMode;
  s->TextAlign = FTextAlign;
  s->CharExtra = FCharExtra;
  s->ArcDirection = FArcDirection;
  s->BkMode = FBkMode;
  s->BkColor = FBkColor;
  s->BkOverride = FBkOverride;
  s->Clip = FClip;
  s->ClipChanges = FClipChanges;
  s->World = FWorld;
  s->WindowOrg = FWindowOrg;
  s->ViewportOrg = FViewportOrg;
  FSaved.push_back(std::move(s));
  return static_cast<int>(FSaved.size());
}

bool TCanvas::RestoreDC(int Index) {
  const int n = static_cast<int>(FSaved.size());
  const int at = Index > 0 ? Index : n + Index + 1;
  if (at < 1 || at > n) return false;
  std::unique_ptr<TState> s = std::move(FSaved[at - 1]);
  FSaved.resize(at - 1);
  Pen = s->Pen;
  Brush = s->Brush;
  Font = s->Font;
  CopyMode = s->CopyMode;
  FPenPos = s->PenPos;
  FPolyFillMode = s->PolyFillMode;
  FTextAlign = s->TextAlign;
  FCharExtra = s->CharExtra;
  FArcDirection = s->ArcDirection;
  SyncBrush();
  FBkMode = s->BkMode;
  FBkColor = s->BkColor;
  FBkOverride = s->BkOverride;
  FBrushValid = false;
  // A barcode or a text restores a state on every label: the clip and the transform are set
  // again only where they changed since.
  const bool moved = FWorld != s->World || FWindowOrg != s->WindowOrg || FViewportOrg != s->ViewportOrg;
  FWorld = s->World;
  FWindowOrg = s->WindowOrg;
  FViewportOrg = s->ViewportOrg;
  if (s->ClipChanges != FClipChanges)
    SetClip(std::move(s->Clip));
  else if (moved)
    ApplyTransform();
  if (FSpareStates.size() < 4) FSpareStates.push_back(std::move(s));
  return true;
}

bool WritesPdfText(const QPainter* Painter) {
  const QPaintEngine* engine = Painter ? Painter->paintEngine() : nullptr;
  return engine && engine->type() == QPaintEngine::Pdf;
}

void DrawGlyphsWithoutSpaces(QPainter& Painter, const QPointF& Origin, const QList<QGlyphRun>& Runs) {
  for (QGlyphRun run : Runs) {
    const quint32 space = run.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    if (space == 0 || !glyphs.contains(space)) {
      Painter.drawGlyphRun(Origin, run);
      continue;
    }
    QList<quint32> keptGlyphs;
    QList<QPointF> keptPlaces;
    keptGlyphs.reserve(glyphs.size());
    keptPlaces.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
      if (glyphs[i] != space) {
        keptGlyphs << glyphs[i];
        keptPlaces << places[i];
      }
    if (keptGlyphs.isEmpty()) continue;
    run.setGlyphIndexes(keptGlyphs);
    run.setPositions(keptPlaces);
    Painter.drawGlyphRun(Origin, run);
  }
}
