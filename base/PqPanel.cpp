/*
 * Paints panels into an off-screen image and copies it to the widget inside an optional sunken
 * border; a derived panel previews the border lines of a table cell and switches them by mouse.
 * Setters store a value and call Repaint, which marks the image stale and asks Qt for a paint
 * event. That event fetches the image through ClientImage, which runs the virtual Paint again only
 * when the image is stale or has the wrong size. In the preview a left click goes through ToggleAt
 * to the same setters, so clicks and program calls redraw along one path.
 */
#include "base/PqPanel.h"

#include "base/PqGraphicFun_Lib.h"

#include <QMouseEvent>
#include <QPainter>

// ---- drawing panel ----

TPqDrawPanel::TPqDrawPanel(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::NoFrame);
  // Qt no longer erases the background before paintEvent, so the border and the image together
  // must cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(185, 41);
}

TPqDrawPanel::~TPqDrawPanel() = default;

// Nothing is drawn here. Several setters called in a row only mark the image, and the next paint
// event or ClientImage call renders it once.
void TPqDrawPanel::Repaint() {
  FDirty = true;
  update();
}

void TPqDrawPanel::SetGriddingColor(TColor Value) {
  if (Value == FGriddingColor) return;
  FGriddingColor = Value;
  Repaint();
}

void TPqDrawPanel::SetGriddingSize(int Value) {
  if (Value == FGriddingSize) return;
  FGriddingSize = Value;
  Repaint();
}

void TPqDrawPanel::SetShowGridding(bool Value) {
  if (Value == FShowGridding) return;
  FShowGridding = Value;
  Repaint();
}

void TPqDrawPanel::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Repaint();
}

void TPqDrawPanel::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  Repaint();
}

void TPqDrawPanel::SetSingleBorder(bool Value) {
  if (Value == FSingleBorder) return;
  FSingleBorder = Value;
  Repaint();
}

void TPqDrawPanel::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Repaint();
}

void TPqDrawPanel::Paint(TCanvas& Canvas) {
  // Sizes come from the buffer, not the widget, so coordinates start inside the border. The layers
  // go on from back to front: fill, bevel, caption, grid and then the owner's drawing.
  const int W = FBuffer.width(), H = FBuffer.height();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = FColor;
  Canvas.FillRect(TRect(0, 0, W, H));
  if (FBevelOuter == bvRaised || FBevelOuter == bvLowered) {
    const TColor Light = clBtnHighlight, Dark = clBtnShadow;
    const bool Raised = FBevelOuter == bvRaised;
    Canvas.Pen = TPen();
    // Light falls from the top left: a raised panel has light left and top edges and dark right
    // and bottom ones, and a lowered panel swaps the two.
    Canvas.Pen.Color = Raised ? Light : Dark;
    TPqPaintFun::Draw_Line(Canvas, 0, H - 1, 0, 0);
    TPqPaintFun::Draw_Line(Canvas, 0, 0, W, 0);
    Canvas.Pen.Color = Raised ? Dark : Light;
    TPqPaintFun::Draw_Line(Canvas, W - 1, 0, W - 1, H);
    TPqPaintFun::Draw_Line(Canvas, 0, H - 1, W - 1, H - 1);
  }
  if (!FCaption.isEmpty()) {
    Canvas.Font.Name = font().family();
    // A clear brush leaves the panel colour visible behind the letters; it is made solid again for
    // the drawing that follows.
    Canvas.Brush.Style = bsClear;
    TRect R(0, 0, W, H);
    Canvas.DrawText(FCaption, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Canvas.Brush.Style = bsSolid;
  }
  if (FShowGridding) {
    Canvas.Pen = TPen();
    Canvas.Pen.Mode = pmCopy;
    Canvas.Pen.Style = psDot;
    Canvas.Pen.Color = FGriddingColor;
    TRect R(0, 0, W, H);
    // One pixel is taken off each side to keep the grid within the bevel: 185 by 41 becomes the
    // rectangle from 1, 1 to 184, 40.
    InflateRect(R, -1, -1);
    TPqPaintFun::Draw_Gridding(Canvas, R, 100, FGriddingSize);
  }
  if (OnPaint) {
    // The canvas lives only as long as one RenderClient call, so an OnPaint handler must not keep
    // the pointer it gets from Canvas().
    FCanvas = &Canvas;
    OnPaint(this);
    FCanvas = nullptr;
  }
}

void TPqDrawPanel::RenderClient() {
  const int b = BorderWidth();
  // A widget narrower than its border would give a negative size: width 3 less 4 is -1, which is
  // raised to 0.
  FBuffer = QImage(std::max(0, width() - 2 * b), std::max(0, height() - 2 * b), QImage::Format_RGB32);
  // Cleared before Paint, so that a setter called from an OnPaint handler marks the image stale
  // again instead of being lost.
  FDirty = false;
  // An image without width or height is null and cannot be painted on.
  if (FBuffer.isNull()) return;
  TCanvas Canvas(&FBuffer);
  Paint(Canvas);
}

QImage TPqDrawPanel::ClientImage() {
  const int b = BorderWidth();
  // The size is compared as well, because Qt delays the resize event of a hidden widget and FDirty
  // may not be set yet.
  if (FDirty || FBuffer.size() != QSize(width() - 2 * b, height() - 2 * b)) RenderClient();
  return FBuffer;
}

void TPqDrawPanel::paintEvent(QPaintEvent*) {
  const QImage& Client = ClientImage();
  QPainter P(this);
  const int b = BorderWidth(), W = width(), H = height();
  if (b) {
    // The sunken edge of a single border.
    auto Edge = [&](int i, TColor TopLeft, TColor BottomRight) {
      P.fillRect(i, i, W - 2 * i - 1, 1, ToQColor(TopLeft));
      P.fillRect(i, i, 1, H - 2 * i - 1, ToQColor(TopLeft));
      // The right column and bottom row run the full length, so the top right and bottom left
      // corner pixels take the BottomRight colour; the other two strips stop one pixel short.
      P.fillRect(W - i - 1, i, 1, H - 2 * i, ToQColor(BottomRight));
      P.fillRect(i, H - i - 1, W - 2 * i, 1, ToQColor(BottomRight));
    };
    Edge(0, clBtnShadow, clBtnHighlight);
    Edge(1, cl3DDkShadow, cl3DLight);
  }
  P.drawImage(b, b, Client);
}

void TPqDrawPanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  // Marking the image is enough, as Qt schedules the painting itself after a resize.
  FDirty = true;
}

void TPqDrawPanel::enterEvent(QEnterEvent* Event) {
  QFrame::enterEvent(Event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TPqDrawPanel::leaveEvent(QEvent* Event) {
  QFrame::leaveEvent(Event);
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- cell-border preview ----

TPqDrawFramePanel::TPqDrawFramePanel(QWidget* Parent) : TPqDrawPanel(Parent) {
  SetSingleBorder(true);
  SetBevelOuter(bvNone);
  SetColor(clWhite);
  resize(width(), 60);
}

TPqDrawFramePanel::~TPqDrawFramePanel() = default;

// Field is a reference to the member the calling setter names, so the on/off setters share one
// compare, store and repaint step.
void TPqDrawFramePanel::SetFlag(bool& Field, bool Value) {
  if (Value == Field) return;
  Field = Value;
  Repaint();
}

// Unlike SetFlag, this does not compare first, so storing the same style again still causes a
// redraw; SetOwnedPen does likewise.
void TPqDrawFramePanel::SetStyleByte(Byte& Field, Byte Value) {
  Field = Value;
  Repaint();
}

void TPqDrawFramePanel::SetOwnedPen(TPen& Field, const TPen& Value) {
  Field.Assign(Value);
  Repaint();
}

void TPqDrawFramePanel::SetColorField(TColor& Field, TColor Value) {
  if (Value == Field) return;
  Field = Value;
  Repaint();
}

void TPqDrawFramePanel::SetTopFrame(bool Value) {
  SetFlag(FTopFrame, Value);
}
void TPqDrawFramePanel::SetLeftFrame(bool Value) {
  SetFlag(FLeftFrame, Value);
}
void TPqDrawFramePanel::SetBottomFrame(bool Value) {
  SetFlag(FBottomFrame, Value);
}
void TPqDrawFramePanel::SetRightFrame(bool Value) {
  SetFlag(FRightFrame, Value);
}
void TPqDrawFramePanel::SetHCenter(bool Value) {
  SetFlag(FHCenter, Value);
}
void TPqDrawFramePanel::SetVCenter(bool Value) {
  SetFlag(FVCenter, Value);
}
void TPqDrawFramePanel::SetLeftDiagonal(bool Value) {
  SetFlag(FLeftDiagonal, Value);
}
void TPqDrawFramePanel::SetRightDiagonal(bool Value) {
  SetFlag(FRightDiagonal, Value);
}
void TPqDrawFramePanel::SetTopS(Byte Value) {
  SetStyleByte(FTopS, Value);
}
void TPqDrawFramePanel::SetLeftS(Byte Value) {
  SetStyleByte(FLeftS, Value);
}
void TPqDrawFramePanel::SetBottomS(Byte Value) {
  SetStyleByte(FBottomS, Value);
}
void TPqDrawFramePanel::SetRightS(Byte Value) {
  SetStyleByte(FRightS, Value);
}
void TPqDrawFramePanel::SetHCenterS(Byte Value) {
  SetStyleByte(FHCenterS, Value);
}
void TPqDrawFramePanel::SetVCenterS(Byte Value) {
  SetStyleByte(FVCenterS, Value);
}
void TPqDrawFramePanel::SetLeftDiagonalS(Byte Value) {
  SetStyleByte(FDiagonalLeftS, Value);
}
void TPqDrawFramePanel::SetRightDiagonalS(Byte Value) {
  SetStyleByte(FDiagonalRightS, Value);
}
void TPqDrawFramePanel::SetTopPen(const TPen& Value) {
  SetOwnedPen(FTopPen, Value);
}
void TPqDrawFramePanel::SetLeftPen(const TPen& Value) {
  SetOwnedPen(FLeftPen, Value);
}
void TPqDrawFramePanel::SetBottomPen(const TPen& Value) {
  SetOwnedPen(FBottomPen, Value);
}
void TPqDrawFramePanel::SetRightPen(const TPen& Value) {
  SetOwnedPen(FRightPen, Value);
}
void TPqDrawFramePanel::SetHCenterPen(const TPen& Value) {
  SetOwnedPen(FHCenterPen, Value);
}
void TPqDrawFramePanel::SetVCenterPen(const TPen& Value) {
  SetOwnedPen(FVCenterPen, Value);
}
void TPqDrawFramePanel::SetLeftDiagonalPen(const TPen& Value) {
  SetOwnedPen(FDiagonalLeftPen, Value);
}
void TPqDrawFramePanel::SetRightDiagonalPen(const TPen& Value) {
  SetOwnedPen(FDiagonalRightPen, Value);
}
void TPqDrawFramePanel::SetPen(const TPen& Value) {
  SetOwnedPen(FPen, Value);
}
void TPqDrawFramePanel::SetBkColor(TColor Value) {
  SetColorField(FBkColor, Value);
}
void TPqDrawFramePanel::SetBkEColor(TColor Value) {
  SetColorField(FBkEColor, Value);
}
void TPqDrawFramePanel::SetCornerColor(TColor Value) {
  SetColorField(FCornerColor, Value);
}
void TPqDrawFramePanel::SetGradiIs(bool Value) {
  SetFlag(FGradiIs, Value);
}
void TPqDrawFramePanel::SetCanHCenter(bool Value) {
  SetFlag(FCanHCenter, Value);
}
void TPqDrawFramePanel::SetCanVCenter(bool Value) {
  SetFlag(FCanVCenter, Value);
}
void TPqDrawFramePanel::SetCanDiagonal(bool Value) {
  SetFlag(FCanDiagonal, Value);
}

void TPqDrawFramePanel::SetGDirection(Byte Value) {
  if (Value == FGDirection) return;
  FGDirection = Value;
  Repaint();
}

void TPqDrawFramePanel::ClearAll() {
  // The fields are written directly, so that one Repaint covers all eight.
  FTopFrame = FLeftFrame = FBottomFrame = FRightFrame = false;
  FHCenter = FVCenter = FLeftDiagonal = FRightDiagonal = false;
  Repaint();
}

void TPqDrawFramePanel::Paint(TCanvas& Canvas) {
  TPqDrawPanel::Paint(Canvas);
  // PaintCorner starts with a white fill of the whole area, so what the base painted, the owner's
  // OnPaint drawing included, is covered. It must also run before PaintLine, or the fill would
  // wipe out the lines.
  PaintCorner(Canvas);
  PaintLine(Canvas);
}

void TPqDrawFramePanel::PaintCorner(TCanvas& Canvas) {
  const int W = width(), H = height(), b = GetSingleBorder() ? 3 : 0;
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = clWhite;
  Canvas.FillRect(TRect(0, 0, W, H));
  Canvas.Pen = TPen();
  Canvas.Pen.Color = FCornerColor;
  auto L = [&](int x1, int y1, int x2, int y2) { TPqPaintFun::Draw_Line(Canvas, x1, y1, x2, y2); };
  // R and B are the right and bottom reference edges for the marks and, computed the same way, for
  // PaintLine. A bordered panel of 185 by 60 gives R = 182 and B = 57, so the right marks have
  // their upright stroke at x = 167.
  const int R = W - b, B = H - b;
  L(10, 10, 16, 10);
  L(15, 5, 15, 10);
  L(R - 16, 10, R - 10, 10);
  L(R - 15, 5, R - 15, 10);
  L(10, B - 10, 16, B - 10);
  L(15, B - 10, 15, B - 5);
  L(R - 16, B - 10, R - 10, B - 10);
  L(R - 15, B - 10, R - 15, B - 5);
  const int cx = R / 2 - 5, cy = B / 2 - 5;
  // FCanHCenter governs the marks at the top and bottom, where the upright middle line ends;
  // ToggleAt likewise uses it to allow switching FVCenter. With R = 182, cx is 86 and the stroke
  // at cx + 5 = 91 meets that line at R / 2.
  if (FCanHCenter) {
    L(cx, 10, cx + 10, 10);
    L(cx + 5, 5, cx + 5, 10);
    L(cx, B - 10, cx + 10, B - 10);
    L(cx + 5, B - 10, cx + 5, B - 5);
  }
  // The counterpart at the left and right ends of the level middle line: with B = 57, cy is 23 and
  // cy + 5 = 28 equals B / 2.
  if (FCanVCenter) {
    L(10, cy + 5, 15, cy + 5);
    L(15, cy, 15, cy + 10);
    L(R - 16, cy + 5, R - 10, cy + 5);
    L(R - 15, cy, R - 15, cy + 10);
  }
}

void TPqDrawFramePanel::DrawSide(TCanvas& Canvas, const TPoint& P1, const TPoint& P2, const TPen& SidePen,
                                 Byte Style, bool Horizontal) {
  // Kept as a double so that the fractions below are rounded once rather than cut off by integer
  // division.
  const double w = SidePen.Width;
  struct TSub {
    int Width;
    int Offset;
  };
  // Sub-lines of a composite style, each with its width and its distance from the nominal line.
  // The list stays empty for the other styles and for a pen so thin that its narrowest part rounds
  // to 0, and then one plain line is drawn.
  std::vector<TSub> Subs;
  switch (Style) {
  case 6:
    // Two equal lines. At width 6 both are 2 wide, at offsets -4 and 2 for a horizontal side and
    // at -2 and 4 for a vertical one.
    if (Round(w / 3) > 0) {
      if (Horizontal)
        Subs = {{Round(w / 3), -(Round(w / 6) + Round(w / 2))}, {Round(w / 3), Round(w / 3)}};
      else
        Subs = {{Round(w / 3), -Round(w / 3)}, {Round(w / 3), Round(2 * w / 3)}};
    }
    break;
  case 7:
    // Thin line first, thick line second: width 12 gives 2 wide at -5 and 8 wide at 2.
    if (Round(w / 6) > 0) Subs = {{Round(w / 6), -Round(5 * w / 12)}, {Round(2 * w / 3), Round(w / 6)}};
    break;
  case 8:
    // The mirror image of style 7: width 12 gives 8 wide at -2 and 2 wide at 5.
    if (Round(w / 6) > 0) Subs = {{Round(2 * w / 3), -Round(w / 6)}, {Round(w / 6), Round(5 * w / 12)}};
    break;
  case 9:
    if (Round(w / 7) > 0) {
      const int Off = Horizontal ? Round(w / 2) - Round(w / 14) : Round(3 * w / 7);
      Subs = {{Round(w / 7), -Off}, {Round(w / 7), Off}, {Round(3 * w / 7), 0}};
    }
    break;
  default:
    break;
  }
  if (Subs.empty()) {
    Canvas.Pen = SidePen;
    TPqPaintFun::Draw_Line(Canvas, P1, P2);
    return;
  }
  for (const TSub& s : Subs) {
    // A fresh pen takes over just the colour and the width, so any dash style of SidePen is
    // dropped for sub-lines.
    Canvas.Pen = TPen();
    Canvas.Pen.Color = SidePen.Color;
    Canvas.Pen.Width = s.Width;
    // The offset acts across the line: downwards for a horizontal side, to the right for a
    // vertical one.
    const int dx = Horizontal ? 0 : s.Offset, dy = Horizontal ? s.Offset : 0;
    TPqPaintFun::Draw_Line(Canvas, P1.X + dx, P1.Y + dy, P2.X + dx, P2.Y + dy);
  }
}

void TPqDrawFramePanel::PaintLine(TCanvas& Canvas) {
  const int W = width(), H = height(), b = GetSingleBorder() ? 3 : 0;
  const int R = W - b, B = H - b;
  Canvas.Brush.Style = bsSolid;
  // The background goes on first so that the lines lie over it. It starts at 17, 12, one pixel
  // inside the left line at x = 16 and the top line at y = 11.
  TPqPaintFun::Draw_Gradi(FGradiIs, Canvas, TRect(17, 12, R - 15, B - 11),
                          static_cast<TGDirection>(FGDirection), FBkColor, FBkEColor);
  // This is the pen the diagonals get when no side or middle line is drawn before them.
  Canvas.Pen = FPen;
  // Each side is lengthened by half the width of the sides it meets, so that thick lines close the
  // corners: a left pen 4 wide moves the start of the horizontal sides from 16 to 14.
  const int xl = 16 - FLeftPen.Width / 2, xr = R - 16 + FRightPen.Width / 2;
  const int yb = B - 11 + FBottomPen.Width / 2, yt = 11 - FTopPen.Width / 2;
  if (FTopFrame) DrawSide(Canvas, {xl, 11}, {xr, 11}, FTopPen, FTopS, true);
  if (FHCenter) {
    Canvas.Pen = FHCenterPen;
    TPqPaintFun::Draw_Line(Canvas, 16, B / 2, R - 16, B / 2);
  }
  if (FBottomFrame) DrawSide(Canvas, {xl, B - 11}, {xr, B - 11}, FBottomPen, FBottomS, true);
  if (FLeftFrame) DrawSide(Canvas, {16, yb}, {16, yt}, FLeftPen, FLeftS, false);
  if (FVCenter) {
    Canvas.Pen = FVCenterPen;
    TPqPaintFun::Draw_Line(Canvas, R / 2, B - 11, R / 2, 11);
  }
  if (FRightFrame) DrawSide(Canvas, {R - 16, yb}, {R - 16, yt}, FRightPen, FRightS, false);
  // The diagonals take the pen the line before them left on the canvas.
  if (FCanDiagonal && FLeftDiagonal) TPqPaintFun::Draw_Line(Canvas, 16, B - 12, R - 17, 11);
  if (FCanDiagonal && FRightDiagonal) TPqPaintFun::Draw_Line(Canvas, R - 16, B - 12, 16, 11);
}

// X and Y are client coordinates. The zones overlap and the first match wins, so the order of the
// tests matters: on a 185 by 60 panel the point 18, 12 lies in both the left and the top zone and
// switches the left line.
void TPqDrawFramePanel::ToggleAt(int X, int Y) {
  const int W = width(), H = height();
  const int Right = W - 2 * BorderWidth(), Bottom = H - 2 * BorderWidth();
  const int cx = W / 2 - 5, cy = H / 2 - 5;
  // The right and bottom bounds are exclusive.
  auto In = [&](int x1, int y1, int x2, int y2) { return X >= x1 && X < x2 && Y >= y1 && Y < y2; };
  if (In(0, 10, 21, H - 10))
    SetLeftFrame(!FLeftFrame);
  else if (In(W - 21, 10, Right, H - 10))
    SetRightFrame(!FRightFrame);
  else if (FCanHCenter && In(cx, 10, cx + 10, H - 10))
    SetVCenter(!FVCenter);
  else if (In(16, 0, W - 16, 16))
    SetTopFrame(!FTopFrame);
  else if (In(16, H - 16, W - 16, Bottom))
    SetBottomFrame(!FBottomFrame);
  else if (FCanVCenter && In(16, cy, W - 16, cy + 10))
    SetHCenter(!FHCenter);
  else if (FCanDiagonal && (In(0, 0, 15, 10) || In(W - 15, H - 10, Right, Bottom)))
    SetLeftDiagonal(!FLeftDiagonal);
  else if (FCanDiagonal && (In(W - 15, 0, Right, 10) || In(0, H - 10, 10, Bottom)))
    SetRightDiagonal(!FRightDiagonal);
}

void TPqDrawFramePanel::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    // Mouse positions count from the widget's corner, so the border is subtracted; a click on the
    // border itself falls outside the zones.
    const QPoint p = Event->position().toPoint() - QPoint(BorderWidth(), BorderWidth());
    ToggleAt(p.x(), p.y());
  }
  TPqDrawPanel::mousePressEvent(Event);
  // Fired for any button and after the switch, so the handler reads the new line states.
  if (OnMouseDown) OnMouseDown(this);
}
