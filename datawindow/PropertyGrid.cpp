// The property grid's feeding: the object list, the selection and the lists built for it.
#include "datawindow/PropertyGrid.h"
#include "document/Document.h"
#include "document/pages/Page.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

TfrxObjectInspectorGrid::TfrxObjectInspectorGrid() {
  const QFontMetrics metrics(QApplication::font());
  // Rows follow the application font with 3 spare pixels, and the hint area is as high as three
  // rows.
  FRowHeight = metrics.height() + 3;
  FSplitterPos = 200 / 2;
  FHintHeight = 3 * FRowHeight;
}

TfrxObjectInspectorGrid::~TfrxObjectInspectorGrid() = default;

// A control named "Box1" of class "TBox" gives "Box1: TBox". An empty Name falls back to GetName,
// and an object that is not a TPqControl gives an empty text.
QString ObjectsCBText(const TObject* Object) {
  const auto* control = dynamic_cast<const TPqControl*>(Object);
  if (!control) return QString();
  const QString name = control->Name.isEmpty() ? control->GetName() : QString(control->Name);
  return name + QStringLiteral(": ") + control->ClassName();
}

void TfrxObjectInspectorGrid::SetObjects(const std::vector<TObject*>& Value) {
  FObjectsCB.clear();
  FObjectsCBIndex = -1;
  for (TObject* object : Value)
    FObjectsCB.push_back({ObjectsCBText(object), object});
  // The sort is stable, so objects with equal texts keep the order in which they were given.
  std::stable_sort(FObjectsCB.begin(), FObjectsCB.end(),
                   [](const TfrxObjectsCBItem& A, const TfrxObjectsCBItem& B) { return A.Text < B.Text; });
}

void TfrxObjectInspectorGrid::SetSelectedObjects(const std::vector<TObject*>& Value) {
  FSelectionLeft = false;
  FSelectedObjects = Value;
  // A hidden grid only remembers the selection and builds no property lists for it.
  if (!GridShowing()) return;
  TPqPage* page = FDesigner ? FDesigner->GetSelectedPage() : nullptr;
  if (!FSelectedObjects.empty() && page && page->SelectedCount() > 0) {
    FPropertyList = BuildCommonPropertyList(FSelectedObjects, FDesigner);
    FEventList = std::make_unique<TfrxPropertyList>(FDesigner);
    // Extract takes the entry out of the list, so the loop runs from the end to keep the remaining
    // indexes valid. Without a property list it starts at -1 and does nothing.
    for (int i = FPropertyList ? FPropertyList->Count() - 1 : -1; i >= 0; --i) {
      PPropInfo prop = FPropertyList->GetPropertyItem(i)->Editor->PropInfo();
      const QString type = prop && prop->PropType ? prop->PropType->Name : QString();
      // Both ends of the type name must match: "TfrxNotifyEvent" moves to the event list, while
      // "TfrxFrame" stays a property.
      if (type.startsWith(u"Tfrx") && type.endsWith(u"Event")) FEventList->Append(FPropertyList->Extract(i));
    }
  }
  if (FSelectedObjects.size() == 1) {
    TObject* only = FSelectedObjects.front();
    auto it = std::find_if(FObjectsCB.begin(), FObjectsCB.end(),
                           [only](const TfrxObjectsCBItem& I) { return I.Object == only; });
    if (it == FObjectsCB.end()) {
      FObjectsCB.push_back({ObjectsCBText(only), only});
      std::stable_sort(
          FObjectsCB.begin(), FObjectsCB.end(),
          [](const TfrxObjectsCBItem& A, const TfrxObjectsCBItem& B) { return A.Text < B.Text; });
      // Adding and sorting move the entries, so the earlier iterator is no longer usable and the
      // object is looked up again.
      it = std::find_if(FObjectsCB.begin(), FObjectsCB.end(),
                        [only](const TfrxObjectsCBItem& I) { return I.Object == only; });
    }
    FObjectsCBIndex = static_cast<int>(it - FObjectsCB.begin());
  } else {
    FObjectsCBIndex = -1;
  }
  FItemIndex = -1;
}

void TfrxObjectInspectorGrid::SetItemIndex(int /*Value*/) {
  PropL.clear();
  DescrL.clear();
  Edit1Visible = false;
}

void TfrxObjectInspectorGrid::Inspect(const std::vector<TObject*>& AObjects) {
  FInspected = AObjects;
  // SetObjects resets the index of the shown object, so it has to run before SetSelectedObjects,
  // which finds that index in the new list.
  SetObjects(FInspected);
  SetSelectedObjects(FInspected);
}

// Forgets an object that is going away. It is only compared by address and not read.
void TfrxObjectInspectorGrid::ObjectRemoved(TObject* Object) {
  auto entry = std::find_if(FObjectsCB.begin(), FObjectsCB.end(),
                            [Object](const TfrxObjectsCBItem& I) { return I.Object == Object; });
  if (entry != FObjectsCB.end()) {
    const int at = static_cast<int>(entry - FObjectsCB.begin());
    FObjectsCB.erase(entry);
    if (FObjectsCBIndex == at)
      FObjectsCBIndex = -1;
    else if (FObjectsCBIndex > at)
      --FObjectsCBIndex;
  }
  std::erase(FInspected, Object);
  if (std::erase(FSelectedObjects, Object) == 0) return;
  // The lists were built for a selection that included the object, so they are dropped at once.
  // FSelectionLeft puts off building new ones until DescribeLeftSelection is called, so removing
  // many objects does not rebuild them each time.
  FPropertyList.reset();
  FEventList.reset();
  FSelectionLeft = true;
}

void TfrxObjectInspectorGrid::DescribeLeftSelection() const {
  if (!FSelectionLeft) return;
  // Only the lists are built again; the grid itself is not a constant object.
  auto* self = const_cast<TfrxObjectInspectorGrid*>(this);
  self->FSelectionLeft = false;
  // SetSelectedObjects assigns to FSelectedObjects, so it is given a copy and not the member
  // itself.
  const std::vector<TObject*> rest = FSelectedObjects;
  self->SetSelectedObjects(rest);
}
