#pragma once
// Shapes with proportions the user drags: byte percentages of the design rectangle (how far the
// apex of a triangle sits from the left, how deep a slanted top is, where a callout points), each
// behind a yellow handle of the selected shape. A drag is measured along the shape's own axes, so
// it means the same on a turned shape; it shows the outline as it would become and sets the
// parameter on release.
#include "shapes/FlowBlock.h"

#include <functional>

// Data ids of the parameter handles, beside the frame's turning handle (0) and its size handles
// (1 top-left, clockwise to 8 left).
enum TParamHandle : int { phThickness = 10, phTitude = 11, phPoint = 12 };
constexpr TCursor ParamHandleCursor = 55;

class TMoveBlock : public TFlowBlock {
public:
  explicit TMoveBlock(TPqPage* AOwner) : TFlowBlock(AOwner) {}

  // Titude: a horizontal position in percent of the design width; Thickness a vertical one;
  // X and Y a free point. Each base stores the ones it has.
  Byte Titude = 0;
  Byte Thickness = 0;
  Byte X = 0;
  Byte Y = 0;

  // Each is one undo step (nothing when the value does not change); no clamping.
  void SetTitude(Byte Value);
  void SetThickness(Byte Value);

  // ---- drag geometry (page points in surface pixels) ----
  // The surface position of the handle with that data id; (100000, 100000) when there is none.
  TPoint HandlePoint(int AData);
  // The rectangle spanned by two points, measured along the shape's own axes.
  TRect UnrotRect(const TPoint& AP1, const TPoint& AP2) const;
  // APt moved onto the line through AOrigin across the axis AOrigin-AAxisEnd; the rectangle
  // spans from AAxisEnd to it in the shape's own axes.
  TRect ProjectDragPoint(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd) const;
  // Percentages of the bounds, kept as int so that a drag far outside gives a large value that
  // the caller clamps, never a wrapped byte. -1 for bounds without width (height).
  int DragWidthPercent(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd,
                       const TRect& ABounds) const;
  int DragHeightPercent(const TPoint& APt, const TPoint& AOrigin, const TPoint& AAxisEnd,
                        const TRect& ABounds) const;
  TPoint DragSizePercent(const TPoint& APt, const TPoint& AOrigin, const TRect& ABounds) const;
  // The handle with that data id, added when missing, placed at design point (AX, AY).
  void SetHandle(int AX, int AY, TCursor ACursor, int AData, THandleStyle AStyle);

  // ---- parameter handles ----
  // Places the parameter handles from the parameters, then the frame's own handles.
  void UpdateShapeHandles();
  // The value a drag of AHandle by (ADX, ADY) gives, stored in the field(s) as well: kind 0 the
  // Titude or Thickness, kind 1 the point's X, kind 2 its Y. Unchanged under crNoResize or for a
  // handle that is not the shape's.
  virtual Byte ParamFromDrag(TStretchHandle* AHandle, int ADX, int ADY, Byte AKind);
  // Parameter handles show the outline as it would become and set the parameter on release; the
  // surface wraps the whole drag in one undo step.
  void DragHandle(THandleMoveInfo& Info) override;

  std::vector<TParamField> ParamFields() override;
  // A group's undo block holds the parameters but not the handles: they are placed again.
  void RestoreGroupTail(TPqReaderStream& Reader, int Number) override;

protected:
  // The parameters of a new shape of the kind; a damaged stored value falls back to them.
  void InitParams(Byte ATitude, Byte AThickness, Byte AX, Byte AY);
  // Which of the four fields the base stores, in stored order: 'W' Titude, 'T' Thickness, 'X', 'Y'.
  virtual const char* StoredParams() const = 0;
  // Places the kind's parameter handles with SetHandle.
  virtual void PlaceParamHandles() {}
  // The size handles the drag of a Thickness or Titude handle is measured from: the origin corner
  // and the end of the edge the distance is taken across.
  virtual void DragReferences(int AData, int& AOrigin, int& AAxisEnd) const;
  // Brings a dragged value within the kind's limits: for the point handle A is x and B is y, for
  // the others A is the value. The fields still hold the values from before this call.
  virtual void ClampDrag(int AData, int& A, int& B) const;
  // After a parameter changed by a drag.
  virtual void ParamsDragged() {}

private:
  bool KnowsHandle(THandleStyle Style) const;
  Byte* FieldFor(const TStretchHandle* AHandle, Byte AKind);
  void SetParam(Byte& Field, Byte Value);
  Byte FDefaults[4] = {};
};

// The parameter bases: which fields a shape stores, and so which handles it answers.
class TWidthBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "W"; }
};

class THeightBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "T"; }
};

class TWHBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "WT"; }
};

class TPBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "XY"; }
};

class TWPBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "WXY"; }
};

class THPBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "TXY"; }
};

class TWHPBlock : public TMoveBlock {
public:
  using TMoveBlock::TMoveBlock;

protected:
  const char* StoredParams() const override { return "WTXY"; }
};

// One clamp of a dragged value, applied in table order: the value ('t', 'w', 'x' or 'y') is
// held at most (or at least) the bound, which is computed from the parameters as stored when
// the drag step began.
struct TDragClamp {
  char Value;
  bool AtMost;
  std::function<int(const TMoveBlock&)> Bound;
};
using TDragClamps = std::vector<TDragClamp>;
// Applies Clamps to the value(s) of a drag of handle AData (A the value or x, B the y).
void ApplyDragClamps(const TDragClamps& Clamps, const TMoveBlock& Shape, int AData, int& A, int& B);
