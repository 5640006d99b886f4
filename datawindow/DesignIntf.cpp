// Property lists and the editor registry: how an editor is chosen for a property, how one
// object's list is filled from its class's published properties, and how the lists of several
// objects are reduced to what they share.
#include "datawindow/DesignIntf.h"
#include "document/objects/Control.h"

#include <algorithm>

// Walks from the class itself up the Parent chain, so a class counts as inheriting from itself.
// Descriptions are compared by address. A null AClass gives false, which lets callers pass the
// result of a failed FindClassInfo.
bool TfrxClassInfo::InheritsFrom(TfrxClass AClass) const {
  for (TfrxClass c = this; c; c = c->Parent)
    if (c == AClass) return true;
  return false;
}

// The result points into the Props vectors of the class descriptions, so those vectors must not
// change while a list or editor still holds the pointers. A null class gives an empty result.
std::vector<PPropInfo> PublishedProperties(TfrxClass AClass) {
  std::vector<PPropInfo> props;
  for (TfrxClass c = AClass; c; c = c->Parent)
    for (const TPropInfo& p : c->Props)
      props.push_back(&p);
  // Properties were collected from the class upwards and the sort is stable, so when a class and
  // its ancestor publish the same name, the descendant's entry comes first. Both entries stay in
  // the list.
  std::stable_sort(props.begin(), props.end(), [](PPropInfo A, PPropInfo B) {
    return A->Name.compare(B->Name, Qt::CaseInsensitive) < 0;
  });
  return props;
}

// ---- editors ----

TfrxPropertyEditorClass TfrxPropertyEditor::ClassType() const {
  return EditorClassOf<TfrxPropertyEditor>();
}

QString TfrxPropertyEditor::GetName() const {
  return PropInfo() ? PropInfo()->Name : QString();
}

TPqBaseControl* TfrxPropertyEditor::frComponent() const {
  return dynamic_cast<TPqBaseControl*>(Component());
}

// ---- the registry ----

void TfrxPropertyEditorCollection::Register(PTypeInfo PropertyType, TfrxClass ComponentClass,
                                            const QString& PropertyName,
                                            TfrxPropertyEditorClass EditorClass) {
  // The position in FItems decides which registration wins in GetPropertyEditor, so the order of
  // calls matters. Growing the vector can also invalidate item pointers handed out earlier by
  // GetPropertyEditorItem.
  FItems.push_back({PropertyType, ComponentClass, PropertyName, EditorClass});
}

const TfrxPropertyEditorItem* TfrxPropertyEditorCollection::GetPropertyEditorItem(int Index) const {
  // The -1 that GetPropertyEditor returns for no match can be passed straight in and comes back as
  // nullptr.
  return Index >= 0 && Index < Count() ? &FItems[static_cast<size_t>(Index)] : nullptr;
}

// A match on name, with or without a class, ends the search at once, while a match on type alone
// is just remembered as a fallback. Charset of a TFont, if typed Integer, first meets the plain
// Integer entry at index 18, then returns 4, the entry made for the font class.
int TfrxPropertyEditorCollection::GetPropertyEditor(PTypeInfo PropertyType, const TObject* Component,
                                                    const QString& PropertyName) const {
  if (PropertyType) {
    const QString lower = PropertyType->Name.toLower();
    // Event types skip the registry. With FEventEditorItem at -1 the caller keeps its default
    // editor class, and for a method kind that is none, so the property gets no row.
    if (lower.startsWith(u"tfrx") && lower.endsWith(u"event")) return FEventEditorItem;
  }
  const TfrxClass componentClass = ClassInfoOf(Component);
  // Visited newest first: a later registration for a class or a name overrides an earlier one,
  // while among registrations by type alone the first one stands.
  int result = -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const TfrxPropertyEditorItem& item = FItems[static_cast<size_t>(i)];
    const bool sameName = item.PropertyName.compare(PropertyName, Qt::CaseInsensitive) == 0;
    // An entry without a class must match the type by identity. An entry with a class ignores its
    // PropertyType and needs the class or a descendant plus the name, which is why HideProperties
    // can register a null type.
    if (!item.ComponentClass) {
      if (item.PropertyType != PropertyType) continue;
      if (item.PropertyName.isEmpty())
        result = i;
      else if (sameName)
        return i;
    } else if (componentClass && componentClass->InheritsFrom(item.ComponentClass) && sameName) {
      return i;
    }
  }
  return result;
}

TfrxPropertyEditorCollection& frxPropertyEditors() {
  // Built once, on first use, and never deleted, so the reference stays valid until the program
  // ends. The initializer must work through e: calling frxPropertyEditors() from inside it would
  // re-enter the initialization of the same static.
  static TfrxPropertyEditorCollection* editors = [] {
    auto* e = new TfrxPropertyEditorCollection;
    auto type = [](const char* Name) { return TypeInfo(QString::fromLatin1(Name)); };
    const TfrxClass font = FindClassInfo(QStringLiteral("TFont"));
    e->Register(type("TComponentName"), nullptr, QStringLiteral("Name"), EditorClassOf<TfrxNameProperty>());
    e->Register(type("TColor"), nullptr, QString(), EditorClassOf<TfrxColorProperty>());
    e->Register(type("TFont"), nullptr, QString(), EditorClassOf<TfrxFontProperty>());
    e->Register(type("string"), font, QStringLiteral("Name"), EditorClassOf<TfrxFontNameProperty>());
    e->Register(type("Integer"), font, QStringLiteral("Charset"), EditorClassOf<TfrxFontCharsetProperty>());
    e->Register(type("TModalResult"), nullptr, QString(), EditorClassOf<TfrxModalResultProperty>());
    e->Register(type("TShortCut"), nullptr, QString(), EditorClassOf<TfrxShortCutProperty>());
    e->Register(type("TCursor"), nullptr, QString(), EditorClassOf<TfrxCursorProperty>());
    e->Register(type("Boolean"), nullptr, QString(), EditorClassOf<TfrxBooleanProperty>());
    e->Register(type("TPicture"), nullptr, QString(), EditorClassOf<TfrxPictureProperty>());
    e->Register(type("TBitmap"), nullptr, QString(), EditorClassOf<TfrxBitmapProperty>());
    e->Register(type("TBrushStyle"), nullptr, QString(), EditorClassOf<TfrxBrushProperty>());
    e->Register(type("TfrxFrameStyle"), nullptr, QString(), EditorClassOf<TfrxFrameStyleProperty>());
    e->Register(type("B3t100"), nullptr, QString(), EditorClassOf<TfrxB3t100Property>());
    e->Register(type("B1t50"), nullptr, QString(), EditorClassOf<TfrxB1t50Property>());
    e->Register(type("B2t20"), nullptr, QString(), EditorClassOf<TfrxB2t20Property>());
    e->Register(type("B0t100"), nullptr, QString(), EditorClassOf<TfrxB0t100Property>());
    e->Register(type("B0t50"), nullptr, QString(), EditorClassOf<TfrxB0t50Property>());
    // This replaces the generic integer editor for the type named Integer. Other types of integer
    // kind without an entry of their own keep the default chosen in FillProperties.
    e->Register(type("Integer"), nullptr, QString(), EditorClassOf<fxDesgnEditors::TfrxIntegerProperty>());
    e->Register(type("TOffset"), nullptr, QString(), EditorClassOf<TfrxOffsetProperty>());
    HideProperties(*e, font, QStringLiteral("Height;Pitch"));
    return e;
  }();
  return *editors;
}

// An entry with a null editor class differs from having no entry: it overrides the default editor,
// while no entry leaves the default in place. ComponentClass must not be null, or the entries
// would be matched by their null type instead of by class.
void HideProperties(TfrxPropertyEditorCollection& Editors, TfrxClass ComponentClass, const QString& Names) {
  for (const QString& name : Names.split(u';', Qt::SkipEmptyParts))
    Editors.Register(nullptr, ComponentClass, name, nullptr);
}

// ---- property lists ----

TfrxPropertyItem* TfrxPropertyList::Add() {
  // The new item has no editor yet. The caller must set one or remove the item, because the code
  // that compares lists dereferences Editor unchecked. Items are held by pointer, so the returned
  // address survives later additions.
  FItems.push_back(std::make_unique<TfrxPropertyItem>());
  return FItems.back().get();
}

TfrxPropertyItem* TfrxPropertyList::GetPropertyItem(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

// Searches this level alone; nested lists are not entered.
TfrxPropertyItem* TfrxPropertyList::Find(const QString& Name) const {
  for (const auto& item : FItems)
    if (item->Editor && item->Editor->GetName() == Name) return item.get();
  return nullptr;
}

void TfrxPropertyList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

std::unique_ptr<TfrxPropertyItem> TfrxPropertyList::Extract(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise destroy the item together
  // with its editor and nested list.
  std::unique_ptr<TfrxPropertyItem> item = std::move(FItems[static_cast<size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  return item;
}

// A null object leaves the list empty. FillProperties calls this for each nested object, so
// building a list recurses through object-valued properties.
void TfrxPropertyList::SetComponent(TObject* Value) {
  FComponent = Value;
  Clear();
  FillProperties(Value);
}

namespace {

// Looks the property up in the registry, falls back to DefaultClass when nothing is registered,
// and returns nullptr when neither gives a class. The new editor addresses one object; Pair adds
// the others later.
std::unique_ptr<TfrxPropertyEditor> CreatePropertyEditor(TfrxPropertyEditorClass DefaultClass,
                                                         TObject* Object, PPropInfo Prop,
                                                         TPqCustomReportPmm* Designer) {
  TfrxPropertyEditorClass editorClass = DefaultClass;
  const TfrxPropertyEditorCollection& editors = frxPropertyEditors();
  // A registered item wins even when its EditorClass is null; that is how a hidden property loses
  // its default editor.
  if (const TfrxPropertyEditorItem* item =
          editors.GetPropertyEditorItem(editors.GetPropertyEditor(Prop->PropType, Object, Prop->Name)))
    editorClass = item->EditorClass;
  if (!editorClass) return nullptr;
  std::unique_ptr<TfrxPropertyEditor> editor = editorClass->Create(Designer);
  editor->FCompList.push_back(Object);
  editor->FPropList.push_back(Prop);
  return editor;
}

bool IsStringKind(TTypeKind Kind) {
  return Kind == tkString || Kind == tkLString || Kind == tkWString || Kind == tkUString;
}

} // namespace

// Each property gets its item first and loses it again at the end of the pass if no editor was
// found.
void TfrxPropertyList::FillProperties(TObject* AClass) {
  if (!AClass) return;
  const TfrxClass classInfo = ClassInfoOf(AClass);
  for (PPropInfo prop : PublishedProperties(classInfo)) {
    TfrxPropertyItem* item = Add();
    const TTypeKind kind = prop->PropType ? prop->PropType->Kind : tkUnknown;
    TfrxPropertyEditorClass defaultClass = nullptr;
    // Kinds not named here, such as tkMethod or tkInt64, leave the default null, so those
    // properties get a row only through a registration.
    if (kind == tkInteger)
      defaultClass = EditorClassOf<TfrxIntegerProperty>();
    else if (kind == tkChar || kind == tkWChar)
      defaultClass = EditorClassOf<TfrxCharProperty>();
    else if (kind == tkEnumeration)
      defaultClass = EditorClassOf<TfrxEnumProperty>();
    else if (kind == tkFloat)
      defaultClass = EditorClassOf<TfrxFloatProperty>();
    else if (IsStringKind(kind))
      defaultClass = EditorClassOf<TfrxStringProperty>();
    else if (kind == tkSet)
      defaultClass = EditorClassOf<TfrxSetProperty>();

    if (kind == tkClass) {
      const TfrxClass propClass = FindClassInfo(prop->PropType->ClassName);
      // TComponent is tested first because in the VCL it descends from TPersistent. A reference to
      // a component thus stays a single row and is not expanded into the other component's
      // properties. A class that is neither gets no editor, whatever is registered.
      if (propClass && propClass->InheritsFrom(FindClassInfo(QStringLiteral("TComponent")))) {
        item->Editor = CreatePropertyEditor(EditorClassOf<TfrxComponentProperty>(), AClass, prop, FDesigner);
      } else if (propClass && propClass->InheritsFrom(FindClassInfo(QStringLiteral("TPersistent")))) {
        item->Editor = CreatePropertyEditor(EditorClassOf<TfrxClassProperty>(), AClass, prop, FDesigner);
        if (item->Editor) {
          // The value is read while the list is built, and the nested editors address that value,
          // not AClass. A null value gives an empty nested list, which is then not attached.
          TObject* value = prop->GetObject ? prop->GetObject(AClass) : nullptr;
          auto nested = std::make_unique<TfrxPropertyList>(FDesigner);
          nested->FParent = this;
          nested->SetComponent(value);
          if (nested->Count() > 0) item->SubProperty = std::move(nested);
        }
      }
    } else {
      item->Editor = CreatePropertyEditor(defaultClass, AClass, prop, FDesigner);
      if (kind == tkSet && item->Editor) {
        auto nested = std::make_unique<TfrxPropertyList>(FDesigner);
        nested->FParent = this;
        // One item per ordinal, both ends included: a range of 0 to 3 gives four items with
        // FElement 0, 1, 2 and 3. All of them carry the set's own object and property.
        for (int e = prop->PropType->MinValue; e <= prop->PropType->MaxValue; ++e) {
          TfrxPropertyItem* element = nested->Add();
          element->Editor =
              CreatePropertyEditor(EditorClassOf<TfrxSetElementProperty>(), AClass, prop, FDesigner);
          // The element editor goes through the same registry lookup as the set, so a registration
          // for the set's type would replace it too; hence the checked cast.
          if (auto* setElement = dynamic_cast<TfrxSetElementProperty*>(element->Editor.get()))
            setElement->FElement = e;
        }
        item->SubProperty = std::move(nested);
      }
    }
    // Nested lists add to their own FItems, so the last item here is still the one added in this
    // pass. This keeps the rule that every item left in the list has an editor.
    if (!item->Editor) FItems.pop_back();
  }
}

namespace {

// Compares the exact name and the type kind, not the type itself, so two integer types under one
// name still match. The merged item then keeps the editor of the first object.
bool SameProperty(const TfrxPropertyItem& A, const TfrxPropertyItem& B) {
  PPropInfo a = A.Editor->PropInfo();
  PPropInfo b = B.Editor->PropInfo();
  return a && b && a->Name == b->Name && a->PropType && b->PropType && a->PropType->Kind == b->PropType->Kind;
}

// Drops from List what the other list lacks, and what cannot address several objects.
void KeepShared(TfrxPropertyList& List, const TfrxPropertyList& Other) {
  // Runs backwards so that a deletion does not shift the items still to be visited.
  for (int i = List.Count() - 1; i >= 0; --i) {
    const TfrxPropertyItem& item = *List.GetPropertyItem(i);
    // An editor without paMultiSelect is dropped even when both lists have the property, as with
    // TfrxNameProperty and its attributes of 0.
    bool shared = (item.Editor->GetAttributes() & paMultiSelect) != 0;
    if (shared) {
      shared = false;
      for (int j = 0; j < Other.Count() && !shared; ++j)
        shared = SameProperty(item, *Other.GetPropertyItem(j));
    }
    if (!shared) List.Delete(i);
  }
}

// The result's editors take the objects and properties of the other list's items of the same
// property; nested lists pair the same way, and a nested list that one side lacks is dropped.
void Pair(TfrxPropertyList& Result, TfrxPropertyList& Other) {
  // Changes Result in place and copies only pointers to objects and property descriptions, so
  // Other may be destroyed afterwards.
  for (int i = 0; i < Result.Count(); ++i) {
    TfrxPropertyItem& item = *Result.GetPropertyItem(i);
    TfrxPropertyItem* match = nullptr;
    for (int j = 0; j < Other.Count() && !match; ++j)
      if (SameProperty(item, *Other.GetPropertyItem(j))) match = Other.GetPropertyItem(j);
    if (!match) continue;
    // Both vectors grow by the same match in the same order, which keeps each object at the same
    // index as its property description.
    item.Editor->FCompList.insert(item.Editor->FCompList.end(), match->Editor->FCompList.begin(),
                                  match->Editor->FCompList.end());
    item.Editor->FPropList.insert(item.Editor->FPropList.end(), match->Editor->FPropList.begin(),
                                  match->Editor->FPropList.end());
    if (item.SubProperty && match->SubProperty) {
      // The first nested item tells whether this is a set. Matching by name would fail here: all
      // elements of a set share one name and kind, so each would pair with the other set's first
      // element.
      if (dynamic_cast<TfrxSetElementProperty*>(item.SubProperty->GetPropertyItem(0)
                                                    ? item.SubProperty->GetPropertyItem(0)->Editor.get()
                                                    : nullptr)) {
        // Set elements share the set's property; they pair by ordinal.
        for (int e = 0; e < item.SubProperty->Count() && e < match->SubProperty->Count(); ++e) {
          TfrxPropertyEditor* to = item.SubProperty->GetPropertyItem(e)->Editor.get();
          const TfrxPropertyEditor* from = match->SubProperty->GetPropertyItem(e)->Editor.get();
          to->FCompList.insert(to->FCompList.end(), from->FCompList.begin(), from->FCompList.end());
          to->FPropList.insert(to->FPropList.end(), from->FPropList.begin(), from->FPropList.end());
        }
      } else {
        // Nested lists have not been reduced yet, since KeepShared looks at one level. Both sides
        // are trimmed against each other before the recursion.
        KeepShared(*item.SubProperty, *match->SubProperty);
        KeepShared(*match->SubProperty, *item.SubProperty);
        Pair(*item.SubProperty, *match->SubProperty);
      }
    } else {
      item.SubProperty.reset();
    }
  }
}

} // namespace

std::unique_ptr<TfrxPropertyList> BuildCommonPropertyList(const std::vector<TObject*>& Objects,
                                                          TPqCustomReportPmm* Designer) {
  // No objects gives nullptr, whereas objects with nothing in common give an empty list.
  if (Objects.empty()) return nullptr;
  std::vector<std::unique_ptr<TfrxPropertyList>> lists;
  for (TObject* object : Objects) {
    auto list = std::make_unique<TfrxPropertyList>(Designer);
    list->SetComponent(object);
    lists.push_back(std::move(list));
  }
  // The first object's list becomes the result, so its editors and their order are kept and
  // Component() returns the first object. With a single object neither loop runs, and properties
  // without paMultiSelect stay.
  std::unique_ptr<TfrxPropertyList> result = std::move(lists.front());
  // The result is cut down against every list before any merging. With A and B publishing Color
  // and Font, and C just Color, only Color is left; the second loop then makes its editor address
  // A, B and C in that order.
  for (size_t i = 1; i < lists.size(); ++i)
    KeepShared(*result, *lists[i]);
  for (size_t i = 1; i < lists.size(); ++i) {
    KeepShared(*lists[i], *result);
    Pair(*result, *lists[i]);
  }
  return result;
}
