#pragma once
// A bevelled signboard and street pieces for road maps on labels. A street is filled like any
// shape but its border follows only the road's edges, never its open ends, so that pieces laid
// end to end join without a line between them.
#include "shapes/FlowchartShapes.h"

class TSignboard : public TPBlock {
  TW_SHAPE_BODY(TSignboard)
public:
  // 0 the outline (outer square, the top-left bevel edge and the panel), 1..3 the other bevel
  // edges.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The four bevels in four lightnesses of Color.
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

// The streets' common drawing: fill, then the road edges.
template <class Base> class TStreet : public Base {
public:
  using Base::Base;
  // The road edge of that index, mapped and turned; empty for an index the street has not.
  virtual TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const = 0;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
};

class TTStreet : public TStreet<TPBlock> {
  TW_SHAPE_BODY(TTStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TCrossStreet : public TTStreet {
  TW_SHAPE_BODY(TCrossStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TGStreet : public TTStreet {
  TW_SHAPE_BODY(TGStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TRGStreet : public TGStreet {
  TW_SHAPE_BODY(TRGStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;
};

class TStraightStreet : public TStreet<THeightBlock> {
  TW_SHAPE_BODY(TStraightStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TSStreet : public TStreet<TWidthBlock> {
  TW_SHAPE_BODY(TSStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TSlashStreet : public TStreet<TParallelogram> {
  TW_DCONTROL_CLASS(TSlashStreet)
public:
  explicit TSlashStreet(TPqPage* AOwner);
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;
};

class TRSlashStreet : public TStreet<TParallelogram> {
  TW_SHAPE_BODY(TRSlashStreet)
public:
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const override;

protected:
  void PlaceParamHandles() override;
};
