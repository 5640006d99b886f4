// Solids, figures, digits, stars and block arrows: outlines against their drawings, the faces
// and corrections of the solids, the coupled colours, and the clamped drags of the arrows.
#include "ShapeKindFixtures.h"
#include "base/ValueStream.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/text/TextCells.h"
#include "shapes/BlockArrows.h"
#include "shapes/Buildings.h"
#include "shapes/Callouts.h"
#include "shapes/ColorHSL.h"
#include "shapes/Digits.h"
#include "shapes/ExtendedShapes.h"
#include "shapes/Figures.h"
#include "shapes/Pictures.h"
#include "shapes/Ribbons.h"
#include "shapes/SolidShapes.h"
#include "shapes/Stars.h"
#include "shapes/Streets.h"

#include <gtest/gtest.h>

namespace {
// The shape is created through its registered name, not its constructor. The cast yields null when
// the class registered under Id is not a T.
template <class T> T* Make(TShapePage& F, const char* Id, const TRect& B = TRect(0, 0, 100, 100)) {
  return dynamic_cast<T*>(AddKind(F, QString::fromLatin1(Id), B));
}
TPointArray OutlineOf(TFlowBlock& S) {
  TPointArray pts;
  S.BuildOutline(AimAtBounds(S), pts);
  return pts;
}
// The offset counts from where the handle stands now, so a caller with a target point first
// subtracts HandleSurfacePoint. A missing handle fails the test but returns only from this helper;
// the calling test runs on.
void DragBy(TMoveBlock& S, int Data, int DX, int DY) {
  THandleMoveInfo info;
  info.AHandle = S.Handles->FindByData(Data);
  ASSERT_NE(info.AHandle, nullptr);
  info.Action = haMoved;
  info.Delta = TPoint(DX, DY);
  S.DragHandle(info);
}
bool Contains(const TPointArray& Pts, const TPoint& P) {
  return std::find(Pts.begin(), Pts.end(), P) != Pts.end();
}
} // namespace

TEST(SolidShapes, OutlinesFacesAndCorrections) {
  TShapePage f;
  TCylinder fresh(f.Page);
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Height, 100);
  EXPECT_EQ(fresh.Thickness, 30);
  auto* cyl = Make<TCylinder>(f, "TCylinder");
  // An even and an odd thickness must give the same corners: half of 30 is 15, and half of 31
  // drops its remainder to 15 as well, leaving the lower corners at 100 - 15 = 85.
  for (Byte t : {Byte(30), Byte(31)}) {
    cyl->Thickness = t;
    const TPointArray pts = OutlineOf(*cyl);
    EXPECT_EQ(pts.front().X, 0) << "starts at the left end of the lid";
    for (const TPoint& p : {TPoint(100, 15), TPoint(100, 85), TPoint(0, 85), TPoint(0, 15)})
      EXPECT_TRUE(Contains(pts, p)) << int(t) << ": " << p.X << "," << p.Y;
  }
  auto* cone = Make<TCircularCone>(f, "TCircularCone");
  // The base line lies half the thickness above the bottom, with halves going to the even
  // neighbour: 100 - 12.5 = 87.5 becomes 88, and for 27 below, 100 - 13.5 = 86.5 becomes 86.
  cone->Thickness = 25;
  const TPointArray c25 = OutlineOf(*cone);
  EXPECT_EQ(TPointArray(c25.begin(), c25.begin() + 3), (TPointArray{{0, 88}, {50, 0}, {100, 88}}));
  cone->Thickness = 27;
  EXPECT_EQ(OutlineOf(*cone).front(), TPoint(0, 86));
  EXPECT_EQ(cone->Faces().size(), 1u);
  cone->SetUpturn(true);
  EXPECT_TRUE(cone->Faces().empty());
  EXPECT_TRUE(cone->EdgeLines().empty());

  auto* cube = Make<THexahedron>(f, "THexahedron");
  // Without depth two corners fall together at (0,0). Both stay in the list, so the outline keeps
  // its six entries.
  cube->Titude = 0;
  EXPECT_EQ(OutlineOf(*cube), (TPointArray{{100, 100}, {100, 0}, {0, 0}, {0, 0}, {0, 100}, {100, 100}}));

  // The square pyramid hides the face whose back corner falls inside the silhouette.
  auto* pyr = Make<TSquarePyramid>(f, "TSquarePyramid");
  // Correct is read from LeftCorrect in the normal view and from RightCorrect in the upturned one.
  // A set flag drops the outline from five points to four in both views, but takes a face and a
  // line away in the normal view and adds one of each in the upturned view.
  const struct {
    bool Upturn;
    Byte W, T;
    bool Correct;
    size_t Points, Faces, Lines;
  } cases[] = {
      {false, 10, 50, false, 5, 2, 2},
      {false, 40, 50, true, 4, 1, 1},
      {true, 10, 50, false, 5, 1, 1},
      {true, 40, 20, true, 4, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Upturn << " " << int(c.W) << " " << int(c.T));
    pyr->Titude = c.W;
    pyr->Thickness = c.T;
    pyr->SetUpturn(c.Upturn);
    // Titude and Thickness are written as plain fields, so the flags are worked out again here
    // before the outline, faces and lines are asked for.
    pyr->UpdateCorrections();
    EXPECT_EQ(c.Upturn ? pyr->RightCorrect() : pyr->LeftCorrect(), c.Correct);
    EXPECT_EQ(OutlineOf(*pyr).size(), c.Points);
    EXPECT_EQ(pyr->Faces().size(), c.Faces);
    EXPECT_EQ(pyr->EdgeLines().size(), c.Lines);
  }
  // The lit face of the normal view is a shade lighter than Color.
  pyr->SetUpturn(false);
  pyr->Titude = 10;
  pyr->Thickness = 50;
  pyr->UpdateCorrections();
  pyr->Color = 0xA4A4A4;
  // Each channel rises from 164 to 182, about a fifth of the way to white.
  EXPECT_EQ(pyr->Faces()[0].Color, TColor(0xB6B6B6));

  // Reading a record works the flag of its view out again.
  pyr->Titude = 40;
  // UpdateCorrections has not run since Titude went from 10 to 40, so the source still carries the
  // flag of the narrow pyramid. The true found after loading therefore comes from the loaded
  // sizes.
  const QByteArray rec = RecordOf(*pyr);
  auto* other = Make<TSquarePyramid>(f, "TSquarePyramid");
  TMemoryStream in(rec);
  TPqReaderStream r(in);
  other->LoadFromStream(r, 0);
  EXPECT_TRUE(other->LeftCorrect());
}

TEST(SolidShapes, ColoursAreCoupledAndUndoable) {
  TShapePage f;
  auto* s = Make<TCylinder>(f, "TCylinder");
  // Entries are counted relative to this number, since adding the shape may already have left some
  // in the store.
  const int entries = f.Report.Store->EntryCount();
  s->SetColor(0xFFFFFF);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries) << "already white";
  s->SetColor(0x808080);
  EXPECT_EQ(s->BackColor, TColor(0x666666));
  s->SetBackColor(0xCCCCCC);
  EXPECT_EQ(s->Color, TColor(0xE2E2E2));
  // Two setter calls make two entries although each changed both colours: the coupled change
  // shares the entry of the colour that was set. One Undo therefore brings back the pair.
  EXPECT_EQ(f.Report.Store->EntryCount(), entries + 2);
  ASSERT_TRUE(f.Report.Store->Undo());
  EXPECT_EQ(s->BackColor, TColor(0x666666));
  EXPECT_EQ(s->Color, TColor(0x808080));
  // The back colour travels in the record.
  const QByteArray rec = RecordOf(*s);
  // The back colour is the last field of the record, four bytes with the lowest first: 0x00666666
  // is written as 66 66 66 00.
  EXPECT_EQ(rec.right(4), QByteArray::fromHex("66666600"));
}

TEST(SolidShapes, ArrowPointDragClamps) {
  TShapePage f;
  auto* a = Make<TArrow>(f, "TArrow", TRect(100, 100, 300, 200));
  // The three drags build on each other. Y stops at 0, X stops at 100, and from Y = 0 a pull of 80
  // pixels in a box 100 high stops at 50.
  DragBy(*a, phPoint, 0, -35);
  EXPECT_EQ(a->Y, 0);
  DragBy(*a, phPoint, 5000, 0);
  EXPECT_EQ(a->X, 100);
  DragBy(*a, phPoint, 0, 80);
  EXPECT_EQ(a->Y, 50);
}

TEST(Figures, OutlinesAndParameters) {
  TShapePage f;
  auto* man = Make<TManShape>(f, "TManShape");
  // A TColor holds blue in its high byte and red in its low byte, so this is a dark blue and the
  // 0x0000FF below is red.
  EXPECT_EQ(man->Color, TColor(0x800000));
  EXPECT_EQ(Make<TWomanShape>(f, "TWomanShape")->Color, TColor(0x0000FF));
  const TPointArray m = OutlineOf(*man);
  EXPECT_EQ(m.front(), TPoint(49, 15)) << "the lowest point of the head";
  // The two edge lines together have as many points as the outline, so stroking them adds no
  // closing point of its own.
  EXPECT_EQ(man->BuildEdgeLine(AimAtBounds(*man), 0).size() + man->BuildEdgeLine(AimAtBounds(*man), 1).size(),
            m.size());

  auto* room = Make<TRoom>(f, "TRoom", TRect(100, 100, 300, 200));
  DragBy(*room, phTitude, 1000, 0);
  EXPECT_EQ(room->Titude, 50);
  // With no depth left, every point of the room has to lie on one of the four sides of the bounds.
  room->Titude = 0;
  room->SetBounds(0, 0, 100, 100);
  for (const TPoint& p : OutlineOf(*room))
    EXPECT_TRUE((p.X == 0 || p.X == 100 || p.Y == 0 || p.Y == 100)) << p.X << "," << p.Y;

  // Upturn changes the heart, the speech bubble and the flash, not the cloud.
  for (const char* id : {"THeart", "TSpeech", "TFlash", "TCloud"}) {
    TFlowBlock* s = AddKind(f, QString::fromLatin1(id), TRect(0, 0, 100, 100));
    const TPointArray before = OutlineOf(*s);
    s->Upturn = true;
    // The comparison is between two booleans: the outline must change for the first three kinds
    // and must stay the same for TCloud.
    EXPECT_EQ(OutlineOf(*s) != before, QByteArray(id) != "TCloud") << id;
  }
  auto* flash = Make<TFlash>(f, "TFlash");
  EXPECT_EQ(OutlineOf(*flash), (TPointArray{{100, 0}, {0, 59}, {46, 50}, {0, 100}, {100, 29}, {62, 36}}));

  // The flower's petals are the Bezier control points of ellipses turned towards the centre.
  auto* flower = Make<TFlower>(f, "TFlower");
  flower->Rise = 100;
  const TPointArray petals = OutlineOf(*flower);
  // Three petals of 13 points: a start point and three more for each of four Bezier curves. Each
  // petal ends on the pixel it started from.
  ASSERT_EQ(petals.size(), 39u);
  EXPECT_EQ(TPointArray(petals.begin(), petals.begin() + 13), (TPointArray{{49, 49},
                                                                           {35, 49},
                                                                           {24, 38},
                                                                           {24, 24},
                                                                           {24, 10},
                                                                           {35, 0},
                                                                           {49, 0},
                                                                           {63, 0},
                                                                           {73, 10},
                                                                           {73, 24},
                                                                           {73, 38},
                                                                           {63, 49},
                                                                           {49, 49}}));
  // The second petal is the first one turned 120 degrees clockwise: its far end moves from
  // straight above the centre to (92,72), at the lower right.
  EXPECT_EQ(TPointArray(petals.begin() + 13, petals.begin() + 26), (TPointArray{{50, 50},
                                                                                {57, 37},
                                                                                {72, 33},
                                                                                {83, 39},
                                                                                {94, 45},
                                                                                {99, 60},
                                                                                {92, 72},
                                                                                {85, 85},
                                                                                {71, 88},
                                                                                {60, 82},
                                                                                {48, 76},
                                                                                {43, 62},
                                                                                {50, 50}}));
  // A stored count outside its range draws the nearest flower and keeps the byte; a squeezed
  // flower stops at the first petal without length.
  flower->Arm = 25;
  // The stored 25 is drawn as 20 petals, the largest count, with 13 points each.
  EXPECT_EQ(OutlineOf(*flower).size(), 20u * 13);
  EXPECT_EQ(flower->Arm, 25);
  flower->SetBounds(0, 0, 0, 0);
  EXPECT_TRUE(OutlineOf(*flower).empty());
}

TEST(Digits, OutlinesAreFixedPolygons) {
  TShapePage f;
  EXPECT_EQ(OutlineOf(*Make<TOne>(f, "TOne")),
            (TPointArray{{62, 0}, {62, 100}, {38, 100}, {38, 30}, {14, 30}, {38, 0}}));
  const TPointArray four = OutlineOf(*Make<TFour>(f, "TFour"));
  ASSERT_EQ(four.size(), 15u);
  EXPECT_EQ(four.back(), TPoint(34, 59));
  // The zero starts on the outer ellipse right of the top and ends on the inner one.
  const TPointArray zero = OutlineOf(*Make<TZero>(f, "TZero"));
  EXPECT_GT(zero.front().X, 50);
  EXPECT_LT(zero.front().Y, 10);
  EXPECT_GT(zero.back().Y, 20);
  // The kinds of more than one digit give no outline of their own, so a caller has to cope with an
  // empty list.
  EXPECT_TRUE(OutlineOf(*Make<TTen>(f, "TTen")).empty());
  EXPECT_TRUE(OutlineOf(*Make<THundred>(f, "THundred")).empty());
}

TEST(Stars, StarPointsAndTheRoundedRectangle) {
  TShapePage f;
  auto* star = Make<TStar>(f, "TStar");
  TStar fresh(f.Page);
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Height, 100);
  EXPECT_EQ(
      OutlineOf(*star),
      (TPointArray{
          {50, 0}, {61, 35}, {98, 35}, {68, 56}, {79, 90}, {50, 68}, {21, 90}, {32, 56}, {2, 35}, {39, 35}}));
  star->Arm = 1;
  // An arm count of 1 is drawn as 2, giving two outer and two inner points. A rise of 50 puts the
  // inner ones at half the radius, 25 pixels from the centre.
  star->Rise = 50;
  EXPECT_EQ(OutlineOf(*star), (TPointArray{{50, 0}, {75, 50}, {50, 100}, {25, 50}}));
  EXPECT_EQ(star->Arm, 1) << "the stored count stays";
  star->Arm = 7;
  star->Rise = 37;
  // Half the step between seven arms is 180 / 7, rounded to 26 degrees. The inner radius is 37
  // percent of 50, or 18.5, so x = 50 + 18.5 sin 26 = 58.1 and y = 50 - 18.5 cos 26 = 33.4.
  EXPECT_EQ(OutlineOf(*star)[1], TPoint(58, 33)) << "inner points 26 degrees after the outer";
  star->Arm = 4;
  const TPointArray plain = OutlineOf(*star);
  star->Upturn = true;
  TPointArray turned = OutlineOf(*star), sortedPlain = plain;
  // Upturn starts a four-armed star at another point, so the same corners come in a different
  // order. Sorting both lists by X and then Y compares them as sets.
  std::sort(turned.begin(), turned.end(),
            [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  std::sort(sortedPlain.begin(), sortedPlain.end(),
            [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  EXPECT_EQ(turned, sortedPlain);
  const int entries = f.Report.Store->EntryCount();
  // Setting the value the star already has must leave no undo entry.
  star->SetArm(4);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries);

  auto* rs = Make<TRoundSquare>(f, "TRoundSquare", TRect(100, 100, 300, 200));
  EXPECT_EQ(rs->Handles->FindByData(phTitude)->GetOrX(), 18);
  DragBy(*rs, phTitude, 150, 0);
  EXPECT_EQ(rs->Titude, 100) << "beyond the middle of the width";
  rs->Titude = 0;
  rs->SetBounds(0, 0, 100, 60);
  // One pixel of slack is left for the rounding of the corner points.
  for (const TPoint& p : OutlineOf(*rs))
    EXPECT_TRUE((p.X <= 1 || p.X >= 99 || p.Y <= 1 || p.Y >= 59)) << p.X << "," << p.Y;
}

TEST(BlockArrows, DragsClampInTheirOrder) {
  TShapePage f;
  f.Report.Store->StopStore = true;
  // Bounds (0,0)-(100,100): one percent is one pixel.
  struct TCase {
    // W and T go into Titude and Thickness. Want1 and Want2 are X and Y after a drag of phPoint;
    // the other handles change one value, checked against Want1, and their Want2 of -1 is not
    // looked at.
    const char* Id;
    Byte W, T, X, Y; // before the drag
    int Data;
    TPoint To; // the handle dragged to this design point
    int Want1, Want2;
  };
  // In the first row the pull to x = 95 is held at 100 - 2(35 - 20) = 70 while Y is still 20. Once
  // Y has become 5, the second call lowers the limit to 100 - 2(35 - 5) = 40. Swapping or merging
  // the calls can change such results.
  const TCase cases[] = {
      // The kind-1 call clamps x against the old Y and stores the new Y, the kind-2 call clamps
      // again against the new Y: X ends at most 100 - 2(T - Ynew).
      {"TLTArrow", 0, 35, 20, 20, phPoint, {95, 5}, 100 - 2 * (35 - 5), 5},
      {"TLTArrow", 0, 35, 20, 20, phThickness, {0, 80}, 50, -1},
      {"TLTArrow", 0, 35, 20, 20, phThickness, {0, 5}, 20, -1},
      {"TSArrow", 0, 30, 80, 15, phPoint, {10, 40}, 30 - 30 + 50, 30},
      {"TDGArrow", 0, 25, 20, 15, phThickness, {0, 48}, 40, -1},
      {"TDRGArrow", 0, 25, 80, 15, phPoint, {10, 20}, 50, 20},
      // x >= W before x <= 2W - 50: with W 40 they conflict and x ends at 2W - 50.
      {"TUArrow", 40, 0, 85, 20, phPoint, {60, 20}, 30, 20},
      {"TRUArrow", 30, 0, 15, 20, phTitude, {90, 0}, 32, -1},
      {"TDUArrow", 20, 0, 10, 20, phTitude, {5, 0}, 10, -1},
      {"TDFTArrow", 30, 0, 40, 20, phPoint, {80, 60}, 50, 30},
      // The lower bounds come after the upper bound Y: Round(X/2) + 50 wins even above Y.
      {"TDTArrow", 0, 70, 15, 55, phThickness, {0, 10}, 58, -1},
      {"TEllipArrow", 0, 0, 70, 35, phPoint, {10, 90}, 30, 50},
      {"TDEllipArrow", 0, 0, 20, 35, phPoint, {90, 10}, 43, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Id << " handle " << c.Data << " to " << c.To.X << "," << c.To.Y);
    auto* s = dynamic_cast<TMoveBlock*>(AddKind(f, QString::fromLatin1(c.Id), TRect(0, 0, 100, 100)));
    ASSERT_NE(s, nullptr);
    s->Titude = c.W;
    s->Thickness = c.T;
    s->X = c.X;
    s->Y = c.Y;
    // The parameters were written past the setters, so the handles must be placed again before
    // their position is read; otherwise the offset below would start from the old place.
    s->UpdateShapeHandles();
    const TPoint at = s->HandleSurfacePoint(s->Handles->FindByData(c.Data));
    // To is a target while DragBy takes an offset, hence the subtraction.
    DragBy(*s, c.Data, c.To.X - at.X, c.To.Y - at.Y);
    if (c.Data == phPoint) {
      EXPECT_EQ(s->X, c.Want1);
      EXPECT_EQ(s->Y, c.Want2);
    } else {
      EXPECT_EQ(c.Data == phTitude ? s->Titude : s->Thickness, c.Want1);
    }
  }
  // Under crNoResize nothing changes; a record outside the clamps loads and draws as stored.
  auto* lt = dynamic_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TLTArrow"), TRect(0, 0, 100, 100)));
  lt->SetRestrictions(WithRestriction(0, crNoResize));
  DragBy(*lt, phPoint, 50, 50);
  EXPECT_EQ(lt->X, 20);
  // A drag holds this thickness at 50, as the second table row shows. Written directly, 80 is
  // kept, and the outline starts at y = 80.
  lt->Thickness = 80;
  EXPECT_EQ(OutlineOf(*lt).front(), TPoint(0, 80));
}

TEST(BlockArrows, StripedArrowsStrokeTheirSubPaths) {
  TShapePage f;
  auto* e = Make<TEllipArrow>(f, "TEllipArrow");
  EXPECT_EQ(OutlineOf(*e).size(), 28u);
  // Sub-path 1 is a stripe, a rectangle whose first point is repeated at the end so that its
  // stroke closes.
  EXPECT_EQ(e->BuildEdgeLine(AimAtBounds(*e), 1),
            (TPointArray{{18, 35}, {20, 35}, {20, 65}, {18, 65}, {18, 35}}));
  // An index without a sub-path gives an empty line instead of failing.
  EXPECT_TRUE(e->BuildEdgeLine(AimAtBounds(*e), 5).empty());
  auto* d = Make<TDEllipArrow>(f, "TDEllipArrow");
  EXPECT_EQ(OutlineOf(*d).size(), 31u);
  EXPECT_EQ(d->BuildEdgeLine(AimAtBounds(*d), 4).front(), TPoint(100, 50))
      << "the right part starts at its tip";
  // Upper bound of a one-line stroke: the fill does not show the joins between sub-paths.
  auto* l = Make<TDSArrow>(f, "TDSArrow");
  EXPECT_EQ(OutlineOf(*l).size(), 14u);
}

TEST(ExtendedShapes, CountsAndWidthsAreHandles) {
  TShapePage f;
  auto* star = dynamic_cast<TStarEx*>(AddKind(f, QStringLiteral("TStarEx"), TRect(0, 0, 100, 100)));
  ASSERT_NE(star, nullptr);
  // Each star point brings an outer and an inner vertex, so ten entries mean five points.
  EXPECT_EQ(OutlineOf(*star).size(), 10u);
  const TPoint at = star->HandleSurfacePoint(star->Handles->FindByData(phTitude));
  DragBy(*star, phTitude, 50 - at.X, 0);
  // The handle sets the count at one point for every five percent: 50 gives ten points and 20
  // vertices.
  EXPECT_EQ(star->Titude, 50);
  EXPECT_EQ(OutlineOf(*star).size(), 20u) << "ten points";
  // This offset starts from the present 50 and would reach 5, or one point; the drag stops at 10,
  // which is two.
  DragBy(*star, phTitude, -45, 0);
  EXPECT_EQ(star->Titude, 10) << "two points at the least";
  star->Titude = 25;
  star->Upturn = true;
  EXPECT_EQ(OutlineOf(*star).front(), TPoint(100, 50)) << "the first point to the right";

  auto* flower = dynamic_cast<TFlowerEx*>(AddKind(f, QStringLiteral("TFlowerEx"), TRect(0, 0, 100, 100)));
  ASSERT_NE(flower, nullptr);
  EXPECT_EQ(OutlineOf(*flower).size(), 5u * 13);
  flower->Titude = 100;
  EXPECT_EQ(OutlineOf(*flower).size(), 20u * 13);
  // Five percent would be a single petal. The stored value is left alone and drawing raises the
  // count to two.
  flower->Titude = 5;
  EXPECT_EQ(OutlineOf(*flower).size(), 2u * 13);

  TPetalEx fresh(f.Page);
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Height, 100);
  EXPECT_EQ(fresh.Color, TColor(0x00FFFF));
  EXPECT_EQ(fresh.Rare().SelColor, TColor(0x0000FF));
  EXPECT_EQ(fresh.BackColor, TColor(0x0000FF));
  auto* petal = dynamic_cast<TPetalEx*>(AddKind(f, QStringLiteral("TPetalEx"), TRect(0, 0, 100, 100)));
  // Five petal bases on a ring of radius 35, the first straight above the centre.
  const TPointArray line = petal->BuildEdgeLine(AimAtBounds(*petal));
  // Each petal contributes the two ends of its base, so five petals make ten points.
  ASSERT_EQ(line.size(), 10u);
  EXPECT_EQ(line.front(), TPoint(50, 15));
  // The bounds have a radius of 50; the extra pixel allows for rounded coordinates.
  for (const TPoint& p : OutlineOf(*petal))
    EXPECT_LE(std::hypot(p.X - 50.0, p.Y - 50.0), 51) << "petals stay within the bounds";
  petal->Titude = 3;
  EXPECT_EQ(petal->BuildEdgeLine(AimAtBounds(*petal)).size(), 4u) << "two petals";
  petal->Upturn = true;
  EXPECT_TRUE(petal->BuildEdgeLine(AimAtBounds(*petal)).empty());
  // The back colour is stored and set with undo, uncoupled from Color.
  const int entries = f.Report.Store->EntryCount();
  petal->SetBackColor(0x123456);
  EXPECT_EQ(petal->Color, TColor(0x00FFFF));
  // One entry and an unchanged Color show that this setter, unlike the one of the solids, touches
  // a single colour.
  EXPECT_EQ(f.Report.Store->EntryCount(), entries + 1);
  EXPECT_EQ(RecordOf(*petal).right(4), QByteArray::fromHex("56341200"));
}

namespace {
// The white ground lets a test tell unfilled areas from filled ones. In the RGB32 result red is
// the high byte, the reverse of TColor, so expected pixels have red and blue swapped unless the
// two are equal.
QImage RenderFamily(TShapePage& F, int W, int H) {
  TBitmap bmp;
  bmp.SetSize(W, H);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, W, H));
  F.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}
} // namespace

TEST(Ribbons, FoldsDragsAndTheRing) {
  TShapePage f;
  auto* rib =
      dynamic_cast<TCommonRibbon*>(AddKind(f, QStringLiteral("TCommonRibbon"), TRect(0, 0, 100, 100)));
  ASSERT_NE(rib, nullptr);
  EXPECT_EQ(rib->BackColor, TColor(0xFFFFFF));
  EXPECT_EQ(OutlineOf(*rib).size(), 14u);
  EXPECT_EQ(rib->FirstTextCell()->GetBoundsRect(), TRect(14, 0, 86, 86)) << "the text sits on the band";
  const struct {
    // The drags run one after another on the same ribbon, so the handle position is read anew each
    // time. Thickness stays within 50 to 100 and Titude within 12 to 38, whichever side the target
    // overshoots.
    int Data, ToX, ToY, Want;
  } drags[] = {{phThickness, 50, 50, 50},   {phThickness, 50, 0, 50}, {phThickness, 50, 100, 100},
               {phThickness, 50, 260, 100}, {phTitude, 90, 0, 38},    {phTitude, 2, 0, 12}};
  for (const auto& d : drags) {
    const TPoint at = rib->HandleSurfacePoint(rib->Handles->FindByData(d.Data));
    DragBy(*rib, d.Data, d.ToX - at.X, d.ToY - at.Y);
    EXPECT_EQ(d.Data == phThickness ? rib->Thickness : rib->Titude, d.Want) << d.Data << " to " << d.ToY;
  }
  rib->SetColor(0x808080);
  EXPECT_EQ(rib->BackColor, TColor(0x666666));
  auto* round =
      dynamic_cast<TRoundRibbon*>(AddKind(f, QStringLiteral("TRoundRibbon"), TRect(0, 0, 100, 100)));
  EXPECT_EQ(round->EdgeLines().size(), 4u);
  EXPECT_EQ(round->Faces().size(), 2u);

  // The doughnut's hole stays unfilled and the ring is filled.
  TShapePage g;
  TFlowBlock* ring = AddKind(g, QStringLiteral("TDoughnut"), TRect(10, 10, 210, 210));
  ring->Color = 0x00C000;
  const QImage img = RenderFamily(g, 220, 220);
  // The ring's box is centred on (110,110), inside the hole. The next probe is 20 pixels below the
  // top of the box, within the band.
  EXPECT_EQ(img.pixel(110, 110) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(110, 30) & 0xFFFFFF, 0x00C000u);
}

TEST(Streets, BordersFollowOnlyTheRoadEdges) {
  TShapePage f;
  // Two straight streets end to end: no line where they meet, their long edges stroked.
  AddKind(f, QStringLiteral("TStraightStreet"), TRect(10, 10, 110, 110), 0, 2);
  // This street begins at x = 110, where the first one ends, so a border drawn round the whole
  // shape would show as a line at the join.
  AddKind(f, QStringLiteral("TStraightStreet"), TRect(110, 10, 210, 110), 0, 2);
  QImage img = RenderFamily(f, 220, 120);
  EXPECT_EQ(img.pixel(110, 60) & 0xFFFFFF, 0xC0C0C0u) << "the join";
  EXPECT_EQ(img.pixel(10, 60) & 0xFFFFFF, 0xC0C0C0u) << "the open end";
  // The road itself has a grey value of 192, so anything under 100 must come from the stroked
  // edge.
  EXPECT_LT(qGray(img.pixel(60, 50)), 100) << "the upper road edge";
  EXPECT_LT(qGray(img.pixel(60, 70)), 100) << "the lower road edge";

  const struct {
    const char* Id;
    int Data, ToX, ToY, Want1, Want2;
  } drags[] = {
      {"TSStreet", phTitude, 80, 0, 50, -1},       {"TStraightStreet", phThickness, 10, 80, 50, -1},
      {"TSignboard", phPoint, 90, 90, 50, 50},     {"TTStreet", phPoint, 90, 90, 50, 90},
      {"TCrossStreet", phPoint, 90, 90, 50, 50},   {"TGStreet", phPoint, 95, 95, 95, 95},
      {"TRSlashStreet", phTitude, 60, 10, 60, -1},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.Id);
    auto* s = dynamic_cast<TMoveBlock*>(AddKind(f, QString::fromLatin1(d.Id), TRect(0, 0, 100, 100)));
    const TPoint at = s->HandleSurfacePoint(s->Handles->FindByData(d.Data));
    DragBy(*s, d.Data, d.ToX - at.X, d.ToY - at.Y);
    if (d.Data == phPoint) {
      EXPECT_EQ(s->X, d.Want1);
      EXPECT_EQ(s->Y, d.Want2);
    } else {
      EXPECT_EQ(d.Data == phTitude ? s->Titude : s->Thickness, d.Want1);
    }
  }

  // The signboard's bevels in four lightnesses round an unfilled panel.
  TShapePage g;
  TFlowBlock* board = AddKind(g, QStringLiteral("TSignboard"), TRect(0, 0, 200, 200));
  // A grey has equal channels, so the expected pixels need no swap of red and blue.
  board->Color = 0x808080;
  img = RenderFamily(g, 210, 210);
  EXPECT_EQ(img.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu) << "the panel";
  // The probes lie 20 pixels in from each side. The top keeps the plain colour, the left is
  // lighter, the right is at half lightness and the bottom at three quarters.
  EXPECT_EQ(img.pixel(100, 20) & 0xFFFFFF, 0x808080u) << "top";
  EXPECT_EQ(img.pixel(20, 100) & 0xFFFFFF,
            ColorHSL::ChangeLightness(0x808080, ColorHSL::Lighter) & 0xFFFFFFu);
  EXPECT_EQ(img.pixel(180, 100) & 0xFFFFFF, ColorHSL::ChangeLightness(0x808080, 0.5f) & 0xFFFFFFu);
  EXPECT_EQ(img.pixel(100, 180) & 0xFFFFFF, ColorHSL::ChangeLightness(0x808080, 0.75f) & 0xFFFFFFu);
}

TEST(Pictures, CountsColoursAndLines) {
  TShapePage f;
  auto* poly = dynamic_cast<TMultiAngle*>(AddKind(f, QStringLiteral("TMultiAngle"), TRect(0, 0, 100, 100)));
  poly->Arm = 4;
  EXPECT_EQ(OutlineOf(*poly), (TPointArray{{50, 0}, {100, 50}, {50, 100}, {0, 50}}));
  // Written to the field, a count of 1 stays stored and is only drawn as a triangle. SetArm of the
  // junction below instead raises the stored value itself to 2.
  poly->Arm = 1;
  EXPECT_EQ(OutlineOf(*poly).size(), 3u);
  EXPECT_EQ(poly->Arm, 1) << "the stored count stays";

  auto* junction =
      dynamic_cast<TWilfulStreet*>(AddKind(f, QStringLiteral("TWilfulStreet"), TRect(0, 0, 100, 100)));
  junction->SetArm(1);
  EXPECT_EQ(junction->Arm, 2);
  junction->SetArm(4);
  const auto edges = junction->BlockEdges(AimAtBounds(*junction));
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0][1], TPoint(50, 40)) << "the first block points straight up";

  auto* petal = dynamic_cast<TPetal*>(AddKind(f, QStringLiteral("TPetal"), TRect(0, 0, 100, 100)));
  EXPECT_EQ(petal->Rise, 70);
  petal->SetArm(2);
  // SetArm also picks the Rise that belongs to the count: 83 for two petals and 70 for four. A
  // count without a row, such as 40, leaves the Rise as it was.
  EXPECT_EQ(petal->Rise, 83);
  petal->SetArm(40);
  EXPECT_EQ(petal->Rise, 83) << "no row for 40";
  petal->SetArm(4);
  EXPECT_EQ(petal->Rise, 70);
  EXPECT_EQ(petal->BuildEdgeLine(AimAtBounds(*petal)).size(), 8u);
  petal->Upturn = true;
  EXPECT_TRUE(petal->BuildEdgeLine(AimAtBounds(*petal)).empty());

  auto* book = dynamic_cast<TBook*>(AddKind(f, QStringLiteral("TBook"), TRect(0, 0, 100, 100)));
  book->SetBackColor(0x123456);
  // The book's two colours are independent, whereas setting the back colour of the ribbon below
  // also moves its Color.
  EXPECT_EQ(book->Color, TColor(0xFFFFFF));
  EXPECT_EQ(RecordOf(*book).right(4), QByteArray::fromHex("56341200"));
  auto* ribbon = dynamic_cast<TRibbon*>(AddKind(f, QStringLiteral("TRibbon"), TRect(0, 0, 100, 100)));
  EXPECT_EQ(ribbon->Color, TColor(0xFF00FF));
  ribbon->SetBackColor(0xCCCCCC);
  EXPECT_EQ(ribbon->Color, TColor(0xE2E2E2)) << "the banner's colours are coupled";
}

TEST(Callouts, TailsTextCellsBubblesAndMirrors) {
  TShapePage f;
  auto* st = dynamic_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TStail"), TRect(0, 0, 100, 100)));
  EXPECT_EQ(OutlineOf(*st),
            (TPointArray{{0, 15}, {100, 15}, {100, 85}, {54, 85}, {46, 100}, {46, 85}, {0, 85}}));
  // The text cell covers the body from 15 to 85 and leaves out the tail beneath it.
  EXPECT_EQ(st->FirstTextCell()->GetBoundsRect(), TRect(0, 15, 100, 85));
  // The point drag never puts the body's lower edge above the middle.
  const TPoint at = st->HandleSurfacePoint(st->Handles->FindByData(phPoint));
  DragBy(*st, phPoint, 80 - at.X, 20 - at.Y);
  EXPECT_EQ(st->X, 50);
  EXPECT_EQ(st->Y, 50);
  // The body reaches from 100 - Y to Y. At Y = 50 both edges meet and no height is left for the
  // text; at the stored 30 below, they would run from 70 back to 30, which is held at zero.
  EXPECT_EQ(st->FirstTextCell()->GetHeight(), 0);
  // A stored Y below the middle leaves the text no room, never a negative one.
  st->Y = 30;
  // Y was written directly, and this call is what fits the text cell to it.
  st->UpdateShapeHandles();
  EXPECT_EQ(st->FirstTextCell()->GetHeight(), 0);

  auto* rs = dynamic_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TRStail"), TRect(0, 0, 100, 100)));
  // The handle is measured from the top of the body, which lies at 100 - 85 = 15, so a thickness
  // of 18 puts it at 33.
  EXPECT_EQ(rs->Handles->FindByData(phThickness)->GetOrY(), 18 + 100 - 85);
  auto* et = dynamic_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TEtail"), TRect(0, 0, 100, 100)));
  DragBy(*et, phThickness, 0, 80);
  EXPECT_EQ(et->Thickness, 50);
  EXPECT_EQ(et->FirstTextCell()->GetHeight(), 0);

  // The bubbles lead 45 and 75 percent of the way from the lobe to the tip.
  auto* think = dynamic_cast<TThink*>(AddKind(f, QStringLiteral("TThink"), TRect(0, 0, 100, 100)));
  think->Titude = 64;
  // The middle between the leftmost and rightmost point serves as the centre of a bubble. Those
  // points are whole pixels, hence the tolerance of 0.6 below.
  const auto centreX = [](const TPointArray& Pts) {
    const auto [lo, hi] =
        std::minmax_element(Pts.begin(), Pts.end(), [](TPoint a, TPoint b) { return a.X < b.X; });
    return (lo->X + hi->X) / 2.0;
  };
  EXPECT_NEAR(centreX(think->BuildEdgeLine(AimAtBounds(*think), 1)), 58, 0.6);
  EXPECT_NEAR(centreX(think->BuildEdgeLine(AimAtBounds(*think), 2)), 62, 0.6);
  // The last bubble is centred on the tip, at the Titude of 64, and the two before it close in on
  // that from 58 and 62.
  EXPECT_NEAR(centreX(think->BuildEdgeLine(AimAtBounds(*think), 3)), 64, 0.6);

  // The upturned scroll is the mirror image.
  TFlowBlock* scroll = AddKind(f, QStringLiteral("TScroll"), TRect(0, 0, 100, 100));
  const TPointArray plain = OutlineOf(*scroll);
  scroll->Upturn = true;
  const TPointArray turned = OutlineOf(*scroll);
  // Mirroring in a box 100 wide turns x into 100 - x and leaves y alone.
  EXPECT_EQ(turned.front(), TPoint(100 - plain.front().X, plain.front().Y));

  TFlowBlock* post = AddKind(f, QStringLiteral("TPost"), TRect(0, 0, 100, 100));
  // The list starts with a stray point to show that BuildOutline replaces what the caller passes
  // in and does not append to it.
  TPointArray pts = {TPoint(1, 1)};
  post->BuildOutline(AimAtBounds(*post), pts);
  EXPECT_EQ(pts.front(), TPoint(4, 6)) << "built afresh";
}

TEST(Buildings, SignWindowsAndPaintedColours) {
  TShapePage f;
  TBldg fresh(f.Page);
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Height, 200);
  EXPECT_EQ(fresh.Color, TColor(0xF0CAA6));
  ASSERT_EQ(fresh.TextCells->Count(), 2);
  // Cell 1 is the sign, 80 wide and 20 high; cell 0 is the wall and starts where the sign ends.
  EXPECT_EQ(fresh.TextCells->Items(1)->GetBoundsRect(), TRect(0, 0, 80, 20));
  EXPECT_EQ(fresh.TextCells->Items(0)->GetBoundsRect(), TRect(0, 20, 100, 200));

  auto* bldg = dynamic_cast<TBldg*>(AddKind(f, QStringLiteral("TBldg"), TRect(0, 0, 100, 200)));
  bldg->SetStrCaptionColor(0x00C000);
  QImage img = RenderFamily(f, 110, 210);
  EXPECT_EQ(img.pixel(40, 10) & 0xFFFFFF, 0x00C000u) << "the sign";
  EXPECT_EQ(img.pixel(18, 42) & 0xFFFFFF, 0xFFFFFFu) << "the first window row spans 35..50";
  EXPECT_EQ(img.pixel(18, 53) & 0xFFFFFF, 0xA6CAF0u) << "the wall between the rows (as the image stores it)";
  bldg->SetStrCaptionRatio(50);
  // The ratio moves only the top of the wall's cell, from 20 to 50; the sign's cell keeps its
  // rectangle.
  EXPECT_EQ(bldg->TextCells->Items(0)->GetBoundsRect(), TRect(0, 50, 100, 200));
  EXPECT_EQ(bldg->TextCells->Items(1)->GetBoundsRect(), TRect(0, 0, 80, 20));

  // A white wall shows the building's colour, and keeps showing it when the colour changes; the
  // building saves the same whether it was drawn or not.
  TShapePage g;
  auto* b = dynamic_cast<TBuilding*>(AddKind(g, QStringLiteral("TBuilding"), TRect(0, 0, 100, 100)));
  b->Color = 0x00FF00;
  // The inner block ends the writer before the bytes are taken, so the record is complete when it
  // is read.
  const auto record = [b] {
    TMemoryStream s;
    {
      TPqWriterStream w(s);
      b->SaveToStream(w, 0);
    }
    return s.Bytes().toHex();
  };
  const QByteArray undrawn = record();
  EXPECT_EQ(RenderFamily(g, 110, 110).pixel(75, 12) & 0xFFFFFF, 0x00FF00u) << "the wall";
  // Drawing may use the building's colour for the wall but must not store it in BackColor. If it
  // did, this record would differ, and the wall would stay green after the change to 0xFF0000
  // below.
  EXPECT_EQ(record(), undrawn);
  EXPECT_EQ(b->BackColor, TColor(0xFFFFFF));
  b->Color = 0xFF0000;
  EXPECT_EQ(RenderFamily(g, 110, 110).pixel(75, 12) & 0xFFFFFF, 0x0000FFu) << "the wall, repainted";
  b->BackColor = 0x00FFFF;
  // Once BackColor is no longer white it wins over Color. The TColor 0x00FFFF is yellow, read from
  // the image as 0xFFFF00.
  EXPECT_EQ(RenderFamily(g, 110, 110).pixel(75, 12) & 0xFFFFFF, 0xFFFF00u) << "a wall colour of its own";

  // A transparent tree draws no mound or trunks.
  TShapePage h;
  TFlowBlock* tree = AddKind(h, QStringLiteral("TTree"), TRect(0, 0, 200, 200));
  img = RenderFamily(h, 210, 210);
  EXPECT_EQ(img.pixel(138, 130) & 0xFFFFFF, 0xC37B18u) << "a trunk";
  tree->Transparent = true;
  img = RenderFamily(h, 210, 210);
  // Only the absence of the trunk colour is asked for, since what shows at this point instead does
  // not matter here.
  EXPECT_NE(img.pixel(138, 130) & 0xFFFFFF, 0xC37B18u);
}
