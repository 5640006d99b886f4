#pragma once
// Picture-like shapes: the man and the woman pictograms, a room with inward-rounded corners, a
// heart, a crescent moon, a cloud, a speech bubble, a flash and a flower of elliptic petals.
#include "shapes/FlowchartShapes.h"

#include <functional>

// The pictograms fill head and body as one polygon but stroke them apart.
class TPictogram : public TFlowBlock {
public:
  using TFlowBlock::TFlowBlock;
  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // 0 the head, 1 the body, mapped and turned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;

protected:
  virtual Outline::TSteps Body() const = 0;
};

class TManShape : public TPictogram {
  TW_DCONTROL_CLASS(TManShape)
public:
  explicit TManShape(TPqPage* AOwner);

protected:
  Outline::TSteps Body() const override;
};

class TWomanShape : public TPictogram {
  TW_DCONTROL_CLASS(TWomanShape)
public:
  explicit TWomanShape(TPqPage* AOwner);

protected:
  Outline::TSteps Body() const override;
};

class TRoom : public TWidthBlock {
  TW_SHAPE_BODY(TRoom)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TMoon : public TWidthBlock {
  TW_SHAPE_BODY(TMoon)
protected:
  void PlaceParamHandles() override;
};

class THeart : public TFlowBlock {
  TW_SHAPE_BODY(THeart)
};

class TCloud : public TFlowBlock {
  TW_SHAPE_BODY(TCloud)
};

class TSpeech : public TFlowBlock {
  TW_SHAPE_BODY(TSpeech)
};

class TFlash : public TFlowBlock {
  TW_SHAPE_BODY(TFlash)
};

// Arm petals round the centre, each Rise percent as wide as it is long; drawn as Bezier paths.
class TFlower : public TFlowBlock {
  TW_SHAPE_BODY(TFlower)
public:
  Byte Arm = 3;
  Byte Rise = 20;
  // Each is one undo step; no clamping.
  void SetArm(Byte Value);
  void SetRise(Byte Value);
  std::vector<TParamField> ParamFields() override;
  // Every run of 13 outline points is one petal's closed Bezier path, stroked and filled.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
};

// The Bezier control points of Count petals of an ellipse flower (Rise percent wide) on the
// drawer's rectangle, not turned; ends early at a petal of no length.
TPointArray FlowerPetals(const TBlockDrawer& Drawer, int Count, int Rise);
// Device points built on the square of the drawer's longer side from its top-left corner, then
// squeezed into its rectangle (not turned): round petals of a flower in a narrow box would
// otherwise pass its bounds.
TPointArray OnSquareThenSqueezed(const TBlockDrawer& Drawer,
                                 const std::function<TPointArray(const TBlockDrawer&)>& Build);
// The petals fitted into the drawer's rectangle and turned: the flower's outline.
TPointArray FlowerOutline(const TBlockDrawer& Drawer, int Count, int Rise);
// Strokes (and, unless Transparent, fills) each complete run of 13 points as one Bezier petal.
void PaintPetals(TCanvas& Canvas, const TPointArray& Points, bool Transparent);
