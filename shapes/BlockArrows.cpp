/*
 * Describes block arrows as data and draws, grips and limits them through one shared template.
 * Each kind holds four starting parameters, a function that turns them into outline points on a 0
 * to 100 design square, the place of the first handle, and the clamps for dragging. The
 * TBlockArrow constructor loads the starting values; from then on the outline, the handles and the
 * clamps all work from the block's current Thickness, Titude, X and Y. A limit tying two
 * parameters together is therefore usually listed once for each, since either can be the one
 * dragged. The striped arrows add a second path, painting five separate contours instead of a
 * single one.
 */
#include "shapes/BlockArrows.h"

#include "platform/Canvas.h"

#include <cmath>

using namespace Outline;

namespace {

// Drops the half of an odd value, so Half(81) is 40. As an upper bound in RTArrow this keeps 2 * t
// at 80, still inside an x of 81.
int Half(int V) {
  return V / 2; // Trunc(V / 2) of a non-negative byte
}
// Divides by 2.0 so that the half of an odd value reaches Round instead of being cut off first, as
// it is in Half. The kinds use it for lower bounds, where cutting off would let the parameter go
// too low.
int RoundHalf(int V) {
  return Round(V / 2.0);
}
// This and the next three readers have the signature of a clamp bound, so they can be handed to
// AtMost and AtLeast as they are, and they keep the lambdas below short.
int T(const TMoveBlock& S) {
  return S.Thickness;
}
int W(const TMoveBlock& S) {
  return S.Titude;
}
int X(const TMoveBlock& S) {
  return S.X;
}
int Y(const TMoveBlock& S) {
  return S.Y;
}

// The letter names the parameter being limited: 't' thickness, 'w' titude, 'x' and 'y' the point.
// The bound is a function and not a number because it usually depends on the block's other
// parameters at the time of the drag.
TDragClamp AtMost(char V, std::function<int(const TMoveBlock&)> B) {
  return {V, true, std::move(B)};
}
TDragClamp AtLeast(char V, std::function<int(const TMoveBlock&)> B) {
  return {V, false, std::move(B)};
}
// Wraps a fixed limit as a bound that ignores the block, so constant and computed limits fit in
// the same list. C is captured by value and outlives the call.
std::function<int(const TMoveBlock&)> K(int C) {
  return [C](const TMoveBlock&) { return C; };
}

// The point clamps shared by the arrows whose shaft is no wider than the head: y within 0..T.
TDragClamps WithY(TDragClamps C) {
  // In these kinds the head spans 0 to 2t and the shaft y to 2t - y. With t = 35 and y = 20 the
  // shaft is 30 wide in a head of 70; at y = t it shrinks to nothing, and at y = 0 it is as wide
  // as the head.
  C.push_back(AtMost('y', T));
  C.push_back(AtLeast('y', K(0)));
  return C;
}

// A is taken by value, so the shared lists passed in, such as HeadT, stay unchanged.
TDragClamps Concat(TDragClamps A, const TDragClamps& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The head is 2t wide, so t = 50 already fills the design square. Objects in this file are
// initialised from top to bottom, so this list and the step clamps must stay above the kinds that
// copy them.
const TDragClamps HeadT = {AtMost('t', K(50))};

// The four leading numbers are titude, thickness, x and y, while the outline function takes
// thickness before titude. Swapping the first two would start the arrow with the wrong parameter
// set. This shape has no titude, hence the 0 and the unnamed argument.
const TBlockArrowKind LTArrow = {
    0,
    35,
    20,
    20,
    [](double t, double, double x, double y) -> TSteps {
      // With t = 35, x = 20 and y = 20 the tip is at (0, 35), the shaft runs from y 20 to 50, and
      // the leg going down fills x 70 to 100. Both bars are 2(t - y) = 30 wide. The x clamp, 100 -
      // 2(t - y) = 70, stops the head's base at the inner edge of the leg.
      return {P(0, t),
              P(x, 0),
              P(x, y),
              P(100, y),
              P(100, 100),
              P(100 - 2 * t + 2 * y, 100),
              P(100 - 2 * t + 2 * y, 2 * t - y),
              P(x, 2 * t - y),
              P(x, 2 * t)};
    },
    TBlockArrowKind::fhThicknessLeft,
    Concat(Concat(HeadT,
                  {AtMost('t', [](const TMoveBlock& s) { return Y(s) + 50 - Half(X(s)); }), AtLeast('t', Y)}),
           WithY({AtMost('x', [](const TMoveBlock& s) { return 100 - 2 * (T(s) - Y(s)); }),
                  AtLeast('x', K(0))}))};

// LTArrow mirrored left to right, so x is now counted from the far side and its limits change
// direction: the head's base must stay right of the leg, whose inner edge is at 2(t - y).
const TBlockArrowKind RTArrow = {
    0,
    35,
    80,
    20,
    [](double t, double, double x, double y) -> TSteps {
      // With t = 35, x = 80 and y = 20 the leg fills x 0 to 30, so x may go down to 30. Solved for
      // t, the same rule reads t <= y + x / 2, here 60, and the limit of 50 from HeadT is the one
      // that counts.
      return {P(100, t),
              P(x, 0),
              P(x, y),
              P(0, y),
              P(0, 100),
              P(2 * t - 2 * y, 100),
              P(2 * t - 2 * y, 2 * t - y),
              P(x, 2 * t - y),
              P(x, 2 * t)};
    },
    TBlockArrowKind::fhThicknessRight,
    Concat(
        Concat(HeadT, {AtMost('t', [](const TMoveBlock& s) { return Y(s) + Half(X(s)); }), AtLeast('t', Y)}),
        WithY({AtLeast('x', [](const TMoveBlock& s) { return 2 * (T(s) - Y(s)); }), AtMost('x', K(100))}))};

// Keeps the head's base to the right of the middle riser, whose right edge is at 50 + t - y. With
// t = 30 and y = 15 that edge is 65, so x may not fall below 65. The limit on t is the same
// inequality solved for t, and the two must be changed together.
const TDragClamps StepClamps = Concat(
    Concat(HeadT, {AtMost('t', [](const TMoveBlock& s) { return X(s) + Y(s) - 50; }), AtLeast('t', Y)}),
    WithY({AtLeast('x', [](const TMoveBlock& s) { return T(s) - Y(s) + 50; }), AtMost('x', K(100))}));
// The mirrored rule, for heads pointing left: the riser's left edge is at 50 - t + y, so t = 30
// and y = 15 allow x up to 35.
const TDragClamps RStepClamps = Concat(
    Concat(HeadT, {AtMost('t', [](const TMoveBlock& s) { return Y(s) + 50 - X(s); }), AtLeast('t', Y)}),
    WithY({AtMost('x', [](const TMoveBlock& s) { return 50 - (T(s) - Y(s)); }), AtLeast('x', K(0))}));

// A bar from the head, a riser centred on x = 50 and a bar along the bottom, all 2(t - y) wide.
// The starting values give 30: the upper bar from y 15 to 45, the riser from x 35 to 65 and the
// lower bar from y 70 to 100.
const TBlockArrowKind SArrow = {0,
                                30,
                                80,
                                15,
                                [](double t, double, double x, double y) -> TSteps {
                                  return {P(100, t),
                                          P(x, 0),
                                          P(x, y),
                                          P(50 - t + y, y),
                                          P(50 - t + y, 100 - 2 * t + 2 * y),
                                          P(0, 100 - 2 * t + 2 * y),
                                          P(0, 100),
                                          P(50 + t - y, 100),
                                          P(50 + t - y, 2 * t - y),
                                          P(x, 2 * t - y),
                                          P(x, 2 * t)};
                                },
                                TBlockArrowKind::fhThicknessRight,
                                StepClamps};

// SArrow with every x replaced by 100 - x, the starting 80 becoming 20. It needs RStepClamps
// because the head's base now has to stay left of the riser.
const TBlockArrowKind RSArrow = {0,
                                 30,
                                 20,
                                 15,
                                 [](double t, double, double x, double y) -> TSteps {
                                   return {P(0, t),
                                           P(x, 0),
                                           P(x, y),
                                           P(50 + t - y, y),
                                           P(50 + t - y, 100 - 2 * t + 2 * y),
                                           P(100, 100 - 2 * t + 2 * y),
                                           P(100, 100),
                                           P(50 - t + y, 100),
                                           P(50 - t + y, 2 * t - y),
                                           P(x, 2 * t - y),
                                           P(x, 2 * t)};
                                 },
                                 TBlockArrowKind::fhThicknessLeft,
                                 RStepClamps};

// The second head is the first turned half a circle about the centre, (a, b) becoming (100 - a,
// 100 - b). That symmetry lets one x limit cover both heads: if the upper base clears the riser,
// so does the lower.
const TBlockArrowKind DSArrow = {0,
                                 25,
                                 80,
                                 15,
                                 [](double t, double, double x, double y) -> TSteps {
                                   // With t = 25, x = 80 and y = 15 the upper head takes y 0 to 50
                                   // and the lower one 50 to 100, with the riser from x 40 to 60.
                                   // The heads share one thickness, so a drag changes both.
                                   return {P(100, t),
                                           P(x, 0),
                                           P(x, y),
                                           P(50 - t + y, y),
                                           P(50 - t + y, 100 - 2 * t + y),
                                           P(100 - x, 100 - 2 * t + y),
                                           P(100 - x, 100 - 2 * t),
                                           P(0, 100 - t),
                                           P(100 - x, 100),
                                           P(100 - x, 100 - y),
                                           P(50 + t - y, 100 - y),
                                           P(50 + t - y, 2 * t - y),
                                           P(x, 2 * t - y),
                                           P(x, 2 * t)};
                                 },
                                 TBlockArrowKind::fhThicknessRight,
                                 StepClamps};

// DSArrow mirrored left to right, again with the starting x of 80 turned into 20 and the clamps of
// the left-pointing step.
const TBlockArrowKind DRSArrow = {0,
                                  25,
                                  20,
                                  15,
                                  [](double t, double, double x, double y) -> TSteps {
                                    return {P(0, t),
                                            P(x, 0),
                                            P(x, y),
                                            P(50 + t - y, y),
                                            P(50 + t - y, 100 - 2 * t + y),
                                            P(100 - x, 100 - 2 * t + y),
                                            P(100 - x, 100 - 2 * t),
                                            P(100, 100 - t),
                                            P(100 - x, 100),
                                            P(100 - x, 100 - y),
                                            P(50 - t + y, 100 - y),
                                            P(50 - t + y, 2 * t - y),
                                            P(x, 2 * t - y),
                                            P(x, 2 * t)};
                                  },
                                  TBlockArrowKind::fhThicknessLeft,
                                  RStepClamps};

// One head points left and one down, and the single x sets the length of both: the left base lies
// at x, the lower one at 100 - x. The downward head spans 100 - 2t to 100, so x may not pass 100 -
// 2t, which is 50 at the starting t of 25.
const TBlockArrowKind DGArrow = {
    0,
    25,
    20,
    15,
    [](double t, double, double x, double y) -> TSteps {
      return {P(0, t),
              P(x, 0),
              P(x, y),
              P(100 - y, y),
              P(100 - y, 100 - x),
              P(100, 100 - x),
              P(100 - t, 100),
              P(100 - 2 * t, 100 - x),
              P(100 - 2 * t + y, 100 - x),
              P(100 - 2 * t + y, 2 * t - y),
              P(x, 2 * t - y),
              P(x, 2 * t)};
    },
    TBlockArrowKind::fhThicknessLeft,
    Concat(Concat(HeadT, {AtMost('t', [](const TMoveBlock& s) { return 50 - Half(X(s)); }), AtLeast('t', Y)}),
           WithY({AtMost('x', [](const TMoveBlock& s) { return 100 - 2 * T(s); }), AtLeast('x', K(0))}))};

// The outline is symmetric about the diagonal: exchanging the two coordinates turns the right head
// into the downward one. Hence x is both the right head's base and the lower head's base, and x >=
// 2t keeps each base beyond the other head's width. The list starts at the inner corner (x, y),
// not at a tip.
const TBlockArrowKind DRGArrow = {
    0,
    25,
    80,
    15,
    [](double t, double, double x, double y) -> TSteps {
      return {P(x, y),         P(x, 0),     P(100, t), P(x, 2 * t), P(x, 2 * t - y), P(2 * t - y, 2 * t - y),
              P(2 * t - y, x), P(2 * t, x), P(t, 100), P(0, x),     P(y, x),         P(y, y)};
    },
    TBlockArrowKind::fhThicknessRight,
    Concat(Concat(HeadT, {AtMost('t', [](const TMoveBlock& s) { return Half(X(s)); }), AtLeast('t', Y)}),
           WithY({AtMost('x', K(100)), AtLeast('x', [](const TMoveBlock& s) { return 2 * T(s); })}))};

// Three heads, left, right and up, on a T. Here y is the lower edge of the crossbar, so it lies
// below the tips at t, and y runs from t to 100 instead of the 0 to t that WithY gives.
const TBlockArrowKind DTArrow = {
    0,
    70,
    15,
    80,
    [](double t, double, double x, double y) -> TSteps {
      // With t = 70, x = 15 and y = 80 the side heads span y 40 to 100, the crossbar 60 to 80 and
      // the stem x 40 to 60. The x limits stop the head length at the crossbar's top (2t - y =
      // 60), the stem's left edge (50 + t - y = 40) and the side heads' top (2t - 100 = 40). The t
      // limits are the last two solved for t.
      return {P(0, t),
              P(x, 100),
              P(x, y),
              P(100 - x, y),
              P(100 - x, 100),
              P(100, t),
              P(100 - x, 2 * t - 100),
              P(100 - x, 2 * t - y),
              P(50 - t + y, 2 * t - y),
              P(50 - t + y, x),
              P(150 - t, x),
              P(50, 0),
              P(t - 50, x),
              P(50 + t - y, x),
              P(50 + t - y, 2 * t - y),
              P(x, 2 * t - y),
              P(x, 2 * t - 100)};
    },
    TBlockArrowKind::fhThicknessLeft,
    {AtMost('t', Y), AtLeast('t', [](const TMoveBlock& s) { return RoundHalf(X(s)) + 50; }),
     AtLeast('t', [](const TMoveBlock& s) { return X(s) + Y(s) - 50; }), AtLeast('y', T), AtMost('y', K(100)),
     AtMost('x', [](const TMoveBlock& s) { return 2 * T(s) - Y(s); }),
     AtMost('x', [](const TMoveBlock& s) { return T(s) - Y(s) + 50; }),
     AtMost('x', [](const TMoveBlock& s) { return 2 * T(s) - 100; }), AtLeast('x', K(0))}};

// This kind and the next three are steered by titude, the x of the upward tip, so thickness is 0
// and the outline ignores it.
const TBlockArrowKind UArrow = {
    70,
    0,
    85,
    20,
    [](double, double w, double x, double y) -> TSteps {
      // With w = 70, x = 85 and y = 20 the head spans x 40 to 100, the shaft 55 to 85, the left
      // leg 0 to 30 and the bottom bar y 70 to 100. The head's left corner, 2w - 100, must not
      // cross the leg's edge, 2x - 2w, which gives w >= x / 2 + 25 and x <= 2w - 50. The y limit
      // stops the head's base at the top of the bottom bar.
      return {P(w, 0),
              P(100, y),
              P(x, y),
              P(x, 100),
              P(0, 100),
              P(0, 0),
              P(2 * x - 2 * w, 0),
              P(2 * x - 2 * w, 100 - 2 * x + 2 * w),
              P(2 * w - x, 100 - 2 * x + 2 * w),
              P(2 * w - x, y),
              P(2 * w - 100, y)};
    },
    TBlockArrowKind::fhTitudeTop,
    {AtMost('w', K(100)), AtLeast('w', [](const TMoveBlock& s) { return RoundHalf(X(s)) + 25; }),
     AtMost('x', K(100)), AtLeast('x', W), AtMost('x', [](const TMoveBlock& s) { return 2 * W(s) - 50; }),
     AtMost('y', [](const TMoveBlock& s) { return 100 - 2 * (X(s) - W(s)); }), AtLeast('y', K(0))}};

// UArrow mirrored, with the head over the left shaft. Its right corner 2w must stay left of the
// other leg at 100 - 2w + 2x. At x = 15 the cut-off half gives w <= 32: the corner is then at 64
// and the leg at 66.
const TBlockArrowKind RUArrow = {
    30,
    0,
    15,
    20,
    [](double, double w, double x, double y) -> TSteps {
      return {P(w, 0),
              P(0, y),
              P(x, y),
              P(x, 100),
              P(100, 100),
              P(100, 0),
              P(100 - 2 * w + 2 * x, 0),
              P(100 - 2 * w + 2 * x, 100 - 2 * w + 2 * x),
              P(2 * w - x, 100 - 2 * w + 2 * x),
              P(2 * w - x, y),
              P(2 * w, y)};
    },
    TBlockArrowKind::fhTitudeTop,
    {AtMost('w', K(50)), AtMost('w', [](const TMoveBlock& s) { return Half(X(s)) + 25; }), AtMost('x', W),
     AtLeast('x', K(0)), AtLeast('x', [](const TMoveBlock& s) { return 2 * W(s) - 50; }),
     AtMost('y', [](const TMoveBlock& s) { return 100 - 2 * (W(s) - X(s)); }), AtLeast('y', K(0))}};

// A U with a head on both ends, each 2w wide from its own side. At w = 25 the heads meet at x =
// 50, hence that limit. With w = 20 and x = 10 the shafts fill x 10 to 30 and 70 to 90, and the
// bar joins them from y 80 to 100.
const TBlockArrowKind DUArrow = {20,
                                 0,
                                 10,
                                 20,
                                 [](double, double w, double x, double y) -> TSteps {
                                   return {P(w, 0),
                                           P(0, y),
                                           P(x, y),
                                           P(x, 100),
                                           P(100 - x, 100),
                                           P(100 - x, y),
                                           P(100, y),
                                           P(100 - w, 0),
                                           P(100 - 2 * w, y),
                                           P(100 - 2 * w + x, y),
                                           P(100 - 2 * w + x, 100 - 2 * w + 2 * x),
                                           P(2 * w - x, 100 - 2 * w + 2 * x),
                                           P(2 * w - x, y),
                                           P(2 * w, y)};
                                 },
                                 TBlockArrowKind::fhTitudeTop,
                                 {AtMost('w', K(25)), AtLeast('w', X), AtMost('x', W), AtLeast('x', K(0)),
                                  AtMost('y', K(100)), AtLeast('y', K(0))}};

// Four heads on a cross, symmetric about both axes and the diagonals, so three numbers place all
// 24 points: y is the head length, w the offset of the head's corners and x the edge of the
// shafts. The clamps keep 0 <= y <= w <= x <= 50. Beyond w = x the heads would be narrower than
// the shafts, and with y above w neighbouring heads would cross.
const TBlockArrowKind DFTArrow = {30,
                                  0,
                                  40,
                                  20,
                                  [](double, double w, double x, double y) -> TSteps {
                                    return {P(0, 50),
                                            P(y, w),
                                            P(y, x),
                                            P(x, x),
                                            P(x, y),
                                            P(w, y),
                                            P(50, 0),
                                            P(100 - w, y),
                                            P(100 - x, y),
                                            P(100 - x, x),
                                            P(100 - y, x),
                                            P(100 - y, w),
                                            P(100, 50),
                                            P(100 - y, 100 - w),
                                            P(100 - y, 100 - x),
                                            P(100 - x, 100 - x),
                                            P(100 - x, 100 - y),
                                            P(100 - w, 100 - y),
                                            P(50, 100),
                                            P(w, 100 - y),
                                            P(x, 100 - y),
                                            P(x, 100 - x),
                                            P(y, 100 - x),
                                            P(y, 100 - w)};
                                  },
                                  TBlockArrowKind::fhTitudeTop,
                                  {AtMost('w', X), AtLeast('w', Y), AtLeast('x', W), AtMost('x', K(50)),
                                   AtMost('y', W), AtLeast('y', K(0))}};

// The stripes' rectangles between the design x values given, five points each.
TSteps Stripe(double X1, double X2, double Y) {
  // The first point is repeated at the end to close the contour. At Y = 50 the top and bottom
  // edges coincide and the stripe has no height.
  return {P(X1, Y), P(X2, Y), P(X2, 100 - Y), P(X1, 100 - Y), P(X1, Y)};
}
// The same joining for points. Taking A by value makes s = Concat(s, ...) work on a copy.
TSteps Concat(TSteps A, const TSteps& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Indexes 0 to 3 are the tail stripes and 4 is the body with the head, which starts at x = 30;
// another index gives an empty contour. The stripe positions are fixed, so only the head's base X
// and the inset Y change the shape.
TSteps EllipPart(int Index, double X, double Y) {
  switch (Index) {
  case 0:
    return Stripe(0, 15, Y);
  case 1:
    return Stripe(18, 20, Y);
  case 2:
    return Stripe(22, 24, Y);
  case 3:
    return Stripe(26, 28, Y);
  case 4:
    return {P(30, Y), P(X, Y), P(X, 0), P(100, 50), P(X, 100), P(X, 100 - Y), P(30, 100 - Y), P(30, Y)};
  default:
    return {};
  }
}

// Parts 0 and 4 are mirror images, ending at 43 and 57, with three stripes of width 2 between
// them. X is the left head's base and 100 - X the right one's.
TSteps DEllipPart(int Index, double X, double Y) {
  switch (Index) {
  case 0:
    return {P(43, Y), P(43, 100 - Y), P(X, 100 - Y), P(X, 100), P(0, 50), P(X, 0), P(X, Y), P(43, Y)};
  case 1:
    return Stripe(45, 47, Y);
  case 2:
    return Stripe(49, 51, Y);
  case 3:
    return Stripe(53, 55, Y);
  case 4:
    return {P(100, 50),     P(100 - X, 0),       P(100 - X, Y),   P(57, Y),
            P(57, 100 - Y), P(100 - X, 100 - Y), P(100 - X, 100), P(100, 50)};
  default:
    return {};
  }
}

// The x limit of 30 is where the body in EllipPart begins, so the head's base cannot move back
// over the stripes. Changing that 30 means changing both places.
const TBlockArrowKind EllipArrow = {
    0,
    0,
    70,
    35,
    [](double, double, double x, double y) -> TSteps {
      // Runs all five contours together into one point list for BuildOutline. Painting does not
      // use this list but fetches the parts singly through BuildEdgeLine.
      TSteps s;
      for (int i = 0; i < 5; ++i)
        s = Concat(s, EllipPart(i, x, y));
      return s;
    },
    TBlockArrowKind::fhNone,
    {AtMost('x', K(100)), AtLeast('x', K(30)), AtMost('y', K(50)), AtLeast('y', K(0))}};

// The last contour is DEllipPart(4) in the same direction but begun at (57, y), so it is written
// out here. A change to that part must be repeated in this list. The x limit of 43 is the inner
// end of the left body.
const TBlockArrowKind DEllipArrow = {
    0,
    0,
    20,
    35,
    [](double, double, double x, double y) -> TSteps {
      // The right part as the outline lists it starts at the shaft, not at the tip.
      return Concat(Concat(Concat(Concat(DEllipPart(0, x, y), Stripe(45, 47, y)), Stripe(49, 51, y)),
                           Stripe(53, 55, y)),
                    {P(57, y), P(57, 100 - y), P(100 - x, 100 - y), P(100 - x, 100), P(100, 50),
                     P(100 - x, 0), P(100 - x, y), P(57, y)});
    },
    TBlockArrowKind::fhNone,
    {AtMost('x', K(43)), AtLeast('x', K(0)), AtMost('y', K(50)), AtLeast('y', K(0))}};

} // namespace

// The kind is stored first and its starting values then become the block's own parameters, which
// the user can change without touching the shared description.
template <class Base>
TBlockArrow<Base>::TBlockArrow(TPqPage* AOwner, const TBlockArrowKind& Kind) : Base(AOwner), FKind(Kind) {
  this->InitParams(Kind.Titude, Kind.Thickness, Kind.X, Kind.Y);
}

// Rebuilds the points from the current parameters on each call and replaces what APoints held.
// Thickness is passed before Titude, matching the outline functions and not the order used in
// InitParams.
template <class Base> void TBlockArrow<Base>::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {
  APoints = this->MapTurned(Drawer, FKind.Outline(this->Thickness, this->Titude, this->X, this->Y));
}

// The first handle moves one parameter along an edge of the design square: thickness on the left
// or right side, titude on the top. For the single-tipped kinds that spot is the tip itself, such
// as (0, 35) for LTArrow.
template <class Base> void TBlockArrow<Base>::PlaceParamHandles() {
  switch (FKind.First) {
  case TBlockArrowKind::fhThicknessLeft:
    this->SetHandle(0, this->Thickness, ParamHandleCursor, phThickness, hsThickness);
    break;
  case TBlockArrowKind::fhThicknessRight:
    this->SetHandle(100, this->Thickness, ParamHandleCursor, phThickness, hsThickness);
    break;
  case TBlockArrowKind::fhTitudeTop:
    this->SetHandle(this->Titude, 0, ParamHandleCursor, phTitude, hsTitude);
    break;
  default:
    break;
  }
  // Every kind gets this handle, the striped ones (fhNone) no other. It sits on the outline corner
  // (x, y), so one drag changes both values.
  this->SetHandle(this->X, this->Y, ParamHandleCursor, phPoint, hsxy);
}

// A and B are the dragged values and are adjusted in place; the block is const here. It is passed
// along so that the bounds can be computed from its parameters.
template <class Base> void TBlockArrow<Base>::ClampDrag(int AData, int& A, int& B) const {
  ApplyDragClamps(FKind.Clamps, *this, AData, A, B);
}

// The member templates are defined in this source file, so each base in use needs its
// instantiation here; an arrow on a further base would need another line.
template class TBlockArrow<THPBlock>;
template class TBlockArrow<TWPBlock>;
template class TBlockArrow<TPBlock>;

// The two calls stand in the final class's constructor because the kind and parameters are set by
// then, and because a virtual call made from a base constructor would not reach the overrides of
// Name.
#define TW_BLOCK_ARROW_KIND(Name, Base, Kind)                                                                \
  Name::Name(TPqPage* AOwner) : TBlockArrow<Base>(AOwner, Kind) {                                            \
    MakeDefaultName();                                                                                       \
    UpdateShapeHandles();                                                                                    \
  }

// The first nine take thickness as their second parameter and sit on THPBlock; the last four take
// titude and sit on TWPBlock. Pairing a kind with the other base would go against that split.
TW_BLOCK_ARROW_KIND(TLTArrow, THPBlock, LTArrow)
TW_BLOCK_ARROW_KIND(TRTArrow, THPBlock, RTArrow)
TW_BLOCK_ARROW_KIND(TSArrow, THPBlock, SArrow)
TW_BLOCK_ARROW_KIND(TRSArrow, THPBlock, RSArrow)
TW_BLOCK_ARROW_KIND(TDSArrow, THPBlock, DSArrow)
TW_BLOCK_ARROW_KIND(TDRSArrow, THPBlock, DRSArrow)
TW_BLOCK_ARROW_KIND(TDGArrow, THPBlock, DGArrow)
TW_BLOCK_ARROW_KIND(TDRGArrow, THPBlock, DRGArrow)
TW_BLOCK_ARROW_KIND(TDTArrow, THPBlock, DTArrow)
TW_BLOCK_ARROW_KIND(TUArrow, TWPBlock, UArrow)
TW_BLOCK_ARROW_KIND(TRUArrow, TWPBlock, RUArrow)
TW_BLOCK_ARROW_KIND(TDUArrow, TWPBlock, DUArrow)
TW_BLOCK_ARROW_KIND(TDFTArrow, TWPBlock, DFTArrow)

// ---- striped arrows -----------------------------------------------------------------------------

void TStripedArrow::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect&, TOutlineCoat Coat,
                                 double) {
  // Gathers the contours first and hands them over in one call, so that the stripes stay separate
  // shapes with gaps and no line joins one to the next. The count of five matches the indexes that
  // EllipPart and DEllipPart answer.
  std::vector<TPointArray> parts;
  for (int i = 0; i < 5; ++i)
    parts.push_back(BuildEdgeLine(Drawer, i));
  FillThenStroke(Canvas, Drawer, Coat, parts);
}

TEllipArrow::TEllipArrow(TPqPage* AOwner) : TStripedArrow(AOwner, EllipArrow) {
  MakeDefaultName();
  UpdateShapeHandles();
}

// Uses the current X and Y, so the painted parts follow a drag in the same way as the joined
// outline does.
TPointArray TEllipArrow::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  return MapTurned(Drawer, EllipPart(AIndex, X, Y));
}

TDEllipArrow::TDEllipArrow(TPqPage* AOwner) : TStripedArrow(AOwner, DEllipArrow) {
  MakeDefaultName();
  UpdateShapeHandles();
}

// Part 4 starts at the tip here, unlike in DEllipArrow's outline; as the contour is closed, the
// area it encloses is the same.
TPointArray TDEllipArrow::BuildEdgeLine(const TBlockDrawer& Drawer, int AIndex) const {
  return MapTurned(Drawer, DEllipPart(AIndex, X, Y));
}
