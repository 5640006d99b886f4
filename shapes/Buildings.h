#pragma once
// Picture shapes: a tall building with a caption sign on its roof, a building with two trees, a
// logo mark, a curled arrow and two trees on a mound.
#include "shapes/ListBlock.h"

class TBldg : public TCaptionBlock {
  TW_SHAPE_BODY(TBldg)
public:
  // The windows, the sign's faces and its caption after the body.
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
};

class TBuilding : public TFlowBlock {
  TW_SHAPE_BODY(TBuilding)
public:
  TColor BackColor = 0xFFFFFF;
  // One undo step; Color is not touched.
  void SetBackColor(TColor Value);
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;
};

class TKivoraLogo : public TFlowBlock {
  TW_SHAPE_BODY(TKivoraLogo)
public:
  // The three strokes, mapped and turned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
};

class TCircularArrow : public TFlowBlock {
  TW_SHAPE_BODY(TCircularArrow)
};

class TTree : public TFlowBlock {
  TW_SHAPE_BODY(TTree)
public:
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
};
