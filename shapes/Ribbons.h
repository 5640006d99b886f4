#pragma once
// Banner ribbons whose ends hang out behind the front band, with folds in a second colour
// coupled to the first, and a ring whose inner ellipse is inset by the parameter.
#include "shapes/SolidShapes.h"

// The ribbons' drags: the band at least half the height deep, the ends 12..38 wide. The text
// sits on the front band.
class TRibbonBase : public TShadedBlock<TWHBlock> {
public:
  explicit TRibbonBase(TPqPage* AOwner);
  std::vector<Outline::TSteps> EdgeLines() const override { return {}; }

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TCommonRibbon : public TRibbonBase {
  TW_SHAPE_BODY(TCommonRibbon)
public:
  std::vector<TSolidFace> Faces() const override;
};

class TRoundRibbon : public TRibbonBase {
  TW_SHAPE_BODY(TRoundRibbon)
public:
  std::vector<TSolidFace> Faces() const override;
  // 0 and 2 the band's sides across the hanging ends, 1 and 3 the curls.
  std::vector<Outline::TSteps> EdgeLines() const override;
};

class TDoughnut : public TWidthBlock {
  TW_SHAPE_BODY(TDoughnut)
public:
  // 0 the outer ellipse, 1 the inner one, mapped and turned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;
  // The ring filled even-odd without a visible join; the two ellipses stroked apart.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;

protected:
  void PlaceParamHandles() override;
};
