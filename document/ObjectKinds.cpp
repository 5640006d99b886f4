#include "document/ObjectKinds.h"

#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"

namespace {

// The object kinds in the order the user is offered them, by class name: a kind whose class no
// layer registered is left out. The table object comes first and again last: the first entry holds
// its place without a caption, and the last finds that entry and gives it its caption and category.
const char* const DocumentKinds[] = {
    "TdCustomFrame",
    "TBeeLine",
    "TDiagramSideLine",
    "TPolyLine",
    "TArc",
    "TBezier",
    "TTriangle",
    "TSquare",
    "TMultiAngle",
    "TRhomb",
    "TParallelogram",
    "TTrapezoid",
    "TInputBlock",
    "TDocumentBlock",
    "TCommentBlock",
    "TListBlock",
    "TOval",
    "TVesselBlock",
    "TPolygon",
    "TArrowhead",
    "TArrow",
    "TUpperArrow",
    "TLowerArrow",
    "TRoundArrow",
    "TCylinder",
    "THexahedron",
    "TTrigonalPrism",
    "TCircularCone",
    "TTrigonalPyramid",
    "TSquarePyramid",
    "TManShape",
    "TWomanShape",
    "TRoom",
    "THeart",
    "TMoon",
    "TCloud",
    "TSpeech",
    "TFlash",
    "TFlower",
    "TFlowerEx",
    "TZero",
    "TOne",
    "TTwo",
    "TThree",
    "TFour",
    "TFive",
    "TSix",
    "TSeven",
    "TNine",
    "TTen",
    "THundred",
    "TEight",
    "TEllipArrow",
    "TPentagon",
    "TStar",
    "TStarEx",
    "TExcept",
    "TRoundSquare",
    "TLTArrow",
    "TRTArrow",
    "TSArrow",
    "TRSArrow",
    "TUArrow",
    "TRUArrow",
    "TDArrow",
    "TDGArrow",
    "TDRGArrow",
    "TDEllipArrow",
    "TDSArrow",
    "TDRSArrow",
    "TDUArrow",
    "TDTArrow",
    "TDFTArrow",
    "TStail",
    "TRStail",
    "TEtail",
    "TThink",
    "TScroll",
    "TPost",
    "TRibbon",
    "TWaveRibbon",
    "TBook",
    "TWilfulStreet",
    "THouse",
    "TBldg",
    "TPetal",
    "TPetalEx",
    "TKivoraLogo",
    "TCircularArrow",
    "TBuilding",
    "TMap",
    "TTree",
    "TRoundRibbon",
    "TCommonRibbon",
    "TDoughnut",
    "TSignboard",
    "TTStreet",
    "TSStreet",
    "TStraightStreet",
    "TSlashStreet",
    "TRSlashStreet",
    "TGStreet",
    "TRGStreet",
    "TCrossStreet",
};

// The object kinds of this library (frame, lines, polygon) make their classes known here, so
// that the start-up finds them like the kinds of the higher layers.
void RegisterDocumentClasses() {
  RegisterClass(ClassOf<TdCustomFrame>(), "TdCustomFrame", "Frames");
  RegisterClass(ClassOf<TBeeLine>(), "Line", "Lines");
  RegisterClass(ClassOf<TDiagramSideLine>(), "Side line", "Lines");
  RegisterClass(ClassOf<TPolyLine>(), "Poly line", "Lines");
  RegisterClass(ClassOf<TArc>(), "Arc", "Lines");
  RegisterClass(ClassOf<TBezier>(), "Bezier", "Lines");
  RegisterClass(ClassOf<TPolygon>(), "Polygon", "Flowchart");
}

} // namespace

void RegisterDocumentKinds() {
  RegisterDocumentClasses();
  const TDControlClass table = GetClass(QStringLiteral("TDrawGrid"));
  RegisterDControl(table);
  for (const char* name : DocumentKinds) {
    const TDControlClass kind = GetClass(QString::fromLatin1(name));
    RegisterDControl(kind, QString(), KindCaption(kind), KindCategory(kind));
  }
  RegisterDControl(table, QString(), KindCaption(table), KindCategory(table));
}
