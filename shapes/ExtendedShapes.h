#pragma once
// The star, the flower and the petal ring as the shape palette inserts them: the number of
// points or petals (Titude) and the inner radius or petal width (Thickness) are handles.
#include "shapes/Figures.h"
#include "shapes/Stars.h"

class TStarEx : public TWHBlock {
  TW_SHAPE_BODY(TStarEx)
protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TFlowerEx : public TWHBlock {
  TW_SHAPE_BODY(TFlowerEx)
public:
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
};

class TPetalEx : public TWHBlock {
  TW_SHAPE_BODY(TPetalEx)
public:
  TColor BackColor = 0x0000FF;
  // One undo step; Color is not touched.
  void SetBackColor(TColor Value);
  // The polygon joining the petal bases, in pairs; none when upturned.
  TPointArray BuildEdgeLine(const TBlockDrawer& Drawer) const;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The centre of the flower in SelColor.
  void PaintDecoration(TCanvas& Canvas, const TBlockDrawer& Drawer) override;

protected:
  void PlaceParamHandles() override;
  void ClampDrag(int AData, int& A, int& B) const override;
  void WriteExtras(TPqWriterStream& Writer) override;
  void ReadExtras(TPqReaderStream& Reader) override;

private:
  int Count() const { return Titude > 3 ? Titude / 2 : 2; }
  TPointArray BasePairs(const TBlockDrawer& Drawer) const;
};

// The petal ring: Count half circles over the chords of a ring of radius RingPercent of 50 about
// the centre, each turned to a multiple of 5 degrees; device points, not turned.
TPointArray PetalRing(const TBlockDrawer& Drawer, int Count, int RingPercent);
// The ring's base points B(0) .. B(Count - 1), B(0) again at the end.
TPointArray PetalBases(const TBlockDrawer& Drawer, int Count, int RingPercent);
// The base chords B(i)-B(i+1) as point pairs, on the square the petals are drawn on and then
// squeezed into the object, turned with it.
TPointArray PetalBasePairs(const TBlockDrawer& Drawer, int Count, int RingPercent);
