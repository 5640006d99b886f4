#include "document/objects/Registry.h"
#include "shapes/BoxShapes.h"
#include "shapes/FlowchartShapes.h"
#include "shapes/ListBlock.h"

namespace {
template <class... T> void Register() {
  (RegisterClass(ClassOf<T>()), ...);
}
} // namespace

void RegisterShapeClasses() {
  Register<TSquare, TRhomb, TOval, TTriangle, TArrowhead, TParallelogram, TTrapezoid, TInputBlock,
           TCommentBlock, TDArrow, TDocumentBlock, TVesselBlock, TUpperArrow, TLowerArrow, TListBlock>();
}
