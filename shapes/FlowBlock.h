#pragma once
// The base of every shape. A shape is a frame whose outline is a polygon written in the design
// rectangle of its drawer (the unit square (0,0)-(100,100) unless a kind says otherwise), mapped
// onto the bounds and turned with the object. The one outline serves the fill, the border, the
// shadow, the drag feedback and the hit test.
#include "document/Frame.h"
#include "shapes/Outline.h"

class TFlowBlock : public TdCustomFrame {
  TW_DCONTROL_CLASS(TFlowBlock)
public:
  explicit TFlowBlock(TPqPage* AOwner);

  // The outline in device coordinates, turned. The caller has pointed the drawer at the rectangle
  // to fill and the angle to turn by.
  virtual void BuildOutline(TPointArray& APoints) = 0;
  // The outline moved outward (or inward) by device offsets, for the double and triple borders;
  // only the kinds that draw those borders have one.
  virtual void BuildOffsetOutline(bool AInner, TPointArray& APoints, double AOffsetW, double AOffsetH);

  // Text cells are given in the design rectangle and follow the bounds (not turned: a cell turns
  // about its own centre).
  TRect CellToSurfaceRect(const TRect& CellRect) const override;
  // The hit-test outline on the bounds at the object's angle.
  std::vector<TPoint> MakeFrameOutline() override;
  // One filled polygon with the canvas's pen and brush in the border's pen style.
  void PaintOutline(TCanvas& Canvas, const TRect& R, TPen* APen, double AAngle) override;
  void PaintDragOutline(TCanvas& Canvas, const TRect& R, double AAngle, bool Flag = false) override;

protected:
  // The canvas pen becomes the geometric pen of the border's style with the pen's own colour,
  // width and mode. The double and triple styles stroke with solid pens; so does the clear style
  // in drag feedback, which would otherwise show nothing while the user drags.
  void SetOutlinePen(TCanvas& Canvas) const;
  // The four link points at the middles of the design rectangle's edges.
  void ResetLinkPoints();

private:
  bool FDragOutline = false;
};
