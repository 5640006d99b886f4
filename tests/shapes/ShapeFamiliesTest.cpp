// Solids, figures, digits, stars and block arrows: outlines against their drawings, the faces
// and corrections of the solids, the coupled colours, and the clamped drags of the arrows.
#include "ShapeKindFixtures.h"
#include "document/Store.h"
#include "shapes/BlockArrows.h"
#include "shapes/Digits.h"
#include "shapes/Figures.h"
#include "shapes/SolidShapes.h"
#include "shapes/Stars.h"

#include <gtest/gtest.h>

namespace {
template <class T> T* Make(TShapePage& F, const char* Id, const TRect& B = TRect(0, 0, 100, 100)) {
  return dynamic_cast<T*>(AddKind(F, QString::fromLatin1(Id), B));
}
TPointArray OutlineOf(TFlowBlock& S) {
  AimAtBounds(S);
  TPointArray pts;
  S.BuildOutline(pts);
  return pts;
}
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
  for (Byte t : {Byte(30), Byte(31)}) {
    cyl->Thickness = t;
    const TPointArray pts = OutlineOf(*cyl);
    EXPECT_EQ(pts.front().X, 0) << "starts at the left end of the lid";
    for (const TPoint& p : {TPoint(100, 15), TPoint(100, 85), TPoint(0, 85), TPoint(0, 15)})
      EXPECT_TRUE(Contains(pts, p)) << int(t) << ": " << p.X << "," << p.Y;
  }
  auto* cone = Make<TCircularCone>(f, "TCircularCone");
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
  cube->Titude = 0;
  EXPECT_EQ(OutlineOf(*cube), (TPointArray{{100, 100}, {100, 0}, {0, 0}, {0, 0}, {0, 100}, {100, 100}}));

  // The square pyramid hides the face whose back corner falls inside the silhouette.
  auto* pyr = Make<TSquarePyramid>(f, "TSquarePyramid");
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
  EXPECT_EQ(pyr->Faces()[0].Color, TColor(0xB6B6B6));

  // Reading a record works the flag of its view out again.
  pyr->Titude = 40;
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
  const int entries = f.Report.Store->EntryCount();
  s->SetColor(0xFFFFFF);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries) << "already white";
  s->SetColor(0x808080);
  EXPECT_EQ(s->BackColor, TColor(0x666666));
  s->SetBackColor(0xCCCCCC);
  EXPECT_EQ(s->Color, TColor(0xE2E2E2));
  EXPECT_EQ(f.Report.Store->EntryCount(), entries + 2);
  ASSERT_TRUE(f.Report.Store->Undo());
  EXPECT_EQ(s->BackColor, TColor(0x666666));
  EXPECT_EQ(s->Color, TColor(0x808080));
  // The back colour travels in the record.
  const QByteArray rec = RecordOf(*s);
  EXPECT_EQ(rec.right(4), QByteArray::fromHex("66666600"));
}

TEST(SolidShapes, ArrowPointDragClamps) {
  TShapePage f;
  auto* a = Make<TArrow>(f, "TArrow", TRect(100, 100, 300, 200));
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
  EXPECT_EQ(man->Color, TColor(0x800000));
  EXPECT_EQ(Make<TWomanShape>(f, "TWomanShape")->Color, TColor(0x0000FF));
  const TPointArray m = OutlineOf(*man);
  EXPECT_EQ(m.front(), TPoint(49, 15)) << "the lowest point of the head";
  EXPECT_EQ(man->BuildEdgeLine(0).size() + man->BuildEdgeLine(1).size(), m.size());

  auto* room = Make<TRoom>(f, "TRoom", TRect(100, 100, 300, 200));
  DragBy(*room, phTitude, 1000, 0);
  EXPECT_EQ(room->Titude, 50);
  room->Titude = 0;
  room->SetBounds(0, 0, 100, 100);
  for (const TPoint& p : OutlineOf(*room))
    EXPECT_TRUE((p.X == 0 || p.X == 100 || p.Y == 0 || p.Y == 100)) << p.X << "," << p.Y;

  // Upturn changes the heart, the speech bubble and the flash, not the cloud.
  for (const char* id : {"THeart", "TSpeech", "TFlash", "TCloud"}) {
    TFlowBlock* s = AddKind(f, QString::fromLatin1(id), TRect(0, 0, 100, 100));
    const TPointArray before = OutlineOf(*s);
    s->Upturn = true;
    EXPECT_EQ(OutlineOf(*s) != before, QByteArray(id) != "TCloud") << id;
  }
  auto* flash = Make<TFlash>(f, "TFlash");
  EXPECT_EQ(OutlineOf(*flash), (TPointArray{{100, 0}, {0, 59}, {46, 50}, {0, 100}, {100, 29}, {62, 36}}));

  // The flower's petals are the Bezier control points of ellipses turned towards the centre.
  auto* flower = Make<TFlower>(f, "TFlower");
  flower->Rise = 100;
  const TPointArray petals = OutlineOf(*flower);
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
  star->Rise = 50;
  EXPECT_EQ(OutlineOf(*star), (TPointArray{{50, 0}, {75, 50}, {50, 100}, {25, 50}}));
  EXPECT_EQ(star->Arm, 1) << "the stored count stays";
  star->Arm = 7;
  star->Rise = 37;
  EXPECT_EQ(OutlineOf(*star)[1], TPoint(58, 33)) << "inner points 26 degrees after the outer";
  star->Arm = 4;
  const TPointArray plain = OutlineOf(*star);
  star->Upturn = true;
  TPointArray turned = OutlineOf(*star), sortedPlain = plain;
  std::sort(turned.begin(), turned.end(),
            [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  std::sort(sortedPlain.begin(), sortedPlain.end(),
            [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  EXPECT_EQ(turned, sortedPlain);
  const int entries = f.Report.Store->EntryCount();
  star->SetArm(4);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries);

  auto* rs = Make<TRoundSquare>(f, "TRoundSquare", TRect(100, 100, 300, 200));
  EXPECT_EQ(rs->Handles->FindByData(phTitude)->GetOrX(), 18);
  DragBy(*rs, phTitude, 150, 0);
  EXPECT_EQ(rs->Titude, 100) << "beyond the middle of the width";
  rs->Titude = 0;
  rs->SetBounds(0, 0, 100, 60);
  for (const TPoint& p : OutlineOf(*rs))
    EXPECT_TRUE((p.X <= 1 || p.X >= 99 || p.Y <= 1 || p.Y >= 59)) << p.X << "," << p.Y;
}

TEST(BlockArrows, DragsClampInTheirOrder) {
  TShapePage f;
  f.Report.Store->StopStore = true;
  // Bounds (0,0)-(100,100): one percent is one pixel.
  struct TCase {
    const char* Id;
    Byte W, T, X, Y; // before the drag
    int Data;
    TPoint To; // the handle dragged to this design point
    int Want1, Want2;
  };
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
    s->UpdateShapeHandles();
    const TPoint at = s->HandleSurfacePoint(s->Handles->FindByData(c.Data));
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
  lt->Thickness = 80;
  EXPECT_EQ(OutlineOf(*lt).front(), TPoint(0, 80));
}

TEST(BlockArrows, StripedArrowsStrokeTheirSubPaths) {
  TShapePage f;
  auto* e = Make<TEllipArrow>(f, "TEllipArrow");
  EXPECT_EQ(OutlineOf(*e).size(), 28u);
  EXPECT_EQ(e->BuildEdgeLine(1), (TPointArray{{18, 35}, {20, 35}, {20, 65}, {18, 65}, {18, 35}}));
  EXPECT_TRUE(e->BuildEdgeLine(5).empty());
  auto* d = Make<TDEllipArrow>(f, "TDEllipArrow");
  EXPECT_EQ(OutlineOf(*d).size(), 31u);
  EXPECT_EQ(d->BuildEdgeLine(4).front(), TPoint(100, 50)) << "the right part starts at its tip";
  // Upper bound of a one-line stroke: the fill does not show the joins between sub-paths.
  auto* l = Make<TDSArrow>(f, "TDSArrow");
  EXPECT_EQ(OutlineOf(*l).size(), 14u);
}
