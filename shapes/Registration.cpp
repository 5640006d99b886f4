#include "document/objects/Registry.h"
#include "shapes/BlockArrows.h"
#include "shapes/BoxShapes.h"
#include "shapes/Buildings.h"
#include "shapes/Callouts.h"
#include "shapes/Digits.h"
#include "shapes/ExtendedShapes.h"
#include "shapes/Figures.h"
#include "shapes/FlowchartShapes.h"
#include "shapes/ListBlock.h"
#include "shapes/MapShape.h"
#include "shapes/Pictures.h"
#include "shapes/Ribbons.h"
#include "shapes/SolidShapes.h"
#include "shapes/Stars.h"
#include "shapes/Streets.h"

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
  Register<TStarEx, TFlowerEx, TPetalEx>();
  Register<TCommonRibbon, TRoundRibbon, TDoughnut>();
  Register<TStail, TRStail, TEtail, TThink, TScroll, TPost>();
  Register<TBldg, TBuilding, TKivoraLogo, TCircularArrow, TTree, TMap>();
  Register<TRibbon, TWaveRibbon, TWilfulStreet, TMultiAngle, TBook, THouse, TPetal>();
  Register<TSignboard, TTStreet, TSStreet, TStraightStreet, TSlashStreet, TRSlashStreet, TGStreet, TRGStreet,
           TCrossStreet>();
  Register<TEllipArrow, TDEllipArrow, TLTArrow, TRTArrow, TSArrow, TRSArrow, TDSArrow, TDRSArrow, TDGArrow,
           TDRGArrow, TDTArrow, TUArrow, TRUArrow, TDUArrow, TDFTArrow>();
}
