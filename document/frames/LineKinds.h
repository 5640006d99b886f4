#pragma once
// The registered line kinds: straight line, poly-line, arc, Bezier curve and the orthogonal side
// line. Each lays out its stretch handles for a pair of end points and computes its path from
// them; everything else is the line base.
#include "document/frames/Line.h"

// Straight line: two handles, the path runs through them.
class TBeeLine : public TCustomDiagramLine {
  TW_DCONTROL_CLASS(TBeeLine)
public:
  explicit TBeeLine(TObjectPage* AOwner);
  void MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) override;
  TPointXArray RoutePoints(const TStretchHandles& AHandles) const override;
};

// Poly-line, drawn click by click; its inner handles stay where they were put.
class TPolyLine : public TBeeLine {
  TW_DCONTROL_CLASS(TPolyLine)
public:
  explicit TPolyLine(TObjectPage* AOwner);
  void MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) override;
  void DrawDrag(TControlDrawInfo& Info) override;
};

enum TArcType : Byte { atParabolic, atCircular };

// Arc through three handles: start, control point, end.
class TArc : public TBeeLine {
  TW_DCONTROL_CLASS(TArc)
public:
  explicit TArc(TObjectPage* AOwner);
  TArcType GetArcType() const { return FArcType; }
  void SetArcType(TArcType Value);
  void MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) override;
  TPointXArray RoutePoints(const TStretchHandles& AHandles) const override;

private:
  TArcType FArcType = atParabolic;
};

// Cubic curve on four handles.
class TBezier : public TBeeLine {
  TW_DCONTROL_CLASS(TBezier)
public:
  explicit TBezier(TObjectPage* AOwner);
  void MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) override;
  TPointXArray RoutePoints(const TStretchHandles& AHandles) const override;
};

// Orthogonal connector: horizontal and vertical legs only. The end handles' Data holds the axis
// in which the path leaves each end (aoHorz or aoVert); every inner handle sits on the middle of
// one inner leg, and dragging it moves that leg.
class TDiagramSideLine : public TCustomDiagramLine {
  TW_DCONTROL_CLASS(TDiagramSideLine)
public:
  explicit TDiagramSideLine(TObjectPage* AOwner);
  TAnchorOrientation GetOrientation1() const { return FOrientation1; }
  void SetOrientation1(TAnchorOrientation Value);
  TAnchorOrientation GetOrientation2() const { return FOrientation2; }
  void SetOrientation2(TAnchorOrientation Value);

  void MakeHandles(TStretchHandles& AHandles, const TLineRouteInfo& Route) override;
  TPointXArray RoutePoints(const TStretchHandles& AHandles) const override;
  void RecomputeRoute() override;
  void InsertDrag(TControlInsertInfo& Info) override;
  void DragHandle(THandleMoveInfo& Info) override;
  void MoveDrag(TControlMoveInfo& Info) override;

  // A route that does not close within this many steps falls back to two bends.
  static constexpr int MaxRouteSteps = 64;

private:
  void TakeOrientations();
  // Lays out AHandles for the route; with KeepBends and a dragged handle the stubs keep the
  // lengths of the current legs (Old holds the handle positions before the layout).
  void BuildRoute(TStretchHandles& AHandles, const TLineRouteInfo& Route, bool KeepBends,
                  const std::vector<TPointX>& Old);
  TAnchorOrientation FOrientation1 = aoNone;
  TAnchorOrientation FOrientation2 = aoNone;
};

bool SameAxis(TAnchorOrientation A, TAnchorOrientation B);
