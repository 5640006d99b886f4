/*
 * Checks the editing surface by calling it directly and reading what its test doubles recorded.
 * Most tests start from a fixture that joins a fake main window, a surface that counts its
 * repaints and a document with two pages, the first one current. A call on the surface changes the
 * document, and its side effects show up as page tabs, repaint counts, selection events or calls
 * noted by the test objects. Painting and selection changes are both nested by counters, so Begin
 * and End calls have to pair up for the expected repaint or event to come.
 */
#include "SurfaceFixtures.h"
#include "document/Render.h"

#include "base/PqEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Main is declared before Report, so it is destroyed after it and the surface never outlives the
// window that serves it.
struct SurfaceTest : ::testing::Test {
  TFakeSurfaceMain Main;
  TCountingReport Report;
  TPqPage* Page = nullptr;
  SurfaceTest() {
    Main.Serve(Report);
    Page = Report.Document().GetPages()->Add(QStringLiteral("Page1"));
    Report.Document().GetPages()->Add(QStringLiteral("Page2"));
    Report.Document().SetPageIndexField(0);
    // Setting up may itself leave tabs and repaints behind. Both records are wiped last, so that a
    // test can compare with exact values, such as one repaint after one page switch.
    Main.PageTabs.clear();
    Report.Invalidates = 0;
  }
};

// A class whose name has no leading T.
class Widget : public TSurfaceTestObject {
public:
  using TSurfaceTestObject::TSurfaceTestObject;
  // Gives FindCompName a name with nothing to strip: TdCustomFrame becomes dCustomFrame1, while
  // this one must become Widget1 with its first letter kept.
  QString ClassName() const override { return QStringLiteral("Widget"); }
};

} // namespace

// Two windows, each with its own surface: what one surface reports never reaches the other
// window, and a surface handed no window (or let go of it) reports to nobody.
TEST(SurfaceLink, EachSurfaceReportsOnlyToTheWindowItWasHanded) {
  // The windows come first so that they outlive the surfaces, which are still linked to them when
  // the test ends.
  TFakeSurfaceMain first, second;
  TTestSurface a, b, alone;
  a.SetMainLink(&first);
  b.SetMainLink(&second);
  b.UnselectAll();
  EXPECT_FALSE(first.SelectionCleared);
  EXPECT_TRUE(second.SelectionCleared);
  alone.UnselectAll();
  // The flag of the first window is still false here, so a report through the dropped link would
  // show. Linking again and seeing the flag turn true proves that the earlier false values were
  // not just a dead flag.
  a.SetMainLink(nullptr);
  a.UnselectAll();
  EXPECT_FALSE(first.SelectionCleared);
  a.SetMainLink(&first);
  a.UnselectAll();
  EXPECT_TRUE(first.SelectionCleared);
}

TEST_F(SurfaceTest, ANewSurfaceHasTheDefaultsOfTheFormLayout) {
  TTestSurface fresh;
  EXPECT_EQ(fresh.width(), 300);
  EXPECT_EQ(fresh.height(), 200);
  // With no page yet the index is -1, and the selected page is null to match; code that takes the
  // selected page of a fresh surface has to expect that.
  EXPECT_EQ(fresh.Document().GetPageIndex(), -1);
  EXPECT_EQ(fresh.Document().GetViewScale(), 100);
  // Options is a set of bits, tested and set with 1 << option: the four lowest are on at the
  // start.
  EXPECT_EQ(fresh.Document().Options, 0b1111);
  EXPECT_TRUE(fresh.Document().ShowVisible);
  EXPECT_EQ(fresh.MouseState, msBrowsing);
  EXPECT_EQ(fresh.Document().ZipColor, 255);
  EXPECT_EQ(fresh.Document().ZipPanelColor, 2);
  EXPECT_EQ(fresh.Document().BarType, int(bcCodeEAN13));
  EXPECT_EQ(fresh.Document().FromLabel, 1);
  EXPECT_EQ(fresh.Document().FPrintSetup.PageWidth, 19);
  EXPECT_EQ(fresh.Document().FPrintSetup.PageHeight, 24);
  EXPECT_EQ(fresh.Document().FPrintSetup.CurrPage, 1);
  EXPECT_EQ(fresh.Document().FPrintSetup.LabelCount, 1);
  EXPECT_FALSE(fresh.Editor()->isVisible());
  EXPECT_FALSE(fresh.ComboList()->isVisible());
  EXPECT_EQ(fresh.Document().GetSelectedPage(), nullptr);
}

TEST_F(SurfaceTest, ZoomIsClampedAndRepaintsOnlyWhenItChanges) {
  // Zoom is kept within 25 to 500 percent: 10 is raised to 25 and 1000 lowered to 500, while the
  // limits themselves pass unchanged. The order matters, since the last case leaves the zoom at
  // 150 for the repaint check below.
  const struct { int Set, Kept; } cases[] = {{10, 25}, {1000, 500}, {25, 25}, {500, 500}, {150, 150}};
  for (const auto& c : cases) {
    Report.SetViewScale(c.Set);
    EXPECT_EQ(Report.Document().GetViewScale(), c.Kept) << c.Set;
  }
  const int before = Report.Invalidates;
  Report.SetViewScale(150);
  EXPECT_EQ(Report.Invalidates, before);
}

TEST_F(SurfaceTest, PageIndexIgnoresTheCurrentAndOutOfRangeValues) {
  // The fixture has pages 0 and 1 with 0 current, so 2 is the first index past the end. None of
  // these values may move a tab or cause a repaint.
  for (int ignored : {0, -1, 2, 99}) {
    Report.SetPageIndex(ignored);
    EXPECT_EQ(Report.Document().GetPageIndex(), 0);
  }
  EXPECT_TRUE(Main.PageTabs.empty());
  EXPECT_EQ(Report.Invalidates, 0);

  Report.SetPageIndex(1);
  EXPECT_EQ(Report.Document().GetPageIndex(), 1);
  EXPECT_EQ(Main.PageTabs, std::vector<int>{1});
  EXPECT_EQ(Report.Invalidates, 1);
}

TEST_F(SurfaceTest, WhileTheUndoStoreLoadsAPageSwitchMovesNeitherTabNorWindow) {
  // The flag suppresses only the side effects: the page index still changes, but the tab and the
  // window are left alone.
  Report.Document().Store->IsLoadSave = true;
  Report.SetPageIndex(1);
  Report.Document().Store->IsLoadSave = false;
  EXPECT_EQ(Report.Document().GetPageIndex(), 1);
  EXPECT_TRUE(Main.PageTabs.empty());
  EXPECT_EQ(Report.Invalidates, 0);
}

// The model holds only the document: what it asks of the document reaches the surface that shows
// it, and whoever holds the document finds that surface through it.
TEST_F(SurfaceTest, TheDocumentReachesTheSurfaceThatShowsIt) {
  TPqCustomReportPmm& doc = Report.Document();
  doc.SetPageIndex(1);
  EXPECT_EQ(Main.PageTabs, std::vector<int>{1});
  EXPECT_EQ(Report.Invalidates, 1);
  // The lock is taken through the document and released through the surface, which works only if
  // both act on the same lock. Releasing it brings the second repaint; the first came from the
  // page switch.
  doc.BeginUpdate();
  EXPECT_FALSE(Report.CanPaint());
  Report.EndUpdate();
  EXPECT_TRUE(doc.CanPaint());
  EXPECT_EQ(Report.Invalidates, 2);
  EXPECT_EQ(ShowingSurface(&doc), &Report);
  EXPECT_EQ(&TableSurfaceOf(doc), static_cast<TTableSurface*>(&Report));

  // A document that no surface shows gives a null ShowingSurface, yet TableSurfaceOf still returns
  // a usable reference. What has to be checked for null there is its feedback canvas.
  TPqCustomReportPmm alone;
  EXPECT_EQ(ShowingSurface(&alone), nullptr);
  EXPECT_EQ(ShowingSurface(nullptr), nullptr);
  EXPECT_EQ(TableSurfaceOf(alone).FeedbackCanvas(), nullptr);
}

TEST_F(SurfaceTest, PaintLockRepaintsOnceAndNeverGoesNegative) {
  Report.BeginUpdate();
  EXPECT_FALSE(Report.CanPaint());
  Report.EndUpdate();
  // One End too many: the count stays at 0 instead of going to -1, which would upset the next
  // Begin, and no second repaint follows.
  Report.EndUpdate();
  EXPECT_EQ(Report.LockCount(), 0);
  EXPECT_EQ(Report.Invalidates, 1);

  // A single CancelUpdate undoes both Begin calls and, unlike EndUpdate, does so without a
  // repaint, so the count stays at 1.
  Report.BeginUpdate();
  Report.BeginUpdate();
  Report.CancelUpdate();
  EXPECT_TRUE(Report.CanPaint());
  EXPECT_EQ(Report.Invalidates, 1);
}

TEST_F(SurfaceTest, FindCompNameTakesTheSmallestFreeNumber) {
  TdCustomFrame frame(Page);
  EXPECT_EQ(Report.FindCompName(&frame), QStringLiteral("dCustomFrame1"));
  AddTestObject(*Page, QStringLiteral("dCustomFrame1"));
  // Numbers 1 and 3 are now taken, so the gap at 2 is filled rather than counting on to 4.
  AddTestObject(*Page, QStringLiteral("DCUSTOMFRAME3"));
  EXPECT_EQ(Report.FindCompName(&frame), QStringLiteral("dCustomFrame2"));
  Widget widget(Page);
  EXPECT_EQ(Report.FindCompName(&widget), QStringLiteral("Widget1"));
}

TEST_F(SurfaceTest, CreateInsertControlNamesTheObjectWithoutPuttingItOnThePage) {
  AddTestObject(*Page, QStringLiteral("SurfaceTestObject1"));
  // The caller owns the new object, as it is not on the page yet. Its name comes from the class
  // and the next free number, here 2; the second argument ends up in DControlID and has no part in
  // the name.
  std::unique_ptr<TPqControl> obj =
      Report.CreateInsertControl(ClassOf<TSurfaceTestObject>(), QStringLiteral("TSquare"));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetName(), QStringLiteral("SurfaceTestObject2"));
  EXPECT_EQ(obj->DControlID, QStringLiteral("TSquare"));
  EXPECT_EQ(Page->IndexOf(obj.get()), -1);
  EXPECT_EQ(Report.CreateInsertControl(nullptr, QStringLiteral("TSquare")), nullptr);
}

TEST_F(SurfaceTest, NestedSelectionChangesRaiseTheirEventOnce) {
  int changed = 0;
  Report.OnSelectionChanged = [&](TObject*) { ++changed; };
  Report.BeginSelectionChange();
  Report.BeginSelectionChange();
  Report.EndSelectionChange();
  EXPECT_EQ(changed, 0);
  Report.EndSelectionChange();
  EXPECT_EQ(changed, 1);
  // A surplus End is absorbed, leaving the nesting at 0 so that the next Begin and End pair still
  // raises its event.
  Report.EndSelectionChange();
  EXPECT_EQ(Report.SelectionNesting(), 0);
}

TEST_F(SurfaceTest, SelectingAnObjectTwiceKeepsOneEntryButRaisesTheEventsAgain) {
  auto* obj = AddTestObject(*Page, QStringLiteral("a"));
  int changed = 0;
  Report.OnSelectionChanged = [&](TObject*) { ++changed; };
  Report.Document().SelectDControl(obj);
  Report.Document().SelectDControl(obj);
  EXPECT_EQ(Page->SelectedCount(), 1);
  // The event comes with each call, even when the selection is the same as before, so a handler
  // cannot take it as proof of a change.
  EXPECT_EQ(changed, 2);
}

TEST_F(SurfaceTest, UnselectAllClearsThePageAndResetsTheInsertImages) {
  auto* a = AddTestObject(*Page, QStringLiteral("a"));
  auto* b = AddTestObject(*Page, QStringLiteral("b"));
  a->SetSelected(true);
  b->SetSelected(true);
  int changed = 0;
  Report.OnSelectionChanged = [&](TObject*) { ++changed; };
  Report.UnselectAll();
  EXPECT_EQ(Page->SelectedCount(), 0);
  EXPECT_FALSE(a->GetSelected());
  // Two objects are unselected but one event is raised, and the paint lock is back at 0
  // afterwards.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Report.LockCount(), 0);
  EXPECT_TRUE(Main.SelectionCleared);
}

TEST_F(SurfaceTest, UpdateSelectionKeepsTheFirstSelectedObject) {
  auto* a = AddTestObject(*Page, QStringLiteral("a"));
  auto* b = AddTestObject(*Page, QStringLiteral("b"));
  // b is selected before a although it was added later: the one that stays is the first in order
  // of selection, not in order on the page.
  b->SetSelected(true);
  a->SetSelected(true);
  Report.UpdateSelection();
  ASSERT_EQ(Page->SelectedCount(), 1);
  EXPECT_EQ(Page->GetSelectedObject(0), b);
  EXPECT_FALSE(a->GetSelected());
}

TEST_F(SurfaceTest, SelectAllTakesEveryObjectInTheVisibleArea) {
  Report.resize(400, 300);
  Report.SetViewScale(200);
  auto* inside = AddTestObject<TFakeDrawGrid>(*Page, QStringLiteral("in"), TRect(10, 10, 50, 50));
  // Its left edge at 300 lies inside the 400 pixel window but beyond the 200 document pixels
  // shown, so a test against the unscaled window would wrongly select it.
  auto* outside = AddTestObject<TFakeDrawGrid>(*Page, QStringLiteral("out"), TRect(300, 10, 350, 50));
  Report.SelectAll();
  EXPECT_TRUE(inside->GetSelected());
  EXPECT_FALSE(outside->GetSelected()); // 200 % shows only 200 x 150 document pixels
}

TEST_F(SurfaceTest, CoordinatesFollowZoomScrollAndOutputState) {
  EXPECT_EQ(Report.ClientToCanvas(TPoint(37, 41)), TPoint(37, 41));
  EXPECT_EQ(Report.CanvasToClient(TPoint(37, 41)), TPoint(37, 41));

  Report.SetViewScale(150);
  Report.Document().ScrollPos = TPoint(10, 20);
  // Client here means document pixels and canvas means zoomed, scrolled ones: multiply by the
  // zoom, round, then subtract the scroll position. Halves go to the even number, so x is 4 - 10 =
  // -6 and y is 8 - 20 = -12.
  EXPECT_EQ(Report.ClientToCanvas(TPoint(3, 5)), TPoint(-6, -12)); // 4.5 -> 4, 7.5 -> 8
  // The way back adds the scroll position and divides by the zoom: 4 / 1.5 rounds to 3 and 8 / 1.5
  // rounds to 5.
  EXPECT_EQ(Report.CanvasToClient(TPoint(-6, -12)), TPoint(3, 5));
  EXPECT_EQ(Report.CanvasOrigin(), TPoint(-10, -20));
  EXPECT_EQ(Report.CanvasToClient(TRect(-10, -20, 140, 130)), TRect(0, 0, 100, 100));

  // A printer sheet maps through the context the page is drawn with, at the view's zoom.
  TPqPrintAdjustInfo adjust;
  adjust.ScaleX = 2;
  adjust.ScaleY = 3;
  adjust.OffX = 5;
  adjust.OffY = 1;
  // Zoom and printer scale multiply and the offset is then subtracted: x is 10 * 1.5 * 2 - 5 = 25
  // and y is 10 * 1.5 * 3 - 1 = 44. The view's scroll position of 10, 20 plays no part.
  EXPECT_EQ(TRenderContext::Print(adjust, Report.Document().GetViewScale(), true, false, {})
                .ToCanvas(TPoint(10, 10)),
            TPoint(25, 44));
}

TEST_F(SurfaceTest, TemplateCopiesAndChangePropagation) {
  TTestSurface templ;
  Main.Serve(templ);
  templ.Document().GetPages()->Add(QStringLiteral("Template"));
  templ.Document().SetPageIndexField(0);
  Main.Job.SetDocuments(Main.Job.Shown(), &templ.Document());
  // The shared OnlyName is what makes an object on the page a copy of one in the template: 120000
  // is found there, 120001 is not.
  AddTestObject(*templ.Document().GetSelectedPage(), QStringLiteral("t"))->OnlyName =
      QStringLiteral("120000");
  auto* copy = AddTestObject(*Page, QStringLiteral("a"));
  copy->OnlyName = QStringLiteral("120000");
  auto* own = AddTestObject(*Page, QStringLiteral("b"));
  own->OnlyName = QStringLiteral("120001");
  EXPECT_TRUE(Report.IsVirtualComp(copy));
  EXPECT_FALSE(Report.IsVirtualComp(own));

  copy->SetSelected(true);
  own->SetSelected(true);
  // The change is passed on for both selected objects, whether or not they are template copies.
  Report.LinkControlApply(TChange::Barcode);
  EXPECT_EQ(Main.Job.Applied,
            (std::vector<std::pair<int, TChange>>{{0, TChange::Barcode}, {1, TChange::Barcode}}));
  // The template surface is local and dies before the fixture's Main, so the job must let go of
  // its document first.
  Main.Job.SetDocuments(Main.Job.Shown(), nullptr);
}

TEST_F(SurfaceTest, ObjectEventsReachTheObject) {
  auto* obj = AddTestObject(*Page, QStringLiteral("a"));
  Report.DoDControlClick(obj);
  Report.DoDControlMouseUp(obj, mbLeft, 0, 4, 5);
  EXPECT_EQ(obj->Calls, (std::vector<QString>{QStringLiteral("Click"), QStringLiteral("MouseUp 4,5")}));
}

TEST_F(SurfaceTest, TheWheelReachesItsHandlerAndTheContextMenuMarksTheDropPoint) {
  Report.resize(200, 100);
  TShiftState shift = 0;
  int delta = 0;
  Report.OnMouseWheel = [&](TObject*, TShiftState S, int D, const TPoint&) {
    shift = S;
    delta = D;
  };
  // The angle delta of -120 is one wheel notch, and the Control modifier has to arrive translated
  // as ssCtrl.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Report, &wheel);
  EXPECT_EQ(delta, -120);
  EXPECT_EQ(shift, TShiftState(ssCtrl));

  // A marker value: a menu opened by keyboard must leave it as it is, while one opened by mouse
  // replaces it with the click position.
  Report.DragDropPoint = TPoint(1, 1);
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(50, 50), QPoint(50, 50));
  QApplication::sendEvent(&Report, &keyboard);
  EXPECT_EQ(Report.DragDropPoint, TPoint(1, 1));
  QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(30, 40), QPoint(30, 40));
  QApplication::sendEvent(&Report, &mouse);
  EXPECT_EQ(Report.DragDropPoint, TPoint(30, 40));
}

TEST_F(SurfaceTest, TheHiddenEditBoxAppliesOrWithdrawsItsText) {
  Report.show();
  auto* obj = AddTestObject(*Page, QStringLiteral("a"));
  obj->SetSelected(true);
  TPqEdit* edit = Report.Editor();
  edit->Obj = obj;
  edit->SetText(QStringLiteral("새 값"));
  edit->show();

  Report.EditorModifyed(true);
  EXPECT_EQ(obj->InnerText, QStringLiteral("새 값"));
  EXPECT_FALSE(Report.EditorVisible());

  // The box is given a different text before it is closed with false, so the object keeping its
  // old value shows that the edit was dropped.
  edit->SetText(QStringLiteral("other"));
  edit->show();
  Report.EditorModifyed(false);
  EXPECT_EQ(obj->InnerText, QStringLiteral("새 값"));

  // While a special character goes in, the edit box stays open.
  edit->show();
  Report.IsInputChar = true;
  Report.EditorModifyed(true);
  EXPECT_TRUE(Report.EditorVisible());
  // Cleared before the key checks, which expect the box to close.
  Report.IsInputChar = false;

  // Escape withdraws; Ctrl+Enter closes; Down at the end leaves the box for the object.
  Word esc = 27;
  Report.EditorKeyDown(esc, 0);
  EXPECT_FALSE(Report.EditorVisible());
  edit->show();
  Word enter = 13;
  // Shift held along with Ctrl does not count as the closing key; the same Enter with Ctrl alone
  // does.
  Report.EditorKeyDown(enter, ssShift | ssCtrl);
  EXPECT_TRUE(Report.EditorVisible());
  Report.EditorKeyDown(enter, ssCtrl);
  EXPECT_FALSE(Report.EditorVisible());
  edit->SetSelStart(edit->GetText().size());
  Word down = 40;
  Report.EditorKeyDown(down, 0);
  // This is the object's whole call list, so it also shows that Escape and Enter were not passed
  // on to it.
  EXPECT_EQ(obj->Calls, std::vector<QString>{QStringLiteral("KeyDown 40")});
}

TEST_F(SurfaceTest, TheDropDownListSetsTheChosenIndexAsText) {
  auto* obj = AddTestObject(*Page, QStringLiteral("a"));
  Report.ComboList()->addItems({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
  Report.ComboList()->EditObj = obj;
  // Changing the row is what writes to the object, so EditObj must be set by then. The text
  // becomes the zero-based row number, not the caption of the entry.
  Report.ComboList()->setCurrentRow(2);
  EXPECT_EQ(obj->Text, QStringLiteral("2"));
}
