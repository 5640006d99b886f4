#include "InteractionFixtures.h"

#include "document/frames/Polygon.h"
#include "platform/Application.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

using TSelectTest = TInteractionTest;
using TMoveTest = TInteractionTest;
using TKeyTest = TInteractionTest;

TStretchHandle* HandleAt(TPqControl* Obj, const TPoint& P) {
  for (int i = 0; i < Obj->Handles->Count(); ++i)
    if (TStretchHandle* h = Obj->Handles->Items(i); h->GetStyle() == hsSize && h->DiagramPoint() == P)
      return h;
  return nullptr;
}

TStretchHandle* RotateHandle(TPqControl* Obj) {
  for (int i = 0; i < Obj->Handles->Count(); ++i)
    if (TStretchHandle* h = Obj->Handles->Items(i); h->GetStyle() == hsRotate && h->GetVisible()) return h;
  return nullptr;
}

} // namespace

TEST_F(TSelectTest, ClickSelectsShiftAddsCtrlTogglesWithoutMoving) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  TdCustomFrame* b = AddFrame(TRect(300, 100, 400, 160), QStringLiteral("B"));
  const QByteArray start = Saved();

  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(150, 130)));
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("A")});
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::ShiftModifier, At(TPoint(350, 130)));
  EXPECT_EQ(SelectedNames(), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
  // Ctrl takes A out of the selection; dragging with Ctrl held moves nothing.
  Drag(At(TPoint(150, 130)), At(TPoint(190, 170)), Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("B")});
  EXPECT_EQ(a->GetBoundsRect(), TRect(100, 100, 200, 160));
  EXPECT_EQ(b->GetBoundsRect(), TRect(300, 100, 400, 160));
  // A click on empty paper clears the selection.
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(600, 600)));
  EXPECT_TRUE(SelectedNames().empty());
  EXPECT_EQ(Report->Document().Store->EntryCount(), 0);
  EXPECT_EQ(Saved(), start);
}

TEST_F(TSelectTest, RubberBandSelectsWhatItsOutlineTouches) {
  AddFrame(TRect(100, 100, 200, 160), QStringLiteral("Plain"));
  // Turned by 45 degrees: the corners of its box are empty paper.
  TdCustomFrame* turned = AddFrame(TRect(400, 100, 500, 200), QStringLiteral("Turned"));
  turned->SetAngle(45);
  AddLine(TPoint(100, 400), TPoint(300, 400), QStringLiteral("Line"));
  AddFrame(TRect(700, 700, 750, 750), QStringLiteral("Outside"));

  // Only the empty corner of the turned frame's box: nothing.
  Drag(At(TPoint(395, 95)), At(TPoint(405, 105)));
  EXPECT_TRUE(SelectedNames().empty());
  // Into its outline.
  Drag(At(TPoint(520, 220)), At(TPoint(460, 160)));
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("Turned")});
  // Across the plain frame's corner, started off it.
  Drag(At(TPoint(210, 170)), At(TPoint(195, 155)));
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("Plain")});
  EXPECT_EQ(Main.Calls.back(), QStringLiteral("ShowProperty"));

  // A line is taken when one of its points lies inside, not when the band only crosses it.
  Drag(At(TPoint(150, 380)), At(TPoint(250, 420)));
  EXPECT_TRUE(SelectedNames().empty());
  Drag(At(TPoint(90, 390)), At(TPoint(110, 410)));
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("Line")});

  // Nothing in the band: the release point is kept for a following double click.
  Drag(At(TPoint(600, 500)), At(TPoint(650, 550)));
  EXPECT_TRUE(SelectedNames().empty());
  EXPECT_EQ(Report->GetDblClickPnt(), Report->ClientToCanvas(TPoint(650, 550)));
}

TEST_F(TMoveTest, DragMovesByTheMouseDeltaAtEveryZoomAndUndoesToTheStart) {
  for (int zoom : {50, 100, 200}) {
    SCOPED_TRACE(zoom);
    Page->Clear();
    Report->Document().Store->ClearEntries();
    Report->SetViewScale(zoom);
    TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
    TdCustomFrame* b = AddFrame(TRect(300, 100, 400, 160), QStringLiteral("B"));
    const QByteArray start = Saved();
    QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::ShiftModifier, At(TPoint(150, 130)));
    QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::ShiftModifier, At(TPoint(350, 130)));
    Main.Job.Applied.clear();
    // 40 document pixels right and 20 down, whatever the zoom.
    Drag(At(TPoint(150, 130)), At(TPoint(190, 150)));
    EXPECT_EQ(a->GetBoundsRect(), TRect(140, 120, 240, 180));
    EXPECT_EQ(b->GetBoundsRect(), TRect(340, 120, 440, 180));
    EXPECT_EQ(Main.Job.Applied,
              (std::vector<std::pair<int, TChange>>{{0, TChange::Move}, {1, TChange::Move}}));
    EXPECT_FALSE(Main.GetStatusText(2).isEmpty());
    // Both boxes come back with one step.
    Report->Document().Store->Undo();
    EXPECT_EQ(Saved(), start);
  }
}

TEST_F(TMoveTest, AReleaseWithinFourPixelsIsAClick) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  struct {
    int Dx, Dy;
    bool Moves;
  } const cases[] = {{4, 4, false}, {-4, 3, false}, {5, 0, true}, {0, -5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dx * 100 + c.Dy);
    Report->Document().Store->ClearEntries();
    a->SetBounds(100, 100, 100, 60);
    Main.Job.Applied.clear();
    Drag(At(TPoint(150, 130)), At(TPoint(150 + c.Dx, 130 + c.Dy)));
    EXPECT_EQ(a->GetBoundsRect().TopLeft(), c.Moves ? TPoint(100 + c.Dx, 100 + c.Dy) : TPoint(100, 100));
    EXPECT_EQ(Report->Document().Store->EntryCount(), c.Moves ? 1 : 0);
    // A click hands nothing on to the linked copies.
    EXPECT_EQ(Main.Job.Applied.empty(), !c.Moves);
    if (c.Moves) {
      EXPECT_EQ(Main.Job.Applied.back().second, TChange::Move);
    }
    EXPECT_EQ(Report->MouseState, msBrowsing);
  }
}

TEST_F(TMoveTest, MoreObjectsThanTheOldMoveRecordsHeldMoveTogether) {
  Report->Document().Store->StopStore = true;
  for (int i = 0; i < 1100; ++i)
    AddFrame(TRect(10 + (i % 40) * 20, 10 + (i / 40) * 20, 26 + (i % 40) * 20, 26 + (i / 40) * 20),
             QStringLiteral("F%1").arg(i));
  Report->SelectAll();
  ASSERT_EQ(Page->SelectedCount(), 1100);
  Drag(At(TPoint(18, 18)), At(TPoint(28, 48)));
  for (int i = 0; i < Page->Count(); ++i)
    EXPECT_EQ(static_cast<TdCustomFrame*>(Page->GetObj(i))->GetBoundsRect().TopLeft(),
              TPoint(20 + (i % 40) * 20, 40 + (i / 40) * 20))
        << i;
}

TEST_F(TMoveTest, LinkedCopiesFollowTheFeedbackButOnlyTheSelectionMoves) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  TdCustomFrame* copy = AddFrame(TRect(100, 300, 200, 360), QStringLiteral("ACopy"));
  copy->OnlyName = a->OnlyName;
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(150, 130)));
  const QImage before = Report->BackBuffer().copy();
  Press(At(TPoint(150, 130)));
  DragTo(At(TPoint(170, 150)));
  // The copy's outline is drawn 20 pixels lower and to the right of where it stands.
  const QImage during = Report->BackBuffer().copy();
  // Pixels changed along the outline's top edge 20 pixels below and right of the copy.
  auto changedOnRow = [&](int Y) {
    int n = 0;
    for (int x = 125; x < 215; ++x) {
      const TPoint p = Report->ClientToCanvas(TPoint(x, Y));
      n += during.pixel(p.X, p.Y) != before.pixel(p.X, p.Y);
    }
    return n;
  };
  EXPECT_GT(changedOnRow(320), 20);
  EXPECT_EQ(changedOnRow(340), 0);
  Release(At(TPoint(170, 150)));
  EXPECT_EQ(a->GetBoundsRect().TopLeft(), TPoint(120, 120));
  EXPECT_EQ(copy->GetBoundsRect().TopLeft(), TPoint(100, 300));
}

// The outlines of a drag, the selection's and its linked copies', are gone once it is dropped: the
// surface then shows what a full repaint of the moved page shows.
TEST_F(TMoveTest, ADropLeavesNoOutlineOfTheDragOnTheSurface) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  TdCustomFrame* copy = AddFrame(TRect(100, 300, 200, 360), QStringLiteral("ACopy"));
  copy->OnlyName = a->OnlyName;
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(150, 130)));
  const QImage still = Report->grab().toImage();
  Press(At(TPoint(150, 130)));
  DragTo(At(TPoint(160, 140)));
  DragTo(At(TPoint(170, 150)));
  ASSERT_FALSE(Report->grab().toImage() == still) << "the drag shows its outlines";
  Release(At(TPoint(170, 150)));
  ASSERT_EQ(a->GetBoundsRect().TopLeft(), TPoint(120, 120));
  const QImage shown = Report->grab().toImage();
  Report->Invalidate();
  EXPECT_TRUE(shown == Report->grab().toImage());
}

TEST_F(TMoveTest, HandleDragsResizeTurnAndUndo) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  const QByteArray start = Saved();
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(150, 130)));
  ASSERT_NE(HandleAt(a, TPoint(200, 160)), nullptr);

  // Bottom-right grip: the top-left corner stays.
  Main.Job.Applied.clear();
  Drag(At(TPoint(200, 160)), At(TPoint(240, 200)));
  EXPECT_EQ(a->GetBoundsRect(), TRect(100, 100, 240, 200));
  EXPECT_EQ(Main.Job.Applied, (std::vector<std::pair<int, TChange>>{{0, TChange::Bounds}}));

  // Top-left grip: the bottom-right corner stays.
  Drag(At(TPoint(100, 100)), At(TPoint(80, 90)));
  EXPECT_EQ(a->GetBoundsRect(), TRect(80, 90, 240, 200));

  // With Shift held the sides keep their proportion (160 x 110).
  QTest::keyPress(Report.get(), Qt::Key_Shift);
  Drag(At(TPoint(240, 200)), At(TPoint(400, 220)), Qt::ShiftModifier);
  QTest::keyRelease(Report.get(), Qt::Key_Shift);
  const TRect r = a->GetBoundsRect();
  EXPECT_EQ(r.TopLeft(), TPoint(80, 90));
  EXPECT_NEAR(double(r.Width()) / r.Height(), 160.0 / 110.0, 0.02);

  // The turning grip changes the angle and tells the angle box.
  TStretchHandle* turn = RotateHandle(a);
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(Report->HandleAtPos(turn->DiagramPoint()), turn);
  const TPoint hp = turn->DiagramPoint();
  const TPoint c((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // Straight below the centre: a quarter turn.
  Main.Job.Applied.clear();
  Drag(At(hp), At(TPoint(c.X, c.Y + 80)));
  EXPECT_EQ(a->GetAngle(), 90);
  EXPECT_EQ(Main.Job.Applied, (std::vector<std::pair<int, TChange>>{{0, TChange::Angle}}));
  ASSERT_FALSE(Main.Angles.empty());
  EXPECT_EQ(Main.Angles.back(), a->GetAngle());

  UndoAll();
  EXPECT_EQ(Saved(), start);
}

// A drag records only while the store runs, and a box whose template twin takes the change keeps
// no entry of its own, whether moved or reshaped: the twin's carry is the step. The document is
// changed either way.
TEST_F(TMoveTest, ADragRecordsWhileTheStoreRunsAndLeavesATemplateTwinsStepToTheCarry) {
  TTestSurface Template;
  TPqPage* templatePage = Template.Document().GetPages()->Add(QStringLiteral("Template"));
  Template.Document().SetPageIndexField(0);
  Main.Job.SetDocuments(Main.Job.Shown(), &Template.Document());
  TdCustomFrame* own = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("Own"));
  TdCustomFrame* twinned = AddFrame(TRect(300, 100, 400, 160), QStringLiteral("Twinned"));
  // A twin is of the kind of the box it stands for.
  auto* twin = new TdCustomFrame(templatePage);
  templatePage->AddObject(twin);
  twin->SetDiagram(templatePage);
  twin->OnlyName = twinned->OnlyName;
  TPqStore& store = *Report->Document().Store;
  struct {
    TdCustomFrame* Frame;
    bool Stopped, Grip;
    int Entries;
  } const cases[] = {{own, false, false, 1}, {own, false, true, 1},      {own, true, false, 0},
                     {own, true, true, 0},   {twinned, false, false, 0}, {twinned, false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Frame->GetName() + QString::number(c.Stopped) + QString::number(c.Grip)).toStdString());
    const TRect start = c.Frame == own ? TRect(100, 100, 200, 160) : TRect(300, 100, 400, 160);
    c.Frame->SetBounds(start.Left, start.Top, start.Width(), start.Height());
    QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier,
                      At(TPoint(start.Left + 50, start.Top + 30)));
    store.ClearEntries();
    store.SetModified(false);
    store.StopStore = c.Stopped;
    if (c.Grip)
      Drag(At(start.BottomRight()), At(TPoint(start.Right + 30, start.Bottom + 20)));
    else
      Drag(At(TPoint(start.Left + 50, start.Top + 30)), At(TPoint(start.Left + 80, start.Top + 50)));
    store.StopStore = false;
    EXPECT_EQ(c.Frame->GetBoundsRect(),
              c.Grip ? TRect(start.Left, start.Top, start.Right + 30, start.Bottom + 20)
                     : TRect(start.Left + 30, start.Top + 20, start.Right + 30, start.Bottom + 20));
    EXPECT_EQ(store.EntryCount(), c.Entries);
    EXPECT_TRUE(store.GetModified());
  }
  Main.Job.SetDocuments(Main.Job.Shown(), nullptr);
}

TEST_F(TMoveTest, ARestrictedObjectIsSelectedButNeitherMovedNorResized) {
  TdCustomFrame* a = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  a->SetRestrictions(WithRestriction(WithRestriction(0, crNoMove), crNoResize));
  Report->Document().Store->ClearEntries();
  Drag(At(TPoint(150, 130)), At(TPoint(190, 170)));
  EXPECT_EQ(SelectedNames(), std::vector<QString>{QStringLiteral("A")});
  EXPECT_TRUE(Main.Locked);
  Drag(At(TPoint(200, 160)), At(TPoint(240, 200)));
  EXPECT_EQ(a->GetBoundsRect(), TRect(100, 100, 200, 160));
  EXPECT_EQ(Report->Document().Store->EntryCount(), 0);
}

TEST_F(TKeyTest, KeysReachTheSelectionExceptTheSurfacesOwn) {
  auto* obj = AddTestObject(*Page, QStringLiteral("T"), TRect(100, 100, 200, 160));
  obj->SetSelected(true);
  std::vector<Word> raised;
  Report->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { raised.push_back(Key); };
  QString pressed;
  Report->setFocus();
  // Delete and Backspace belong to tables; Ctrl with any letter goes to no object.
  QTest::keyClick(Report.get(), Qt::Key_Delete);
  QTest::keyClick(Report.get(), Qt::Key_Backspace);
  QTest::keyClick(Report.get(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(obj->Calls.empty());
  QTest::keyClick(Report.get(), Qt::Key_Escape);
  EXPECT_EQ(obj->Calls, std::vector<QString>{QStringLiteral("KeyDown 27")});
  // Every key still reaches the main window's handler.
  EXPECT_EQ(raised, (std::vector<Word>{VK_DELETE, VK_BACK, VK_CONTROL, 'K', VK_ESCAPE}));
}

TEST_F(TKeyTest, EscapeDuringAFrameDragPutsTheSurfacesCursorBack) {
  TdCustomFrame* f = AddFrame(TRect(100, 100, 200, 160), QStringLiteral("A"));
  f->SetSelected(true);
  Press(At(TPoint(150, 130)));
  DragTo(At(TPoint(170, 140)));
  DragTo(At(TPoint(190, 150)));
  ASSERT_NE(Report->GetCursorNumber(), int(crDefault));
  QTest::keyClick(Report.get(), Qt::Key_Escape);
  EXPECT_EQ(Report->GetCursorNumber(), int(crDefault));
  EXPECT_FALSE(f->Rare().IsKeyEsc);
  Release(At(TPoint(190, 150)));
}

TEST_F(TKeyTest, TheHandToolPansAndADoubleClickEndsIt) {
  QScrollArea area;
  area.resize(300, 300);
  Report->setParent(nullptr);
  area.setWidget(Report.release());
  area.show();
  QApplication::processEvents();
  auto* report = static_cast<TPqReportPmm*>(area.widget());
  report->Tool = dtHand;
  QTest::mousePress(report, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 170), report->mapToGlobal(QPointF(150, 170)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(report, &move);
  EXPECT_EQ(area.horizontalScrollBar()->value(), 50);
  EXPECT_EQ(area.verticalScrollBar()->value(), 30);
  QTest::mouseRelease(report, Qt::LeftButton, Qt::NoModifier, QPoint(150, 170));
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), report->mapToGlobal(QPointF(10, 10)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(report, &dbl);
  EXPECT_EQ(report->Tool, dtSelect);
  EXPECT_TRUE(Main.SelectionToolShown);
  area.takeWidget();
  Report.reset(report);
}
