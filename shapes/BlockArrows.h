#pragma once
// Block arrows: bent, step, corner, U-turn, three- and four-way arrows with one or two heads, and
// two striped arrows. Each is an outline of its parameters and a table of clamps that keep the
// outline well formed while the user drags.
#include "shapes/FlowchartShapes.h"

// What sets one arrow apart: its parameters as created, its outline, where its first handle
// sits (the point handle sits at (X, Y)) and the clamps of its drags in the order they apply.
struct TBlockArrowKind {
  Byte Titude, Thickness, X, Y;
  std::function<Outline::TSteps(double T, double W, double X, double Y)> Outline;
  enum TFirstHandle : Byte { fhNone, fhThicknessLeft, fhThicknessRight, fhTitudeTop } First;
  TDragClamps Clamps;
};

template <class Base> class TBlockArrow : public Base {
public:
  TBlockArrow(TPqPage* AOwner, const TBlockArrowKind& Kind);
  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
  const TBlockArrowKind& FKind;
};

#define TW_BLOCK_ARROW(Name, Base)                                                                           \
  class Name : public TBlockArrow<Base> {                                                                    \
    TW_DCONTROL_CLASS(Name)                                                                                  \
  public:                                                                                                    \
    explicit Name(TPqPage* AOwner);                                                                          \
  };

TW_BLOCK_ARROW(TLTArrow, THPBlock)
TW_BLOCK_ARROW(TRTArrow, THPBlock)
TW_BLOCK_ARROW(TSArrow, THPBlock)
TW_BLOCK_ARROW(TRSArrow, THPBlock)
TW_BLOCK_ARROW(TDSArrow, THPBlock)
TW_BLOCK_ARROW(TDRSArrow, THPBlock)
TW_BLOCK_ARROW(TDGArrow, THPBlock)
TW_BLOCK_ARROW(TDRGArrow, THPBlock)
TW_BLOCK_ARROW(TDTArrow, THPBlock)
TW_BLOCK_ARROW(TUArrow, TWPBlock)
TW_BLOCK_ARROW(TRUArrow, TWPBlock)
TW_BLOCK_ARROW(TDUArrow, TWPBlock)
TW_BLOCK_ARROW(TDFTArrow, TWPBlock)

// The striped arrows: five closed sub-paths joined along the shaft. The fill covers the joins;
// the stroke follows each sub-path on its own.
class TStripedArrow : public TBlockArrow<TPBlock> {
public:
  using TBlockArrow::TBlockArrow;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // Sub-path 0..4, mapped and turned; empty for any other index.
  virtual TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const = 0;
};

class TEllipArrow : public TStripedArrow {
  TW_DCONTROL_CLASS(TEllipArrow)
public:
  explicit TEllipArrow(TPqPage* AOwner);
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;
};

class TDEllipArrow : public TStripedArrow {
  TW_DCONTROL_CLASS(TDEllipArrow)
public:
  explicit TDEllipArrow(TPqPage* AOwner);
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;
};
