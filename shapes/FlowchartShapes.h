#pragma once
// The flowchart blocks beside the boxes: triangle, arrowhead, parallelogram, trapezoid, manual
// input, the folded comment note, the double arrow, the document with its wavy foot, the
// terminal capsule and the two curved arrows.
#include "shapes/MoveBlock.h"

class TTriangle : public TWidthBlock {
  TW_SHAPE_BODY(TTriangle)
protected:
  void PlaceParamHandles() override;
};

class TArrowhead : public TWidthBlock {
  TW_SHAPE_BODY(TArrowhead)
protected:
  void PlaceParamHandles() override;
};

class TParallelogram : public TWidthBlock {
  TW_SHAPE_BODY(TParallelogram)
public:
  // The handle follows the offset to the edge where it now lies.
  void SetUpturn(bool Value) override;

protected:
  void PlaceParamHandles() override;
};

class TTrapezoid : public TWidthBlock {
  TW_SHAPE_BODY(TTrapezoid)
protected:
  void PlaceParamHandles() override;
};

class TInputBlock : public THeightBlock {
  TW_SHAPE_BODY(TInputBlock)
protected:
  void PlaceParamHandles() override;
};

class TCommentBlock : public TPBlock {
  TW_SHAPE_BODY(TCommentBlock)
public:
  // The crease of the folded corner over the outline.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The back of the fold, a shade darker than the note.
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void PlaceParamHandles() override;
};

class TDArrow : public TPBlock {
  TW_SHAPE_BODY(TDArrow)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TDocumentBlock : public TFlowBlock {
  TW_SHAPE_BODY(TDocumentBlock)
};

class TVesselBlock : public TFlowBlock {
  TW_SHAPE_BODY(TVesselBlock)
};

class TUpperArrow : public TFlowBlock {
  TW_SHAPE_BODY(TUpperArrow)
};

class TLowerArrow : public TFlowBlock {
  TW_SHAPE_BODY(TLowerArrow)
};
