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
// Kinds that share a caption, all of the flowchart category.
template <class... T> void Register(const char* Caption) {
  (RegisterClass(ClassOf<T>(), Caption, "Flowchart"), ...);
}
} // namespace

void RegisterShapeClasses() {
  Register<TSquare>("Action");
  Register<TRhomb>("Decision");
  Register<TParallelogram, TTrapezoid>("Data");
  Register<TInputBlock>("Input");
  Register<TDocumentBlock>("Document");
  Register<TCommentBlock>("Comment");
  Register<TListBlock>("List");
  Register<TTriangle, TArrowhead, TArrow, TUpperArrow, TLowerArrow, TRoundArrow>("Tri");
  Register<TCylinder, THexahedron, TTrigonalPrism, TCircularCone, TTrigonalPyramid, TSquarePyramid>(
      "Database");
  Register<TOval, TVesselBlock, TMultiAngle, TDArrow>("Terminal");
  Register<TManShape, TWomanShape, TRoom, THeart, TMoon, TCloud, TSpeech, TFlash, TFlower>("Terminal");
  Register<TZero, TOne, TTwo, TThree, TFour, TFive, TSix, TSeven, TEight, TNine, TTen, THundred>("Terminal");
  Register<TPentagon, TExcept, TStar, TRoundSquare>("Terminal");
  Register<TStarEx, TFlowerEx, TPetalEx>("Terminal");
  Register<TCommonRibbon, TRoundRibbon, TDoughnut>("Terminal");
  Register<TStail, TRStail, TEtail, TThink, TScroll, TPost>("Terminal");
  Register<TBldg, TBuilding, TKivoraLogo, TCircularArrow, TTree, TMap>("Terminal");
  Register<TRibbon, TWaveRibbon, TWilfulStreet, TBook, THouse, TPetal>("Terminal");
  Register<TSignboard, TTStreet, TSStreet, TStraightStreet, TSlashStreet, TRSlashStreet, TGStreet, TRGStreet,
           TCrossStreet>("Terminal");
  Register<TEllipArrow, TDEllipArrow, TLTArrow, TRTArrow, TSArrow, TRSArrow, TDSArrow, TDRSArrow, TDGArrow,
           TDRGArrow, TDTArrow, TUArrow, TRUArrow, TDUArrow, TDFTArrow>("Terminal");
}
