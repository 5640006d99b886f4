#pragma once
// The base of every shape. A shape is a frame whose outline is a polygon written in the design
// rectangle of its drawer (the unit square (0,0)-(100,100) unless a kind says otherwise), mapped
// onto the bounds and turned with the object. The one outline serves the fill, the border, the
// shadow, the drag feedback and the hit test.
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "shapes/Outline.h"

#include <vector>

// What every shape kind declares: its class name, its constructor and its outline.
#define TW_SHAPE_BODY(Name)                                                                                  \
  TW_DCONTROL_CLASS(Name)                                                                                    \
public:                                                                                                      \
  explicit Name(TPqPage* AOwner);                                                                            \
  void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) override;

class TFlowBlock : public TdCustomFrame {
  TW_DCONTROL_CLASS(TFlowBlock)
public:
  explicit TFlowBlock(TPqPage* AOwner);

  // The outline in device coordinates, turned: Drawer is aimed at the rectangle to fill and the
  // angle to turn by.
  virtual void BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) = 0;
  // The outline moved outward (or inward) by device offsets, for the double and triple borders;
  // only the kinds that draw those borders have one.
  virtual void BuildOffsetOutline(const TBlockDrawer& Drawer, bool AInner, TPointArray& APoints,
                                  double AOffsetW, double AOffsetH);

  // Text cells are given in the design rectangle and follow the bounds (not turned: a cell turns
  // about its own centre).
  TRect CellRectAt(const TRect& CellRect, const TRect& Place) const override;
  // The hit-test outline on the place at the object's angle.
  std::vector<TPoint> OutlineAt(const TRect& Place) override;
  // One filled polygon with the canvas's pen and brush in the border's pen style.
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;

  // Every group's record is the frame's part followed by the kind's parameter bytes and then its
  // own fields, so an undo block of any group brings the shape's proportions back with it.
  void SaveToStream(TPqWriterStream& Writer, int Number) override;
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  void RestoreGroupTail(TPqReaderStream& Reader, int Number) override;

  // One stored parameter byte: its field, its declared range and the value a new shape has, which
  // a damaged record's value outside the range falls back to.
  struct TParamField {
    Byte* Field;
    Byte Min, Max, Default;
  };
  virtual std::vector<TParamField> ParamFields() { return {}; }

protected:
  // The kind's own fields after the parameter bytes.
  virtual void WriteExtras(TPqWriterStream&) {}
  virtual void ReadExtras(TPqReaderStream&) {}
  // For kinds whose border follows only some of their edges: the outline filled with an invisible
  // pen (not in the border pass), then, unless the shadow is being painted, each line stroked with
  // the pen of the border's style. A clear fill pen leaves the fill's edge out; a solid one of no
  // width in the brush's colour closes the gaps of an even-odd fill.
  enum TFillPen : Byte { fpClear, fpBrushColour };
  void FillThenStroke(TCanvas& Canvas, const TBlockDrawer& Drawer, TOutlineCoat Coat,
                      const std::vector<TPointArray>& Lines, TFillPen FillPen = fpClear);
  // Points of the design rectangle mapped and turned by Drawer, for lines and faces drawn over the
  // outline.
  static TPointArray MapTurned(const TBlockDrawer& Drawer, const Outline::TSteps& Steps) {
    return Outline::Evaluate(Drawer, Steps);
  }

  // The canvas pen becomes the geometric pen of the border's style with the pen's own colour,
  // width and mode. The double and triple styles stroke with solid pens; so does the clear style
  // in drag feedback, which would otherwise show nothing while the user drags.
  void SetOutlinePen(TCanvas& Canvas, TOutlineCoat Coat) const;
  // The four link points at the middles of the design rectangle's edges.
  void ResetLinkPoints();

private:
  void WriteTail(TPqWriterStream& Writer);
  void ReadTail(TPqReaderStream& Reader);
};
