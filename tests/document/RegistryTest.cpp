#include "DocumentFixtures.h"
#include "document/ObjectKinds.h"

#include <gtest/gtest.h>

namespace {
// Stand-ins for kinds that live in other parts of the program; the registry only sees class names.
class TBeeLine : public TTestObject {
  TW_DCONTROL_CLASS(TBeeLine)
public:
  using TTestObject::TTestObject;
};
class TDrawGrid : public TTestObject {
  TW_DCONTROL_CLASS(TDrawGrid)
public:
  using TTestObject::TTestObject;
};
class TSquare : public TTestObject {
  TW_DCONTROL_CLASS(TSquare)
public:
  using TTestObject::TTestObject;
};
class TTriangle : public TTestObject {
  TW_DCONTROL_CLASS(TTriangle)
public:
  using TTestObject::TTestObject;
};
// A kind of a higher layer that no list of the document model names.
class TLantern : public TTestObject {
  TW_DCONTROL_CLASS(TLantern)
public:
  using TTestObject::TTestObject;
};
} // namespace

// Each check starts from nothing registered, whatever ran before it, and leaves the program's
// registrations as it found them.
class RegistryTest : public ::testing::Test {
protected:
  TEmptyRegistryScope Empty;
};

TEST_F(RegistryTest, FindsKindsInAnyLetterCase) {
  RegisterDControl(ClassOf<TBeeLine>(), QString(), QStringLiteral("Line"), QStringLiteral("Lines"));
  for (const char* id : {"TBeeLine", "tbeeline", "TBEELINE"}) {
    TRegDControl* item = RegDControls().FindByID(QString::fromLatin1(id));
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->DControlID, QStringLiteral("TBeeLine"));
    EXPECT_EQ(item->Caption, QStringLiteral("Line"));
    EXPECT_EQ(item->Category, QStringLiteral("Lines"));
  }
  EXPECT_EQ(RegDControls().FindByID(QStringLiteral("TNoSuchKind")), nullptr);
  // Of two entries that differ only in letter case, the earlier one is found.
  TRegDControl* first = RegDControls().Add();
  first->DControlID = QStringLiteral("TBox");
  RegDControls().Add()->DControlID = QStringLiteral("tbox");
  EXPECT_EQ(RegDControls().FindByID(QStringLiteral("TBOX")), first);
  EXPECT_EQ(GetClass(QStringLiteral("tbeeline")), ClassOf<TBeeLine>());
}

TEST_F(RegistryTest, RegisteringAgainReplacesTheEntry) {
  RegisterDControl(ClassOf<TDrawGrid>());
  RegisterDControl(ClassOf<TBeeLine>());
  ASSERT_EQ(RegDControls().Count(), 2);
  EXPECT_EQ(RegDControls().Items(0)->Caption, QStringLiteral("TDrawGrid"));
  EXPECT_EQ(RegDControls().Items(0)->Category, QString());
  RegisterDControl(ClassOf<TDrawGrid>(), QString(), QStringLiteral("TDrawGrid"), QStringLiteral("TDrawGrid"));
  ASSERT_EQ(RegDControls().Count(), 2);
  EXPECT_EQ(RegDControls().Items(0)->Category, QStringLiteral("TDrawGrid"));
  // An identifier of another letter case is the same entry; a nil class changes nothing.
  RegisterDControl(ClassOf<TSquare>(), QStringLiteral("TBEELINE"), QStringLiteral("Box"));
  EXPECT_EQ(RegDControls().Count(), 2);
  EXPECT_EQ(RegDControls().Items(1)->DControlClass, ClassOf<TSquare>());
  EXPECT_EQ(RegDControls().Items(1)->DControlID, QStringLiteral("TBEELINE"));
  RegisterDControl(nullptr, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"));
  EXPECT_EQ(RegDControls().Count(), 2);
}

TEST_F(RegistryTest, StartUpOffersEveryRegisteredKindInItsOrder) {
  // Each kind brings its caption and category with its class; one registered without them shows
  // its name.
  RegisterClass(ClassOf<TSquare>(), "Action", "Flowchart");
  RegisterClass(ClassOf<TDrawGrid>(), "TDrawGrid", "TDrawGrid");
  RegisterClass(ClassOf<TTriangle>());
  RegisterClass(ClassOf<TBeeLine>());
  RegisterClass(ClassOf<TLantern>(), "Lantern", "Terminal");
  RegisterDocumentKinds();
  // The table object first, then the library's own frame, lines and polygon, then the higher
  // layers' kinds as they registered them, those without a caption last.
  const char* order[] = {"TDrawGrid", "TdCustomFrame", "TBeeLine", "TDiagramSideLine", "TPolyLine", "TArc",
                         "TBezier",   "TPolygon",      "TSquare",  "TLantern",         "TTriangle"};
  QStringList ids;
  for (int i = 0; i < RegDControls().Count(); ++i)
    ids << RegDControls().Items(i)->DControlID;
  QStringList want;
  for (const char* id : order)
    want << QString::fromLatin1(id);
  EXPECT_EQ(ids, want);
  auto kind = [](const char* Id) { return RegDControls().FindByID(QString::fromLatin1(Id)); };
  const struct {
    const char* Id;
    const char* Caption;
    const char* Category;
  } titles[] = {{"TDrawGrid", "TDrawGrid", "TDrawGrid"}, {"TDiagramSideLine", "Side line", "Lines"},
                {"TTriangle", "TTriangle", ""},          {"TSquare", "Action", "Flowchart"},
                {"TPolygon", "Polygon", "Flowchart"},    {"TLantern", "Lantern", "Terminal"}};
  for (const auto& t : titles) {
    ASSERT_NE(kind(t.Id), nullptr) << t.Id;
    EXPECT_EQ(kind(t.Id)->Caption, QString::fromLatin1(t.Caption)) << t.Id;
    EXPECT_EQ(kind(t.Id)->Category, QString::fromLatin1(t.Category)) << t.Id;
  }
  // Starting up again offers nothing twice.
  RegisterDocumentKinds();
  EXPECT_EQ(RegDControls().Count(), 11);
  // The registry creates objects of a kind by its class reference.
  std::unique_ptr<TPqControl> obj =
      RegDControls().FindByID(QStringLiteral("tsquare"))->DControlClass->Create(nullptr);
  EXPECT_EQ(obj->ClassName(), QStringLiteral("TSquare"));
  EXPECT_EQ(obj->GetDControlID(), QStringLiteral("TSquare"));
}

TEST(RegistryScope, PutsBackWhatWasRegistered) {
  TEmptyRegistryScope outer; // this check leaves nothing behind either
  RegisterDControl(ClassOf<TBeeLine>(), QString(), QStringLiteral("Line"));
  const int kinds = RegDControls().Count();
  {
    TEmptyRegistryScope empty;
    EXPECT_EQ(RegDControls().Count(), 0);
    EXPECT_EQ(GetClass(QStringLiteral("TBeeLine")), nullptr);
    RegisterDControl(ClassOf<TSquare>());
  }
  EXPECT_EQ(RegDControls().Count(), kinds);
  EXPECT_NE(RegDControls().FindByID(QStringLiteral("TBeeLine")), nullptr);
  EXPECT_EQ(RegDControls().FindByID(QStringLiteral("TSquare")), nullptr);
  EXPECT_EQ(GetClass(QStringLiteral("TSquare")), nullptr);
}

TEST(TrimRightText, DropsTrailingBlanksAndControlCharacters) {
  EXPECT_EQ(TrimRightText(QStringLiteral("abc \t\r\n")), QStringLiteral("abc"));
  EXPECT_EQ(TrimRightText(QStringLiteral("   ")), QString());
  EXPECT_EQ(TrimRightText(QStringLiteral(" a b")), QStringLiteral(" a b"));
  EXPECT_EQ(TrimRightText(QString()), QString());
}

TEST(GreyPalette, HoldsTheGreysInOrder) {
  ASSERT_EQ(GreyPalette().size(), 256u);
  EXPECT_EQ(GreyPalette()[0], qRgb(0, 0, 0));
  EXPECT_EQ(GreyPalette()[200], qRgb(200, 200, 200));
}
