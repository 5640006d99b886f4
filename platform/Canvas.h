#pragma once
// TCanvas: the drawing surface every label, preview and printout is painted on. It keeps the
// pixel rules of the Windows device context the stored coordinates were designed against (right
// and bottom edges excluded, line end pixels left out, inverting pen modes, top-left text
// placement), on top of QPainter.
//
// The canvas holds its whole state (pen, brush, font, position, clip, path, transform, modes) in
// itself; the QPainter only realises it. A canvas on a device opens its painter on first use and
// can let go of it (ReleaseHandle) and pick it up again without losing any state.
#include "platform/Graphics.h"
#include "platform/Region.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainterPath>
#include <QTransform>
#include <QVarLengthArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Raster operation codes of block transfers.
constexpr Cardinal SRCCOPY = 0x00CC0020;
constexpr Cardinal SRCPAINT = 0x00EE0086;
constexpr Cardinal SRCAND = 0x008800C6;
constexpr Cardinal SRCINVERT = 0x00660046;
constexpr Cardinal SRCERASE = 0x00440328;
constexpr Cardinal NOTSRCCOPY = 0x00330008;
constexpr Cardinal NOTSRCERASE = 0x001100A6;
constexpr Cardinal MERGECOPY = 0x00C000CA;
constexpr Cardinal MERGEPAINT = 0x00BB0226;
constexpr Cardinal PATCOPY = 0x00F00021;
constexpr Cardinal PATPAINT = 0x00FB0A09;
constexpr Cardinal PATINVERT = 0x005A0049;
constexpr Cardinal DSTINVERT = 0x00550009;
constexpr Cardinal BLACKNESS = 0x00000042;
constexpr Cardinal WHITENESS = 0x00FF0062;
using TCopyMode = Cardinal;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Directions of arcs, pies and chords.
enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

// The start and sweep, in degrees as QPainterPath::arcTo takes them, of the arc of the ellipse in
// Box from its ray towards From to its ray towards To, running counter-clockwise on the screen, or
// clockwise (a negative sweep). Coinciding rays give a whole turn.
void ArcSweep(const QRectF& Box, const QPointF& From, const QPointF& To, bool Clockwise, double& Start,
              double& Sweep);

// A two-colour brush pattern has no colours of its own: its 0 bits take the text colour (Zero)
// and its 1 bits the background colour (One) of the canvas it paints on, so one pattern serves
// any pair. A one-bit picture is read by its bits; any other by light (1) and dark (0) pixels.
QImage MonochromePattern(const QImage& Pattern, QColor Zero, QColor One);

// Text alignment of TextOut/ExtTextOut relative to the reference point.
enum : unsigned {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};
// ExtTextOut options.
enum : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };

// DrawText formats.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_EDITCONTROL = 0x2000,
  DT_END_ELLIPSIS = 0x8000,
};

// Vertical placement of text in a box; one byte, as every object and cell keeps one.
enum TTextLayout : Byte { tlTop, tlCenter, tlBottom };

// World transform modes.
enum : int { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };

// A world transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

struct TTextMetric {
  int tmHeight = 0; // ascent + descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0; // tmHeight minus the character height
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
};

class TCanvas : public TObject {
public:
  // A canvas with no device: it measures text at 96 pixels per inch and draws nothing.
  TCanvas();
  // A canvas on a device (QImage, QPdfWriter, QPrinter, QPixmap, widget). The painter is opened
  // on first use. Resolution: the device's, except widgets and pixmaps, which are screen: 96.
  explicit TCanvas(QPaintDevice* Device);
  // A canvas on an open painter that stays the caller's and gets its state back when the canvas
  // goes. PixelsPerInch 0 takes the device's.
  explicit TCanvas(QPainter* Painter, int PixelsPerInch = 0);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The drawing objects. Change them freely; they are realised at the next drawing call.
  TPen Pen;
  TBrush Brush;
  TFont Font;
  // The raster operation of CopyRect and Draw of bitmaps.
  TCopyMode CopyMode = cmSrcCopy;

  // ---- device and handle
  QPaintDevice* Device() const { return FDevice; }
  // True while a painter is open (the handle exists).
  bool HandleAllocated() const;
  // The painter with the canvas state realised, opening it when needed (null without device).
  // Callers that change the painter's state put it back (save/restore).
  QPainter* Painter();
  // The painter for laid-out text, which brings its own pen colour and font: only the background
  // is realised (an opaque one is filled behind the glyphs). The caller may leave its pen on the
  // painter; the canvas sets its own again before it next draws with it. Setting the pen and brush
  // for every text of a sheet cost more than drawing some of them.
  QPainter* TextPainter();
  // Ends a painter the canvas opened itself; the state is kept and realised again later.
  void ReleaseHandle();
  // Pixels per inch of the device (96 on screen).
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);
  // True on QImage targets, where pen modes, raster operations and pixel access exist.
  bool IsRaster() const;
  // The device's size in pixels (0 x 0 without device).
  TSize DeviceSize() const;
  void Lock() {}
  void Unlock() {}

  // ---- position and lines
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(const TPoint& P) { FPenPos = P; }
  void MoveTo(int X, int Y);
  // A line from the current position to (X, Y); the end pixel is not painted.
  void LineTo(int X, int Y);
  void Polyline(const TPoint* Points, int Count);
  void Polyline(const std::vector<TPoint>& Points) {
    Polyline(Points.data(), static_cast<int>(Points.size()));
  }
  // Cubic Bezier segments: 1 + 3n points.
  void PolyBezier(const TPoint* Points, int Count);
  void PolyBezier(const std::vector<TPoint>& Points) {
    PolyBezier(Points.data(), static_cast<int>(Points.size()));
  }
  // As PolyBezier, starting at the current position; 3n points; the position moves to the last.
  void PolyBezierTo(const TPoint* Points, int Count);
  // From the ray through (X3, Y3) to the ray through (X4, Y4), in the arc direction.
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  // AD_COUNTERCLOCKWISE (the default) or AD_CLOCKWISE; returns the previous direction, or 0 for
  // any other value, which changes nothing.
  int SetArcDirection(int Direction);
  int GetArcDirection() const { return FArcDirection; }

  // ---- figures (box right and bottom exclusive; outlined with the pen, filled with the brush)
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int CornerWidth, int CornerHeight);
  // Closed polygon, filled by the polygon fill mode (ALTERNATE unless set).
  void Polygon(const TPoint* Points, int Count);
  void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), static_cast<int>(Points.size())); }
  void PolyPolygon(const TPoint* Points, const int* Counts, int Polygons);
  int GetPolyFillMode() const { return FPolyFillMode; }
  void SetPolyFillMode(int Mode) { FPolyFillMode = Mode == WINDING ? WINDING : ALTERNATE; }
  // Brush only, no outline; R right and bottom exclusive.
  void FillRect(const TRect& R);
  // As FillRect for each rectangle, with the brush and pen set once: a printer otherwise writes a
  // graphics state for every rectangle. Each stays a fill of its own, because PDF viewers snap a
  // lone rectangle's edges to the pixel grid and the same rectangle among others prints wider.
  void FillRects(const std::vector<TRect>& Rects) { FillRects(Rects.data(), static_cast<int>(Rects.size())); }
  void FillRects(const TRect* Rects, int Count);
  // FillRects for rectangles in units that Place maps into the canvas's own, as if Place were put
  // before the canvas's transform, where that can be done on an image without setting the
  // transform (each setting costs more than the fill of a small barcode's bars); false, having
  // drawn nothing, where it cannot.
  // Placed: where given, takes the rectangles as filled, in device pixels.
  bool FillRectsPlaced(const QTransform& Place, const TRect* Rects, int Count,
                       std::vector<QRect>* Placed = nullptr);
  // The same for one rectangle filled as FillRect fills it.
  bool FillRectPlaced(const QTransform& Place, const TRect& R, std::vector<QRect>* Placed = nullptr);
  // What a placed fill's rectangles depend on besides their own: equal bases and equal placements
  // put the same rectangles on the same pixels.
  struct TPlacementBasis {
    QTransform World, Base;
    TPoint WindowOrg, ViewportOrg;
    bool operator==(const TPlacementBasis&) const = default;
  };
  TPlacementBasis PlacementBasis() const { return {FWorld, FBase, FWindowOrg, FViewportOrg}; }
  // Whether both placed fills take their rectangles now (on an image with an opaque background and
  // a solid brush, no smoothing, and a placement that at most scales and moves), and so whether
  // rectangles they placed before may be filled again with FillPlacedRects.
  bool PlacesRects(const QTransform& Place);
  // Fills rectangles a placed fill put into device pixels, as it filled them.
  void FillPlacedRects(const QRect* Rects, int Count);
  // The union of rectangles that do not overlap, filled as one figure (as a path of them would be).
  void FillRectUnion(const std::vector<TRect>& Rects);
  // One-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  // Inverts the pixels of R (raster targets).
  void InvertRect(const TRect& R);
  void FillRgn(const TRegion& Region);
  void FrameRgn(const TRegion& Region, int Width, int Height);
  void InvertRgn(const TRegion& Region);

  // ---- pixels (raster targets; clNone elsewhere or outside)
  TColor GetPixel(int X, int Y);
  void SetPixel(int X, int Y, TColor Color);
  TColor Pixel(int X, int Y) { return GetPixel(X, Y); }

  // ---- text: the top-left of the character cell at (X, Y) unless the text alignment says else
  void TextOut(int X, int Y, const QString& Text);
  // TextOut clipped to R.
  void TextRect(const TRect& R, int X, int Y, const QString& Text);
  // Dx: distance from each character's origin to the next one (null: natural advances).
  void ExtTextOut(int X, int Y, unsigned Options, const TRect* R, const QString& Text,
                  const int* Dx = nullptr);
  // Returns the height of the drawn text; with DT_CALCRECT only measures, widening or
  // heightening R.
  int DrawText(const QString& Text, TRect& R, unsigned Format);
  int TextWidth(const QString& Text);
  // Ascent plus descent of the font on this device.
  int TextHeight(const QString& Text);
  TSize TextExtent(const QString& Text);
  TTextMetric GetTextMetrics();
  unsigned GetTextAlign() const { return FTextAlign; }
  void SetTextAlign(unsigned Align) { FTextAlign = Align; }
  int GetTextCharacterExtra() const { return FCharExtra; }
  void SetTextCharacterExtra(int Extra) { FCharExtra = Extra; }
  // The QFont the canvas realises Font as (pixel size in device pixels).
  QFont RealizedFont();

  // ---- background of text, hatches and dashes. Setting the brush realises the usual pairing
  // (solid brush: opaque in the brush colour; other styles: transparent); these override it
  // until the brush changes again.
  int GetBkMode();
  void SetBkMode(int Mode);
  TColor GetBkColor();
  void SetBkColor(TColor Color);

  // ---- pictures
  void Draw(int X, int Y, const TGraphic& Graphic);
  // Stretched into R (right and bottom exclusive).
  void StretchDraw(const TRect& R, const TGraphic& Graphic);
  // Block transfers. Raster targets apply Rop to the pixels; vector targets copy for SRCCOPY and
  // NOTSRCCOPY, composite masks for SRCAND (white is clear) and SRCPAINT (black is clear), and
  // leave the inverting operations out, which serve feedback only.
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);
  void StretchBlt(const TRect& Dest, TCanvas& Source, const TRect& SourceRect, Cardinal Rop);
  void StretchBlt(const TRect& Dest, const QImage& Source, const TRect& SourceRect, Cardinal Rop);
  void BitBlt(int X, int Y, int W, int H, TCanvas& Source, int XSrc, int YSrc, Cardinal Rop);
  // Fills R with the brush through Rop (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
  void PatBlt(const TRect& R, Cardinal Rop);

  // ---- clipping, in device pixels (not affected by the world transform)
  // Null: no clip. Returns the kind of the clip region.
  int SelectClipRgn(const TRegion* Region);
  int ExtSelectClipRgn(const TRegion* Region, int Mode);
  int IntersectClipRect(int X1, int Y1, int X2, int Y2);
  int ExcludeClipRect(int X1, int Y1, int X2, int Y2);
  int OffsetClipRgn(int DX, int DY);
  // The clip region, or nothing when the canvas is unclipped.
  std::optional<TRegion> GetClipRgn() const { return FClip; }
  // The box of what can be painted: the clip box, or the device when unclipped.
  TRect ClipRect() const;
  bool PtVisible(int X, int Y) const;

  // ---- paths: between BeginPath and EndPath figures are recorded instead of drawn
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void StrokePath();
  void FillPath();
  // Fills Path with the brush, no outline, by the path's own fill rule; recorded while a path is open.
  void FillPath(const QPainterPath& Path);
  void StrokeAndFillPath();
  // Clips to the recorded path combined by Mode; the path is used up.
  int SelectClipPath(int Mode);
  TRegion PathToRegion();
  bool InPath() const { return FPathOpen; }
  // The recorded path in logical coordinates.
  const QPainterPath& CurrentPath() const { return FPath; }

  // ---- world transform (logical to device)
  bool SetWorldTransform(const XFORM& Form);
  bool ModifyWorldTransform(const XFORM* Form, int Mode);
  XFORM GetWorldTransform() const;
  void SetTransform(const QTransform& Transform);
  const QTransform& Transform() const { return FWorld; }
  void ResetTransform() { SetTransform(QTransform()); }
  // Moves the logical origin, as SetWindowOrgEx does: logical (X, Y) lands on device (0, 0).
  void SetWindowOrg(int X, int Y);
  TPoint GetWindowOrg() const { return FWindowOrg; }
  // Moves the device origin, as SetViewportOrgEx does: logical (0, 0) lands on device (X, Y)
  // (with the window origin at 0).
  void SetViewportOrg(int X, int Y);
  TPoint GetViewportOrg() const { return FViewportOrg; }
  TPoint LogicalToDevice(const TPoint& P) const;
  TPoint DeviceToLogical(const TPoint& P) const;

  // ---- saved states (pen, brush, font, modes, clip, transform, position)
  int SaveDC();
  // Index > 0: that saved state; < 0: relative to the newest (-1 is the newest).
  bool RestoreDC(int Index);

private:
  struct TState;
  enum TFigure { fgNone, fgFill, fgStroke, fgBoth };

  void Init();
  bool Begin();
  void ApplyAll();
  void ApplyClip();
  void ApplyTransform();
  void RealizePen();
  void RealizeBrush();
  // The background mode and colour, which the brush brings with it.
  void RealizeBackground();
  bool Prepare(bool UsesPen, bool UsesBrush, bool BrushMatters = true);
  // Sets the brush for a fill of the non-empty ones of Rects, put into Out; false when none shows.
  bool PrepareRects(const TRect* Rects, int Count, QVarLengthArray<QRect, 64>& Out);
  // Fills Rects with a solid brush on an image where the transform at most scales and moves;
  // false, having drawn nothing, where the general path must do it. Place: see FillRectsPlaced.
  // Lone: a FillRect, which Qt rounds so only where the background is opaque.
  bool FillRasterRects(const TRect* Rects, int Count, const QTransform* Place = nullptr, bool Lone = false,
                       std::vector<QRect>* Placed = nullptr);
  // The common conditions of the fast fill: a solid brush on an image, no smoothing.
  bool RasterFillable();
  // Fills rectangles in device pixels with the brush's colour on the fast path; Reset: the
  // painter's transform is set aside for the fill.
  void DrawRasterRects(const QRect* Rects, int Count, bool Reset);
  // The lines a figure's outline runs along, in the painter's coordinates, asked for only where
  // the pixels under an outline are combined one by one.
  using TOutline = std::function<QList<QPolygonF>()>;
  void PaintFigure(const QRectF& Bounds, bool UsesPen, bool UsesBrush, bool BrushMatters,
                   const std::function<void(QPainter&)>& Paint, const TOutline& Outline = {});
  // A plain thin outline of an upright box in a pen mode that combines with the pixels below,
  // changed in place where the destination allows it; false: it was not drawn.
  bool CombineBoxOutline(const QRectF& Box);
  bool PenVisible() const;
  bool BrushVisible() const;
  QPen MakeQPen() const;
  // The brush's colour as the pen mode shows it.
  QColor BrushColour() const;
  // BkColor: the canvas's background colour, which two-colour patterns take for their 1 bits.
  QBrush MakeQBrush(TColor BkColor) const;
  void Emit(const QPainterPath& Path, TFigure Figure);
  void DrawPathNow(const QPainterPath& Path, bool Fill, bool Stroke);
  void DrawRecordedPath(bool Fill, bool Stroke);
  void ClosedFigure(const QRectF& Bounds, const std::function<QPainterPath()>& MakePath,
                    const std::function<void(QPainter&)>& Paint);
  void RoundedFigure(const QRectF& Box, double RX, double RY);
  void PieOrChord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, bool Pie);
  QRectF FigureBox(int X1, int Y1, int X2, int Y2) const;
  QRectF ArcBox(int X1, int Y1, int X2, int Y2) const;
  void ArcAngles(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, double& Start,
                 double& Sweep) const;
  // The advance of Text in device pixels, the font's stretch applied.
  double Advance(const QString& Text);
  void DrawTextRun(double X, double Y, const QString& Text, const TRect* Clip, bool Opaque,
                   const TRect* OpaqueRect, const int* Dx);
  void BlitImage(const TRect& Dest, const QImage& Source, const QRect& SourceRect, Cardinal Rop);
  void SetClip(std::optional<TRegion> Clip);
  QRect DeviceRect() const;

  QPaintDevice* FDevice = nullptr;
  QPainter* FPainter = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  bool FExternal = false;
  int FPixelsPerInch = 96;
  QTransform FBase;                 // the painter's own transform when the canvas took it over
  std::optional<QRegion> FBaseClip; // the painter's own clip when the canvas took it over
  TPoint FWindowOrg;
  TPoint FViewportOrg;

  TPoint FPenPos;
  int FPolyFillMode = ALTERNATE;
  unsigned FTextAlign = TA_LEFT | TA_TOP;
  int FCharExtra = 0;
  int FArcDirection = AD_COUNTERCLOCKWISE;
  int FBkMode = OPAQUE;
  TColor FBkColor = clWhite;
  bool FBkOverride = false;
  std::optional<TRegion> FClip;
  std::uint64_t FClipChanges = 0; // counts SetClip, so a restore sees an unchanged clip cheaply
  QTransform FWorld;
  QPainterPath FPath;
  bool FPathOpen = false;
  bool FPathDone = false;

  // What the painter currently shows, so unchanged objects are not set again.
  bool FPenValid = false;
  bool FBrushValid = false;
  TPen FRealPen;
  TColor FRealBrushColor = clWhite;
  TBrushStyle FRealBrushStyle = bsSolid;
  const TBitmap* FRealBrushBitmap = nullptr;
  // The last solid brushes the fast fill made: a sheet's barcodes take the same two in turn, and a
  // brush made afresh costs an allocation.
  QBrush FSolidBrushes[2];
  int FNextSolidBrush = 0;
  TFont FRealFont;
  QFont FQFont;
  std::unique_ptr<QFontMetrics> FMetrics;
  std::unique_ptr<QFontMetricsF> FMetricsF; // made when a stretched font is measured
  void RealizeFont();
  void SyncBrush();
  QTransform FullTransform() const { return FullTransform(FWorld); }
  // What the painter's transform is with World as the canvas's.
  QTransform FullTransform(const QTransform& World) const;

  std::vector<std::unique_ptr<TState>> FSaved;
  std::vector<std::unique_ptr<TState>> FSpareStates; // restored ones, taken again by the next saves
};

// Keeps a canvas's pen, brush and font and puts them back when it goes out of scope, also when
// an exception passes.
class TCanvasObjectsSaver {
public:
  explicit TCanvasObjectsSaver(TCanvas& Canvas)
      : FCanvas(Canvas), FPen(Canvas.Pen), FBrush(Canvas.Brush), FFont(Canvas.Font) {}
  ~TCanvasObjectsSaver() {
    FCanvas.Pen = FPen;
    FCanvas.Brush = FBrush;
    FCanvas.Font = FFont;
  }
  TCanvasObjectsSaver(const TCanvasObjectsSaver&) = delete;
  TCanvasObjectsSaver& operator=(const TCanvasObjectsSaver&) = delete;

private:
  TCanvas& FCanvas;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
};

// Maps the Windows face names documents carry to installed faces, once per process.
void InstallFontSubstitutions();

// Text written into a PDF (a printer, a PDF file) is read back by the glyphs' character names, and
// Qt names each glyph by the lowest character its font maps to it: fonts that map the control
// characters to their space glyph (Nanum Gothic does) would make every copied space U+0001. On a
// PDF the spaces are therefore left out of the glyphs written; readers take them from the gaps.
bool WritesPdfText(const QPainter* Painter);
// Draws laid-out glyph runs at Origin, without their space glyphs.
void DrawGlyphsWithoutSpaces(QPainter& Painter, const QPointF& Origin, const QList<QGlyphRun>& Runs);
