#pragma once
// Callouts and notes: three speech callouts whose tail tip is dragged (a rectangle, a rounded
// rectangle and an ellipse), a thought cloud with shrinking bubbles, a scroll with rolled ends
// and a note sheet with ragged edges.
#include "shapes/FlowchartShapes.h"

// The speech callouts keep their text inside the body, away from the tail.
class TStail : public TWPBlock {
  TW_SHAPE_BODY(TStail)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TRStail : public TWHPBlock {
  TW_SHAPE_BODY(TRStail)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TEtail : public TWHBlock {
  TW_SHAPE_BODY(TEtail)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TThink : public TWidthBlock {
  TW_SHAPE_BODY(TThink)
public:
  // 0 the lobe, 1..3 the bubbles, 4 the cloud; mapped and turned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;

protected:
  void PlaceParamHandles() override;
};

// Mirrored left to right when upturned, folds included.
class TScroll : public TFlowBlock {
  TW_SHAPE_BODY(TScroll)
public:
  // 0 the lower roll's curl, 1 its upper edge, 2 and 3 the upper roll.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The two rolls a shade darker.
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

private:
  TPointArray Mapped(const TBlockDrawer& Drawer, const Outline::TSteps& Steps) const;
};

class TPost : public TFlowBlock {
  TW_SHAPE_BODY(TPost)
};

// The steps mirrored across x = 50, each piece keeping its place in the order.
Outline::TSteps Mirrored(const Outline::TSteps& Steps);
