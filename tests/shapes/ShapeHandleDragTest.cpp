// A yellow parameter handle dragged with the mouse on the design surface: the shape takes the
// dragged proportion, the drag is one undo step, and undo brings the saved document back.
#include "shapes/FlowchartShapes.h"
#include "shapes/SolidShapes.h"
#include "tests/surface/InteractionFixtures.h"

namespace {

using TShapeHandleTest = TInteractionTest;

template <class T> T* AddShape(TInteractionTest& F, const TRect& R, double Angle = 0) {
  F.Report->Document().Store->StopStore = true;
  auto* s = new T(F.Page);
  F.Page->AddObject(s);
  s->SetDiagram(F.Page);
  s->SetName(QStringLiteral("Shape"));
  s->SetOnlyName(NewOnlyName());
  s->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  s->IndexLeft = R.Left;
  s->IndexTop = R.Top;
  s->Right = R.Right;
  s->Bottom = R.Bottom;
  s->SetAngle(Angle);
  F.Report->Document().Store->StopStore = false;
  return s;
}

} // namespace

TEST_F(TShapeHandleTest, DraggingAParameterHandleIsOneUndoStep) {
  TTriangle* tri = AddShape<TTriangle>(*this, TRect(100, 100, 300, 200));
  const QByteArray start = Saved();
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(200, 170)));
  TStretchHandle* h = tri->Handles->FindByData(phTitude);
  ASSERT_NE(h, nullptr);
  const TPoint at = h->DiagramPoint();
  EXPECT_EQ(at, TPoint(200, 110));
  EXPECT_EQ(Report->HandleAtPos(at), h);

  Drag(At(at), At(TPoint(at.X + 60, at.Y + 40)));
  EXPECT_EQ(tri->Titude, 80) << "only the move along the shape's own axis counts";
  EXPECT_EQ(tri->Handles->FindByData(phTitude)->DiagramPoint(), TPoint(260, 110));
  EXPECT_EQ(tri->GetBoundsRect(), TRect(100, 100, 300, 200));

  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(tri->Titude, 50);
  EXPECT_EQ(Saved(), start);
  ASSERT_TRUE(Report->Document().Store->Redo());
  EXPECT_EQ(tri->Titude, 80);
}

TEST_F(TShapeHandleTest, APointHandleOfATurnedShapeClampsAndUndoes) {
  TArrow* arrow = AddShape<TArrow>(*this, TRect(200, 200, 400, 300), 90);
  const QByteArray start = Saved();
  QTest::mouseClick(Report.get(), Qt::LeftButton, Qt::NoModifier, At(TPoint(300, 250)));
  TStretchHandle* h = arrow->Handles->FindByData(phPoint);
  ASSERT_NE(h, nullptr);
  const TPoint at = h->DiagramPoint();
  ASSERT_EQ(Report->HandleAtPos(at), h);
  // Turned a quarter: the shape's height runs right to left across the page, so moving left
  // deepens the shaft's inset until its clamp at half the height.
  Drag(At(at), At(TPoint(at.X - 90, at.Y)));
  EXPECT_EQ(arrow->X, 60);
  EXPECT_EQ(arrow->Y, 50);
  ASSERT_TRUE(Report->Document().Store->Undo());
  EXPECT_EQ(Saved(), start);
}
