// The flowchart shapes and the parameter handles: outlines against their drawings, handle drags
// measured along the shape's own axes and clamped, undoable setters, records that keep the
// parameters in every group, and the colour shading of faces.
#include "shapes/FlowchartShapes.h"
#include "ShapeKindFixtures.h"
#include "base/ValueStream.h"
#include "document/Store.h"
#include "shapes/ColorHSL.h"

#include <gtest/gtest.h>

namespace {

// The outline on the bounds (0,0)-(100,100), where design and device points agree.
TPointArray UnitOutline(TFlowBlock& S) {
  S.SetBounds(0, 0, 100, 100);
  TPointArray pts;
  S.BuildOutline(AimAtBounds(S), pts);
  return pts;
}

// A parameter handle dragged by (DX, DY) and dropped.
void Drag(TMoveBlock& S, int Data, int DX, int DY) {
  THandleMoveInfo info;
  info.AHandle = S.Handles->FindByData(Data);
  ASSERT_NE(info.AHandle, nullptr);
  info.Action = haMoved;
  info.Delta = TPoint(DX, DY);
  S.DragHandle(info);
}
} // namespace

TEST(ColorShading, LightnessGoesThroughTheByteScale) {
  // Expected values from Python's colorsys with the same byte quantisation.
  const struct {
    TColor In;
    float Factor;
    TColor Out;
  } cases[] = {
      {0xFFFFFF, 0.8f, 0xCCCCCC},  {0x808080, 0.8f, 0x666666},       {0x0000FF, 0.8f, 0x0000CC},
      {0xCCCCCC, 0.8f, 0xA4A4A4},  {0xA4A4A4, 1.1111112f, 0xB6B6B6}, {0xF8F8F8, 1.1111112f, 0xFFFFFF},
      {0x3366CC, 0.8f, 0x2951A3},  {0x12AB56, 1.1111112f, 0x14BE60}, {0xE0F0FF, 0.5f, 0x007DEE},
      {0x00FFFF, 0.75f, 0x00BFBE}, {0x000000, 1.1111112f, 0x000000}, {0x000000, 0.5f, 0x000000},
      {0xFFFFFF, 1.5f, 0xFFFFFF},  {0x123456, 0.0f, 0x000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColorHSL::ChangeLightness(c.In, c.Factor), c.Out) << std::hex << c.In << " x " << c.Factor;
  // System colours are resolved first: the window colour (index 5) is white.
  EXPECT_EQ(ColorHSL::ChangeLightness(TColor(0xFF000005), 0.8f), TColor(0xCCCCCC));
}

TEST(FlowchartShapes, OutlinesFollowTheirParameters) {
  TShapePage f;
  struct TCase {
    const char* Id;
    std::function<void(TFlowBlock&)> Set;
    TPointArray Points;
  };
  auto w = [](Byte v) { return [v](TFlowBlock& s) { static_cast<TMoveBlock&>(s).Titude = v; }; };
  auto t = [](Byte v) { return [v](TFlowBlock& s) { static_cast<TMoveBlock&>(s).Thickness = v; }; };
  auto xy = [](Byte x, Byte y) {
    return [x, y](TFlowBlock& s) {
      static_cast<TMoveBlock&>(s).X = x;
      static_cast<TMoveBlock&>(s).Y = y;
    };
  };
  auto none = [](TFlowBlock&) {};
  const TCase cases[] = {
      {"TTriangle", none, {{50, 0}, {100, 100}, {0, 100}}},
      {"TTriangle", w(0), {{0, 0}, {100, 100}, {0, 100}}},
      {"TArrowhead", none, {{0, 0}, {100, 50}, {0, 100}, {20, 50}}},
      {"TParallelogram", none, {{16, 0}, {100, 0}, {84, 100}, {0, 100}}},
      {"TParallelogram", w(100), {{100, 0}, {100, 0}, {0, 100}, {0, 100}}},
      {"TTrapezoid", w(70), {{70, 0}, {0, 100}, {100, 100}, {30, 0}}},
      {"TInputBlock", none, {{0, 100}, {0, 30}, {100, 0}, {100, 100}, {0, 100}}},
      {"TInputBlock", t(100), {{0, 100}, {0, 100}, {100, 0}, {100, 100}, {0, 100}}},
      {"TCommentBlock", none, {{75, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 30}}},
      {"TDArrow",
       xy(20, 25),
       {{0, 50}, {20, 0}, {20, 25}, {80, 25}, {80, 0}, {100, 50}, {80, 100}, {80, 75}, {20, 75}, {20, 100}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Id);
    TFlowBlock* s = AddKind(f, QString::fromLatin1(c.Id), TRect(0, 0, 100, 100));
    c.Set(*s);
    EXPECT_EQ(UnitOutline(*s), c.Points);
  }

  // The upturned parallelogram slants the other way, and its handle moves to the lower edge.
  auto* par =
      static_cast<TParallelogram*>(AddKind(f, QStringLiteral("TParallelogram"), TRect(0, 0, 100, 100)));
  par->SetUpturn(true);
  EXPECT_EQ(UnitOutline(*par), (TPointArray{{0, 0}, {16, 100}, {100, 100}, {84, 0}}));
  EXPECT_EQ(par->Handles->FindByData(phTitude)->GetOrY(), 90);

  // Curved outlines: the wavy foot of the document runs from the right edge over (75, 80) to the
  // middle and down through (25, 100) to the left edge.
  TFlowBlock* doc = AddKind(f, QStringLiteral("TDocumentBlock"), TRect(0, 0, 100, 100));
  const TPointArray d = UnitOutline(*doc);
  EXPECT_EQ(TPointArray(d.begin(), d.begin() + 4), (TPointArray{{0, 90}, {0, 0}, {100, 0}, {100, 90}}));
  EXPECT_NE(std::find(d.begin(), d.end(), TPoint(75, 80)), d.end());
  EXPECT_NE(std::find(d.begin(), d.end(), TPoint(25, 100)), d.end());
  EXPECT_EQ(d.back(), TPoint(0, 90));
  // The capsule's ends are half circles of the height; a narrow one rounds by its width and keeps
  // inside its bounds.
  for (const TRect& b : {TRect(0, 0, 200, 60), TRect(0, 0, 30, 200)}) {
    TFlowBlock* cap = AddKind(f, QStringLiteral("TVesselBlock"), b);
    TPointArray pts;
    cap->BuildOutline(AimAtBounds(*cap), pts);
    for (const TPoint& p : pts) {
      EXPECT_TRUE(p.X >= b.Left - 1 && p.X <= b.Right + 1 && p.Y >= b.Top - 1 && p.Y <= b.Bottom + 1)
          << p.X << "," << p.Y;
    }
    EXPECT_EQ(pts.front(), pts.back());
  }
}

TEST(FlowchartShapes, DragsMeasureAlongTheShapesOwnAxesAndClamp) {
  TShapePage f;
  f.Report.Store->StopStore = true;
  struct TCase {
    const char* Id;
    double Angle;
    int Data;
    TPoint Delta;
    int Want1, Want2; // Titude or Thickness; or X and Y
  };
  // Bounds (100,100)-(300,200): one percent of the width is 2 pixels, of the height 1 pixel.
  const TCase cases[] = {
      {"TTriangle", 0, phTitude, {60, 0}, 80, -1},
      {"TTriangle", 0, phTitude, {-140, 0}, 20, -1}, // past the left edge: the distance again
      {"TTriangle", 0, phTitude, {100000, 0}, 100, -1},
      {"TTriangle", 0, phTitude, {0, 500}, 50, -1}, // across the axis changes nothing
      {"TTriangle", 90, phTitude, {0, 20}, 60, -1}, // turned: the shape's axis runs down the page
      {"TTriangle", 90, phTitude, {30, 0}, 50, -1},
      {"TTriangle", 30, phTitude, {17, 10}, 60, -1},
      {"TArrowhead", 0, phTitude, {-2000000, 0}, 100, -1},
      {"TInputBlock", 0, phThickness, {0, 25}, 55, -1},
      {"TInputBlock", 0, phThickness, {0, 1000}, 100, -1},
      {"TCommentBlock", 0, phPoint, {10, 10}, 80, 40},
      {"TCommentBlock", 0, phPoint, {5000, 5000}, 100, 100},
      {"TDArrow", 0, phPoint, {5000, 5000}, 50, 50},
      {"TDArrow", 0, phPoint, {-30, -25}, 5, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Id << " at " << c.Angle << " by " << c.Delta.X << "," << c.Delta.Y);
    auto* s =
        static_cast<TMoveBlock*>(AddKind(f, QString::fromLatin1(c.Id), TRect(100, 100, 300, 200), c.Angle));
    Drag(*s, c.Data, c.Delta.X, c.Delta.Y);
    if (c.Data == phPoint) {
      EXPECT_EQ(s->X, c.Want1);
      EXPECT_EQ(s->Y, c.Want2);
      EXPECT_EQ(s->Handles->FindByData(phPoint)->GetOrX(), c.Want1) << "the handle follows";
    } else {
      EXPECT_EQ(c.Data == phTitude ? s->Titude : s->Thickness, c.Want1);
    }
  }

  // A shape that may not be resized keeps its parameters; so does one without width.
  auto* tri = static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TTriangle"), TRect(100, 100, 300, 200)));
  tri->SetRestrictions(WithRestriction(0, crNoResize));
  Drag(*tri, phTitude, 60, 0);
  EXPECT_EQ(tri->Titude, 50);
  auto* flat =
      static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TCommentBlock"), TRect(100, 100, 100, 200)));
  Drag(*flat, phPoint, 60, 10);
  EXPECT_EQ(flat->X, 75);
  EXPECT_EQ(flat->Y, 30);
}

TEST(FlowchartShapes, DragFeedbackLeavesTheShapeAsItWas) {
  TShapePage f;
  auto* s = static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TCommentBlock"), TRect(10, 10, 110, 60)));
  const QByteArray before = RecordOf(*s);
  TBitmap bmp;
  bmp.SetSize(200, 100);
  THandleMoveInfo info;
  info.Canvas = &bmp.Canvas();
  info.AHandle = s->Handles->FindByData(phPoint);
  info.Delta = TPoint(-40, 10);
  for (THandleMoveAction a : {haDrawCursor, haEraseCursor, haDrawCursor}) {
    info.Action = a;
    s->DragHandle(info);
    EXPECT_EQ(RecordOf(*s), before);
  }
  EXPECT_EQ(f.Report.Store->EntryCount(), 0);
}

TEST(FlowchartShapes, HandleDragUndoesThroughTheSizeGroup) {
  TShapePage f;
  auto* s = static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TDArrow"), TRect(40, 40, 240, 140), 30));
  const QByteArray before = RecordOf(*s);
  // The size group carries the parameters after the sizes and the angle.
  const QByteArray group = RecordOf(*s, 202);
  ASSERT_EQ(group.size(), 4 + 4 + 8 + 2);
  EXPECT_EQ(Byte(group[16]), 20);
  EXPECT_EQ(Byte(group[17]), 25);
  TPqStoreMgr entry;
  s->StoreData(entry, QStringLiteral("Update"), 202, true, true);
  Drag(*s, phPoint, 30, 30);
  s->StoreData(entry, QStringLiteral("Update"), 202, false, true);
  ASSERT_NE(RecordOf(*s), before);
  const QByteArray after = RecordOf(*s);
  f.Report.ApplyStoreItem(entry, *entry.UndoData);
  EXPECT_EQ(RecordOf(*s), before);
  f.Report.ApplyStoreItem(entry, *entry.RedoData);
  EXPECT_EQ(RecordOf(*s), after);
}

TEST(FlowchartShapes, SettersAreUndoSteps) {
  TShapePage f;
  auto* s = static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TTriangle"), TRect(0, 0, 100, 50)));
  const QByteArray before = RecordOf(*s);
  const int entries = f.Report.Store->EntryCount();
  s->SetTitude(50);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries) << "the same value records nothing";
  s->SetTitude(180); // no clamping
  EXPECT_EQ(s->Titude, 180);
  EXPECT_EQ(s->Handles->FindByData(phTitude)->GetOrX(), 180);
  EXPECT_EQ(f.Report.Store->EntryCount(), entries + 1);
  ASSERT_TRUE(f.Report.Store->Undo());
  EXPECT_EQ(s->Titude, 50);
  EXPECT_EQ(RecordOf(*s), before);
}

TEST(FlowchartShapes, DamagedParameterBytesTakeTheDefault) {
  TShapePage f;
  auto* s = static_cast<TMoveBlock*>(AddKind(f, QStringLiteral("TCommentBlock"), TRect(0, 0, 100, 50)));
  s->X = 40;
  s->Y = 10;
  QByteArray rec = RecordOf(*s);
  rec[rec.size() - 2] = char(101); // X beyond its range
  TShapePage g;
  auto* t = static_cast<TMoveBlock*>(AddKind(g, QStringLiteral("TCommentBlock"), TRect(0, 0, 10, 10)));
  {
    TMemoryStream in(rec);
    TPqReaderStream r(in);
    t->LoadFromStream(r, 0);
  }
  EXPECT_EQ(t->X, 75);
  EXPECT_EQ(t->Y, 10);
  // A record cut inside the parameter bytes is refused.
  TMemoryStream cut(rec.left(rec.size() - 1));
  TPqReaderStream r(cut);
  EXPECT_THROW(t->LoadFromStream(r, 0), Exception);
}

TEST(FlowchartShapes, CommentFoldIsADarkerShade) {
  TShapePage f;
  TFlowBlock* s = AddKind(f, QStringLiteral("TCommentBlock"), TRect(0, 0, 200, 100));
  s->Color = 0x808080;
  auto render = [&] {
    TBitmap bmp;
    bmp.SetSize(220, 120);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(TRect(0, 0, 220, 120));
    f.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  };
  QImage img = render();
  EXPECT_EQ(img.pixel(60, 50) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(img.pixel(160, 25) & 0xFFFFFF, 0x666666u) << "inside the fold";
  s->Transparent = true;
  img = render();
  EXPECT_EQ(img.pixel(160, 25) & 0xFFFFFF, 0xFFFFFFu) << "no fold without fill";
  EXPECT_LT(qGray(img.pixel(150, 15)), 128) << "the crease is still drawn";
}
