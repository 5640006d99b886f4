#include "document/ObjectKinds.h"

#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"

namespace {

// The object kinds of this library (frame, lines, polygon) make their classes known here, so
// that the start-up finds them like the kinds of the higher layers. They are offered in this
// order, before the kinds of the higher layers.
std::vector<TDControlClass> RegisterDocumentClasses() {
  RegisterClass(ClassOf<TdCustomFrame>(), "TdCustomFrame", "Frames");
  RegisterClass(ClassOf<TBeeLine>(), "Line", "Lines");
  RegisterClass(ClassOf<TDiagramSideLine>(), "Side line", "Lines");
  RegisterClass(ClassOf<TPolyLine>(), "Poly line", "Lines");
  RegisterClass(ClassOf<TArc>(), "Arc", "Lines");
  RegisterClass(ClassOf<TBezier>(), "Bezier", "Lines");
  RegisterClass(ClassOf<TPolygon>(), "Polygon", "Flowchart");
  return {ClassOf<TdCustomFrame>(), ClassOf<TBeeLine>(), ClassOf<TDiagramSideLine>(), ClassOf<TPolyLine>(),
          ClassOf<TArc>(),          ClassOf<TBezier>(),  ClassOf<TPolygon>()};
}

// Offers Kind under the caption and category its class was registered with (its name when it came
// without); a kind offered already keeps its place.
void Offer(TDControlClass Kind) {
  RegisterDControl(Kind, QString(), KindCaption(Kind), KindCategory(Kind));
}

} // namespace

void RegisterDocumentKinds() {
  const std::vector<TDControlClass> own = RegisterDocumentClasses();
  // The table comes first; then this library's own kinds (the class registered first under each
  // name answers for it), then every other kind in the order its layer registered it, those
  // registered with a caption before those without. A kind is offered because it is registered:
  // there is no second list of kinds that one could be missing from.
  Offer(GetClass(QStringLiteral("TDrawGrid")));
  for (TDControlClass kind : own)
    Offer(GetClass(kind->ClassName));
  // A kind offered already (by an earlier start-up, or by hand) keeps its entry as it is.
  const std::vector<TDControlClass> registered = RegisteredClasses();
  for (const bool captioned : {true, false})
    for (TDControlClass kind : registered)
      if (!KindCaption(kind).isEmpty() == captioned && !RegDControls().FindByID(kind->ClassName)) Offer(kind);
}
