#pragma once
// The solids: cylinder, cube, prism, cone and two pyramids. Each fills its silhouette with Color,
// paints one or two faces over it in BackColor or a shade of it, and draws a few edge lines. The
// two colours are coupled: setting one derives the other. Beside them, the block arrow with a
// movable shaft and head, and the fixed arrow with a rounded tail.
#include "shapes/FlowchartShapes.h"

#include <vector>

// A face of a solid: its outline and its colour.
struct TSolidFace {
  Outline::TSteps Steps;
  TColor Color;
};

// The coupled colours, faces and edge lines shared by the solids (and the ribbons).
template <class Base> class TShadedBlock : public Base {
public:
  using Base::Base;

  TColor BackColor = 0xFFFFFF;
  // Setting Color derives BackColor a shade darker, setting BackColor derives Color a shade
  // lighter; each is one undo step and nothing happens for the current value.
  void SetColor(TColor Value) override;
  void SetBackColor(TColor Value);

  // The faces painted over the filled silhouette, in painting order, and the edge lines.
  virtual std::vector<TSolidFace> Faces() const = 0;
  virtual std::vector<Outline::TSteps> EdgeLines() const = 0;

  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;
};

class TCylinder : public TShadedBlock<THeightBlock> {
  TW_SHAPE_BODY(TCylinder)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;

protected:
  void PlaceParamHandles() override;
};

class THexahedron : public TShadedBlock<TWidthBlock> {
  TW_SHAPE_BODY(THexahedron)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;

protected:
  void PlaceParamHandles() override;
};

class TTrigonalPrism : public TShadedBlock<TWHBlock> {
  TW_SHAPE_BODY(TTrigonalPrism)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;

protected:
  void PlaceParamHandles() override;
};

class TCircularCone : public TShadedBlock<THeightBlock> {
  TW_SHAPE_BODY(TCircularCone)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;

protected:
  void PlaceParamHandles() override;
  void DragReferences(int AData, int& AOrigin, int& AAxisEnd) const override;
};

class TTrigonalPyramid : public TShadedBlock<TWHBlock> {
  TW_SHAPE_BODY(TTrigonalPyramid)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;

protected:
  void PlaceParamHandles() override;
  void DragReferences(int AData, int& AOrigin, int& AAxisEnd) const override;
};

class TSquarePyramid : public TShadedBlock<TWHBlock> {
  TW_SHAPE_BODY(TSquarePyramid)
public:
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;
  void SetUpturn(bool Value) override;
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  // Whether a back corner of the current view lies inside the silhouette, so that its face and
  // edge are hidden; worked out on the shape's bounds.
  void UpdateCorrections();
  bool LeftCorrect() const { return FLeftCorrect; }
  bool RightCorrect() const { return FRightCorrect; }

protected:
  void PlaceParamHandles() override;
  void DragReferences(int AData, int& AOrigin, int& AAxisEnd) const override;
  void ParamsDragged() override { UpdateCorrections(); }

private:
  bool FLeftCorrect = false;
  bool FRightCorrect = false;
};

class TArrow : public TPBlock {
  TW_SHAPE_BODY(TArrow)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TRoundArrow : public TFlowBlock {
  TW_SHAPE_BODY(TRoundArrow)
};
