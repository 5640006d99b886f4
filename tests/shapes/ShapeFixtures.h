#pragma once
// A page to put shapes on, with the surface, main window and program folder the model expects,
// and the shape kinds registered as the program's start-up registers them.
#include "TestSupport.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/pages/Page.h"
#include "shapes/BoxShapes.h"
#include "tests/common/DocumentFixtures.h"

#include <QImage>

inline void RegisterKindsOnce() {
  static const bool done = [] {
    RegisterShapeClasses();
    RegisterDocumentKinds();
    return true;
  }();
  (void)done;
}

struct TShapePage {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = nullptr;
  TShapePage() {
    RegisterKindsOnce();
    // Every page is saved with its own label stock.
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 1;
    stock->fColumns = 1;
    stock->GetInfoLines(Main.lstLabelInfo());
    Report.SetFormLink(&Main);
    Page = Report.GetPages()->Add(QStringLiteral("Page1"));
    Page->SetLabelSize(stock);
  }
  // A shape of kind T on the page at the bounds, angle and border given.
  template <class T>
  T* Add(const TRect& Bounds, double Angle = 0, TfrxFrameStyle Style = ffsSolid, int BorderWidth = 1) {
    auto* s = new T(Page);
    s->SetDiagram(Page);
    Page->AddObject(s);
    s->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    s->Right = s->GetRight();
    s->Bottom = s->GetBottom();
    s->IndexLeft = s->Left;
    s->IndexTop = s->Top;
    s->SetAngle(Angle);
    s->Frame->SetStyle(Style);
    s->Frame->SetWidth(BorderWidth);
    s->Frame->SetColor(clBlack);
    s->Frame->SetVisible(true);
    return s;
  }
};

// A drawer aimed at the shape's own bounds and angle, as hit testing aims one.
inline TBlockDrawer AimAtBounds(const TdCustomFrame& Shape) {
  return Shape.AimDrawer(Shape.GetBoundsRect(), Shape.GetAngle());
}

// How many separate runs of dark pixels a walk from From to To crosses (half-pixel steps).
inline int InkRuns(const QImage& Img, QPointF From, QPointF To) {
  const QPointF d = To - From;
  const int steps = static_cast<int>(std::ceil(std::hypot(d.x(), d.y()) * 2));
  int runs = 0;
  bool inInk = false;
  for (int i = 0; i <= steps; ++i) {
    const QPointF p = From + d * (double(i) / steps);
    const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
    if (x < 0 || y < 0 || x >= Img.width() || y >= Img.height()) continue;
    const bool dark = qGray(Img.pixel(x, y)) < 128;
    if (dark && !inInk) ++runs;
    inInk = dark;
  }
  return runs;
}
