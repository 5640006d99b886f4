/*
 * Checks polygons from the clicks that draw them to the bytes of their records. Drawn plays the
 * clicks as draw actions; the vertices, a handle for each and the frame around them come out of
 * that. The vertices keep their own coordinates, so sizing the frame stretches the outline while
 * the stored points stay. ReadPolygon and RecordOf go between bytes and polygons, and undo is
 * checked by comparing whole records.
 */
#include "document/frames/Polygon.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/frames/LineKinds.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

namespace {

class PolygonTest : public TOnePageTest {
protected:
  TPolygon* NewPolygon() {
    auto* p = new TPolygon(Page);
    p->SetDiagram(Page);
    return p;
  }
  // Draws a polygon click by click, as the surface's drawing state does.
  TPolygon* Drawn(std::initializer_list<TPoint> Clicks) {
    // The first click starts the shape and each later one adds a vertex. P1 and P2 are equal
    // because a click has no extent. The closing daInserted ends the drawing, and a polygon must
    // have had it before a test looks at its name, frame or handles.
    TPolygon* p = NewPolygon();
    TControlDrawInfo info;
    info.Diagram = Page;
    bool first = true;
    for (TPoint c : Clicks) {
      info.Action = first ? daStart : daStep;
      info.P1 = info.P2 = c;
      p->DrawDrag(info);
      first = false;
    }
    info.Action = daInserted;
    p->DrawDrag(info);
    return p;
  }
  TPolygon* ReadPolygon(const QByteArray& Bytes) {
    TPolygon* p = NewPolygon();
    TMemoryStream s(Bytes);
    TPqReaderStream r(s);
    // Set for the load only; the store belongs to the report, which all polygons of the test
    // share.
    Report.Store->IsLoadSave = true;
    p->LoadFromStream(r, 0);
    Report.Store->IsLoadSave = false;
    EXPECT_EQ(s.Remaining(), 0);
    return p;
  }
  // Vertex handles are the size handles whose Data is 0. Those of the frame carry a number, such
  // as 5 for the bottom-right corner, and are not counted.
  static int VertexHandles(TPolygon& P) {
    int n = 0;
    for (int i = 0; i < P.Handles->Count(); ++i)
      if (P.Handles->Items(i)->GetStyle() == hsSize && P.Handles->Items(i)->Data == 0) ++n;
    return n;
  }
};

} // namespace

TEST_F(PolygonTest, ClicksMakeTheVerticesAndTheFrameAroundThem) {
  TPolygon* p = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)});
  EXPECT_EQ(p->Name, QStringLiteral("Polygon1"));
  EXPECT_EQ(p->GetBoundsRect(), TRect(10, 10, 110, 90));
  ASSERT_EQ(p->Polygon().Count(), 3);
  EXPECT_EQ(VertexHandles(*p), 3);
  for (int i = 0; i < 3; ++i) {
    // Each vertex points to its own handle, and on a polygon that is not turned both give the same
    // point.
    const TStretchHandle* h = p->Polygon().Items(i)->PointHandle;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->DiagramPoint(), p->Polygon().Items(i)->GetP());
  }
  // The outline repeats its first point to close the shape, so three vertices give four points.
  EXPECT_EQ(p->MakeFrameOutline(),
            (std::vector<TPoint>{TPoint(10, 10), TPoint(110, 10), TPoint(60, 90), TPoint(10, 10)}));
  // The frame's size handles sit on the vertex space: the bottom-right one on the frame's corner.
  EXPECT_EQ(p->Handles->FindByData(5)->DiagramPoint(), TPoint(110, 90));

  // A wider frame stretches the outline; the vertices stay as they were.
  p->SetBounds(10, 10, 200, 80);
  // The width grows from 100 to 200, so distances from the left edge double: 110 becomes 210 and
  // 60 becomes 110. The height of 80 is unchanged.
  EXPECT_EQ(p->MakeFrameOutline(),
            (std::vector<TPoint>{TPoint(10, 10), TPoint(210, 10), TPoint(110, 90), TPoint(10, 10)}));
  EXPECT_EQ(p->Polygon().Items(1)->GetP(), TPoint(110, 10));
}

TEST_F(PolygonTest, RubberSegmentTwiceLeavesTheCanvasAsItWas) {
  TBitmap bmp(200, 200);
  // A coloured ground, so that an erase which merely painted white would be noticed.
  bmp.Canvas().Brush.Color = 0x3366CC;
  bmp.Canvas().FillRect(TRect(0, 0, 200, 200));
  // A copy of its own, so the drawing below cannot change the picture it is compared with.
  const QImage before = bmp.Image().copy();
  TPolygon* p = NewPolygon();
  TControlDrawInfo info;
  info.Diagram = Page;
  info.Canvas = &bmp.Canvas();
  info.Action = daStart;
  info.P1 = TPoint(20, 20);
  p->DrawDrag(info);
  info.Action = daDrawCursor;
  info.P2 = TPoint(150, 90);
  p->DrawDrag(info);
  EXPECT_NE(bmp.Image(), before);
  // P2 keeps its value from the drawing step, because the erase has to cover the very same
  // segment.
  info.Action = daEraseCursor;
  p->DrawDrag(info);
  EXPECT_EQ(bmp.Image(), before);
}

TEST_F(PolygonTest, VertexDragOnATurnedPolygonKeepsTheOtherVerticesInPlace) {
  TPolygon* p = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)});
  p->SetAngle(90);
  // The places are taken from the handles, since what must hold is where the vertices appear on
  // the page once the polygon is turned.
  std::vector<TPoint> before;
  for (int i = 0; i < 3; ++i)
    before.push_back(p->Polygon().Items(i)->PointHandle->DiagramPoint());
  const QByteArray record = RecordOf(*p);
  THandleMoveInfo drag;
  drag.AHandle = p->Polygon().Items(2)->PointHandle;
  drag.Delta = TPoint(-20, 10);
  drag.Action = haMoved;
  p->DragHandle(drag);
  // The dragged vertex follows the mouse on the screen, the others stay put.
  const TPoint moved = p->Polygon().Items(2)->PointHandle->DiagramPoint();
  // Turning works out to whole pixels, so each point may be off by up to 2.
  EXPECT_NEAR(moved.X, before[2].X - 20, 2);
  EXPECT_NEAR(moved.Y, before[2].Y + 10, 2);
  for (int i = 0; i < 2; ++i) {
    const TPoint now = p->Polygon().Items(i)->PointHandle->DiagramPoint();
    EXPECT_NEAR(now.X, before[i].X, 2) << i;
    EXPECT_NEAR(now.Y, before[i].Y, 2) << i;
  }
  EXPECT_EQ(VertexHandles(*p), 3);

  // The drag is one undo step; undoing it gives back the polygon exactly.
  ASSERT_GE(Report.Store->EntryCount(), 1);
  // The newest entry is the last one; drawing and turning may have stored entries before it.
  TPqStoreMgr* e = Report.Store->GetEntry(Report.Store->EntryCount() - 1);
  Report.ApplyStoreItem(*e, *e->UndoData);
  EXPECT_EQ(RecordOf(*p), record);
  EXPECT_EQ(p->Polygon().Items(2)->PointHandle->DiagramPoint(), before[2]);
  Report.ApplyStoreItem(*e, *e->RedoData);
  // Undo and redo restore stored data, so here the points must match exactly, without the margin
  // allowed above.
  EXPECT_EQ(p->Polygon().Items(2)->PointHandle->DiagramPoint(), moved);
  EXPECT_EQ(VertexHandles(*p), 3);
}

TEST_F(PolygonTest, AHandleNoVertexStandsOnSizesTheFrame) {
  TPolygon* p = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)});
  THandleMoveInfo drag;
  // The drag adds 100 to the right edge of the frame, 110 to 210, while the vertex at 110 keeps
  // its stored point.
  drag.AHandle = p->Handles->FindByData(5); // bottom-right corner
  drag.Delta = TPoint(100, 0);
  drag.Action = haMoved;
  p->DragHandle(drag);
  EXPECT_EQ(p->GetBoundsRect(), TRect(10, 10, 210, 90));
  EXPECT_EQ(p->Polygon().Items(1)->GetP(), TPoint(110, 10));
}

TEST_F(PolygonTest, RecordRoundTripsAndKeepsOneHandlePerVertex) {
  TPolygon* p = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(90, 70), TPoint(30, 90)});
  p->SetAngle(30);
  p->InnerText = QStringLiteral("안쪽");
  p->Text = QStringLiteral("not stored without the data flag");
  p->FirstTextCell()->SetText(QStringLiteral("다각형"));
  p->Shadow->SetVisible(true);
  const int handles = p->Handles->Count();
  // Nine handles of the frame and one for each of the four vertices.
  EXPECT_EQ(handles, 9 + 4);
  const QByteArray first = RecordOf(*p);
  // Reserved bytes of the block stay 0; byte 104 (the data flag) is 0, so no Text follows.
  EXPECT_EQ(first.mid(27, 4), Hex("00 00 00 00"));
  EXPECT_EQ(first.mid(60, 29), QByteArray(29, '\0'));
  EXPECT_EQ(first.at(104), 0);
  EXPECT_FALSE(first.contains(QStringLiteral("not stored").toUtf8()));
  QByteArray bytes = first;
  // Each cycle reads what the last one wrote, so a handle or byte gained or lost in a single pass
  // cannot go unnoticed.
  for (int cycle = 0; cycle < 10; ++cycle) {
    TPolygon* read = ReadPolygon(bytes);
    EXPECT_EQ(read->Handles->Count(), handles);
    EXPECT_EQ(VertexHandles(*read), 4);
    bytes = RecordOf(*read);
    ASSERT_EQ(bytes, first) << "cycle " << cycle;
  }
  // With the data flag set the text travels too.
  Report.SaveDataInfo = true;
  // The flag byte at 104 tells the reader that a text follows.
  const QByteArray withText = RecordOf(*p);
  EXPECT_EQ(withText.at(104), 1);
  TPolygon* read = ReadPolygon(withText);
  EXPECT_EQ(read->Text, p->Text);
  Report.SaveDataInfo = false;

  // Re-reading a whole record into a polygon that has vertices frees nothing twice.
  TMemoryStream s(first);
  TPqReaderStream r(s);
  p->LoadFromStream(r, 0);
  // The polygon had its four vertices already; reading replaces them and their handles, so the
  // count does not grow.
  EXPECT_EQ(p->Handles->Count(), handles);
}

TEST_F(PolygonTest, SizeGroupCarriesTheVertices) {
  TPolygon* p = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)});
  const QByteArray group = RecordOf(*p, 202);
  // Width 100 and height 80 come first, then the count 3, then x and y of each vertex: 6E is 110,
  // 3C is 60 and 5A is 90.
  EXPECT_EQ(group, Hex("64 00 00 00 50 00 00 00 03 00 00 00 0A 00 00 00 0A 00 00 00 6E 00 00 00 0A 00 00 00 "
                       "3C 00 00 00 5A 00 00 00"));
  // Starts with four vertices and a width of 40, so the three vertices and the width of 100 can
  // only come from the group.
  TPolygon* q = Drawn({TPoint(0, 0), TPoint(40, 0), TPoint(40, 40), TPoint(0, 40)});
  TMemoryStream plain(group);
  TMemoryStream block;
  TPqZlibStream::Compress(plain, pclDefault);
  q->RestoreData(QStringLiteral("Update"), 202, plain);
  EXPECT_EQ(q->Polygon().Count(), 3);
  EXPECT_EQ(VertexHandles(*q), 3);
  EXPECT_EQ(q->GetWidth(), 100);
  // A damaged count ends in the read error.
  TPolygon* r = NewPolygon();
  // The count claims 0x7FFFFFFF vertices and no bytes follow it.
  TMemoryStream bad(Hex("05 00 00 00 05 00 00 00 FF FF FF 7F"));
  TPqReaderStream reader(bad);
  TMemoryStream dummy;
  EXPECT_THROW(r->Polygon().ReadData(reader), EReadError);
}

// Frames and polygons share the head of their records: the same block, with the polygon's own
// exceptions. Every field set to its own value; the bytes are those documents already hold.
TEST_F(PolygonTest, FrameAndPolygonRecordBlocksKeepTheirBytes) {
  // Right and Bottom are set after SetBounds to values that disagree with it: 11 + 333 is 344, not
  // 400, and 22 + 44 is 66, not 90. That shows which of the two a record writes.
  auto fill = [](TdCustomFrame& F) {
    F.SetBounds(11, 22, 333, 44);
    F.Right = 400;
    F.Bottom = 90;
    F.EditRare().ShapeCursor = true;
    F.ClipText = true;
    F.Restrictions = 0x05;
    F.Color = 0x123456;
    F.EditRare().SelColor = 0x654321;
    F.Options = 0x0B;
    F.AlHorzPos = tpqRightJustify;
    F.AlVertPos = tlBottom;
    F.WordWrap = true;
    F.LinkDB = true;
    F.DBCol = 7;
    F.DBRow = 300;
    F.IsZipBar = true;
    F.IsZipcode = true;
    F.ZipPanelColor = 3;
    F.IsSerialNum = true;
    F.SerialNum = 2;
    F.SerialSNum = 1000;
    F.SerialENum = 2000;
    F.SerialGab = 5;
    F.SerialNumEqal = true;
    F.SerialStartLabel = 4;
    F.IndexLeft = 12;
    F.IndexTop = 23;
    F.EditRare().ReadOnly = true;
    F.EditRare().MaxLength = 77;
  };
  auto* frame = new TdCustomFrame(Page);
  frame->SetDiagram(Page);
  fill(*frame);
  frame->SetAngle(45);
  TPolygon* polygon = Drawn({TPoint(10, 10), TPoint(110, 10), TPoint(60, 90)});
  fill(*polygon);
  polygon->SetAngle(45);
  // The first 105 bytes, 0 to 104, end with the data flag; what comes after them is not compared.
  const QByteArray frameBlock = RecordOf(*frame).left(105), polygonBlock = RecordOf(*polygon).left(105);
  // The frame writes its edges as they were set, 400 as 90 01 and 90 as 5a. The angle 45 is a
  // double, which ends in 80 46 40.
  EXPECT_EQ(frameBlock, Hex("0b 00 00 00 90 01 00 00 16 00 00 00 5a 00 00 00 4d 01 00 00 2c 00 00 00 01 01 "
                            "00 00 00 00 00 05 00 00 00 "
                            "00 00 56 34 12 00 21 43 65 00 00 00 01 0b 01 02 00 00 00 00 00 80 46 40 01 01 "
                            "07 2c 01 01 00 01 ff ff ff "
                            "ff 03 01 00 02 00 e8 03 00 00 d0 07 00 00 05 00 01 04 00 0c 00 00 00 17 00 00 "
                            "00 01 01 00 4d 00 00 00 00"));
  // The polygon: edges from the size, no selection colour, data link, zip or serial fields.
  EXPECT_EQ(polygonBlock, Hex("0b 00 00 00 58 01 00 00 16 00 00 00 42 00 00 00 4d 01 00 00 2c 00 00 00 01 01 "
                              "00 00 00 00 00 05 01 00 00 "
                              "00 00 56 34 12 00 00 00 00 00 00 00 01 0b 01 02 00 00 00 00 00 80 46 40 01 00 "
                              "00 00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0c 00 00 00 17 00 00 "
                              "00 01 01 00 4d 00 00 00 00"));
}
