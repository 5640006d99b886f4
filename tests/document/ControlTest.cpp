/*
 * Checks what every object on a document page shares: its unique name, angle, text cells,
 * selection, repaint requests, anchor links, handles and link points. Rules that need no page run
 * on an object made with a null owner; the rest place objects on the page of a test report and
 * watch its event hooks, its repaint counter or the pixels of a small bitmap. The clock behind new
 * names is shared by the whole run, so each test that fixes it puts the former one back.
 */
#include "DocumentFixtures.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace {
// A line stand-in whose link-point notifications can re-enter its anchor.
class TTestLine : public TTestObject {
  TW_DCONTROL_CLASS(TTestLine)
public:
  using TTestObject::TTestObject;
  std::vector<int> Changes;
  std::function<void()> OnAnchorMoved;
  void LinkPointAnchorMoved(TLinkPoint*, TAnchorChange Change) override {
    // The change is recorded before the callback runs, so a notification that re-enters or throws
    // still leaves its entry in the list.
    Changes.push_back(Change);
    if (OnAnchorMoved) OnAnchorMoved();
  }
};

// Report has to stay declared above Page, because members are initialised in that order and Page
// is created from the report's page list.
struct PageFixture {
  TTestReport Report;
  TPqPage* Page = Report.GetPages()->Add(QStringLiteral("Page1"));
  template <class T = TTestObject> T* Place() {
    auto* obj = new T(Page);
    // Setting the page is what makes the object join it, except while the report's store is
    // loading or saving; then the object stays off the page until AddObject is called.
    obj->SetDiagram(Page);
    return obj;
  }
};
} // namespace

TEST(Control, NewObjectTakesADecimalOnlyName) {
  TTestObject obj(nullptr);
  // The time text has six digits; a later free number is a plain decimal (before 10:00, five digits).
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5,}$")).match(obj.OnlyName).hasMatch())
      << obj.OnlyName.toStdString();
}

TEST(Control, OnlyNamesNeverRepeatInOneRun) {
  TTestObject a(nullptr), b(nullptr), c(nullptr);
  EXPECT_NE(a.OnlyName, b.OnlyName);
  EXPECT_NE(b.OnlyName, c.OnlyName);
  EXPECT_NE(a.OnlyName, c.OnlyName);
}

TEST(Control, ManyNamesInOneSecondStayUniqueAndCheap) {
  // On a fixed clock: counted on from the time of day, twenty thousand names would run into the
  // times the other tests fix, whenever the run starts within hours of them.
  struct TClock {
    // The initialiser installs the fixed clock and keeps the former one. The destructor puts it
    // back even when the ASSERT in the loop leaves the test early.
    TNameClock Previous = SetNameClock([] { return QStringLiteral("200000"); });
    ~TClock() { SetNameClock(Previous); }
  } clock;
  // No object holds these names, so their uniqueness must come from what NewOnlyName itself
  // remembers of the names it has given out.
  std::set<QString> seen;
  for (int i = 0; i < 20000; ++i)
    ASSERT_TRUE(seen.insert(NewOnlyName()).second) << i;
}

TEST(Control, ObjectsMadeToReadARecordDoNotReserveNames) {
  QString during;
  {
    TOnlyNameReadScope reading;
    TTestObject obj(nullptr);
    // The name is copied out because the object is gone when the block ends. Only its length is
    // checked, since the digits depend on the time of the run.
    during = obj.OnlyName;
  }
  EXPECT_TRUE(during.size() == 6);
}

TEST(Control, NewOnlyNameSkipsNamesOnTheOpenDocuments) {
  TFakeMainForm main;
  PageFixture f;
  main.Job.SetDocuments(&f.Report, nullptr);
  f.Report.SetFormLink(&main);
  TTestObject* taken = f.Place();
  const TNameClock previous = SetNameClock([] { return QStringLiteral("093000"); });
  const QString now = QStringLiteral("093000");
  taken->OnlyName = now;
  auto* next = f.Place();
  next->OnlyName = QStringLiteral("093001");
  // The clock says 093000, which the first object holds, and the second holds 093001, so the
  // search has to move on twice and end at 093002.
  const QString name = NewOnlyName(&f.Report);
  SetNameClock(previous);
  // Before ten o'clock the name keeps the time text's leading zero.
  EXPECT_EQ(name, QStringLiteral("093002"));
}

TEST(Control, AngleStaysWithinAFullTurn) {
  TTestObject obj(nullptr);
  struct Case {
    double Set, Expected;
  } cases[] = {{-30, 330}, {720, 0}, {360, 0}, {45.5, 45.5}, {-725, 355}};
  for (const Case& c : cases) {
    obj.SetAngle(c.Set);
    EXPECT_DOUBLE_EQ(obj.GetAngle(), c.Expected) << c.Set;
  }
  // The last case left the angle at 355, so setting 355 again must not apply anything. A case
  // added after -725 would break this check.
  obj.AngleAppliedCount = 0;
  obj.SetAngle(355);
  EXPECT_EQ(obj.AngleAppliedCount, 0);
  // Not-a-number compares unequal even to itself and cannot be brought into range by adding turns;
  // it is stored as 0.
  obj.SetAngle(std::nan(""));
  EXPECT_EQ(obj.GetAngle(), 0);
}

TEST(Control, TextCellsFollowTheObjectAngleAndFont) {
  TTestObject obj(nullptr);
  TTextCell* first = obj.FirstTextCell();
  EXPECT_TRUE(obj.HasTextCells());
  EXPECT_EQ(obj.FirstTextCell(), first);
  TTextCell* own = obj.TextCells->Add();
  // Giving a cell its own angle detaches it from the object: the turn to 90 reaches the first
  // cell, while this one stays at 10.
  own->SetAngle(10);
  obj.SetAngle(90);
  EXPECT_EQ(first->GetAngle(), 90);
  EXPECT_TRUE(first->GetDControlAngle());
  EXPECT_EQ(own->GetAngle(), 10);
  TFont f = *obj.Font;
  f.Name = QStringLiteral("바탕");
  obj.ChangeFont(f);
  // Choosing a font for the object ends its use of the page's font, yet the cell goes on following
  // the object.
  EXPECT_FALSE(obj.DiagramFont);
  EXPECT_EQ(first->GetFont().Name, QStringLiteral("바탕"));
  EXPECT_TRUE(first->GetDControlFont());
}

TEST(Control, IdentifierIsTheClassNameUnlessSet) {
  TTestObject obj(nullptr);
  EXPECT_EQ(obj.GetDControlID(), QStringLiteral("TTestObject"));
  EXPECT_FALSE(obj.DControlIDStored());
  obj.DControlID = QStringLiteral("TOther");
  EXPECT_EQ(obj.GetDControlID(), QStringLiteral("TOther"));
  EXPECT_TRUE(obj.DControlIDStored());
}

TEST(Control, OperationsAKindMustSupplyRaiseWhenMissing) {
  // The base class itself is created here, not the test kind, so that its own versions of the
  // operations answer.
  TPqControl obj(nullptr);
  EXPECT_THROW(obj.ControlRect(), EAbstractError);
  EXPECT_THROW(obj.HandlesMoved(), EAbstractError);
  EXPECT_THROW(obj.SetOnlyName(QStringLiteral("1")), EAbstractError);
  // Empty operations answer their neutral values.
  EXPECT_EQ(obj.GetColor(), 0);
  EXPECT_FALSE(obj.TrackMouse(ssLeft));
  EXPECT_EQ(obj.FindCompValue(nullptr, QStringLiteral("x"), false, false), nullptr);
  EXPECT_EQ(obj.CellToSurfaceRect(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
  EXPECT_EQ(obj.InsertingMouseState(), msToInsert);
  obj.InsertStyle = isDraw;
  EXPECT_EQ(obj.InsertingMouseState(), msToDraw);
}

TEST(Control, SelectionWithoutAPageOnlyStoresTheFlag) {
  TTestObject obj(nullptr);
  obj.SetSelected(true);
  EXPECT_TRUE(obj.Selected);
  // The flag alone is not enough: GetSelected stays false while no page holds the object in its
  // selection.
  EXPECT_FALSE(obj.GetSelected());
}

TEST(Control, ObjectsJoinTheirPageAndItsSelection) {
  PageFixture f;
  int inserted = 0, removed = 0;
  f.Report.OnInsertDControl = [&](TObject*, TPqControl*) { ++inserted; };
  f.Report.OnRemoveDControl = [&](TObject*, TPqPage*, TPqControl*) { ++removed; };
  TTestObject* obj = f.Place();
  EXPECT_EQ(f.Page->IndexOf(obj), 0);
  EXPECT_EQ(inserted, 1);
  obj->SetSelected(true);
  EXPECT_TRUE(obj->GetSelected());
  EXPECT_EQ(f.Page->SelectedCount(), 1);
  // Joining the page and being selected may have asked for repaints already, so the count starts
  // afresh. The first change of alignment then gives 1, and setting the same value again adds
  // nothing.
  f.Report.Invalidates = 0;
  obj->SetAlHorzPos(tpqRightJustify);
  EXPECT_EQ(f.Report.Invalidates, 1);
  obj->SetAlHorzPos(tpqRightJustify);
  EXPECT_EQ(f.Report.Invalidates, 1);
  obj->SetSelected(false);
  EXPECT_EQ(f.Page->SelectedCount(), 0);
  // Objects put on the page while a document is read are added by the reader, not by themselves.
  f.Report.Store->IsLoadSave = true;
  auto* loaded = new TTestObject(f.Page);
  loaded->SetDiagram(f.Page);
  EXPECT_EQ(f.Page->IndexOf(loaded), -1);
  EXPECT_EQ(inserted, 1);
  f.Page->AddObject(loaded);
  f.Report.Store->IsLoadSave = false;
  obj->SetDiagram(nullptr);
  EXPECT_EQ(removed, 1);
}

TEST(Control, NotifyAnchoredsTellsAttachedLinesOnce) {
  PageFixture f;
  TTestObject* box = f.Place();
  box->LinkPoints->Add(0, 0, aoLeft);
  auto* line = f.Place<TTestLine>();
  TLinkPoint* end = line->LinkPoints->Add();
  int added = 0;
  box->LinkSide->OnLinkAdded = [&](TPqControl* Object, TPqControl* Line, TLinkPoint* Point) {
    EXPECT_EQ(Object, box);
    EXPECT_EQ(Line, line);
    EXPECT_EQ(Point, end);
    ++added;
  };
  end->SetAnchorLink(box->LinkPoints->Items(0));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(box->LinkPoints->Items(0)->AnchoredCount(), 1);
  // A notification that asks the object to notify again is not answered twice.
  line->OnAnchorMoved = [&] { box->NotifyAnchoreds(acPosition); };
  box->NotifyAnchoreds(acPosition);
  EXPECT_EQ(line->Changes, std::vector<int>{acPosition});
  EXPECT_FALSE(box->Notifying);
  // The guard must be released when a line throws too, or the box would ignore later
  // notifications, the removal below among them.
  line->OnAnchorMoved = [&] { throw Exception(QStringLiteral("boom")); };
  EXPECT_THROW(box->NotifyAnchoreds(acPosition), Exception);
  EXPECT_FALSE(box->Notifying);
  line->OnAnchorMoved = nullptr;
  // Removal clears both ends of the link: the line's point loses its anchor and index, and the
  // box's point no longer counts it.
  box->NotifyAnchoreds(acRemoval);
  EXPECT_EQ(end->GetAnchor(), nullptr);
  EXPECT_EQ(end->GetAnchorIndex(), -1);
  EXPECT_EQ(box->LinkPoints->Items(0)->AnchoredCount(), 0);
}

TEST(Control, LinkPointOrientationTurnsWithTheObject) {
  TTestObject obj(nullptr);
  TLinkPoint* p = obj.LinkPoints->Add(0, 0, aoUp);
  struct Case {
    // The direction changes in quarter turns, at 45 degrees past each one: 44 still points up, 45
    // points right, and 315 is up again.
    double Angle;
    TAnchorOrientation Expected;
  } cases[] = {{0, aoUp}, {44, aoUp}, {45, aoRight}, {180, aoDown}, {270, aoLeft}, {315, aoUp}};
  for (const Case& c : cases) {
    obj.SetAngle(c.Angle);
    EXPECT_EQ(p->RealOrientation(), c.Expected) << c.Angle;
  }
}

TEST(Control, HandlesArePaintedByStyleAndRestriction) {
  PageFixture f;
  TBitmap bmp(60, 20);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(Rect(0, 0, 60, 20));
  TTestObject* obj = f.Place();
  obj->Handles->Add(10, 10, crSizeNWSE, 1, hsSize);
  obj->Handles->Add(30, 10, crSizeNWSE, 2, hsRotate);
  obj->Handles->Add(50, 10, crSizeNWSE, 3, hsxy)->SetVisible(false);
  obj->DrawHandles(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas().Pixel(10, 10), 0xF0CAA6);
  EXPECT_EQ(bmp.Canvas().Pixel(6, 6), clBlack); // the outline
  EXPECT_EQ(bmp.Canvas().Pixel(30, 10), clRed);
  EXPECT_EQ(bmp.Canvas().Pixel(50, 10), clWhite); // invisible handles are not drawn
  // The two restrictions act differently: a size handle is still drawn, but in grey, while a
  // rotation handle is not drawn at all. The bitmap is cleared first so that the earlier handles
  // cannot be mistaken for new ones.
  obj->Restrictions = WithRestriction(WithRestriction(0, crNoResize), crNoRotation);
  bmp.Canvas().FillRect(Rect(0, 0, 60, 20));
  obj->DrawHandles(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas().Pixel(10, 10), clGray);
  EXPECT_EQ(bmp.Canvas().Pixel(30, 10), clWhite);
}

TEST(Control, LinkPointsArePaintedInTheirStyle) {
  PageFixture f;
  TBitmap bmp(20, 20);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(Rect(0, 0, 20, 20));
  TTestObject* obj = f.Place();
  TLinkPoint* p = obj->LinkPoints->Add(0, 0, aoNone);
  obj->PaintLinkPoint(bmp.Canvas(), p, TPoint(10, 10)); // a cross in the pen colour
  EXPECT_EQ(bmp.Canvas().Pixel(8, 8), clBlue);
  EXPECT_EQ(bmp.Canvas().Pixel(10, 10), clBlue);
  // The point straight above the centre stays white while (8, 8) is blue, so the strokes of the
  // cross run diagonally.
  EXPECT_EQ(bmp.Canvas().Pixel(10, 8), clWhite);
  obj->LinkPointStyle = ptNone;
  bmp.Canvas().FillRect(Rect(0, 0, 20, 20));
  obj->PaintLinkPoint(bmp.Canvas(), p, TPoint(10, 10));
  EXPECT_EQ(bmp.Canvas().Pixel(10, 10), clWhite);
}
