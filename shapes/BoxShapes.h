#pragma once
// The box shapes: the rectangle, which is also the general box that carries a label's texts,
// pictures, barcodes and serial numbers, the rhombus and the ellipse. They alone draw the double
// and triple border styles as separate lines; every other shape strokes those styles once, solid.
#include "shapes/FlowBlock.h"

#include <vector>

// One line of a drawn border and the width of its pen: a polygon for the rectangle and the
// rhombus, an ellipse box (corners inclusive) for the ellipse.
struct TBorderStroke {
  int PenWidth = 0;
  TPointArray Points;
  TRect Box;
};

class TSquare : public TFlowBlock {
  TW_DCONTROL_CLASS(TSquare)
public:
  explicit TSquare(TPqPage* AOwner);

  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;
  void BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints, double AOffsetW,
                          double AOffsetH) override;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // A borderless box still shows where it is while the user designs.
  bool OutlinesWhenBorderless() const override { return true; }

  // The border's lines in drawing order for a pen PenWidth device pixels wide, on the drawer's
  // rectangle and angle. None for a box without width or height.
  std::vector<TBorderStroke> BorderStrokes(const TBlockDrawer& Drawer, int PenWidth);

protected:
  // The offsets that carry the outline Amount device pixels outward. The rectangle moves its
  // corners by the same amount across and down, scaled by its diagonal over its longer side.
  virtual void OffsetsFor(double Amount, double& AOffsetW, double& AOffsetH) const;
};

class TRhomb : public TSquare {
  TW_DCONTROL_CLASS(TRhomb)
public:
  explicit TRhomb(TPqPage* AOwner);

  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;
  void BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints, double AOffsetW,
                          double AOffsetH) override;
  bool OutlinesWhenBorderless() const override { return false; }

protected:
  // Each edge of the rhombus moves exactly Amount along its normal.
  void OffsetsFor(double Amount, double& AOffsetW, double& AOffsetH) const override;
};

class TOval : public TFlowBlock {
  TW_DCONTROL_CLASS(TOval)
public:
  explicit TOval(TPqPage* AOwner);

  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;
  void BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints, double AOffsetW,
                          double AOffsetH) override;
  // Ellipses drawn directly in R, grown or shrunk for the compound borders, turned by AAngle.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  bool IsEllipseShape() const override { return true; }

  // The border's ellipses in drawing order for a pen PenWidth device pixels wide in R. None for an
  // oval without width or height.
  std::vector<TBorderStroke> BorderEllipses(const TRect& R, int PenWidth) const;
};

// Makes the shape classes known to the object-kind registry by name, each with its caption and
// category, in the order they are offered. The start-up calls it before RegisterDocumentKinds,
// which offers them.
void RegisterShapeClasses();
