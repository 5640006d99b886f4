// What each class publishes to the designer: the property types and one table per class of page
// object, sub-part and graphics object. A kind without a table of its own (a shape, a table)
// publishes what its nearest described ancestor does.
#include "datawindow/DesignIntf.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Arrow.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/frames/LineKinds.h"
#include "document/frames/Polygon.h"
#include "document/objects/BorderShadowGradient.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"

#include <deque>
#include <map>

namespace {

// One row of the type table. MinValue and MaxValue bound the value of a tkInteger or tkWChar type,
// the ordinals of a tkEnumeration and the elements of a tkSet; for floats, strings and classes
// both are 0 and set no limit. ClassName is filled for tkClass rows alone.
struct TTypeRow {
  const char* Name;
  TTypeKind Kind;
  int MinValue, MaxValue;
  const char* ClassName;
};

// Ranged types keep their ranges; sets carry their element range.
const TTypeRow TypeRows[] = {
    {"Integer", tkInteger, INT_MIN, INT_MAX, ""},
    {"Word", tkInteger, 0, 65535, ""},
    {"Byte", tkInteger, 0, 255, ""},
    {"Double", tkFloat, 0, 0, ""},
    {"Boolean", tkEnumeration, 0, 1, ""},
    {"Char", tkWChar, 0, 65535, ""},
    {"string", tkUString, 0, 0, ""},
    {"TCaption", tkUString, 0, 0, ""},
    {"TFontName", tkUString, 0, 0, ""},
    {"TComponentName", tkUString, 0, 0, ""},
    {"TColor", tkInteger, INT_MIN, INT_MAX, ""},
    {"TCursor", tkInteger, -32768, 32767, ""},
    {"TModalResult", tkInteger, INT_MIN, INT_MAX, ""},
    {"TShortCut", tkInteger, 0, 65535, ""},
    {"TFontCharset", tkInteger, 0, 255, ""},
    {"TFontPitch", tkEnumeration, 0, 2, ""},
    {"TFontStyles", tkSet, 0, 3, ""},
    {"TPenStyle", tkEnumeration, 0, 7, ""},
    {"TPenMode", tkEnumeration, 0, 15, ""},
    {"TBrushStyle", tkEnumeration, 0, 7, ""},
    {"TfrxFrameStyle", tkEnumeration, 0, 5, ""},
    {"TfrxRestrictions", tkSet, 0, 4, ""},
    {"TPqAlignment", tkEnumeration, 0, 3, ""},
    {"TTextLayout", tkEnumeration, 0, 2, ""},
    {"TShapeReserve", tkEnumeration, 0, 9, ""},
    {"TBlockShape", tkEnumeration, 0, 4, ""},
    {"TPqImageAlign", tkEnumeration, 0, 2, ""},
    {"TPqReportFrameOptions", tkSet, 0, 2, ""},
    {"TArrowShape", tkEnumeration, 0, 5, ""},
    {"TArcType", tkEnumeration, 0, 1, ""},
    {"TAnchorOrientation", tkEnumeration, 0, 2, ""},
    {"TGDirection", tkEnumeration, 0, 24, ""},
    {"TBarCodeType", tkEnumeration, 0, 255, ""},
    {"B3t100", tkInteger, 3, 100, ""},
    {"B1t50", tkInteger, 1, 50, ""},
    {"B2t20", tkInteger, 2, 20, ""},
    {"B0t100", tkInteger, 0, 100, ""},
    {"B0t50", tkInteger, 0, 50, ""},
    {"TOffset", tkInteger, -20, 20, ""},
    {"TFont", tkClass, 0, 0, "TFont"},
    {"TPen", tkClass, 0, 0, "TPen"},
    {"TBrush", tkClass, 0, 0, "TBrush"},
    {"TPicture", tkClass, 0, 0, "TPicture"},
    {"TBitmap", tkClass, 0, 0, "TBitmap"},
    {"TfrxFrame", tkClass, 0, 0, "TfrxFrame"},
    {"TBlockShadow", tkClass, 0, 0, "TBlockShadow"},
    {"TDiagramGradient", tkClass, 0, 0, "TDiagramGradient"},
    {"TDBarcode", tkClass, 0, 0, "TDBarcode"},
    {"TArt", tkClass, 0, 0, "TArt"},
    {"TTextCells", tkClass, 0, 0, "TTextCells"},
    {"TLineArrow", tkClass, 0, 0, "TLineArrow"},
    {"TPqControl", tkClass, 0, 0, "TPqControl"},
};

// Built from TypeRows on the first call and not changed afterwards. A std::map keeps its entries
// where they are, so the addresses TypeInfo hands out stay good for as long as the map lives.
const std::map<QString, TTypeInfo>& Types() {
  static const std::map<QString, TTypeInfo> types = [] {
    std::map<QString, TTypeInfo> t;
    // The key is the lower-case name while the entry keeps the written spelling: "TFontName" is
    // stored under "tfontname". Two rows whose names differ only in case would therefore end up as
    // one entry, the later one.
    for (const TTypeRow& r : TypeRows)
      t[QString::fromLatin1(r.Name).toLower()] = {QString::fromLatin1(r.Name), r.Kind, r.MinValue, r.MaxValue,
                                                  QString::fromLatin1(r.ClassName)};
    return t;
  }();
  return types;
}

// Shorthand for the tables below. A name that has no row in TypeRows gives nullptr without any
// error, so a new property type needs its row there first.
PTypeInfo Type(const char* Name) {
  return TypeInfo(QString::fromLatin1(Name));
}

// Wraps a typed getter into one that takes any TObject. The dynamic_cast makes the result nullptr
// when Instance is null or not an Owner, so Get runs only on a matching object. Callers spell out
// both template arguments because a lambda converts to the function pointer only when its type is
// already known.
template <class Owner, class Part> std::function<TObject*(TObject*)> Value(Part* (*Get)(Owner&)) {
  return [Get](TObject* Instance) -> TObject* {
    auto* owner = dynamic_cast<Owner*>(Instance);
    return owner ? Get(*owner) : nullptr;
  };
}

// Owns the class descriptions and finds them by lower-case name. Classes is a deque because adding
// at its end leaves the existing elements in place: both maps, the parent links and the callers
// hold plain pointers into it, which a growing vector would leave dangling.
struct TClassRegistry {
  std::deque<TfrxClassInfo> Classes;
  std::map<QString, TfrxClassInfo*> ByName;
  // Classes made for kinds without a table of their own.
  std::map<QString, TfrxClassInfo*> Derived;

  // Adds one class below Parent; an empty Parent makes a root. The parent must have been added
  // before, since ByName.at throws std::out_of_range for a name it does not hold, so the calls in
  // Registry run from ancestor to descendant.
  TfrxClassInfo* Add(const char* Name, const char* Parent, std::vector<TPropInfo> Props) {
    Classes.push_back({QString::fromLatin1(Name),
                       *Parent ? ByName.at(QString::fromLatin1(Parent).toLower()) : nullptr,
                       std::move(Props)});
    // The address is taken only after push_back, once the element has its final place in the
    // deque.
    ByName[Classes.back().ClassName.toLower()] = &Classes.back();
    return &Classes.back();
  }
};

// Fills the registry on first use and never frees it, so class pointers held elsewhere stay valid
// even while static objects are being destroyed at exit. The tables are added through r, because a
// call to Registry from inside its own initialiser would enter it again before it is done.
TClassRegistry& Registry() {
  static TClassRegistry* registry = [] {
    auto* r = new TClassRegistry;
    r->Add("TPersistent", "", {});
    // The third field of a property is its getter. It is left empty for plain values, which are
    // described by name and type alone, and set for the properties of a tkClass type, whose
    // sub-object has to be reached.
    r->Add(
        "TComponent", "TPersistent",
        {{QStringLiteral("Name"), Type("TComponentName"), {}}, {QStringLiteral("Tag"), Type("Integer"), {}}});
    // A class that publishes nothing of its own still needs an entry when others name it as their
    // parent, as TFont, TPen and TBrush do here.
    r->Add("TGraphicsObject", "TPersistent", {});
    r->Add("TFont", "TGraphicsObject",
           {{QStringLiteral("Charset"), Type("TFontCharset"), {}},
            {QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("Height"), Type("Integer"), {}},
            {QStringLiteral("Name"), Type("TFontName"), {}},
            {QStringLiteral("Orientation"), Type("Integer"), {}},
            {QStringLiteral("Pitch"), Type("TFontPitch"), {}},
            {QStringLiteral("Size"), Type("Integer"), {}},
            {QStringLiteral("Style"), Type("TFontStyles"), {}}});
    r->Add("TPen", "TGraphicsObject",
           {{QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("Mode"), Type("TPenMode"), {}},
            {QStringLiteral("Style"), Type("TPenStyle"), {}},
            {QStringLiteral("Width"), Type("Integer"), {}}});
    r->Add(
        "TBrush", "TGraphicsObject",
        {{QStringLiteral("Color"), Type("TColor"), {}}, {QStringLiteral("Style"), Type("TBrushStyle"), {}}});
    r->Add("TPicture", "TPersistent", {});
    r->Add("TGraphic", "TPersistent", {});
    r->Add("TBitmap", "TGraphic", {});
    r->Add("TCollection", "TPersistent", {});
    r->Add("TTextCells", "TCollection", {});
    // The arrow's brush comes from a reference, so for a real TLineArrow this getter does not
    // return nullptr.
    r->Add("TLineArrow", "TPersistent",
           {{QStringLiteral("Brush"), Type("TBrush"),
             Value<TLineArrow, TBrush>([](TLineArrow& A) { return &A.Brush(); })},
            {QStringLiteral("Height"), Type("Integer"), {}},
            {QStringLiteral("Shape"), Type("TArrowShape"), {}},
            {QStringLiteral("Width"), Type("Integer"), {}}});
    r->Add("TDiagramPersistent", "TPersistent", {});
    r->Add("TfrxFrame", "TDiagramPersistent",
           {{QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("Style"), Type("TfrxFrameStyle"), {}},
            {QStringLiteral("Width"), Type("Word"), {}},
            {QStringLiteral("Visible"), Type("Boolean"), {}}});
    // Both offsets use TOffset, which limits them to -20 to 20, while the plain Integer properties
    // accept the full int range.
    r->Add("TBlockShadow", "TDiagramPersistent",
           {{QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("HOffset"), Type("TOffset"), {}},
            {QStringLiteral("VerOffset"), Type("TOffset"), {}},
            {QStringLiteral("Visible"), Type("Boolean"), {}}});
    r->Add("TDiagramGradient", "TDiagramPersistent",
           {{QStringLiteral("BeginColor"), Type("TColor"), {}},
            {QStringLiteral("EndColor"), Type("TColor"), {}},
            {QStringLiteral("GDirection"), Type("TGDirection"), {}},
            {QStringLiteral("Visible"), Type("Boolean"), {}}});
    // The settings typed Byte are described with the range 0 to 255 whatever the symbology
    // accepts, so this table does not narrow them any further.
    r->Add("TDBarcode", "TDiagramPersistent",
           {{QStringLiteral("AzMode"), Type("Byte"), {}},
            {QStringLiteral("AzSize"), Type("Byte"), {}},
            {QStringLiteral("BarCodeType"), Type("TBarCodeType"), {}},
            {QStringLiteral("BarColor"), Type("TColor"), {}},
            {QStringLiteral("Checksum"), Type("Boolean"), {}},
            {QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("DMEcclevel"), Type("Byte"), {}},
            {QStringLiteral("DMMode"), Type("Byte"), {}},
            {QStringLiteral("DMSize"), Type("Byte"), {}},
            {QStringLiteral("Orientation"), Type("Byte"), {}},
            {QStringLiteral("PDFColumns"), Type("Integer"), {}},
            {QStringLiteral("PDFEcclevel"), Type("Byte"), {}},
            {QStringLiteral("PDFMode"), Type("Byte"), {}},
            {QStringLiteral("PDFModule"), Type("Integer"), {}},
            {QStringLiteral("PDFRows"), Type("Integer"), {}},
            {QStringLiteral("QREcclevel"), Type("Byte"), {}},
            {QStringLiteral("QRLevelUp"), Type("Boolean"), {}},
            {QStringLiteral("QRMinVersion"), Type("Integer"), {}},
            {QStringLiteral("Ratio"), Type("Double"), {}},
            {QStringLiteral("Text"), Type("string"), {}},
            {QStringLiteral("Visible"), Type("Boolean"), {}}});
    r->Add("TArt", "TDiagramPersistent", {{QStringLiteral("Visible"), Type("Boolean"), {}}});

    r->Add("TPqBaseControl", "TComponent", {});
    // The position is not published at this level: Left and Top come with TdCustomFrame, so a
    // line, which descends from TPqControl by another branch, has Width and Height here but
    // neither of those two.
    r->Add("TPqControl", "TPqBaseControl",
           {{QStringLiteral("AlHorzPos"), Type("TPqAlignment"), {}},
            {QStringLiteral("AlVertPos"), Type("TTextLayout"), {}},
            {QStringLiteral("Color"), Type("TColor"), {}},
            {QStringLiteral("DControlID"), Type("string"), {}},
            {QStringLiteral("Font"), Type("TFont"),
             // The list describes the font and never writes through it.
             Value<TPqControl, TFont>([](TPqControl& C) { return const_cast<TFont*>(C.Font.get()); })},
            {QStringLiteral("Height"), Type("Integer"), {}},
            {QStringLiteral("IndexLeft"), Type("Integer"), {}},
            {QStringLiteral("IndexTop"), Type("Integer"), {}},
            {QStringLiteral("InnerText"), Type("string"), {}},
            {QStringLiteral("OnlyName"), Type("string"), {}},
            {QStringLiteral("ParentColor"), Type("Boolean"), {}},
            {QStringLiteral("Reserve"), Type("TShapeReserve"), {}},
            {QStringLiteral("Restrictions"), Type("TfrxRestrictions"), {}},
            {QStringLiteral("Selected"), Type("Boolean"), {}},
            {QStringLiteral("Text"), Type("TCaption"), {}},
            {QStringLiteral("Upturn"), Type("Boolean"), {}},
            {QStringLiteral("Width"), Type("Integer"), {}},
            {QStringLiteral("WordWrap"), Type("Boolean"), {}}});
    // Sub-parts made on demand are described as they stand: one never used is an empty value, so
    // describing a frame never makes it.
    r->Add(
        "TdCustomFrame", "TPqControl",
        {{QStringLiteral("Art"), Type("TArt"),
          Value<TdCustomFrame, TArt>([](TdCustomFrame& F) { return F.Art.Peek(); })},
         {QStringLiteral("Barcode"), Type("TDBarcode"),
          Value<TdCustomFrame, TDBarcode>([](TdCustomFrame& F) { return F.Barcode.Peek(); })},
         {QStringLiteral("Brush"), Type("TBrush"),
          Value<TdCustomFrame, TBrush>([](TdCustomFrame& F) { return F.Brush.get(); })},
         {QStringLiteral("ClipText"), Type("Boolean"), {}},
         {QStringLiteral("FitText"), Type("Boolean"), {}},
         {QStringLiteral("Frame"), Type("TfrxFrame"),
          Value<TdCustomFrame, TfrxFrame>([](TdCustomFrame& F) { return F.Frame.get(); })},
         {QStringLiteral("Gradient"), Type("TDiagramGradient"),
          Value<TdCustomFrame, TDiagramGradient>([](TdCustomFrame& F) { return F.Gradient.Peek(); })},
         {QStringLiteral("IndexName"), Type("string"), {}},
         {QStringLiteral("LayText"), Type("Boolean"), {}},
         {QStringLiteral("Left"), Type("Integer"), {}},
         {QStringLiteral("MaxLength"), Type("Integer"), {}},
         {QStringLiteral("MinHeight"), Type("Integer"), {}},
         {QStringLiteral("MinWidth"), Type("Integer"), {}},
         {QStringLiteral("Options"), Type("TPqReportFrameOptions"), {}},
         {QStringLiteral("Pen"), Type("TPen"),
          Value<TdCustomFrame, TPen>([](TdCustomFrame& F) { return F.Pen.get(); })},
         {QStringLiteral("Picture"), Type("TPicture"), Value<TdCustomFrame, TPicture>([](TdCustomFrame& F) {
            // Made is asked before GetPicture is called, so a frame whose image does not exist yet
            // gives nullptr, as Peek does for the other parts made on demand.
            return F.Image.Made() ? F.GetPicture() : nullptr;
          })},
         {QStringLiteral("PictureAlign"), Type("TPqImageAlign"), {}},
         {QStringLiteral("ReadOnly"), Type("Boolean"), {}},
         {QStringLiteral("SelColor"), Type("TColor"), {}},
         {QStringLiteral("Shadow"), Type("TBlockShadow"),
          Value<TdCustomFrame, TBlockShadow>([](TdCustomFrame& F) { return F.Shadow.Peek(); })},
         {QStringLiteral("Shape"), Type("TBlockShape"), {}},
         {QStringLiteral("Top"), Type("Integer"), {}},
         {QStringLiteral("Transparent"), Type("Boolean"), {}},
         {QStringLiteral("Visible"), Type("Boolean"), {}}});
    // Adds no properties, but NearestDescribed answers with this name, so the entry must exist for
    // an undescribed polygon kind to get a parent.
    r->Add("TCustomPolygonBlock", "TdCustomFrame", {});
    r->Add("TPolygon", "TCustomPolygonBlock", {});
    // Line has the type TfrxFrame, the same as the Frame property of a frame, so one table
    // describes both. Line and the two arrows come from references; TextCells comes from a pointer
    // and is nullptr when that pointer is empty.
    r->Add(
        "TCustomDiagramLine", "TPqControl",
        {{QStringLiteral("Line"), Type("TfrxFrame"),
          Value<TCustomDiagramLine, TfrxFrame>([](TCustomDiagramLine& L) { return &L.Line(); })},
         {QStringLiteral("SourceArrow"), Type("TLineArrow"),
          Value<TCustomDiagramLine, TLineArrow>([](TCustomDiagramLine& L) { return &L.SourceArrow(); })},
         {QStringLiteral("TargetArrow"), Type("TLineArrow"),
          Value<TCustomDiagramLine, TLineArrow>([](TCustomDiagramLine& L) { return &L.TargetArrow(); })},
         {QStringLiteral("TextCells"), Type("TTextCells"),
          Value<TCustomDiagramLine, TTextCells>([](TCustomDiagramLine& L) { return L.TextCells.get(); })}});
    // Has to come before the next three classes, which name it as their parent.
    r->Add("TBeeLine", "TCustomDiagramLine", {});
    r->Add("TPolyLine", "TBeeLine", {});
    r->Add("TArc", "TBeeLine", {{QStringLiteral("ArcType"), Type("TArcType"), {}}});
    r->Add("TBezier", "TBeeLine", {});
    // Hangs directly below TCustomDiagramLine and not below TBeeLine, so anything added to
    // TBeeLine later will not reach it.
    r->Add("TDiagramSideLine", "TCustomDiagramLine",
           {{QStringLiteral("Orientation1"), Type("TAnchorOrientation"), {}},
            {QStringLiteral("Orientation2"), Type("TAnchorOrientation"), {}}});
    return r;
  }();
  return *registry;
}

// The nearest described class of an object, by what it is.
const char* NearestDescribed(const TObject* Instance) {
  // The order matters: dynamic_cast also succeeds for a base class, so the more derived classes
  // are tried first. A frame is a TPqControl and a TPersistent too; with either of those tested
  // earlier it would lose its frame properties. A new entry goes above all of its ancestors, and
  // its name must be in the registry.
  if (dynamic_cast<const TCustomPolygonBlock*>(Instance)) return "TCustomPolygonBlock";
  if (dynamic_cast<const TdCustomFrame*>(Instance)) return "TdCustomFrame";
  if (dynamic_cast<const TCustomDiagramLine*>(Instance)) return "TCustomDiagramLine";
  if (dynamic_cast<const TPqControl*>(Instance)) return "TPqControl";
  if (dynamic_cast<const TPqBaseControl*>(Instance)) return "TPqBaseControl";
  if (dynamic_cast<const TDiagramPersistent*>(Instance)) return "TDiagramPersistent";
  if (dynamic_cast<const TCollection*>(Instance)) return "TCollection";
  if (dynamic_cast<const TPersistent*>(Instance)) return "TPersistent";
  // Reached only for an object that is not a TPersistent. ClassInfoOf has already turned those
  // away before it asks.
  return nullptr;
}

} // namespace

// Looks the name up without regard to case; nullptr for an unknown one.
PTypeInfo TypeInfo(const QString& Name) {
  const auto& types = Types();
  auto it = types.find(Name.toLower());
  return it == types.end() ? nullptr : &it->second;
}

// Searches the classes with a table of their own, ignoring case. Entries made by ClassInfoOf for
// other kinds are kept in Derived and are not found here.
TfrxClass FindClassInfo(const QString& ClassName) {
  TClassRegistry& r = Registry();
  auto it = r.ByName.find(ClassName.toLower());
  return it == r.ByName.end() ? nullptr : it->second;
}

// Picks the description in three steps: graphics objects by their C++ type, then the class whose
// table bears the object's ClassName, and last an entry made under that name below the nearest
// described ancestor. The result is nullptr for a null object and for one that is neither a
// graphics object nor a TPersistent.
TfrxClass ClassInfoOf(const TObject* Instance) {
  if (!Instance) return nullptr;
  // These five are recognised by type and not by ClassName, so an object of a class derived from
  // TFont is described as TFont itself.
  if (dynamic_cast<const TFont*>(Instance)) return FindClassInfo(QStringLiteral("TFont"));
  if (dynamic_cast<const TPen*>(Instance)) return FindClassInfo(QStringLiteral("TPen"));
  if (dynamic_cast<const TBrush*>(Instance)) return FindClassInfo(QStringLiteral("TBrush"));
  if (dynamic_cast<const TPicture*>(Instance)) return FindClassInfo(QStringLiteral("TPicture"));
  if (dynamic_cast<const TBitmap*>(Instance)) return FindClassInfo(QStringLiteral("TBitmap"));
  const auto* persistent = dynamic_cast<const TPersistent*>(Instance);
  if (!persistent) return nullptr;
  const QString name = persistent->ClassName();
  if (TfrxClass known = FindClassInfo(name)) return known;
  const char* nearest = NearestDescribed(Instance);
  if (!nearest) return nullptr;
  // An entry made earlier for this name is used again, so repeated calls for one kind return the
  // same pointer and the registry grows by at most one entry per class name.
  TClassRegistry& r = Registry();
  const QString key = name.toLower();
  if (auto it = r.Derived.find(key); it != r.Derived.end()) return it->second;
  // The new entry keeps the object's own class name, has no properties and points to the ancestor.
  // For an undescribed kind derived from TdCustomFrame the parent is the TdCustomFrame entry,
  // which supplies the properties.
  r.Classes.push_back({name, FindClassInfo(QString::fromLatin1(nearest)), {}});
  r.Derived[key] = &r.Classes.back();
  return &r.Classes.back();
}
