/*
 * Creates objects on the design surface through simulated mouse input and checks what comes out:
 * boxes and straight lines by dragging, polylines and polygons by a row of clicks, text boxes by a
 * double click on empty paper. Most gestures are armed by StartInsertingControl and given in
 * document coordinates, which At turns into canvas ones. The results are then read from the newest
 * object on the page, the undo store and the commands Main has recorded. The page, store and Main
 * live through a whole test, so loops that expect a fixed count per case clear them first.
 */
#include "InteractionFixtures.h"

#include "document/frames/Polygon.h"

namespace {

struct TInsertTest : TInteractionTest {
  TInsertTest() {
    // What the text-box command does: its button goes down and the tool starts.
    Main.Handlers[{TMainCall::StartTool, TBoxTool::RichText}] = [this] {
      Main.PressTool(TBoxTool::RichText, true);
      Report->StartInsertingControl(QStringLiteral("TSquare"));
    };
  }
  // New objects go to the end of the page's list, so the last one is the newest. Gives null on an
  // empty page, so tests assert the count before using it.
  TPqControl* Last() const { return Page->Count() ? Page->GetObj(Page->Count() - 1) : nullptr; }
  // The cast is unchecked: call it only when the newest object is a frame, not a line.
  TRect LastBounds() const { return static_cast<TdCustomFrame*>(Last())->GetBoundsRect(); }
  // Reads the points from the handles in their order, rounded to whole pixels, so back() is the
  // end of a line.
  std::vector<TPoint> LinePoints(TPqControl* Line) const {
    std::vector<TPoint> pts;
    for (int i = 0; i < Line->Handles->Count(); ++i) {
      const TPointX p = Line->Handles->Items(i)->GetOrPoint();
      pts.emplace_back(Round(p.X), Round(p.Y));
    }
    return pts;
  }
};

} // namespace

TEST_F(TInsertTest, ABoxFollowsTheDraggedRectangleWithShiftAndCtrlConstraints) {
  // The drag spans 50 x 20 pixels. For a box Shift takes the longer side for both (150, 150) and
  // Ctrl the shorter (120, 120); for a line Shift keeps it level (150, 100) and Ctrl upright (100,
  // 120).
  struct {
    const char* Kind;
    Qt::KeyboardModifiers Keys;
    TPoint End;
  } const cases[] = {
      {"TSquare", Qt::NoModifier, TPoint(150, 120)},       {"TSquare", Qt::ShiftModifier, TPoint(150, 150)},
      {"TSquare", Qt::ControlModifier, TPoint(120, 120)},  {"TBeeLine", Qt::ShiftModifier, TPoint(150, 100)},
      {"TBeeLine", Qt::ControlModifier, TPoint(100, 120)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.Kind)).arg(int(c.Keys)).toStdString());
    Page->Clear();
    Report->StartInsertingControl(QString::fromLatin1(c.Kind));
    EXPECT_EQ(Report->MouseState, msToInsert);
    Drag(At(TPoint(100, 100)), At(TPoint(150, 120)), c.Keys);
    ASSERT_EQ(Page->Count(), 1);
    TPqControl* obj = Last();
    EXPECT_EQ(obj->ClassName(), QLatin1String(c.Kind));
    EXPECT_TRUE(obj->GetSelected());
    EXPECT_EQ(Report->MouseState, msBrowsing);
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj))
      EXPECT_EQ(frame->GetBoundsRect(), TRect(TPoint(100, 100), c.End));
    else
      EXPECT_EQ(LinePoints(obj).back(), c.End);
  }
}

TEST_F(TInsertTest, AClickMakesABoxOfItsOwnSizeAndTheStepUndoes) {
  const QByteArray start = Saved();
  Report->StartInsertingControl(QStringLiteral("TSquare"));
  // A drag of 8 x 9 pixels still counts as a click.
  Drag(At(TPoint(300, 300)), At(TPoint(308, 309)));
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(LastBounds().TopLeft(), TPoint(300, 300));
  // Wider than the 8 pixels dragged, so the size cannot have come from the mouse.
  EXPECT_GT(LastBounds().Width(), 10);
  ASSERT_EQ(Report->Document().Store->EntryCount(), 1);
  TPqStoreMgr* entry = Report->Document().Store->GetEntry(0);
  // The entry holds both directions: undoing an insertion deletes the object, redoing creates it
  // by its class name.
  EXPECT_EQ(entry->UndoData->Script, QStringLiteral("Delete"));
  EXPECT_EQ(entry->RedoData->Script, QStringLiteral("Create.TSquare"));
  EXPECT_TRUE(Main.Ran({TMainCall::ChooseSelectionTool}));
  EXPECT_TRUE(Main.SelectionToolShown);
  UndoAll();
  EXPECT_EQ(Page->Count(), 0);
  // Compares the whole saved document, so undo must leave no trace beyond the missing object
  // either.
  EXPECT_EQ(Saved(), start);
  Report->Document().Store->Redo();
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(Last()->ClassName(), QStringLiteral("TSquare"));
}

TEST_F(TInsertTest, InsertionButtonsDecideDefaultsUndoAndTheFollowUpCommand) {
  struct {
    const char* Button;
    TBoxTool Tool;
    int Tag;
    bool Recorded;
  } const cases[] = {
      {"btnRTF", TBoxTool::RichText, 5, true},      {"btnImage", TBoxTool::Picture, 2, false},
      {"btnBarcode", TBoxTool::Barcode, 4, false},  {"btnSerial", TBoxTool::Serial, 3, false},
      {"btnLabel", TBoxTool::CircleText, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    Page->Clear();
    // The entry count and Main.Ran look at everything gathered so far; without clearing both, an
    // earlier case could satisfy a later one.
    Report->Document().Store->ClearEntries();
    Main.Executed.clear();
    Main.PressTool(c.Tool, true);
    // Every case inserts the same TSquare, so the differing tag and undo entry come from the
    // pressed tool alone.
    Report->StartInsertingControl(QStringLiteral("TSquare"));
    Drag(At(TPoint(100, 100)), At(TPoint(200, 150)));
    Main.PressTool(c.Tool, false);
    ASSERT_EQ(Page->Count(), 1);
    auto* frame = static_cast<TdCustomFrame*>(Last());
    EXPECT_EQ(frame->Rare().Tag, c.Tag);
    EXPECT_FALSE(frame->Frame->GetVisible());
    EXPECT_EQ(Report->Document().Store->EntryCount(), c.Recorded ? 1 : 0);
    // The box is filled by the command of the tool that made it.
    EXPECT_TRUE(Main.Ran({TMainCall::FillNewBox, c.Tool}));
    // Recording must be on again even after the kinds that leave no entry, or later edits would
    // not be recorded.
    EXPECT_FALSE(Report->Document().Store->StopStore);
  }
}

TEST_F(TInsertTest, ACircularTextWrapsOnlyWhenDraggedMoreThanTwentyPixels) {
  Main.PressTool(TBoxTool::CircleText, true);
  // The limit is exclusive: 20 pixels does not wrap, 21 does.
  for (auto [d, wraps] : {std::pair{20, false}, {21, true}}) {
    Page->Clear();
    Report->StartInsertingControl(QStringLiteral("TSquare"));
    Drag(At(TPoint(100, 100)), At(TPoint(100 + d, 105)));
    ASSERT_EQ(Page->Count(), 1);
    auto* frame = static_cast<TdCustomFrame*>(Last());
    EXPECT_EQ(frame->WordWrap, wraps) << d;
    // The circle takes the label's size: 2.5 x 1.4 inches.
    EXPECT_EQ(frame->GetBoundsRect().Width(), 240);
    EXPECT_EQ(frame->GetBoundsRect().Height(), 134);
  }
  // A document stored at 120 pixels per inch measures the label in its own pixels.
  Report->Document().ScreenDPI = 120;
  Page->Clear();
  Report->StartInsertingControl(QStringLiteral("TSquare"));
  Drag(At(TPoint(100, 100)), At(TPoint(105, 105)));
  ASSERT_EQ(Page->Count(), 1);
  // 2.5 x 120 = 300 and 1.4 x 120 = 168; the 240 and 134 above are the same inches at 96 per inch,
  // with 134.4 rounded.
  EXPECT_EQ(LastBounds().Width(), 300);
  EXPECT_EQ(LastBounds().Height(), 168);
}

TEST_F(TInsertTest, ObjectsMadeInOneSecondAreNotLinkedCopies) {
  for (int i = 0; i < 3; ++i) {
    Report->StartInsertingControl(QStringLiteral("TSquare"));
    // The boxes start at x = 100, 250 and 400 and are 100 wide, so no drag begins on an earlier
    // box.
    Drag(At(TPoint(100 + i * 150, 100)), At(TPoint(200 + i * 150, 150)));
  }
  ASSERT_EQ(Page->Count(), 3);
  // Objects sharing an OnlyName are treated as linked copies, so boxes made right after one
  // another need different ones.
  EXPECT_NE(Page->GetObj(0)->OnlyName, Page->GetObj(1)->OnlyName);
  EXPECT_NE(Page->GetObj(1)->OnlyName, Page->GetObj(2)->OnlyName);
}

TEST_F(TInsertTest, RepeatDrawingStartsTheShapeOfTheShapeButtonAgain) {
  Main.KeepToolDown = true;
  Main.ShapeToolDown = true;
  Main.ShapeHint = QStringLiteral("선 (BeeLine)");
  Report->StartInsertingControl(QStringLiteral("TBeeLine"));
  Drag(At(TPoint(100, 100)), At(TPoint(200, 100)));
  ASSERT_EQ(Page->Count(), 1);
  ASSERT_NE(Report->InsertDControl(), nullptr);
  EXPECT_EQ(Report->InsertDControl()->ClassName(), QStringLiteral("TBeeLine"));
  EXPECT_EQ(Report->Tool, dtLine);
  // No StartInsertingControl precedes this drag: a second line appears only if the surface armed
  // itself again after the first.
  Drag(At(TPoint(100, 200)), At(TPoint(200, 200)));
  EXPECT_EQ(Page->Count(), 2);
}

TEST_F(TInsertTest, PathsDrawnByClicksKeepTheirPointsThroughSaveAndOpen) {
  const std::vector<TPoint> clicks = {TPoint(100, 100), TPoint(200, 100), TPoint(203, 104), TPoint(200, 200)};
  for (const char* kind : {"TPolyLine", "TPolygon"}) {
    SCOPED_TRACE(kind);
    Page->Clear();
    Report->StartInsertingControl(QString::fromLatin1(kind));
    // Kinds drawn point by point wait in msToDraw, whereas dragged ones wait in msToInsert.
    EXPECT_EQ(Report->MouseState, msToDraw);
    for (const TPoint& p : clicks) {
      Press(At(p));
      DragTo(At(p), Qt::NoModifier, Qt::NoButton);
      Release(At(p));
    }
    // Its first press falls on the last corner again, which must not add a point; the double click
    // then ends the path.
    DoubleClick(At(TPoint(200, 200)));
    EXPECT_EQ(Report->MouseState, msBrowsing);
    EXPECT_EQ(Report->Tool, dtSelect);
    ASSERT_EQ(Page->Count(), 1);
    // The point 3 and 4 pixels from the one before is not a new corner.
    const std::vector<TPoint> want = {TPoint(100, 100), TPoint(200, 100), TPoint(200, 200)};
    // Blocks derived from TCustomPolygonBlock are read from their own point list, other objects
    // from their handles.
    auto pointsOf = [&](TPqControl* Obj) {
      if (auto* poly = dynamic_cast<TCustomPolygonBlock*>(Obj)) {
        std::vector<TPoint> pts;
        for (int i = 0; i < poly->Polygon().Count(); ++i)
          pts.push_back(poly->Polygon().Items(i)->GetP());
        return pts;
      }
      return LinePoints(Obj);
    };
    EXPECT_EQ(pointsOf(Last()), want);

    TMemoryStream saved;
    Report->Document().SaveToStream(saved);
    TTestSurface reopened;
    // Saving leaves the stream at its end, so it has to be rewound before loading.
    saved.SetPosition(0);
    reopened.Document().LoadFromStream(saved);
    TPqPage* page = reopened.Document().GetPages()->GetPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(pointsOf(page->GetObj(0)), want);
  }
}

TEST_F(TInsertTest, DoubleClickOnEmptyPaperMakesATextBoxWhereTheUserAsks) {
  // No: at the point of the click; Yes: at the top left of the label under it; Cancel: nothing.
  const TPoint click(400, 300);
  // FindLabelCellAt takes and returns canvas coordinates, hence the conversion on the way in and
  // out.
  const TPoint cell = Report->CanvasToClient(Report->FindLabelCellAt(At(click).x(), At(click).y()));
  struct {
    int Answer;
    int Count;
    TPoint At;
  } const cases[] = {{IDNO, 1, click}, {IDYES, 1, cell}, {IDCANCEL, 0, TPoint()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Page->Clear();
    // The button starts up in each case; the StartTool handler set in the constructor presses it
    // once the surface asks for the tool.
    Main.PressTool(TBoxTool::RichText, false);
    Main.Answers = {c.Answer};
    Main.Asked.clear();
    DoubleClick(At(click));
    // Exactly one question per double click; the assertion also guards the index below.
    ASSERT_EQ(Main.Asked.size(), 1u);
    EXPECT_TRUE(Main.Asked[0].startsWith(QStringLiteral("이 라벨에 문자열을 입력하시겠습니까?")));
    ASSERT_EQ(Page->Count(), c.Count);
    // After Cancel the page is empty and Last() is null, so there is nothing to measure.
    if (c.Count) {
      EXPECT_EQ(LastBounds().TopLeft(), c.At);
      // The same tag as a box made with the text button.
      EXPECT_EQ(static_cast<TdCustomFrame*>(Last())->Rare().Tag, 5);
    }
  }
  EXPECT_EQ(cell, TPoint(278, 206));
}

TEST_F(TInsertTest, TheLabelCellUnderAPointIsFoundAtEveryZoom) {
  // Labels of 240 x 134 pixels from (29, 58), 10 and 14 pixels apart; the last column and row
  // reach to the paper's edge.
  struct {
    int Zoom;
    // Both are canvas pixels at the given zoom. At 200, (600, 130) is document point (300, 65) in
    // the cell at (278, 58); the expected (557, 115) is not exactly twice that, as the corner is
    // not rounded before scaling. (790, 60) lies past 528 + 240 = 768 yet still belongs to the
    // last column, and (900, 1200), off the labels, comes back unchanged.
    TPoint P, Cell;
  } const cases[] = {
      {100, TPoint(30, 60), TPoint(29, 58)},     {100, TPoint(300, 60), TPoint(278, 58)},
      {100, TPoint(790, 60), TPoint(528, 58)},   {100, TPoint(100, 1100), TPoint(29, 950)},
      {200, TPoint(600, 130), TPoint(557, 115)}, {100, TPoint(900, 1200), TPoint(900, 1200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.P.X * 10000 + c.P.Y);
    Report->SetViewScale(c.Zoom);
    EXPECT_EQ(Report->FindLabelCellAt(c.P.X, c.P.Y), c.Cell);
  }
}
