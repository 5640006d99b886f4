/*
 * Checks the border, shadow and gradient parts of a control in two ways. Their stored records are
 * compared byte for byte, read back and copied between objects, while a stub owner counts the
 * redraws that changes cause. Gradients are also painted on a white picture whose pixels are then
 * sampled, so a white pixel means unpainted wherever the gradient's own colours cannot be white.
 */
#include "document/objects/BorderShadowGradient.h"
#include "TestSupport.h"
#include "base/ValueStream.h"
#include "document/objects/Control.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the control that owns a part: it counts Redraw calls instead of painting and lets
// a test choose the answer to IsEllipseShape.
class TOwner : public TPqControl {
public:
  explicit TOwner(const QString& Name = QStringLiteral("TdFrame")) : TPqControl(nullptr), FName(Name) {}
  QString ClassName() const override { return FName; }
  // The kind answers for its shape; the class name alone decides nothing.
  bool IsEllipseShape() const override { return Ellipse; }
  void Redraw() override { ++Redraws; }
  bool Ellipse = false;
  int Redraws = 0;

private:
  QString FName;
};

// Copies the bytes, so the result stays valid after the stream is gone.
QByteArray Bytes(TMemoryStream& S) {
  return QByteArray(S.Memory(), int(S.GetSize()));
}

template <class T> QByteArray Written(const T& Part) {
  TMemoryStream s;
  TPqWriterStream w(s);
  Part.WriteData(w);
  return Bytes(s);
}

template <class T> void ReadFrom(T& Part, const QByteArray& Data) {
  TMemoryStream s;
  s.WriteBuffer(Data.constData(), Data.size());
  // Writing left the position at the end, so without this step the reader would find no data.
  s.SetPosition(0);
  TPqReaderStream r(s);
  Part.ReadData(r);
}

// A white canvas to paint on; At gives a pixel back as a TColor, to compare directly with the
// colour constants.
struct TTestPicture {
  QImage Image;
  TTestPicture(int W, int H) : Image(W, H, QImage::Format_RGB32) { Image.fill(Qt::white); }
  TColor At(int X, int Y) const { return FromQColor(QColor(Image.pixel(X, Y))); }
};

} // namespace

TEST(Border, RecordAssignAndSetters) {
  TOwner owner;
  TfrxFrame border(&owner);
  // The record is four bytes of colour, one of style, four of width, one for Milli and one for
  // visibility, with the low byte first. In the next record the width bytes 70 11 01 00 are 70000,
  // of which 4464 remains.
  EXPECT_EQ(Written(border), Hex("00 00 00 00 00 01 00 00 00 00 01"));

  // A width written by another producer keeps its low 16 bits; an unknown style is a plain line.
  ReadFrom(border, Hex("FF 00 00 00 03 70 11 01 00 02 00"));
  EXPECT_EQ(border.GetColor(), 0xFF);
  EXPECT_EQ(border.GetStyle(), ffsDashDot);
  EXPECT_EQ(border.GetWidth(), 70000 - 65536);
  EXPECT_EQ(border.GetMilli(), 2);
  EXPECT_FALSE(border.GetVisible());
  ReadFrom(border, Hex("00 00 00 00 2A 01 00 00 00 00 01"));
  EXPECT_EQ(border.GetStyle(), ffsSolid);
  // Reading a record does not redraw the owner, even though values changed.
  EXPECT_EQ(owner.Redraws, 0);

  TfrxFrame other(nullptr);
  other.SetWidth(5);
  other.SetMilli(1);
  other.SetStyle(ffsDouble);
  border.Assign(&other);
  EXPECT_EQ(border.GetWidth(), 5);
  EXPECT_EQ(border.GetStyle(), ffsDouble);
  // Assign leaves Milli alone: the source has 1, the target keeps the 0 it read.
  EXPECT_EQ(border.GetMilli(), 0);
  EXPECT_TRUE(border.GetVisible());
  // Several values changed, yet Assign redraws once. Below, setting the width it already has
  // redraws nothing.
  EXPECT_EQ(owner.Redraws, 1);

  border.SetWidth(5);
  EXPECT_EQ(owner.Redraws, 1);
  border.SetWidth(6);
  EXPECT_EQ(owner.Redraws, 2);

  TBlockShadow shadow(nullptr);
  EXPECT_THROW(border.Assign(&shadow), EConvertError);
}

TEST(Shadow, RecordFlagAndAssign) {
  TOwner owner;
  TBlockShadow shadow(&owner);
  EXPECT_FALSE(shadow.GetVisible());
  // The visible flag comes first, then the two offsets and the colour, four bytes each. The
  // offsets are signed: FE FF FF FF below reads as -2.
  EXPECT_EQ(Written(shadow), Hex("00 04 00 00 00 04 00 00 00 80 80 80 00"));

  ReadFrom(shadow, Hex("01 FE FF FF FF 07 00 00 00 FF 00 00 00"));
  EXPECT_TRUE(shadow.GetVisible());
  EXPECT_EQ(shadow.GetHOffset(), -2);
  EXPECT_EQ(shadow.GetVerOffset(), 7);
  EXPECT_EQ(shadow.GetColor(), 0xFF);

  // A false flag switches the shadow off and keeps its offsets and colour.
  TMemoryStream s;
  {
    TPqWriterStream w(s);
    w.WriteBoolean(false);
  }
  s.SetPosition(0);
  TPqReaderStream r(s);
  shadow.ReadFlagged(r);
  EXPECT_FALSE(shadow.GetVisible());
  EXPECT_EQ(shadow.GetHOffset(), -2);

  TMemoryStream flagged;
  TPqWriterStream fw(flagged);
  shadow.WriteFlagged(fw);
  // A hidden shadow is written as the flag byte alone, which matches the lone false that
  // ReadFlagged accepted above.
  EXPECT_EQ(Bytes(flagged), Hex("00"));

  // Only the difference counts here, so the test does not depend on redraws caused by the earlier
  // reads.
  const int before = owner.Redraws;
  shadow.SetColor(0xFF);
  EXPECT_EQ(owner.Redraws, before);
  TBlockShadow copy(nullptr);
  copy.Assign(&shadow);
  EXPECT_EQ(copy.GetHOffset(), -2);
  EXPECT_EQ(copy.GetColor(), 0xFF);
}

TEST(Gradient, RecordAndAssign) {
  TDiagramGradient g(nullptr);
  // One byte of direction, then begin colour, end colour and the visible flag. A direction byte
  // outside the known values, such as C8 below, reads as grNone.
  EXPECT_EQ(Written(g), Hex("03 FF FF FF 00 FF FF 00 00 00"));
  ReadFrom(g, Hex("13 01 00 00 00 02 00 00 00 01"));
  EXPECT_EQ(g.GetGDirection(), grInOutEllipse);
  EXPECT_EQ(g.GetBeginColor(), 1);
  EXPECT_EQ(g.GetEndColor(), 2);
  EXPECT_TRUE(g.GetVisible());
  ReadFrom(g, Hex("C8 01 00 00 00 02 00 00 00 01"));
  EXPECT_EQ(g.GetGDirection(), grNone);

  TOwner owner;
  TDiagramGradient target(&owner);
  target.Assign(&g);
  EXPECT_EQ(target.GetEndColor(), 2);
  EXPECT_TRUE(target.GetVisible());
  TBlockShadow shadow(nullptr);
  // Unlike the border, which throws on a foreign type, the gradient keeps its values.
  target.Assign(&shadow); // ignored
  EXPECT_EQ(target.GetBeginColor(), 1);
}

TEST(Gradient, PaintsTheColourRunInItsDirection) {
  struct {
    TGDirection dir;
    TColor left, right; // leftmost and rightmost column in the middle row
  } cases[] = {
      {grLeftRight, clBlack, clWhite},
      {grRightLeft, clWhite, clBlack}, // the end colour is painted first, at the left edge
      {grVertOutIn, clBlack, clBlack},
  };
  for (auto c : cases) {
    TDiagramGradient g(nullptr);
    g.SetBeginColor(clBlack);
    g.SetEndColor(clWhite);
    g.SetGDirection(c.dir);
    TTestPicture p(120, 60);
    {
      // The canvas lives in its own block so that it is finished with the image before the pixels
      // are read.
      TCanvas canvas(&p.Image);
      g.DrawGradient(canvas, Bounds(10, 10, 100, 40), 0);
    }
    // The rectangle covers columns 10 to 109, so these are its outermost columns and column 9 lies
    // just outside.
    EXPECT_EQ(p.At(10, 30), c.left) << c.dir;
    EXPECT_EQ(p.At(109, 30), c.right) << c.dir;
    EXPECT_EQ(p.At(9, 30), clWhite);
    // A quarter of the way in, the run is between its two colours.
    const int quarter = GetRValue(p.At(35, 30));
    EXPECT_GT(quarter, 40) << c.dir;
    EXPECT_LT(quarter, 220) << c.dir;
  }
}

TEST(Gradient, EllipsesCoverTheCornersExceptInsideAnOval) {
  for (bool oval : {false, true}) {
    TOwner owner(QStringLiteral("TMyShape"));
    // The class name is the same in both rounds, so only this answer can change the result.
    owner.Ellipse = oval;
    TDiagramGradient g(&owner);
    g.SetBeginColor(clBlack);
    g.SetEndColor(clRed);
    g.SetGDirection(grInOutEllipse);
    TTestPicture p(120, 60);
    {
      TCanvas canvas(&p.Image);
      g.DrawGradient(canvas, Bounds(10, 10, 100, 40), 0);
    }
    // In-out ellipses start with the end colour outside; the enlarged ones reach the corners.
    const TColor corner = p.At(11, 11);
    if (oval)
      EXPECT_EQ(corner, clWhite);
    else
      EXPECT_TRUE(GetRValue(corner) > 200 && GetGValue(corner) == 0 && GetBValue(corner) == 0) << corner;
    EXPECT_EQ(p.At(60, 30), clBlack) << oval;
  }
}

TEST(Gradient, NothingOrOnlyTheClosingFillForDegenerateCases) {
  TDiagramGradient g(nullptr);
  g.SetGDirection(grNone);
  TTestPicture p(20, 20);
  TCanvas canvas(&p.Image);
  g.DrawGradient(canvas, Bounds(2, 2, 10, 10), 0);
  g.SetGDirection(grDiagonalLeft);
  g.DrawGradient(canvas, Bounds(2, 2, 10, 10), 0);
  // The canvas stays in use for the next drawing, so its handle is released here to let the pixels
  // be read.
  canvas.ReleaseHandle();
  EXPECT_EQ(p.At(5, 5), clWhite);

  g.SetGDirection(grInOutRect);
  // Blue differs from the background, so a fill with the end colour would show.
  g.SetEndColor(clBlue);
  g.DrawGradient(canvas, Bounds(5, 5, 1, 1), 0);
  canvas.ReleaseHandle();
  EXPECT_EQ(p.At(5, 5), clWhite); // in-out: the closing fill is the begin colour (white)
}

TEST(Gradient, TurnsWithTheAngle) {
  TDiagramGradient g(nullptr);
  g.SetBeginColor(clBlack);
  g.SetEndColor(clWhite);
  g.SetGDirection(grLeftRight);
  TTestPicture p(80, 80);
  {
    TCanvas canvas(&p.Image);
    g.DrawGradient(canvas, Bounds(20, 20, 40, 40), 90);
  }
  // Turned clockwise by 90 degrees, the left edge lies at the top.
  EXPECT_LT(GetRValue(p.At(40, 21)), 40);
  // The square covers rows 20 to 59, so rows 21 and 58 lie just inside the top and bottom edges.
  EXPECT_GT(GetRValue(p.At(40, 58)), 215);
}

TEST(Gradient, TurnedBandsLeaveNoGapsAndNothingOutsideTheRectangle) {
  // No owner is set below, so the ellipses take their enlarged form and have to fill the corners
  // as well.
  for (TGDirection dir : {grInOutRect, grOutInRect, grLeftRight, grHorzInOut, grLeftTop, grInOutEllipse}) {
    for (double angle : {0.0, 30.0, 45.0, 73.0}) {
      TDiagramGradient g(nullptr);
      // Blends of red and blue have no green, so no painted pixel can be taken for the white
      // background.
      g.SetBeginColor(clRed);
      g.SetEndColor(clBlue);
      g.SetGDirection(dir);
      TTestPicture p(260, 260);
      // The centre is (130, 130) and half the diagonal about 72, so the rectangle stays inside the
      // picture at every angle.
      const TRect r = Bounds(70, 90, 120, 80);
      {
        TCanvas canvas(&p.Image);
        g.DrawGradient(canvas, r, angle);
      }
      // Points of the turned rectangle, a pixel in from its edges, are all painted; points a
      // pixel beyond them never are.
      const double a = angle * M_PI / 180, cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
      int holes = 0, spill = 0;
      for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 260; ++x) {
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
          // Turns the pixel centre back by the angle, giving its place along the rectangle's own
          // width (u) and height (v). Then ou and ov are the distances beyond the edges, negative
          // inside.
          const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
          const double ou = std::abs(u) - r.Width() / 2.0, ov = std::abs(v) - r.Height() / 2.0;
          const bool white = p.At(x, y) == clWhite;
          // Pixels within two units of an edge count neither as hole nor as spill, which leaves
          // room for rounding on slanted edges.
          if (ou < -2 && ov < -2 && white) ++holes;
          if ((ou > 2 || ov > 2) && !white) ++spill;
        }
      EXPECT_EQ(holes, 0) << dir << " at " << angle;
      EXPECT_EQ(spill, 0) << dir << " at " << angle;
    }
  }
}
