#pragma once
// The designer's description of objects: what each kind publishes (type and class descriptions
// kept in tables, as C++ has no published-property reflection), the property editors chosen for
// each property by its type, the owning class and its name, the registry that makes that choice,
// and the property lists built for one object or shared by several.
#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TPqCustomReportPmm;
class TPqBaseControl;

// ---- attributes of an editor ----
enum TfrxPropertyAttribute : unsigned {
  paValueList = 1,
  paSortList = 2,
  paDialog = 4,
  paMultiSelect = 8,
  paSubProperties = 16,
  paReadOnly = 32,
  paOwnerDraw = 64,
  paBar50 = 128,
  paBar100 = 256,
  paBar0t100 = 512,
  paBar0t50 = 1024,
  paBar2t10 = 2048,
  paOffset = 4096
};
using TfrxPropertyAttributes = unsigned;

// ---- type and class descriptions ----
enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString
};

struct TfrxClassInfo;
using TfrxClass = const TfrxClassInfo*;

// One property type. Types are compared by identity: one description per type name.
struct TTypeInfo {
  QString Name;
  TTypeKind Kind = tkUnknown;
  // Ordinal range of enumerations and ranged integers; of the element type for sets.
  int MinValue = 0;
  int MaxValue = 0;
  // The class of a class-typed property.
  QString ClassName;
};
using PTypeInfo = const TTypeInfo*;

// The one description of a type name (case-insensitive); nullptr for a name no table uses.
PTypeInfo TypeInfo(const QString& Name);

struct TPropInfo {
  QString Name;
  PTypeInfo PropType = nullptr;
  // Class-typed properties: the current value of the property on an instance, nullptr when empty.
  std::function<TObject*(TObject* Instance)> GetObject;
};
using PPropInfo = const TPropInfo*;

struct TfrxClassInfo {
  QString ClassName;
  TfrxClass Parent = nullptr;
  // The class's own published properties; the inherited ones belong to the ancestors.
  std::vector<TPropInfo> Props;
  bool InheritsFrom(TfrxClass AClass) const;
};

// The description of a class by name (case-insensitive); nullptr when no table describes it.
TfrxClass FindClassInfo(const QString& ClassName);
// The class of an object: its own description, or, for a kind no table describes, one made for its
// class name under the nearest described ancestor. nullptr for nullptr and for classes that
// publish nothing at all.
TfrxClass ClassInfoOf(const TObject* Instance);
// Every published property of a class, its ancestors' included, sorted by name.
std::vector<PPropInfo> PublishedProperties(TfrxClass AClass);

// ---- editors ----
class TfrxPropertyEditor;
struct TfrxPropertyEditorClassRec {
  QString ClassName;
  // The unit tells apart the two integer editors of the same class name.
  QString UnitName;
  std::function<std::unique_ptr<TfrxPropertyEditor>(TPqCustomReportPmm* Designer)> Create;
};
using TfrxPropertyEditorClass = const TfrxPropertyEditorClassRec*;

template <class T> TfrxPropertyEditorClass EditorClassOf() {
  static const TfrxPropertyEditorClassRec rec{
      T::StaticClassName(), T::StaticUnitName(),
      [](TPqCustomReportPmm* Designer) -> std::unique_ptr<TfrxPropertyEditor> {
        return std::make_unique<T>(Designer);
      }};
  return &rec;
}

#define TW_EDITOR_CLASS(Name, Base, Unit, Attributes)                                                        \
public:                                                                                                      \
  using Base::Base;                                                                                          \
  static QString StaticClassName() {                                                                         \
    return QStringLiteral(#Name);                                                                            \
  }                                                                                                          \
  static QString StaticUnitName() {                                                                          \
    return QStringLiteral(Unit);                                                                             \
  }                                                                                                          \
  TfrxPropertyEditorClass ClassType() const override {                                                       \
    return EditorClassOf<Name>();                                                                            \
  }                                                                                                          \
  TfrxPropertyAttributes GetAttributes() const override {                                                    \
    return Attributes;                                                                                       \
  }

// An editor of one property of the objects edited together. Only the kind of editor and its
// attributes matter here: the property grid never shows a value or opens an editor.
class TfrxPropertyEditor : public TObject {
public:
  explicit TfrxPropertyEditor(TPqCustomReportPmm* Designer) : FDesigner(Designer) {}
  ~TfrxPropertyEditor() override = default;
  static QString StaticClassName() { return QStringLiteral("TfrxPropertyEditor"); }
  static QString StaticUnitName() { return QStringLiteral("fxDsgnIntf"); }
  virtual TfrxPropertyEditorClass ClassType() const;
  virtual TfrxPropertyAttributes GetAttributes() const { return paMultiSelect; }
  // The property's name.
  virtual QString GetName() const;

  // The first object, and the first property description.
  TObject* Component() const { return FCompList.empty() ? nullptr : FCompList.front(); }
  // The first object when it is a page object or cell, else nullptr.
  TPqBaseControl* frComponent() const;
  PPropInfo PropInfo() const { return FPropList.empty() ? nullptr : FPropList.front(); }
  TPqCustomReportPmm* Designer() const { return FDesigner; }

  TPqCustomReportPmm* FDesigner;
  // The objects edited together and, in step with them, their property descriptions.
  std::vector<TObject*> FCompList;
  std::vector<PPropInfo> FPropList;
  int FItemHeight = 0;
  QStringList FValues;
};

class TfrxIntegerProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxIntegerProperty, TfrxPropertyEditor, "fxDsgnIntf", paMultiSelect)
};
class TfrxFloatProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxFloatProperty, TfrxPropertyEditor, "fxDsgnIntf", paMultiSelect)
};
class TfrxCharProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxCharProperty, TfrxPropertyEditor, "fxDsgnIntf", paMultiSelect)
};
class TfrxStringProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxStringProperty, TfrxPropertyEditor, "fxDsgnIntf", paMultiSelect)
};
class TfrxEnumProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxEnumProperty, TfrxPropertyEditor, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
};
class TfrxSetProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxSetProperty, TfrxPropertyEditor, "fxDsgnIntf",
                  paMultiSelect | paSubProperties | paReadOnly)
};
class TfrxSetElementProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxSetElementProperty, TfrxPropertyEditor, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
  // The element's ordinal.
  int FElement = 0;
};
class TfrxClassProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxClassProperty, TfrxPropertyEditor, "fxDsgnIntf",
                  paMultiSelect | paSubProperties | paReadOnly)
};
class TfrxComponentProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxComponentProperty, TfrxPropertyEditor, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
};
class TfrxNameProperty : public TfrxStringProperty {
  TW_EDITOR_CLASS(TfrxNameProperty, TfrxStringProperty, "fxDsgnIntf", 0)
};
class TfrxColorProperty : public TfrxIntegerProperty {
  TW_EDITOR_CLASS(TfrxColorProperty, TfrxIntegerProperty, "fxDsgnIntf",
                  paValueList | paMultiSelect | paOwnerDraw)
};
class TfrxFontProperty : public TfrxClassProperty {
  TW_EDITOR_CLASS(TfrxFontProperty, TfrxClassProperty, "fxDsgnIntf",
                  paDialog | paMultiSelect | paSubProperties | paReadOnly)
};
class TfrxFontNameProperty : public TfrxStringProperty {
  TW_EDITOR_CLASS(TfrxFontNameProperty, TfrxStringProperty, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
};
class TfrxFontCharsetProperty : public TfrxIntegerProperty {
  TW_EDITOR_CLASS(TfrxFontCharsetProperty, TfrxIntegerProperty, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
};
class TfrxModalResultProperty : public TfrxIntegerProperty {
  TW_EDITOR_CLASS(TfrxModalResultProperty, TfrxIntegerProperty, "fxDsgnIntf", paValueList | paMultiSelect)
};
class TfrxShortCutProperty : public TfrxPropertyEditor {
  TW_EDITOR_CLASS(TfrxShortCutProperty, TfrxPropertyEditor, "fxDsgnIntf", paValueList | paMultiSelect)
};
class TfrxCursorProperty : public TfrxIntegerProperty {
  TW_EDITOR_CLASS(TfrxCursorProperty, TfrxIntegerProperty, "fxDsgnIntf",
                  paValueList | paSortList | paMultiSelect)
};

// The editors of the designer's own property types.
class TfrxPictureProperty : public TfrxClassProperty {
  TW_EDITOR_CLASS(TfrxPictureProperty, TfrxClassProperty, "fxDesgnEditors", paDialog | paReadOnly)
};
class TfrxBitmapProperty : public TfrxClassProperty {
  TW_EDITOR_CLASS(TfrxBitmapProperty, TfrxClassProperty, "fxDesgnEditors", paDialog | paReadOnly)
};
class TfrxBrushProperty : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxBrushProperty, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw)
};
class TfrxFrameStyleProperty : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxFrameStyleProperty, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw)
};
class TfrxBooleanProperty : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxBooleanProperty, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw)
};
class TfrxB3t100Property : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxB3t100Property, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar100)
};
class TfrxB2t20Property : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxB2t20Property, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar2t10)
};
class TfrxB1t50Property : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxB1t50Property, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar50)
};
class TfrxB0t50Property : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxB0t50Property, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar0t50)
};
class TfrxB0t100Property : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxB0t100Property, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar0t100)
};
namespace fxDesgnEditors {
// Plain integers get a slider; the class shares its name with the generic integer editor.
class TfrxIntegerProperty : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxIntegerProperty, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paBar50)
};
} // namespace fxDesgnEditors
class TfrxOffsetProperty : public TfrxEnumProperty {
  TW_EDITOR_CLASS(TfrxOffsetProperty, TfrxEnumProperty, "fxDesgnEditors",
                  paValueList | paMultiSelect | paOwnerDraw | paOffset)
};

// ---- property lists ----
class TfrxPropertyList;

class TfrxPropertyItem {
public:
  std::unique_ptr<TfrxPropertyEditor> Editor;
  bool Expanded = false;
  // The nested properties of a set or object property; nullptr when it has none.
  std::unique_ptr<TfrxPropertyList> SubProperty;
};

class TfrxPropertyList {
public:
  explicit TfrxPropertyList(TPqCustomReportPmm* Designer) : FDesigner(Designer) {}
  TfrxPropertyList(const TfrxPropertyList&) = delete;
  TfrxPropertyList& operator=(const TfrxPropertyList&) = delete;

  TfrxPropertyItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TfrxPropertyItem* GetPropertyItem(int Index) const;
  TfrxPropertyItem* Items(int Index) const { return GetPropertyItem(Index); }
  // The item of that property name (exact), nullptr when none.
  TfrxPropertyItem* Find(const QString& Name) const;
  void Delete(int Index);
  // Takes the item out of the list; the caller owns it.
  std::unique_ptr<TfrxPropertyItem> Extract(int Index);
  void Append(std::unique_ptr<TfrxPropertyItem> Item) { FItems.push_back(std::move(Item)); }
  void Clear() { FItems.clear(); }

  TObject* Component() const { return FComponent; }
  // Clears the list and fills it with the properties of the new object.
  void SetComponent(TObject* Value);
  TfrxPropertyList* Parent() const { return FParent; }
  TfrxPropertyList* FParent = nullptr;
  TPqCustomReportPmm* Designer() const { return FDesigner; }

private:
  void FillProperties(TObject* AClass);
  TObject* FComponent = nullptr;
  TPqCustomReportPmm* FDesigner;
  std::vector<std::unique_ptr<TfrxPropertyItem>> FItems;
};

// The property list shared by the objects, or nullptr for none. Properties are matched by name and
// type kind; one that is not common to all objects, or whose editor cannot address several
// objects, is left out; the editors of the result address every object.
std::unique_ptr<TfrxPropertyList> BuildCommonPropertyList(const std::vector<TObject*>& Objects,
                                                          TPqCustomReportPmm* Designer);

// ---- the editor registry ----
class TfrxPropertyEditorItem {
public:
  PTypeInfo PropertyType = nullptr;
  TfrxClass ComponentClass = nullptr;
  QString PropertyName;
  // nullptr: the property gets no editor and so no row.
  TfrxPropertyEditorClass EditorClass = nullptr;
};

class TfrxPropertyEditorCollection {
public:
  TfrxPropertyEditorCollection() = default;
  TfrxPropertyEditorCollection(const TfrxPropertyEditorCollection&) = delete;
  TfrxPropertyEditorCollection& operator=(const TfrxPropertyEditorCollection&) = delete;

  void Register(PTypeInfo PropertyType, TfrxClass ComponentClass, const QString& PropertyName,
                TfrxPropertyEditorClass EditorClass);
  // The index of the editor registered for the property, -1 when none.
  int GetPropertyEditor(PTypeInfo PropertyType, const TObject* Component, const QString& PropertyName) const;
  const TfrxPropertyEditorItem* GetPropertyEditorItem(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }

  // No event editor exists in this program.
  int FEventEditorItem = -1;

private:
  std::vector<TfrxPropertyEditorItem> FItems;
};

// The registry of the program, filled with its registrations on first use.
TfrxPropertyEditorCollection& frxPropertyEditors();
// Registers each of the ";"-separated names for the class with no editor, so that they get no row.
void HideProperties(TfrxPropertyEditorCollection& Editors, TfrxClass ComponentClass, const QString& Names);
