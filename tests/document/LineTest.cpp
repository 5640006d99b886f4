/*
 * Checks the line kinds a page can hold, from routing and naming to records, undo, anchoring,
 * dragging and drawing. The handles are the centre of a line: MakeHandles places them between two
 * ends, ComputePoints turns them into the path that Points returns, and the text cells follow
 * them. Tests that read Points therefore call ComputePoints first. Lines join a page through
 * SetDiagram, or are read back from record bytes by ReadLine. Comparing such records byte for byte
 * is how the tests tell that undo or a round trip brought a line back unchanged.
 */
#include "DocumentFixtures.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "base/ValueStream.h"
#include "document/frames/LineKinds.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Handles keep fractional positions; rounding them lets the tests compare with whole points.
TPoint HandleAt(const TCustomDiagramLine& L, int Index) {
  const TStretchHandle* h = L.Handles->Items(Index);
  return TPoint(Round(h->GetOrX()), Round(h->GetOrY()));
}

// A surface with one selected page; the lines made here lie on it.
class LineTest : public TOnePageTest {
protected:
  // The page holds the line after SetDiagram, so the tests keep a plain pointer and do not delete
  // it.
  template <class T> T* NewLine() {
    auto* l = new T(Page);
    l->SetDiagram(Page);
    return l;
  }
  TTestObject* NewObject(const QString& Name) {
    auto* o = new TTestObject(Page);
    o->SetDiagram(Page);
    o->Name = Name;
    return o;
  }
  // Reads a record into a fresh line of the same kind on the page, as the page reader does.
  TCustomDiagramLine* ReadLine(const QString& Kind, const QByteArray& Bytes) {
    // The kind must have been registered, since the result of GetClass is used unchecked. The page
    // receives the object before the record is read, and Diagram is set directly, with
    // IntDiagramChanged called by hand, while IsLoadSave is on.
    std::unique_ptr<TPqControl> obj = GetClass(Kind)->Create(Page);
    auto* line = static_cast<TCustomDiagramLine*>(obj.get());
    Page->AddObject(obj.release());
    line->IsLoadSave = true;
    line->Diagram = Page;
    line->IntDiagramChanged(nullptr, Page);
    TMemoryStream s(Bytes);
    TPqReaderStream r(s);
    line->LoadFromStream(r, 0);
    line->IsLoadSave = false;
    // Bytes left over would mean that the reader and the writer disagree about the record's
    // length.
    EXPECT_EQ(s.Remaining(), 0);
    return line;
  }
  // Reroutes the line's own handles in place. As the tests below use it, Reason 0 lays the handles
  // out afresh, 2 moves the whole line, 3 moves the one Handle by Delta, and 4 gives a polyline
  // new ends while its inner handles stay put.
  void Route(TCustomDiagramLine& L, TPoint P1, TPoint P2, Byte Reason, TPoint Delta = TPoint(),
             TStretchHandle* Handle = nullptr) {
    TLineRouteInfo r;
    r.P1 = P1;
    r.P2 = P2;
    r.Reason = Reason;
    r.Delta = Delta;
    r.Handle = Handle;
    L.MakeHandles(*L.Handles, r);
  }
};

} // namespace

TEST_F(LineTest, NewLinesOfEveryKindStartBetweenTheSameEnds) {
  struct Case {
    TCustomDiagramLine* Line;
    // A count of -1 leaves the number of handles unchecked for the side line; its last handle is
    // found through Count() instead.
    int Handles;
    const char* Name;
  } cases[] = {{NewLine<TBeeLine>(), 2, "BeeLine1"},
               {NewLine<TPolyLine>(), 2, "PolyLine1"},
               {NewLine<TArc>(), 3, "Arc1"},
               {NewLine<TBezier>(), 4, "Bezier1"},
               {NewLine<TDiagramSideLine>(), -1, "DiagramSideLine1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Line->Name, QString::fromLatin1(c.Name));
    EXPECT_EQ(c.Line->LinkPoints->Count(), 2);
    if (c.Handles > 0) {
      EXPECT_EQ(c.Line->Handles->Count(), c.Handles);
    }
    EXPECT_EQ(HandleAt(*c.Line, 0), TPoint(0, 0));
    EXPECT_EQ(HandleAt(*c.Line, c.Line->Handles->Count() - 1), TPoint(100, 50));
    // The link points stand on the end handles.
    EXPECT_EQ(c.Line->TargetLinkPoint()->DiagramPoint(), TPoint(100, 50));
    EXPECT_EQ(Page->LineCount() > 0, true);
  }
  EXPECT_EQ(Page->LineCount(), 5);
  // The side line's path leaves and arrives orthogonally.
  TCustomDiagramLine* side = cases[4].Line;
  // Points() holds the result of the last ComputePoints, so the path is computed before it is
  // read. Neighbouring points must then share an X or a Y.
  side->ComputePoints(*side->Handles);
  for (size_t i = 1; i < side->Points().size(); ++i)
    EXPECT_TRUE(side->Points()[i - 1].X == side->Points()[i].X ||
                side->Points()[i - 1].Y == side->Points()[i].Y);
}

// The number 2 counts as taken although "bezier2" differs in case, so the new line becomes
// Bezier3.
TEST_F(LineTest, NameTakesTheFirstNumberFreeWithoutRegardToCase) {
  NewObject(QStringLiteral("Bezier1"));
  NewObject(QStringLiteral("bezier2"));
  EXPECT_EQ(NewLine<TBezier>()->Name, QStringLiteral("Bezier3"));
  TBeeLine* line = NewLine<TBeeLine>();
  line->SetName(QStringLiteral("TPqPage")); // the page snapshot's name is never an object's
  EXPECT_EQ(line->Name, QStringLiteral("BeeLine1"));
}

TEST_F(LineTest, ArcAndBezierPlaceTheirControlHandlesBesideTheChord) {
  TArc* arc = NewLine<TArc>();
  Route(*arc, TPoint(0, 0), TPoint(100, 0), 0);
  // The control handle stands over the middle of the chord at a quarter of its length: 100 / 4 =
  // 25, upwards and so negative.
  EXPECT_EQ(HandleAt(*arc, 1), TPoint(50, -25));
  // Moving the whole arc: a circular arc carries its control point along with the chord, a
  // parabolic one keeps its height over the moved chord.
  arc->SetArcType(atCircular);
  Route(*arc, TPoint(10, 10), TPoint(210, 10), 2);
  // The chord has grown from 100 to 200, so the height grows to 50: 10 - 50 = -40 over the new
  // middle, 110.
  EXPECT_EQ(HandleAt(*arc, 1), TPoint(110, -40));
  arc->SetArcType(atParabolic);
  // Back to the 100-unit chord first, so that the parabolic move starts with a height of 25. That
  // height is kept over the longer chord: 10 - 25 = -15.
  Route(*arc, TPoint(0, 0), TPoint(100, 0), 0);
  Route(*arc, TPoint(10, 10), TPoint(210, 10), 2);
  EXPECT_EQ(HandleAt(*arc, 1), TPoint(110, -15));
  arc->ComputePoints(*arc->Handles);
  EXPECT_EQ(arc->Points().size(), 100u);
  // Collinear handles have no arc.
  arc->Handles->Items(1)->SetOrPoint(TPointX(110, 10));
  arc->ComputePoints(*arc->Handles);
  EXPECT_TRUE(arc->Points().empty());

  TBezier* bezier = NewLine<TBezier>();
  Route(*bezier, TPoint(0, 0), TPoint(100, 0), 0);
  // The two control handles start 20 units off the chord on opposite sides, one at each end.
  EXPECT_EQ(HandleAt(*bezier, 1), TPoint(0, -20));
  EXPECT_EQ(HandleAt(*bezier, 2), TPoint(100, 20));
  // A dragged control point moves alone.
  Route(*bezier, TPoint(0, 0), TPoint(100, 0), 3, TPoint(5, 7), bezier->Handles->Items(2));
  EXPECT_EQ(HandleAt(*bezier, 2), TPoint(105, 27));
  EXPECT_EQ(HandleAt(*bezier, 1), TPoint(0, -20));
}

TEST_F(LineTest, StraightLineKeepsTwoHandlesAndPolyLineItsInnerOnes) {
  TBeeLine* line = NewLine<TBeeLine>();
  // Neither the reason nor the delta may add an inner handle to a straight line.
  for (Byte reason : {0, 1, 2, 3, 4}) {
    Route(*line, TPoint(5, 5), TPoint(50, 60), reason, TPoint(3, 3));
    EXPECT_EQ(line->Handles->Count(), 2);
  }
  TPolyLine* poly = NewLine<TPolyLine>();
  // The two default handles are removed so that the line has exactly the three corners given here.
  poly->Handles->Clear();
  for (TPoint p : {TPoint(0, 0), TPoint(50, 50), TPoint(100, 0)})
    poly->Handles->Add(p.X, p.Y, crSizeNWSE, 0, hsSize);
  Route(*poly, TPoint(10, 0), TPoint(110, 0), 4);
  // Reason 4 moved both ends 10 to the right, yet the corner stays at (50, 50). The next call,
  // with reason 2, carries it along by (10, 10) to (60, 60), and reason 3 then shifts it alone by
  // -5.
  EXPECT_EQ(HandleAt(*poly, 1), TPoint(50, 50));
  Route(*poly, TPoint(20, 10), TPoint(120, 10), 2, TPoint(10, 10));
  EXPECT_EQ(HandleAt(*poly, 1), TPoint(60, 60));
  Route(*poly, TPoint(20, 10), TPoint(120, 10), 3, TPoint(-5, 0), poly->Handles->Items(1));
  EXPECT_EQ(HandleAt(*poly, 1), TPoint(55, 60));
  EXPECT_EQ(HandleAt(*poly, 2), TPoint(120, 10));
}

TEST_F(LineTest, TextCellsFollowTheSegments) {
  TPolyLine* poly = NewLine<TPolyLine>();
  poly->Handles->Clear();
  for (TPoint p : {TPoint(0, 0), TPoint(51, 0), TPoint(51, 300), TPoint(400, 300)})
    poly->Handles->Add(p.X, p.Y, crSizeNWSE, 0, hsSize);
  // Four handles make three segments, with one cell each. The first segment is 51 wide, 149 short
  // of 200; half of that, rounded down to 74, is added on both sides, giving -74 to 125.
  ASSERT_EQ(poly->TextCells->Count(), 3);
  // A short segment gets a cell 200 wide (199 for an odd difference) about its centre.
  EXPECT_EQ(poly->TextCells->Items(0)->GetBoundsRect(), TRect(-74, 0, 125, 0));
  // A vertical segment has no width of its own, so the cell reaches 100 to each side of x = 51,
  // while its height is that of the segment.
  EXPECT_EQ(poly->TextCells->Items(1)->GetBoundsRect(), TRect(-49, 0, 151, 300));
  // At 349 units this segment is already wider than 200 and its cell is not widened.
  EXPECT_EQ(poly->TextCells->Items(2)->GetBoundsRect(), TRect(51, 300, 400, 300));
  // A horizontal one is drawn one text line high about the line.
  TCanvas measure;
  measure.Font = *poly->Font;
  // The height is split so that an odd one loses nothing: with 15, the cell runs from 293 to 308,
  // which is 7 above the line and 8 below.
  const int lh = measure.TextHeight(QStringLiteral("Wg"));
  EXPECT_EQ(poly->TextCellDrawRect(*poly->TextCells->Items(2)),
            TRect(51, 300 - lh / 2, 400, 300 + lh - lh / 2));
  EXPECT_EQ(poly->TextCellDrawRect(*poly->TextCells->Items(1)), TRect(-49, 0, 151, 300));
  // The higher index goes first, because deleting handle 1 would renumber handle 2. Two handles
  // remain, hence one segment and one cell.
  poly->Handles->Delete(2);
  poly->Handles->Delete(1);
  EXPECT_EQ(poly->TextCells->Count(), 1);
  // The arc keeps one cell over its middle.
  TArc* arc = NewLine<TArc>();
  EXPECT_EQ(arc->TextCells->Count(), 1);
}

TEST_F(LineTest, TextOnAHorizontalLineIsDrawn) {
  // ReadLine looks the kind up by its class name, so it has to be registered before the second
  // pass.
  RegisterClass(ClassOf<TBeeLine>());
  TBitmap bmp(300, 120);
  for (bool reread : {false, true}) {
    SCOPED_TRACE(reread);
    // Both passes share the bitmap; without the refill, red pixels of the first pass would count
    // in the second.
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 300, 120));
    TBeeLine* line = NewLine<TBeeLine>();
    line->Handles->Clear();
    for (TPoint p : {TPoint(20, 60), TPoint(280, 60)})
      line->Handles->Add(p.X, p.Y, crSizeNWSE, 0, hsSize);
    // The stroke is blue and the text red, so that red pixels can only come from the text.
    line->Line().SetColor(clBlue);
    line->Font.Change([](TFont& Font) { Font.Color = clRed; });
    line->FirstTextCell()->SetText(QStringLiteral("TEXT"));
    TCustomDiagramLine* drawn = line;
    if (reread) {
      // As read from a document: the cell keeps the bounds it was stored with.
      drawn = ReadLine(QStringLiteral("TBeeLine"), RecordOf(*line));
      // The stored cell has no height at all, so the text shows only if drawing takes a taller
      // rectangle than these bounds.
      EXPECT_EQ(drawn->FirstTextCell()->GetBoundsRect().Height(), 0);
      Page->Remove(line);
    }
    drawn->Draw(bmp.Canvas(), TRect(), Report.ScreenContext());
    int red = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 300; ++x) {
        const TColor c = bmp.Canvas().Pixel(x, y);
        // The limits let in the blended edges of letters but shut out the white ground, whose
        // green is 255, and the blue stroke, which has no red.
        if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) ++red;
      }
    EXPECT_GT(red, 20);
    Page->Remove(drawn);
  }
}

TEST_F(LineTest, HitTestFollowsEverySegment) {
  TPolyLine* poly = NewLine<TPolyLine>();
  poly->Handles->Clear();
  for (TPoint p : {TPoint(0, 0), TPoint(100, 0), TPoint(100, 100), TPoint(200, 200)})
    poly->Handles->Add(p.X, p.Y, crSizeNWSE, 0, hsSize);
  // The hits lie beside the path, not on it: 4 units off the first two segments and about 2 off
  // the diagonal, since (150, 153) is 3 below (150, 150).
  EXPECT_TRUE(poly->PointInControl(TPoint(50, 4)));
  EXPECT_TRUE(poly->PointInControl(TPoint(104, 50)));
  EXPECT_TRUE(poly->PointInControl(TPoint(150, 153)));
  // Inside the bounding rectangle but 50 units from the nearest segment, so a test of the
  // rectangle alone would fail here.
  EXPECT_FALSE(poly->PointInControl(TPoint(50, 50)));
  // The rectangle spans just the handles, without the hit tolerance.
  EXPECT_EQ(poly->ControlRect(), TRect(0, 0, 200, 200));
}

TEST_F(LineTest, RecordsOfEveryKindRoundTripByteForByte) {
  for (const char* kind : {"TBeeLine", "TPolyLine", "TArc", "TBezier", "TDiagramSideLine"}) {
    SCOPED_TRACE(kind);
    RegisterClass(ClassOf<TBeeLine>());
    RegisterClass(ClassOf<TPolyLine>());
    RegisterClass(ClassOf<TArc>());
    RegisterClass(ClassOf<TBezier>());
    RegisterClass(ClassOf<TDiagramSideLine>());
    std::unique_ptr<TPqControl> made = GetClass(QString::fromLatin1(kind))->Create(Page);
    auto* line = static_cast<TCustomDiagramLine*>(made.get());
    Page->AddObject(made.release());
    line->SetDiagram(Page);
    // The fields get values of their own before saving, so that the comparison covers more than
    // the state of a new line.
    line->SerialSNum = 3;
    line->SerialENum = 9;
    line->SerialStartLabel = 2;
    line->SourceArrow().SetShape(asDiamond);
    line->TargetArrow().SetShape(asSolidArrow);
    line->TargetArrow().SetWidth(14);
    line->TargetArrow().Brush().Color = clRed;
    line->Line().SetStyle(ffsDouble2);
    line->Line().SetWidth(6);
    line->Line().SetMilli(2);
    line->DControlID = QStringLiteral("Id");
    line->FirstTextCell()->SetText(QStringLiteral("보내는 곳"));
    const QByteArray first = RecordOf(*line);
    const int handles = line->Handles->Count();
    QByteArray bytes = first;
    for (int cycle = 0; cycle < 10; ++cycle) {
      TCustomDiagramLine* read = ReadLine(QString::fromLatin1(kind), bytes);
      EXPECT_EQ(read->Handles->Count(), handles);
      // Loading has to fill the old handles as well as the current ones, to the same number.
      EXPECT_EQ(read->OldHandles().Count(), handles);
      // The next cycle reads what this one wrote, so a small drift cannot hide behind the first
      // record.
      bytes = RecordOf(*read);
      ASSERT_EQ(bytes, first) << "cycle " << cycle;
    }
  }
}

TEST_F(LineTest, RecordLayoutAndDamage) {
  TBeeLine* line = NewLine<TBeeLine>();
  // Four different bytes make the order visible: the record starts 04 03 02 01, lowest byte first.
  line->SerialSNum = 0x01020304;
  const QByteArray rec = RecordOf(*line);
  // The packed serial block, then the alignment ordinals.
  EXPECT_EQ(rec.left(18), Hex("04 03 02 01 00 00 00 00 01 00 02 00 00 00 01 00 00 00"));
  // A cut record ends in the reader's error, never a crash.
  for (int n : {5, 20, int(rec.size()) - 1}) {
    // A new line for each length, so that a half-read record does not affect the next attempt. The
    // cuts fall inside the first 18 bytes, shortly after them, and one byte before the end.
    TBeeLine* other = NewLine<TBeeLine>();
    TMemoryStream s(rec.left(n));
    TPqReaderStream r(s);
    EXPECT_THROW(other->LoadFromStream(r, 0), EReadError) << n;
  }
}

TEST_F(LineTest, ArrowRecordIsNineBytesAndABrush) {
  TBeeLine* line = NewLine<TBeeLine>();
  TLineArrow& arrow = line->SourceArrow();
  EXPECT_EQ(arrow.GetShape(), asNone);
  EXPECT_EQ(arrow.GetBrush().Style, bsSolid);
  arrow.SetShape(asEllipse);
  arrow.SetHeight(12);
  arrow.SetWidth(8);
  TMemoryStream s;
  TPqWriterStream w(s);
  arrow.WriteData(w);
  // One byte of shape, then height and width as four bytes each, lowest first: 12 is 0C and 8 is
  // 08, and 1 + 4 + 4 = 9.
  EXPECT_EQ(s.Bytes().left(9), Hex("05 0C 00 00 00 08 00 00 00"));
  TMemoryStream brush;
  TPqWriterStream wb(brush);
  wb.WriteBrush(arrow.GetBrush());
  // The rest is compared with what WriteBrush produces, so this test does not fix the layout of
  // the brush itself.
  EXPECT_EQ(s.Bytes().mid(9), brush.Bytes());
  TLineArrow copy(nullptr);
  // Writing left the stream at its end; reading has to start from the beginning.
  s.SetPosition(0);
  TPqReaderStream r(s);
  copy.ReadData(r);
  EXPECT_EQ(copy.GetShape(), asEllipse);
  EXPECT_EQ(copy.GetHeight(), 12);
  EXPECT_EQ(copy.GetWidth(), 8);
}

TEST_F(LineTest, AssigningArrowHeadsIsOneUndoStepOfTheWholeLine) {
  TBeeLine* line = NewLine<TBeeLine>();
  const QByteArray before = RecordOf(*line);
  TLineArrow model(nullptr);
  model.SetShape(asLineArrow);
  model.SetWidth(20);
  line->TargetArrow().Assign(&model);
  EXPECT_EQ(line->TargetArrow().GetShape(), asLineArrow);
  // Shape and width both change, yet they make a single entry.
  ASSERT_EQ(Report.Store->EntryCount(), 1);
  TPqStoreMgr* entry = Report.Store->GetEntry(0);
  // CompClass carries the object's name here, not its class name.
  EXPECT_EQ(entry->CompClass, QStringLiteral("BeeLine1"));
  EXPECT_EQ(entry->PageName, QStringLiteral("Label"));
  EXPECT_EQ(entry->UndoData->Depict, QStringLiteral("선"));
  // Recording must be on again after the assignment, or later changes would not reach the store.
  EXPECT_FALSE(Report.Store->StopStore);
  Report.ApplyStoreItem(*entry, *entry->UndoData);
  EXPECT_EQ(line->TargetArrow().GetShape(), asNone);
  EXPECT_EQ(RecordOf(*line), before);
  Report.ApplyStoreItem(*entry, *entry->RedoData);
  EXPECT_EQ(line->TargetArrow().GetWidth(), 20);
  // Off a surface the heads are only copied.
  TLineArrow loose(nullptr);
  loose.Assign(&model);
  EXPECT_EQ(loose.GetShape(), asLineArrow);
}

TEST_F(LineTest, UndoOfAHandleMoveRestoresTheLineAndLeavesTheDeltas) {
  TPolyLine* line = NewLine<TPolyLine>();
  auto entry = std::make_unique<TPqStoreMgr>();
  // The entry is filled in two halves around the change: this call writes the undo side, and the
  // one after ShiftHandles the redo side.
  line->StoreData(*entry, QStringLiteral("Update"), true, true);
  const QByteArray before = RecordOf(*line);
  line->ShiftHandles(30, -10);
  line->StoreData(*entry, QStringLiteral("Update"), false, true);
  // The store takes the entry over, so the pointer is kept before release().
  TPqStoreMgr* e = entry.get();
  Report.Store->Store(entry.release());
  Report.ApplyStoreItem(*e, *e->UndoData);
  EXPECT_EQ(RecordOf(*line), before);
  // One delta for each of the two handles. Undoing a shift of (30, -10) moves them by (-30, 10).
  ASSERT_EQ(Main.Job.TmpLinePnts.size(), 2u);
  EXPECT_EQ(Main.Job.TmpLinePnts[1].X, -30);
  EXPECT_EQ(Main.Job.TmpLinePnts[1].Y, 10);
  EXPECT_EQ(Page->SelObj, line);
  // Any other script leaves the line alone.
  line->RestoreData(QStringLiteral("Delete"), 0, e->RedoData->Stream);
  // The redo stream holds the shifted handles, so an unchanged record shows that it was not
  // applied.
  EXPECT_EQ(RecordOf(*line), before);
  // While the store is stopped nothing is recorded.
  Report.Store->StopStore = true;
  TPqStoreMgr stopped;
  line->StoreData(stopped, QStringLiteral("Update"), true, true);
  EXPECT_EQ(stopped.UndoData->Stream.GetSize(), 0);
  Report.Store->StopStore = false;
}

TEST_F(LineTest, EndsFollowTheObjectTheyHangOnAndLetGoWhenItGoes) {
  TTestObject* box = NewObject(QStringLiteral("Box"));
  TLinkPoint* point = box->LinkPoints->Add(200, 100, aoLeft);
  TBezier* line = NewLine<TBezier>();
  // Anchoring pulls the last handle from its default place to the link point at (200, 100).
  line->TargetLinkPoint()->SetAnchorLink(point);
  EXPECT_EQ(HandleAt(*line, 3), TPoint(200, 100));
  EXPECT_EQ(point->AnchoredCount(), 1);
  // Writing the field does not tell the line by itself; NotifyAnchoreds passes the new position
  // on.
  point->OrX = 300;
  box->NotifyAnchoreds(acPosition);
  EXPECT_EQ(HandleAt(*line, 3), TPoint(300, 100));
  EXPECT_EQ(HandleAt(*line, 0), TPoint(0, 0));

  // Moved without the object, the end lets go; moved with it, the end stays on it.
  box->SetSelected(true);
  line->BeginObjectDrag();
  TControlMoveInfo move;
  move.Action = caMoved;
  move.Delta = TPoint(10, 0);
  line->MoveDrag(move);
  EXPECT_EQ(line->TargetLinkPoint()->GetAnchorLink(), point);
  box->SetSelected(false);
  line->MoveDrag(move);
  EXPECT_EQ(line->TargetLinkPoint()->GetAnchorLink(), nullptr);
  EXPECT_EQ(point->AnchoredCount(), 0);
  // The end stood at 300 and was moved by 10 twice.
  EXPECT_EQ(HandleAt(*line, 3), TPoint(320, 100));

  // A freed object leaves no dangling anchor behind.
  line->TargetLinkPoint()->SetAnchorLink(point);
  Page->Remove(box);
  EXPECT_EQ(line->TargetLinkPoint()->GetAnchorLink(), nullptr);
}

TEST_F(LineTest, InsertingAndDraggingAHandle) {
  // Not yet on a page: the insert drag gives the line its place first, and SetDiagram follows.
  TBeeLine* line = new TBeeLine(Page);
  TControlInsertInfo insert;
  insert.Action = iaInserted;
  insert.P1 = TPoint(40, 40);
  insert.P2 = TPoint(42, 43);
  // A click ignores the small distance to P2 and uses the default size from P1: (40, 40) plus
  // (100, 50) is (140, 90).
  insert.Clicked = true;
  line->InsertDrag(insert);
  EXPECT_EQ(HandleAt(*line, 1), TPoint(140, 90));
  line->SetDiagram(Page);

  TTestObject* box = NewObject(QStringLiteral("Box"));
  TLinkPoint* point = box->LinkPoints->Add(300, 20, aoNone);
  line->BeginHandleDrag();
  THandleMoveInfo drag;
  drag.AHandle = line->Handles->Items(1);
  drag.Action = haMoved;
  // Dropping the handle on a link point both moves it there and anchors the end.
  drag.AnchorPoint = point;
  line->DragHandle(drag);
  EXPECT_EQ(HandleAt(*line, 1), TPoint(300, 20));
  EXPECT_EQ(line->TargetLinkPoint()->GetAnchorLink(), point);
  drag.AHandle = line->Handles->Items(0);
  // Cleared because the same drag record is reused; this handle moves by the delta alone, from 40
  // to 0.
  drag.AnchorPoint = nullptr;
  drag.Delta = TPoint(-40, 0);
  line->DragHandle(drag);
  EXPECT_EQ(HandleAt(*line, 0), TPoint(0, 40));
}

TEST_F(LineTest, DragOutlineTwiceLeavesTheCanvasAsItWas) {
  TBitmap bmp(200, 200);
  bmp.Canvas().Brush.Color = 0x3366CC;
  bmp.Canvas().FillRect(TRect(0, 0, 200, 200));
  // copy() makes a deep copy, so painting on the bitmap later cannot change it.
  const QImage before = bmp.Image().copy();
  TBezier* line = NewLine<TBezier>();
  line->BeginHandleDrag();
  THandleMoveInfo drag;
  drag.Canvas = &bmp.Canvas();
  drag.AHandle = line->Handles->Items(3);
  drag.Delta = TPoint(30, 60);
  drag.Action = haDrawCursor;
  line->DragHandle(drag);
  EXPECT_NE(bmp.Image(), before);
  drag.Action = haEraseCursor;
  line->DragHandle(drag);
  EXPECT_EQ(bmp.Image(), before);
  // Drawing and erasing the outline only show where the handle would go; the handle itself has not
  // moved.
  EXPECT_EQ(HandleAt(*line, 3), TPoint(100, 50));
}

namespace {
// Rows painted in one column of a freshly drawn horizontal line through y = 50.
std::vector<int> PaintedRows(TBitmap& Bmp, int Column) {
  std::vector<int> rows;
  // Ten rows on each side are enough for the strokes drawn below, which are at most 8 wide.
  for (int y = 40; y <= 60; ++y)
    if (Bmp.Canvas().Pixel(Column, y) != clWhite) rows.push_back(y);
  return rows;
}
} // namespace

TEST_F(LineTest, DoubleAndTripleStylesDrawParallelStrokesWhenWideEnough) {
  TBitmap bmp(200, 120);
  TBeeLine* line = NewLine<TBeeLine>();
  line->Handles->Items(0)->SetOrPoint(TPointX(20, 50));
  line->Handles->Items(1)->SetOrPoint(TPointX(180, 50));
  // Rows lists the painted rows at column 100, far from both ends. A triple stroke of 7 has outer
  // strokes of Round(7 / 7) = 1 row, at 47 and 53, and a middle one of 3, leaving 48 and 52 clear.
  // A double stroke of 8 has two strokes of 2 rows with 4 clear rows between them.
  struct Case {
    TfrxFrameStyle Style;
    int Width;
    std::vector<int> Rows;
  } cases[] = {
      {ffsSolid, 7, {47, 48, 49, 50, 51, 52, 53}},
      {ffsTriple, 7, {47, 49, 50, 51, 53}},
      {ffsTriple, 3, {49, 50, 51}}, // Round(3 / 7) is 0: one plain stroke
      {ffsDouble, 8, {46, 47, 52, 53}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    // The style is set along with the colour because FillRect paints with this brush, whatever the
    // last drawing left in it.
    bmp.Canvas().Brush.Style = bsSolid;
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 200, 120));
    line->Line().SetStyle(c.Style);
    line->Line().SetWidth(c.Width);
    line->Draw(bmp.Canvas(), TRect(), Report.ScreenContext());
    EXPECT_EQ(PaintedRows(bmp, 100), c.Rows);
  }
}

TEST_F(LineTest, ArrowHeadsFollowTheZoomAndSkipZeroLengthSegments) {
  TBitmap bmp(300, 200);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, 300, 200));
  // At 200 percent, positions and head sizes double on the canvas, so the end (120, 50) lands on
  // (240, 100).
  Report.SetViewScale(200);
  TPolyLine* line = NewLine<TPolyLine>();
  line->Handles->Clear();
  for (TPoint p : {TPoint(20, 50), TPoint(20, 50), TPoint(120, 50)})
    line->Handles->Add(p.X, p.Y, crSizeNWSE, 0, hsSize);
  line->TargetArrow().SetShape(asRectangle);
  line->TargetArrow().Brush().Color = clRed;
  line->SourceArrow().SetShape(asSolidArrow);
  line->SourceArrow().Brush().Color = clBlue;
  line->Draw(bmp.Canvas(), TRect(), Report.ScreenContext());
  // The 10 x 10 head is 20 x 20 canvas pixels about the tip (240, 100), axis-parallel.
  int top = -1, bottom = -1;
  for (int y = 80; y <= 120; ++y)
    if (bmp.Canvas().Pixel(245, y) != clWhite) {
      // Keeps the first painted row as the top and the last as the bottom; 10 pixels each way from
      // 100 gives 90 and 110.
      if (top < 0) top = y;
      bottom = y;
    }
  EXPECT_EQ(top, 90);
  EXPECT_EQ(bottom, 110);
  EXPECT_EQ(bmp.Canvas().Pixel(245, 100), clRed);
  // The source head points back along the first segment of non-zero length: its tip at (40, 100),
  // its base 20 pixels further on.
  EXPECT_EQ(bmp.Canvas().Pixel(50, 100), clBlue);
  // The head widens evenly from its tip at 40 to 10 pixels each way at 60. At column 55 that is
  // 7.5, so row 95 is inside and row 91 outside; at column 45 it is 2.5, so row 89 is outside.
  EXPECT_EQ(bmp.Canvas().Pixel(55, 95), clBlue);
  EXPECT_EQ(bmp.Canvas().Pixel(55, 91), clWhite);
  EXPECT_EQ(bmp.Canvas().Pixel(45, 89), clWhite);
  Report.SetViewScale(100);
}

TEST_F(LineTest, SideLineRoutesEndInEveryRelativePosition) {
  TDiagramSideLine* line = NewLine<TDiagramSideLine>();
  // Seven orientations at each end, eleven positions and three reasons make 1617 routes. The
  // positions include ends one unit out of line and two ends on the same spot.
  const TAnchorOrientation all[] = {aoNone, aoHorz, aoVert, aoUp, aoDown, aoLeft, aoRight};
  const TPoint far[] = {TPoint(300, 0),  TPoint(300, 200),   TPoint(0, 200),  TPoint(-300, 200),
                        TPoint(-300, 0), TPoint(-300, -200), TPoint(0, -200), TPoint(300, -200),
                        TPoint(300, 1),  TPoint(1, 200),     TPoint(0, 0)};
  for (TAnchorOrientation o1 : all)
    for (TAnchorOrientation o2 : all)
      for (TPoint p2 : far) {
        SCOPED_TRACE(testing::Message() << int(o1) << " " << int(o2) << " " << p2.X << "," << p2.Y);
        line->SetOrientation1(o1);
        line->SetOrientation2(o2);
        // The reasons run in this order on one line, so reason 3 drags an inner handle that the
        // earlier routes left. If there are only two handles, it gets none.
        for (Byte reason : {0, 2, 3}) {
          Route(*line, TPoint(0, 0), p2, reason, TPoint(5, 5),
                reason == 3 && line->Handles->Count() > 2 ? line->Handles->Items(1) : nullptr);
          line->ComputePoints(*line->Handles);
          const TPointXArray& pts = line->Points();
          ASSERT_GE(pts.size(), 2u);
          EXPECT_EQ(PointXToPoint(pts.front()), TPoint(0, 0));
          EXPECT_EQ(PointXToPoint(pts.back()), p2);
          for (size_t i = 1; i < pts.size(); ++i)
            ASSERT_TRUE(pts[i - 1].X == pts[i].X || pts[i - 1].Y == pts[i].Y) << i;
        }
      }
}

TEST_F(LineTest, SideLineBendsOnlyWhereItMust) {
  TDiagramSideLine* line = NewLine<TDiagramSideLine>();
  line->SetOrientation1(aoRight);
  line->SetOrientation2(aoLeft);
  // Repeated neighbouring points are dropped, so that zero-length pieces do not count as bends.
  auto path = [&] {
    line->ComputePoints(*line->Handles);
    std::vector<TPoint> pts;
    for (const TPointX& p : line->Points())
      if (pts.empty() || pts.back() != PointXToPoint(p)) pts.push_back(PointXToPoint(p));
    return pts;
  };
  // Facing ends on one horizontal line: no bend.
  Route(*line, TPoint(0, 0), TPoint(100, 0), 0);
  EXPECT_EQ(path(), (std::vector<TPoint>{TPoint(0, 0), TPoint(100, 0)}));
  // Facing ends on different horizontal lines: two bends halfway.
  Route(*line, TPoint(0, 0), TPoint(100, 60), 0);
  EXPECT_EQ(path(), (std::vector<TPoint>{TPoint(0, 0), TPoint(50, 0), TPoint(50, 60), TPoint(100, 60)}));
  ASSERT_EQ(line->Handles->Count(), 3);
  // The inner handle sits in the middle of the crossing piece: halfway along, at 100 / 2 = 50, and
  // halfway down, at 60 / 2 = 30.
  EXPECT_EQ(HandleAt(*line, 1), TPoint(50, 30));
  EXPECT_EQ(line->Handles->Items(0)->Data, aoHorz);
  // Ends facing away: 20-unit stubs.
  Route(*line, TPoint(0, 0), TPoint(-100, 60), 0);
  const std::vector<TPoint> away = path();
  // The indexes below need enough points. Only the stubs are fixed: right from 0 to 20, and left
  // from -100 to -120; the way between them is left open.
  ASSERT_GE(away.size(), 4u);
  EXPECT_EQ(away[1], TPoint(20, 0));
  EXPECT_EQ(away[away.size() - 2], TPoint(-120, 60));
}

// The page on a stock of 2 x 2 one-inch labels, previewed for the chosen labels of each call to
// LineDrawnAt; the set-up goes when the object goes.
class ChosenLabelsPreview {
public:
  // The page is given the address of FStock, a member, so the stock lives exactly as long as this
  // object. PixelsPerInch sets how many pixels a one-inch label covers.
  ChosenLabelsPreview(TFakeMainForm& Main, TTestReport& Report, TPqPage& Page, int PixelsPerInch)
      : FMain(Main), FReport(Report), FPage(Page) {
    FStock.fRows = 2;
    FStock.fColumns = 2;
    FStock.SetWidth(1);
    FStock.SetHeight(1);
    FPage.SetLabelSizeDirect(&FStock);
    FMain.Job.SetDocuments(&FReport, FMain.Job.Template());
    FReport.ScreenDPI = PixelsPerInch;
  }
  // The page must drop its pointer before FStock is destroyed, and the report goes back to the 96
  // pixels per inch that other code expects.
  ~ChosenLabelsPreview() {
    FReport.ScreenDPI = 96;
    FMain.Job.SetDocuments(nullptr, FMain.Job.Template());
    FPage.SetLabelSizeDirect(nullptr);
  }
  // Whether Line, previewed for Labels, inks the pixel (X, Y).
  bool LineDrawnAt(TCustomDiagramLine& Line, const std::vector<int>& Labels, int X, int Y) {
    FBmp.Canvas().Brush.Style = bsSolid;
    FBmp.Canvas().Brush.Color = clWhite;
    FBmp.Canvas().FillRect(TRect(0, 0, 300, 300));
    Line.Draw(FBmp.Canvas(), TRect(), StateContext(FReport, prsPreView, {}, Labels));
    return FBmp.Canvas().Pixel(X, Y) != clWhite;
  }

private:
  // Held by reference: the form, the report and the page must outlive this object, whose
  // destructor still uses them.
  TFakeMainForm& FMain;
  TTestReport& FReport;
  TPqPage& FPage;
  TIndexLabelSize FStock;
  TBitmap FBmp{300, 300};
};

TEST_F(LineTest, PreviewOfChosenLabelsDrawsOnlyLinesStartingInThem) {
  ChosenLabelsPreview preview(Main, Report, *Page, 96);
  TBeeLine* line = NewLine<TBeeLine>();
  // The first end in the last label cell (96 to 192 pixels on both axes).
  line->Handles->Items(0)->SetOrPoint(TPointX(150, 150));
  // The line runs out of its cell, and the pixel tested, x = 200, lies past the cell's edge at
  // 192. A chosen line is thus drawn whole, not cut at the label.
  line->Handles->Items(1)->SetOrPoint(TPointX(250, 150));
  // Label 8 takes the same place on a second sheet of four as label 4 does on the first, so it
  // must not match here. An empty list means that no choice was made, and the line is drawn.
  struct Case {
    std::vector<int> Labels;
    bool Drawn;
  } cases[] = {{{4}, true}, {{1, 2}, false}, {{3, 4}, true}, {{8}, false}, {{}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(preview.LineDrawnAt(*line, c.Labels, 200, 150), c.Drawn) << c.Labels.size();
}

// A document kept at 120 pixels per inch: label cells are 120 pixels wide, for lines as for boxes.
TEST_F(LineTest, ChosenLabelsOfADocumentAtAnotherResolutionSpanItsOwnPixels) {
  ChosenLabelsPreview preview(Main, Report, *Page, 120);
  TBeeLine* line = NewLine<TBeeLine>();
  // Past 96 pixels into the last cell (120 to 240 on both axes).
  line->Handles->Items(0)->SetOrPoint(TPointX(230, 230));
  // With cells of 96 pixels the grid would end at 192 and the start at 230 would lie in no label;
  // with 120 it lies in the fourth.
  line->Handles->Items(1)->SetOrPoint(TPointX(290, 230));
  EXPECT_TRUE(preview.LineDrawnAt(*line, {4}, 260, 230));
  EXPECT_FALSE(preview.LineDrawnAt(*line, {1, 2, 3}, 260, 230));
}
