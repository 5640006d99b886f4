#pragma once
// Polygons in the narrow sense: a pentagon, a sixteen-point burst, a star of Arm points whose
// inner radius is Rise percent of the outer one, and a rectangle with rounded corners.
#include "shapes/FlowchartShapes.h"

class TPentagon : public TFlowBlock {
  TW_SHAPE_BODY(TPentagon)
};

class TExcept : public TFlowBlock {
  TW_SHAPE_BODY(TExcept)
};

class TStar : public TFlowBlock {
  TW_SHAPE_BODY(TStar)
public:
  Byte Arm = 5;
  Byte Rise = 37;
  // Each is one undo step; no clamping.
  void SetArm(Byte Value);
  void SetRise(Byte Value);
  std::vector<TParamField> ParamFields() override;
};

// The points of a star of Arm points round (50, 50) of the design square, the first straight up
// (or to the right when Turned), the inner ones Rise percent of the way out.
Outline::TSteps StarPoints(int Arm, int Rise, bool Turned);

class TRoundSquare : public TWidthBlock {
  TW_SHAPE_BODY(TRoundSquare)
public:
  // The corner grows by twice the handle's distance from the left edge.
  Byte ParamFromDrag(TStretchHandle* AHandle, int ADX, int ADY, Byte AKind) override;

protected:
  void PlaceParamHandles() override;
};
