// The editor registry's choice, the property list of one object and the list shared by several,
// and the property grid's feeding: the object list and the selection while it shows and while
// it does not.
#include "datawindow/DesignIntf.h"
#include "datawindow/PropertyGrid.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "tests/common/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the editor registry, the property lists and the grid. The tests put objects on the
// fixture's Page and compare editors as "class@unit" strings, so a mismatch prints readable names
// instead of pointers.
class PropertyListTest : public TOnePageTest {
protected:
  // SetDiagram is called as well as passing Page to the constructor. The tests use the returned
  // frame as a plain pointer and do not delete it. Name is what the sorted object list shows
  // later, so tests that look at order pass distinct names.
  TdCustomFrame* NewFrame(const QString& Name) {
    auto* f = new TdCustomFrame(Page);
    f->SetDiagram(Page);
    f->Name = Name;
    return f;
  }
  TBeeLine* NewLine() {
    auto* l = new TBeeLine(Page);
    l->SetDiagram(Page);
    return l;
  }
  // The editor the registry chooses for a property, as "class@unit", or "none".
  static QString Chosen(const char* Type, const TObject* Component, const char* Name) {
    // This asks the shared registry, so the answers depend on what the program itself registers,
    // not on anything a test has set up.
    const TfrxPropertyEditorCollection& editors = frxPropertyEditors();
    const int i =
        editors.GetPropertyEditor(TypeInfo(QString::fromLatin1(Type)), Component, QString::fromLatin1(Name));
    // No registration matched at all. That differs from "none" below, where a registration did
    // match but carries a null editor class, as Height and Pitch of a font do.
    if (i < 0) return QStringLiteral("-1");
    const TfrxPropertyEditorItem* item = editors.GetPropertyEditorItem(i);
    return item->EditorClass ? item->EditorClass->ClassName + u'@' + item->EditorClass->UnitName
                             : QStringLiteral("none");
  }
  // A missing item comes back as "absent", so the caller sees a failed string comparison and not a
  // null dereference. An item that is present must have an editor, because Editor is used without
  // a check.
  static QString EditorOf(const TfrxPropertyList& List, const char* Name) {
    const TfrxPropertyItem* item = List.Find(QString::fromLatin1(Name));
    if (!item) return QStringLiteral("absent");
    const TfrxPropertyEditorClass c = item->Editor->ClassType();
    return c->ClassName + u'@' + c->UnitName;
  }
  // The names keep the order of the list, so comparing the result with a literal list checks the
  // sorting along with the contents.
  static QStringList Names(const TfrxPropertyList& List) {
    QStringList names;
    for (int i = 0; i < List.Count(); ++i)
      names << List.GetPropertyItem(i)->Editor->GetName();
    return names;
  }
};

} // namespace

// Each row asks for one type, object and property name and expects the string that Chosen returns.
// Rows that differ in one part show which part decides: Integer with Height gives the integer
// editor on a frame but "none" on a font. The rows "name" and "charset" show that property names
// match in either case.
TEST_F(PropertyListTest, TheRegistryChoosesByClassAndNameBeforeTypeAndTheFirstTypeRegistrationWins) {
  TFont font;
  TdCustomFrame* frame = NewFrame(QStringLiteral("Frame1"));
  struct Case {
    const char* Type;
    const TObject* Component;
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"TComponentName", frame, "Name", "TfrxNameProperty@fxDsgnIntf"},
      {"TComponentName", frame, "name", "TfrxNameProperty@fxDsgnIntf"},
      // A name registration of a type does not reach other names of that type.
      {"TComponentName", frame, "Caption", "-1"},
      {"TColor", frame, "Color", "TfrxColorProperty@fxDsgnIntf"},
      {"TColor", &font, "Color", "TfrxColorProperty@fxDsgnIntf"},
      {"TFont", frame, "Font", "TfrxFontProperty@fxDsgnIntf"},
      // Class-and-name registrations win whatever the type.
      {"TFontName", &font, "Name", "TfrxFontNameProperty@fxDsgnIntf"},
      {"Integer", &font, "Charset", "TfrxFontCharsetProperty@fxDsgnIntf"},
      {"TFontCharset", &font, "charset", "TfrxFontCharsetProperty@fxDsgnIntf"},
      {"Integer", &font, "Height", "none"},
      {"TFontPitch", &font, "Pitch", "none"},
      // The same name on another class is not hidden.
      {"Integer", frame, "Height", "TfrxIntegerProperty@fxDesgnEditors"},
      {"Integer", &font, "Size", "TfrxIntegerProperty@fxDesgnEditors"},
      {"TModalResult", frame, "ModalResult", "TfrxModalResultProperty@fxDsgnIntf"},
      {"TShortCut", frame, "ShortCut", "TfrxShortCutProperty@fxDsgnIntf"},
      {"TCursor", frame, "Cursor", "TfrxCursorProperty@fxDsgnIntf"},
      {"Boolean", frame, "Visible", "TfrxBooleanProperty@fxDesgnEditors"},
      {"TPicture", frame, "Picture", "TfrxPictureProperty@fxDesgnEditors"},
      {"TBitmap", frame, "Glyph", "TfrxBitmapProperty@fxDesgnEditors"},
      {"TBrushStyle", frame, "Style", "TfrxBrushProperty@fxDesgnEditors"},
      {"TfrxFrameStyle", frame, "Style", "TfrxFrameStyleProperty@fxDesgnEditors"},
      {"B3t100", frame, "X", "TfrxB3t100Property@fxDesgnEditors"},
      {"B1t50", frame, "X", "TfrxB1t50Property@fxDesgnEditors"},
      {"B2t20", frame, "X", "TfrxB2t20Property@fxDesgnEditors"},
      {"B0t100", frame, "X", "TfrxB0t100Property@fxDesgnEditors"},
      {"B0t50", frame, "X", "TfrxB0t50Property@fxDesgnEditors"},
      {"TOffset", frame, "HOffset", "TfrxOffsetProperty@fxDesgnEditors"},
      // The exact type decides, not its kind: a plain string has no editor of its own.
      {"string", frame, "Text", "-1"},
      {"Double", frame, "Ratio", "-1"},
  };
  for (const Case& c : cases) {
    // The same expectation runs for the whole table, so the trace adds the type and property name
    // that tell which row failed.
    SCOPED_TRACE(std::string(c.Type) + " " + c.Name);
    EXPECT_EQ(Chosen(c.Type, c.Component, c.Name), QString::fromLatin1(c.Expected));
  }
}

// Uses a registry of its own, so the indexes expected below follow only from the order of the
// Register calls here.
TEST_F(PropertyListTest, EventTypesFindNoEditorWhateverIsRegistered) {
  TfrxPropertyEditorCollection editors;
  TTypeInfo event{QStringLiteral("TfrxNotifyEvent"), tkMethod, 0, 0, QString()};
  // The event registration is stored and takes index 0 although it can never be chosen. The
  // registrations that follow therefore count from 1.
  editors.Register(&event, nullptr, QString(), EditorClassOf<TfrxStringProperty>());
  EXPECT_EQ(editors.GetPropertyEditor(&event, nullptr, QStringLiteral("OnClick")), -1);
  // Among registrations by type alone the first stands; a later class-and-name one overrides.
  TTypeInfo plain{QStringLiteral("Plain"), tkInteger, 0, 0, QString()};
  editors.Register(&plain, nullptr, QString(), EditorClassOf<TfrxIntegerProperty>());
  editors.Register(&plain, nullptr, QString(), EditorClassOf<TfrxFloatProperty>());
  // Integer sits at index 1 and Float at 2, both for the same type, and the lookup stops at the
  // earlier one. Registering a second editor by type alone does not replace the first.
  EXPECT_EQ(editors.GetPropertyEditor(&plain, nullptr, QStringLiteral("X")), 1);
  TFont font;
  // The type is null here, so only the class and the name have to match. The class is an ancestor
  // of TFont, which is why the font passed below qualifies.
  editors.Register(nullptr, FindClassInfo(QStringLiteral("TGraphicsObject")), QStringLiteral("X"),
                   EditorClassOf<TfrxCharProperty>());
  // With the font the class registration at index 3 wins over the type registration at 1, and "x"
  // matches "X". Without an object there is no class to compare, so the next line falls back to 1.
  EXPECT_EQ(editors.GetPropertyEditor(&plain, &font, QStringLiteral("x")), 3);
  EXPECT_EQ(editors.GetPropertyEditor(&plain, nullptr, QStringLiteral("x")), 1);
}

// Height and Pitch are missing because their registrations name no editor, the "none" rows of the
// table above. A property without an editor gets no item.
TEST_F(PropertyListTest, AFontListHasNoHeightOrPitchAndNamesItsOwnEditors) {
  TFont font;
  TfrxPropertyList list(&Report);
  // The font is declared before the list, so the list is destroyed first and does not outlive the
  // object it describes.
  list.SetComponent(&font);
  EXPECT_EQ(Names(list), QStringList({"Charset", "Color", "Name", "Orientation", "Size", "Style"}));
  EXPECT_EQ(EditorOf(list, "Name"), QStringLiteral("TfrxFontNameProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Charset"), QStringLiteral("TfrxFontCharsetProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Color"), QStringLiteral("TfrxColorProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Size"), QStringLiteral("TfrxIntegerProperty@fxDesgnEditors"));
  // A set lists its elements, lowest ordinal first.
  const TfrxPropertyItem* style = list.Find(QStringLiteral("Style"));
  // These are assertions because the loop below dereferences the nested list and indexes four
  // items in it.
  ASSERT_NE(style->SubProperty, nullptr);
  ASSERT_EQ(style->SubProperty->Count(), 4);
  for (int e = 0; e < 4; ++e) {
    auto* element =
        dynamic_cast<TfrxSetElementProperty*>(style->SubProperty->GetPropertyItem(e)->Editor.get());
    ASSERT_NE(element, nullptr);
    // Item e must stand for ordinal e. Were the elements sorted by name like ordinary properties,
    // the position and the ordinal could differ.
    EXPECT_EQ(element->FElement, e);
  }
  // The nested list knows the list it hangs under, which gives a way back from a set element to
  // the object's own list.
  EXPECT_EQ(style->SubProperty->Parent(), &list);
}

// Builds the list for a frame twice, before and after its shadow exists, to show that describing
// an object does not change it.
TEST_F(PropertyListTest, AFrameListNestsItsPartsAsTheyStandWithoutMakingThem) {
  TdCustomFrame* frame = NewFrame(QStringLiteral("Frame1"));
  TfrxPropertyList list(&Report);
  list.SetComponent(frame);
  const QStringList names = Names(list);
  // The comparison ignores case, as the list's own order does. A plain QString comparison would
  // put capitals before small letters and could reject a correct list.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
  }));
  EXPECT_EQ(EditorOf(list, "Name"), QStringLiteral("TfrxNameProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Font"), QStringLiteral("TfrxFontProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Color"), QStringLiteral("TfrxColorProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Left"), QStringLiteral("TfrxIntegerProperty@fxDesgnEditors"));
  EXPECT_EQ(EditorOf(list, "Text"), QStringLiteral("TfrxStringProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Shape"), QStringLiteral("TfrxEnumProperty@fxDsgnIntf"));
  EXPECT_EQ(EditorOf(list, "Visible"), QStringLiteral("TfrxBooleanProperty@fxDesgnEditors"));
  EXPECT_EQ(EditorOf(list, "Picture"), QStringLiteral("TfrxPictureProperty@fxDesgnEditors"));
  // The font nests its own list; its parts have their values.
  const TfrxPropertyItem* font = list.Find(QStringLiteral("Font"));
  ASSERT_NE(font->SubProperty, nullptr);
  // The nested list points at the frame's own font object and not at a copy, so its editors
  // address the font that the frame really uses.
  EXPECT_EQ(font->SubProperty->Component(), frame->Font.get());
  EXPECT_EQ(EditorOf(*font->SubProperty, "Name"), QStringLiteral("TfrxFontNameProperty@fxDsgnIntf"));
  EXPECT_NE(list.Find(QStringLiteral("Frame"))->SubProperty, nullptr);
  // A shadow never asked for is an empty value: the item stays, with nothing nested, and the
  // frame still has no shadow.
  const TfrxPropertyItem* shadow = list.Find(QStringLiteral("Shadow"));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->SubProperty, nullptr);
  // Checked after the list was built, because reading the property is the step that could create
  // the shadow by accident.
  EXPECT_FALSE(frame->Shadow.Made());
  EXPECT_EQ(list.Find(QStringLiteral("Picture"))->SubProperty, nullptr);
  // A made shadow nests its offsets with the offset editor.
  frame->Shadow->SetHOffset(3);
  // The list was built while the shadow was empty, so it is built again. The items are looked up
  // afresh afterwards, and the font and shadow pointers found earlier are not used again.
  list.SetComponent(frame);
  ASSERT_NE(list.Find(QStringLiteral("Shadow"))->SubProperty, nullptr);
  EXPECT_EQ(EditorOf(*list.Find(QStringLiteral("Shadow"))->SubProperty, "HOffset"),
            QStringLiteral("TfrxOffsetProperty@fxDesgnEditors"));
}

// Goes from no object to one, to two of the same kind, to two of different kinds. The result is
// null for no objects, so callers must check before using it.
TEST_F(PropertyListTest, SeveralObjectsShareOnlyWhatAllHaveAndWhatCanAddressThemAll) {
  EXPECT_EQ(BuildCommonPropertyList({}, &Report), nullptr);

  TdCustomFrame* a = NewFrame(QStringLiteral("A"));
  TdCustomFrame* b = NewFrame(QStringLiteral("B"));
  TBeeLine* line = NewLine();
  // With a single object there is nothing to pair, so Name and Picture stay. That makes their
  // absence from the next list an effect of the second object.
  std::unique_ptr<TfrxPropertyList> one = BuildCommonPropertyList({a}, &Report);
  EXPECT_NE(one->Find(QStringLiteral("Name")), nullptr);
  EXPECT_NE(one->Find(QStringLiteral("Picture")), nullptr);

  std::unique_ptr<TfrxPropertyList> two = BuildCommonPropertyList({a, b}, &Report);
  // The name and the picture editors cannot address several objects.
  EXPECT_EQ(two->Find(QStringLiteral("Name")), nullptr);
  EXPECT_EQ(two->Find(QStringLiteral("Picture")), nullptr);
  const TfrxPropertyItem* color = two->Find(QStringLiteral("Color"));
  ASSERT_NE(color, nullptr);
  // FCompList and FPropList run in parallel: entry 0 belongs to the first object given and entry 1
  // to the second, in the order of the selection.
  EXPECT_EQ(color->Editor->FCompList, (std::vector<TObject*>{a, b}));
  ASSERT_EQ(color->Editor->FPropList.size(), 2u);
  EXPECT_EQ(color->Editor->FPropList[1]->Name, QStringLiteral("Color"));
  // Nested lists pair too: the font's size addresses both fonts.
  const TfrxPropertyItem* size = two->Find(QStringLiteral("Font"))->SubProperty->Find(QStringLiteral("Size"));
  // The casts are needed because get() gives a const font here, while FCompList holds pointers to
  // objects that may be changed.
  EXPECT_EQ(size->Editor->FCompList,
            (std::vector<TObject*>{const_cast<TFont*>(a->Font.get()), const_cast<TFont*>(b->Font.get())}));

  // A frame and a line share only what both publish, each paired with its own name, never by
  // position.
  std::unique_ptr<TfrxPropertyList> mixed = BuildCommonPropertyList({a, line}, &Report);
  // Left is on a frame's list, as the test above shows, so its absence here means that a property
  // only one of the two has is dropped.
  EXPECT_EQ(mixed->Find(QStringLiteral("Left")), nullptr);
  EXPECT_EQ(mixed->Find(QStringLiteral("Line")), nullptr);
  for (int i = 0; i < mixed->Count(); ++i) {
    const TfrxPropertyEditor& e = *mixed->GetPropertyItem(i)->Editor;
    // The size is asserted before entry 1 is read, and the message names the property whose
    // pairing is incomplete.
    ASSERT_EQ(e.FPropList.size(), 2u) << e.GetName().toStdString();
    EXPECT_EQ(e.FPropList[0]->Name, e.FPropList[1]->Name);
    EXPECT_EQ(e.FCompList[1], line);
  }
  EXPECT_NE(mixed->Find(QStringLiteral("Color")), nullptr);
  EXPECT_NE(mixed->Find(QStringLiteral("Font")), nullptr);
}

// The class found for such an object still bears the object's own name but inherits from the
// ancestor, and the list then shows the inherited Restrictions.
TEST_F(PropertyListTest, AKindWithoutATableOfItsOwnPublishesWhatItsAncestorDoes) {
  auto* o = new TTestObject(Page);
  o->SetDiagram(Page);
  const TfrxClass c = ClassInfoOf(o);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ClassName, QStringLiteral("TTestObject"));
  EXPECT_TRUE(c->InheritsFrom(FindClassInfo(QStringLiteral("TPqControl"))));
  // Asking twice gives the same pointer, so class infos can be compared by address.
  EXPECT_EQ(ClassInfoOf(o), c);
  TfrxPropertyList list(&Report);
  list.SetComponent(o);
  EXPECT_NE(list.Find(QStringLiteral("Restrictions")), nullptr);
  EXPECT_EQ(ClassInfoOf(nullptr), nullptr);
}

namespace {

// Lets a test switch between showing and hidden without a real window. The grid asks GridShowing,
// and the answer is whatever Shows holds at that moment.
class TTestGrid : public TfrxObjectInspectorGrid {
public:
  bool Shows = true;

protected:
  bool GridShowing() const override { return Shows; }
};

} // namespace

// Follows one grid through a sequence in which each step starts from the state the previous one
// left. Moving a step changes the entry counts and the page selection that later steps rely on.
TEST_F(PropertyListTest, TheGridListsObjectsSortedAndDescribesTheSelectionOnlyWhileShowing) {
  TdCustomFrame* b = NewFrame(QStringLiteral("B"));
  TdCustomFrame* a = NewFrame(QStringLiteral("A"));
  TFont other;
  TTestGrid grid;
  grid.FDesigner = &Report;
  // Given as B, font, A and expected as font, A, B. The font's entry has an empty text, which
  // sorts before the named ones.
  grid.SetObjects({b, &other, a});
  ASSERT_EQ(grid.ObjectsCB().size(), 3u);
  EXPECT_EQ(grid.ObjectsCB()[0].Text, QString());
  EXPECT_EQ(grid.ObjectsCB()[0].Object, &other);
  EXPECT_EQ(grid.ObjectsCB()[1].Text, QStringLiteral("A: TdCustomFrame"));
  EXPECT_EQ(grid.ObjectsCB()[2].Object, b);
  // Filling the object list selects nothing by itself.
  EXPECT_EQ(grid.ObjectsCBIndex(), -1);

  // Hidden: only the list is recorded.
  grid.Shows = false;
  // The page's selection and the grid's are separate. The page gets one here so that the missing
  // lists below come from the grid being hidden, not from an empty page.
  Page->AddSelected(a);
  grid.SetSelectedObjects({a});
  EXPECT_EQ(grid.SelectedObjects(), (std::vector<TObject*>{a}));
  EXPECT_EQ(grid.PropertyList(), nullptr);
  EXPECT_EQ(grid.ObjectsCBIndex(), -1);

  grid.Shows = true;
  // The same selection is passed again, and after this call the lists are there.
  grid.SetSelectedObjects({a});
  ASSERT_NE(grid.PropertyList(), nullptr);
  EXPECT_NE(grid.PropertyList()->Find(QStringLiteral("Name")), nullptr);
  ASSERT_NE(grid.EventList(), nullptr);
  EXPECT_EQ(grid.EventList()->Count(), 0);
  // Entry 1 is A, since the unnamed font holds entry 0. The property rows have a selection of
  // their own, still -1.
  EXPECT_EQ(grid.ObjectsCBIndex(), 1);
  EXPECT_EQ(grid.GetItemIndex(), -1);

  // One selected object missing from the list gets an entry of its own.
  TdCustomFrame* c = NewFrame(QStringLiteral("C"));
  Page->AddSelected(c);
  grid.SetSelectedObjects({c});
  // The list grew from three entries to four. The index on the next line is cast to an unsigned
  // type, so it must not be -1 there.
  ASSERT_EQ(grid.ObjectsCB().size(), 4u);
  EXPECT_EQ(grid.ObjectsCB()[static_cast<size_t>(grid.ObjectsCBIndex())].Object, c);

  // Several: no entry selected, and the shared list.
  grid.SetSelectedObjects({a, c});
  EXPECT_EQ(grid.ObjectsCBIndex(), -1);
  // Name is missing from a shared list but present in a single object's, so this tells which of
  // the two was built.
  EXPECT_EQ(grid.PropertyList()->Find(QStringLiteral("Name")), nullptr);

  // Nothing selected on the page: the previous lists stay.
  TfrxPropertyList* before = grid.PropertyList();
  Page->ClearSelecteds();
  grid.SetSelectedObjects({a});
  // The same pointer means the list was kept, not rebuilt with equal contents.
  EXPECT_EQ(grid.PropertyList(), before);

  // An object that leaves its page leaves the lists and the selection; what is left is described.
  Page->AddSelected(c);
  grid.SetSelectedObjects({a, c});
  grid.ObjectRemoved(a);
  EXPECT_EQ(grid.SelectedObjects(), (std::vector<TObject*>{c}));
  EXPECT_EQ(grid.ObjectsCB().size(), 3u);
  ASSERT_NE(grid.PropertyList(), nullptr);
  // The shared list addressed both A and C. Only C may remain, or an editor would still hold a
  // pointer to the removed object.
  EXPECT_EQ(grid.PropertyList()->Find(QStringLiteral("Color"))->Editor->FCompList,
            (std::vector<TObject*>{c}));

  // Both fields are set by hand, as if a property were being edited, so that the change made by
  // SetItemIndex can be seen.
  grid.PropL = QStringLiteral("Color");
  grid.Edit1Visible = true;
  grid.SetItemIndex(3);
  EXPECT_EQ(grid.PropL, QString());
  EXPECT_FALSE(grid.Edit1Visible);
  EXPECT_EQ(grid.GetItemIndex(), -1);
}
