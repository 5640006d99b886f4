#include "document/objects/Registry.h"
#include "shapes/BlockArrows.h"
#include "shapes/BoxShapes.h"
#include "shapes/Digits.h"
#include "shapes/Figures.h"
#include "shapes/FlowchartShapes.h"
#include "shapes/ListBlock.h"
#include "shapes/SolidShapes.h"
#include "shapes/Stars.h"

namespace {
template <class... T> void Register() {
  (RegisterClass(ClassOf<T>()), ...);
}
} // namespace

void RegisterShapeClasses() {
  Register<TSquare, TRhomb, TOval, TTriangle, TArrowhead, TParallelogram, TTrapezoid, TInputBlock,
           TCommentBlock, TDArrow, TDocumentBlock, TVesselBlock, TUpperArrow, TLowerArrow, TListBlock>();
  Register<TCylinder, THexahedron, TTrigonalPrism, TCircularCone, TTrigonalPyramid, TSquarePyramid, TArrow,
           TRoundArrow>();
  Register<TManShape, TWomanShape, TRoom, THeart, TMoon, TCloud, TSpeech, TFlash, TFlower>();
  Register<TZero, TOne, TTwo, TThree, TFour, TFive, TSix, TSeven, TEight, TNine, TTen, THundred>();
  Register<TPentagon, TExcept, TStar, TRoundSquare>();
  Register<TEllipArrow, TDEllipArrow, TLTArrow, TRTArrow, TSArrow, TRSArrow, TDSArrow, TDRSArrow, TDGArrow,
           TDRGArrow, TDTArrow, TUArrow, TRUArrow, TDUArrow, TDFTArrow>();
}
