#include "document/ObjectKinds.h"

#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"

namespace {
struct TKindEntry {
  const char* ClassName;
  const char* Caption;
  const char* Category;
};

// The object kinds in registration order. The table object comes first and again last: the second
// registration finds the first entry and gives it its caption and category.
const TKindEntry DocumentKinds[] = {
    {"TDrawGrid", "", ""},
    {"TdCustomFrame", "TdCustomFrame", "Frames"},
    {"TBeeLine", "Line", "Lines"},
    {"TDiagramSideLine", "Side line", "Lines"},
    {"TPolyLine", "Poly line", "Lines"},
    {"TArc", "Arc", "Lines"},
    {"TBezier", "Bezier", "Lines"},
    {"TTriangle", "Tri", "Flowchart"},
    {"TSquare", "Action", "Flowchart"},
    {"TMultiAngle", "Terminal", "Flowchart"},
    {"TRhomb", "Decision", "Flowchart"},
    {"TParallelogram", "Data", "Flowchart"},
    {"TTrapezoid", "Data", "Flowchart"},
    {"TInputBlock", "Input", "Flowchart"},
    {"TDocumentBlock", "Document", "Flowchart"},
    {"TCommentBlock", "Comment", "Flowchart"},
    {"TListBlock", "List", "Flowchart"},
    {"TOval", "Terminal", "Flowchart"},
    {"TVesselBlock", "Terminal", "Flowchart"},
    {"TPolygon", "Polygon", "Flowchart"},
    {"TArrowhead", "Tri", "Flowchart"},
    {"TArrow", "Tri", "Flowchart"},
    {"TUpperArrow", "Tri", "Flowchart"},
    {"TLowerArrow", "Tri", "Flowchart"},
    {"TRoundArrow", "Tri", "Flowchart"},
    {"TCylinder", "Database", "Flowchart"},
    {"THexahedron", "Database", "Flowchart"},
    {"TTrigonalPrism", "Database", "Flowchart"},
    {"TCircularCone", "Database", "Flowchart"},
    {"TTrigonalPyramid", "Database", "Flowchart"},
    {"TSquarePyramid", "Database", "Flowchart"},
    {"TManShape", "Terminal", "Flowchart"},
    {"TWomanShape", "Terminal", "Flowchart"},
    {"TRoom", "Terminal", "Flowchart"},
    {"THeart", "Terminal", "Flowchart"},
    {"TMoon", "Terminal", "Flowchart"},
    {"TCloud", "Terminal", "Flowchart"},
    {"TSpeech", "Terminal", "Flowchart"},
    {"TFlash", "Terminal", "Flowchart"},
    {"TFlower", "Terminal", "Flowchart"},
    {"TFlowerEx", "Terminal", "Flowchart"},
    {"TZero", "Terminal", "Flowchart"},
    {"TOne", "Terminal", "Flowchart"},
    {"TTwo", "Terminal", "Flowchart"},
    {"TThree", "Terminal", "Flowchart"},
    {"TFour", "Terminal", "Flowchart"},
    {"TFive", "Terminal", "Flowchart"},
    {"TSix", "Terminal", "Flowchart"},
    {"TSeven", "Terminal", "Flowchart"},
    {"TNine", "Terminal", "Flowchart"},
    {"TTen", "Terminal", "Flowchart"},
    {"THundred", "Terminal", "Flowchart"},
    {"TEight", "Terminal", "Flowchart"},
    {"TEllipArrow", "Terminal", "Flowchart"},
    {"TPentagon", "Terminal", "Flowchart"},
    {"TStar", "Terminal", "Flowchart"},
    {"TStarEx", "Terminal", "Flowchart"},
    {"TExcept", "Terminal", "Flowchart"},
    {"TRoundSquare", "Terminal", "Flowchart"},
    {"TLTArrow", "Terminal", "Flowchart"},
    {"TRTArrow", "Terminal", "Flowchart"},
    {"TSArrow", "Terminal", "Flowchart"},
    {"TRSArrow", "Terminal", "Flowchart"},
    {"TUArrow", "Terminal", "Flowchart"},
    {"TRUArrow", "Terminal", "Flowchart"},
    {"TDArrow", "Terminal", "Flowchart"},
    {"TDGArrow", "Terminal", "Flowchart"},
    {"TDRGArrow", "Terminal", "Flowchart"},
    {"TDEllipArrow", "Terminal", "Flowchart"},
    {"TDSArrow", "Terminal", "Flowchart"},
    {"TDRSArrow", "Terminal", "Flowchart"},
    {"TDUArrow", "Terminal", "Flowchart"},
    {"TDTArrow", "Terminal", "Flowchart"},
    {"TDFTArrow", "Terminal", "Flowchart"},
    {"TStail", "Terminal", "Flowchart"},
    {"TRStail", "Terminal", "Flowchart"},
    {"TEtail", "Terminal", "Flowchart"},
    {"TThink", "Terminal", "Flowchart"},
    {"TScroll", "Terminal", "Flowchart"},
    {"TPost", "Terminal", "Flowchart"},
    {"TRibbon", "Terminal", "Flowchart"},
    {"TWaveRibbon", "Terminal", "Flowchart"},
    {"TBook", "Terminal", "Flowchart"},
    {"TWilfulStreet", "Terminal", "Flowchart"},
    {"THouse", "Terminal", "Flowchart"},
    {"TBldg", "Terminal", "Flowchart"},
    {"TPetal", "Terminal", "Flowchart"},
    {"TPetalEx", "Terminal", "Flowchart"},
    {"TKivoraLogo", "Terminal", "Flowchart"},
    {"TCircularArrow", "Terminal", "Flowchart"},
    {"TBuilding", "Terminal", "Flowchart"},
    {"TMap", "Terminal", "Flowchart"},
    {"TTree", "Terminal", "Flowchart"},
    {"TRoundRibbon", "Terminal", "Flowchart"},
    {"TCommonRibbon", "Terminal", "Flowchart"},
    {"TDoughnut", "Terminal", "Flowchart"},
    {"TSignboard", "Terminal", "Flowchart"},
    {"TTStreet", "Terminal", "Flowchart"},
    {"TSStreet", "Terminal", "Flowchart"},
    {"TStraightStreet", "Terminal", "Flowchart"},
    {"TSlashStreet", "Terminal", "Flowchart"},
    {"TRSlashStreet", "Terminal", "Flowchart"},
    {"TGStreet", "Terminal", "Flowchart"},
    {"TRGStreet", "Terminal", "Flowchart"},
    {"TCrossStreet", "Terminal", "Flowchart"},
    {"TDrawGrid", "TDrawGrid", "TDrawGrid"},
};

// The object kinds of this library (frame, lines, polygon) make their classes known here, so
// that the start-up finds them like the kinds of the higher layers.
void RegisterDocumentClasses() {
  RegisterClass(ClassOf<TdCustomFrame>());
  RegisterClass(ClassOf<TBeeLine>());
  RegisterClass(ClassOf<TDiagramSideLine>());
  RegisterClass(ClassOf<TPolyLine>());
  RegisterClass(ClassOf<TArc>());
  RegisterClass(ClassOf<TBezier>());
  RegisterClass(ClassOf<TPolygon>());
}

} // namespace

void RegisterDocumentKinds() {
  RegisterDocumentClasses();
  for (const TKindEntry& kind : DocumentKinds)
    RegisterDControl(GetClass(QString::fromLatin1(kind.ClassName)), QString(),
                     QString::fromLatin1(kind.Caption), QString::fromLatin1(kind.Category));
}
