#pragma once
// Small pictures: a banner with folded tails, a waving flag, a junction of any number of
// streets, a regular polygon, an open book, a house and a flower of half-circle petals.
#include "shapes/SolidShapes.h"

class TRibbon : public TShadedBlock<TFlowBlock> {
  TW_SHAPE_BODY(TRibbon)
public:
  // The folds behind the band's ends.
  std::vector<TSolidFace> Faces() const override;
  std::vector<Outline::TSteps> EdgeLines() const override;
};

class TWaveRibbon : public TFlowBlock {
  TW_SHAPE_BODY(TWaveRibbon)
};

// Arm streets meeting in the middle; the blocks between them are wedges.
class TWilfulStreet : public TFlowBlock {
  TW_SHAPE_BODY(TWilfulStreet)
public:
  Byte Arm = 3;
  // Raised to 2 streets; no undo step.
  void SetArm(Byte Value);
  std::vector<TParamField> ParamFields() override;
  // The street edges along each block, turned.
  std::vector<TPointArray> BlockEdges(const TBlockDrawer& Drawer) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;

private:
  TPointArray Corners(const TBlockDrawer& Drawer) const;
};

class TMultiAngle : public TFlowBlock {
  TW_SHAPE_BODY(TMultiAngle)
public:
  Byte Arm = 6;
  void SetArm(Byte Value);
  std::vector<TParamField> ParamFields() override;
};

// The book's covers and the house's roof, grass and panes are in BackColor and fixed colours,
// not coupled with Color.
class TBook : public TFlowBlock {
  TW_SHAPE_BODY(TBook)
public:
  TColor BackColor = 0xC0DCC0;
  void SetBackColor(TColor Value);
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;
};

class THouse : public TFlowBlock {
  TW_SHAPE_BODY(THouse)
public:
  TColor BackColor = 0x96A0D0;
  void SetBackColor(TColor Value);
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  void PaintBody(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;
};

class TPetal : public TFlowBlock {
  TW_SHAPE_BODY(TPetal)
public:
  Byte Arm = 5;
  Byte Rise = 70;
  TColor BackColor = 0x0000FF;
  // Setting the count also sets the ring's radius that suits it.
  void SetArm(Byte Value);
  void SetRise(Byte Value);
  void SetBackColor(TColor Value);
  std::vector<TParamField> ParamFields() override;
  // The chords between the petals, none when upturned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The centre of the flower in BackColor.
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;

private:
  int Count() const { return std::max(int(Arm), 2); }
  TPointArray BasePairs(const TBlockDrawer& Drawer) const;
};

// The ring radius that suits a petal count, or -1 to keep the current one.
int PetalRiseFor(int Arm);
