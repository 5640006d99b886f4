/*
 * Makes the shape classes known to the registry, each under a caption and the one category. A call
 * to Register expands into one RegisterClass call per listed type, and nothing is registered until
 * RegisterShapeClasses runs. A new shape needs its header included here and its class added to one
 * of the lists.
 */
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
// Kinds that share a caption, all of the flowchart category. The kinds are offered in the order
// they are registered here.
template <class... T> void Register(const char* Caption) {
  (RegisterClass(ClassOf<T>(), Caption, "Flowchart"), ...);
}
} // namespace

// The comma fold in Register runs from left to right, so both the order of these calls and the
// order of types within a call decide where a kind is offered. Moving a name moves the kind.
void RegisterShapeClasses() {
  Register<TTriangle>("Tri");
  Register<TSquare>("Action");
  Register<TMultiAngle>("Terminal");
  Register<TRhomb>("Decision");
  Register<TParallelogram, TTrapezoid>("Data");
  Register<TInputBlock>("Input");
  Register<TDocumentBlock>("Document");
  Register<TCommentBlock>("Comment");
  Register<TListBlock>("List");
  Register<TOval, TVesselBlock>("Terminal");
  Register<TArrowhead, TArrow, TUpperArrow, TLowerArrow, TRoundArrow>("Tri");
  Register<TCylinder, THexahedron, TTrigonalPrism, TCircularCone, TTrigonalPyramid, TSquarePyramid>(
      "Database");
  // This group shares its caption with TMultiAngle, TOval and TVesselBlock above, so a caption
  // does not identify a kind.
  Register<TManShape, TWomanShape, TRoom, THeart, TMoon, TCloud, TSpeech, TFlash, TFlower, TFlowerEx, TZero,
           TOne, TTwo, TThree, TFour, TFive, TSix, TSeven, TNine, TTen, THundred, TEight, TEllipArrow,
           TPentagon, TStar, TStarEx, TExcept, TRoundSquare, TLTArrow, TRTArrow, TSArrow, TRSArrow, TUArrow,
           TRUArrow, TDArrow, TDGArrow, TDRGArrow, TDEllipArrow, TDSArrow, TDRSArrow, TDUArrow, TDTArrow,
           TDFTArrow, TStail, TRStail, TEtail, TThink, TScroll, TPost, TRibbon, TWaveRibbon, TBook,
           TWilfulStreet, THouse, TBldg, TPetal, TPetalEx, TKivoraLogo, TCircularArrow, TBuilding, TMap,
           TTree, TRoundRibbon, TCommonRibbon, TDoughnut, TSignboard, TTStreet, TSStreet, TStraightStreet,
           TSlashStreet, TRSlashStreet, TGStreet, TRGStreet, TCrossStreet>("Terminal");
}
