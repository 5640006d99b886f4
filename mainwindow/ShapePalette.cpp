/*
 * Builds a fly-out palette from the category rows of Label.ini and starts inserting the kind whose
 * button is clicked. A row is split into items, an item becomes a hint, and the hint gives the id
 * that the registry lookup, the glyph and the insertion share. An event filter on the shape button
 * calls Open, which builds the category buttons; opening a category lays out its kind buttons. A
 * timer then polls the pointer and, once it has left or a kind was chosen, hides the palette and
 * drops its buttons, so the next Open reads the file again.
 */
#include "mainwindow/ShapePalette.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "document/EditScope.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "document/frames/Polygon.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

// "A|B(C)D(E)" gives the caption "A" and the items "B(C)" and "D(E)". Without a bar the result has
// neither caption nor items.
TShapeCategory ParseShapeCategory(const QString& Joined) {
  TShapeCategory c;
  const int bar = int(Joined.indexOf(QLatin1Char('|')));
  if (bar < 0) return c;
  c.Caption = Joined.left(bar);
  // Positions are plain integers: a long row of items is read to its end.
  int start = bar + 1;
  for (;;) {
    const int close = int(Joined.indexOf(QLatin1Char(')'), start));
    if (close < 0) break;
    c.Items << Joined.mid(start, close - start + 1);
    start = close + 1;
  }
  return c;
}

// Has to run before ShapeKindId: the id, and with it the registry lookup and the insertion, comes
// from the replaced hint and not from the item in Label.ini.
QString ShapeItemHint(const QString& Item) {
  if (Item == QStringLiteral("별(Star)")) return QStringLiteral("별(StarEx)");
  if (Item == QStringLiteral("꽃잎(Petal)")) return QStringLiteral("꽃잎(PetalEx)");
  return Item;
}

namespace {

// The tip of a kind button: the hint in Korean, the kind's English name in English.
QString ShapeItemTip(const QString& Hint) {
  if (!Application.IsEnglish()) return Hint;
  const int open = int(Hint.indexOf(QLatin1Char('(')));
  return LocalPhrase(open < 0 ? Hint : Hint.left(open));
}

} // namespace

// "별(StarEx)" has 9 characters and its bracket at 1, so the 6 characters from 2 on give "TStarEx".
// A hint without a bracket gives an empty id.
QString ShapeKindId(const QString& Hint) {
  const int open = int(Hint.indexOf(QLatin1Char('(')));
  if (open < 0 || Hint.size() < 2) return QString();
  return QStringLiteral("T") + Hint.mid(open + 1, Hint.size() - open - 2);
}

std::vector<TShapeCategory> ReadShapeCategories() {
  std::vector<TShapeCategory> out;
  // A count that is not a number reads as 0 and leaves the palette without categories.
  const int count =
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("Shape"), QStringLiteral("count")).toInt();
  for (int i = 0; i < count && i < 100; ++i) {
    // A category's text may run on in [Shape2] under the same number. The two halves are joined
    // before parsing, so an item may be split between them.
    QString joined = ReadIniValue(QStringLiteral("Label"), QStringLiteral("Shape"), QString::number(i));
    const QString rest = ReadIniValue(QStringLiteral("Label"), QStringLiteral("Shape2"), QString::number(i));
    // A skipped row leaves no gap, so a category's index in the result can be lower than its
    // number in the file.
    if (joined == QLatin1String("Null")) continue;
    if (rest != QLatin1String("Null")) joined += rest;
    TShapeCategory c = ParseShapeCategory(joined);
    QStringList known;
    for (const QString& item : c.Items)
      if (RegDControls().FindByID(ShapeKindId(ShapeItemHint(item)))) known << item;
    // A category that loses all its items here still keeps its button; OpenShapeCategory copes
    // with an empty list.
    c.Items = known;
    out.push_back(std::move(c));
  }
  return out;
}

namespace {

// The kind drawn small, as its button's glyph.
QIcon KindGlyph(const QString& Id, TPqReportPmm* Surface) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TRegDControl* reg = RegDControls().FindByID(Id);
  TPqPage* page = Surface ? Surface->Document().GetSelectedPage() : nullptr;
  if (reg && reg->DControlClass && reg->DControlClass->Create && page) {
    TEditScope building(Surface->Document(), TEditMode::Build);
    std::unique_ptr<TPqControl> obj = reg->DControlClass->Create(page);
    if (auto* frame = dynamic_cast<TdCustomFrame*>(obj.get())) {
      const bool person = Id == QLatin1String("TManShape") || Id == QLatin1String("TWomanShape");
      // The two figures get an 18 by 18 box, larger than the 16 by 16 image, so whatever falls
      // beyond its edge is cut off.
      const TRect r = person ? TRect(0, 0, 18, 18) : TRect(1, 1, 15, 15);
      frame->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      // A polygon has no outline until its corners are clicked: its glyph gets a five-cornered one.
      if (auto* polygon = dynamic_cast<TCustomPolygonBlock*>(frame);
          polygon && polygon->Polygon().Count() == 0) {
        for (const auto& [x, y] : {std::pair{8, 1}, {15, 6}, {12, 15}, {4, 15}, {1, 6}})
          polygon->Polygon().Add(x, y);
        polygon->PolygonChanged();
        // Set once more because the corners were added after the first call.
        frame->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      }
      QPainter painter(&image);
      TCanvas canvas(&painter, 96);
      frame->PaintObj(canvas, r, Surface->Document().ScreenContext());
    } else if (obj) {
      // Lines: each kind's own stroke across the cell, so that the tools can be told apart.
      QPainterPath stroke(QPointF(2, 13));
      if (Id == QLatin1String("TPolyLine")) {
        for (const auto& [x, y] : {std::pair{6, 4}, {10, 12}, {14, 3}})
          stroke.lineTo(x, y);
      } else if (Id == QLatin1String("TArc")) {
        // The arc's circle has its centre at (14, 14) and a radius of 12, so 180 degrees is the
        // point (2, 14). Moving there first keeps arcTo from drawing a joining line from (2, 13);
        // the sweep of -90 ends at the top, (14, 2).
        stroke.moveTo(2, 14);
        stroke.arcTo(QRectF(2, 2, 24, 24), 180, -90);
      } else if (Id == QLatin1String("TBezier")) {
        stroke.cubicTo(2, 1, 14, 15, 14, 3);
      } else if (Id == QLatin1String("TDiagramSideLine")) {
        for (const auto& [x, y] : {std::pair{8, 13}, {8, 3}, {14, 3}})
          stroke.lineTo(x, y);
      } else {
        stroke.lineTo(13, 2);
      }
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawPath(stroke);
    }
    // The temporary object goes while the Build scope is still open.
    obj.reset();
  }
  return QIcon(QPixmap::fromImage(image));
}

} // namespace

TShapePalette::TShapePalette(TMainForm& Form) : QFrame(&Form), F(Form) {
  setObjectName(QStringLiteral("pnlShape"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  hide();
  tmrpnlShape = new QTimer(this);
  tmrpnlShape->setObjectName(QStringLiteral("tmrpnlShape"));
  tmrpnlShape->setInterval(10);
  connect(tmrpnlShape, &QTimer::timeout, this, [this] { TimerTick(); });
}

// Runs on every pointer move over the shape button, so it must be cheap to repeat: the buttons are
// built only when there are none. With a tool other than dtSelect it does nothing, so hovering
// after a kind was chosen does not bring the palette back.
void TShapePalette::Open(QWidget* Under) {
  TPqReportPmm* s = F.ShownSurface();
  if (!s || s->Tool != dtSelect) return;
  F.SetButtonDown(TCommand::btnNone, true);
  FUnder = Under;
  worktmrpnlShape = true;
  tmrpnlShape->start();
  if (FCategoryButtons.empty()) {
    FCategories = ReadShapeCategories();
    const QPoint below = Under ? Under->mapTo(&F, QPoint(0, Under->height() + 1)) : QPoint(0, 0);
    // Drawn for the smallest dialog font, a larger one cut the long captions to their middle
    // ("llouts and ribbo"): the palette is as wide as its widest caption and its rows as high as
    // its buttons.
    int wide = 5 * 25;
    FRowHeight = 25;
    for (int i = 0; i < int(FCategories.size()); ++i) {
      auto* b = new QPushButton(LocalPhrase(FCategories[size_t(i)].Caption), this);
      b->setObjectName(QStringLiteral("SeriesLab%1").arg(i));
      b->setProperty("Tag", i);
      connect(b, &QPushButton::clicked, this, [this, i] { OpenShapeCategory(i); });
      wide = std::max(wide, b->sizeHint().width());
      FRowHeight = std::max(FRowHeight, b->sizeHint().height());
      FCategoryButtons.push_back(b);
    }
    FTop = below.y();
    // Five pixels of margin on each side: 8 rows of 25 give a height of 210.
    setGeometry(below.x(), below.y(), wide + 10, FRowHeight * int(FCategories.size()) + 10);
    for (int i = 0; i < int(FCategoryButtons.size()); ++i) {
      FCategoryButtons[size_t(i)]->setGeometry(5, i * FRowHeight + 5, wide, FRowHeight);
      FCategoryButtons[size_t(i)]->show();
    }
    // SeriesLabNum outlives the buttons, while the list has just been read anew, so the index is
    // checked against it.
    if (SeriesLabNum >= 0 && SeriesLabNum < int(FCategories.size())) OpenShapeCategory(SeriesLabNum);
  }
  show();
  raise();
}

// Stacks the categories up to the open one, then its kinds in rows of five, then the remaining
// categories. Needs the category buttons that Open has built, one for each entry of FCategories.
void TShapePalette::OpenShapeCategory(int Category) {
  if (Category < 0 || Category >= int(FCategories.size())) return;
  TPqReportPmm* s = F.ShownSurface();
  SeriesLabNum = Category;
  for (QToolButton* b : FKindButtons)
    delete b;
  FKindButtons.clear();
  // These may still stand lower, pushed down by a category that was open above them.
  for (int i = 0; i <= Category; ++i)
    FCategoryButtons[size_t(i)]->move(5, i * FRowHeight + 5);
  const int top = FCategoryButtons[size_t(Category)]->geometry().bottom() + 1;
  const QStringList& items = FCategories[size_t(Category)].Items;
  for (int k = 0; k < items.size(); ++k) {
    auto* b = new QToolButton(this);
    const QString hint = ShapeItemHint(items[k]);
    b->setObjectName(QStringLiteral("SeriesBtn%1").arg(k));
    b->setAutoRaise(true);
    // With k = 7 the button stands in the third column of the second row: x = 55, y = top + 25.
    b->setGeometry((k % 5) * 25 + 5, (k / 5) * 25 + top, 25, 25);
    // The tip is what a person reads; the hint names the kind the button inserts.
    b->setProperty("Hint", hint);
    b->setToolTip(ShapeItemTip(hint));
    b->setIcon(KindGlyph(ShapeKindId(hint), s));
    connect(b, &QToolButton::clicked, this, [this, b] { btnLineClick(b); });
    // Qt does not show a child added to a parent that is already visible, as here after a click on
    // a category.
    b->show();
    FKindButtons.push_back(b);
  }
  // With no kinds a row just above top is assumed, so the next category follows at top + 10. With
  // 7 kinds and top = 55 the last row is at 80 and the next category at 115.
  const int lastKindTop = FKindButtons.empty() ? top - 25 : FKindButtons.back()->y();
  for (int i = Category + 1; i < int(FCategoryButtons.size()); ++i)
    FCategoryButtons[size_t(i)]->move(5, lastKindTop + 25 + 10 + (i - Category - 1) * FRowHeight);
  if (Category + 1 < int(FCategoryButtons.size()))
    resize(width(), FCategoryButtons.back()->geometry().bottom() + 6);
  else
    resize(width(), lastKindTop + 30);
  KeepInWindow();
}

void TShapePalette::KeepInWindow() {
  // In a window 600 high with FTop at 100, a palette of 450 stays at 100 and one of 550 moves up
  // to 50. One taller than the window starts at 0. std::clamp requires FTop not to be negative.
  move(x(), std::clamp(F.height() - height(), 0, FTop));
}

void TShapePalette::btnLineClick(QToolButton* Button) {
  TPqReportPmm* s = F.ShownSurface();
  if (!s) return;
  s->ReportPenState = prpsNone;
  s->InsertStyle = isInsert;
  if (!s->Document().GetSelectedPage()) return;
  // The shape button takes over the look and the hint of the chosen kind.
  if (auto* shape = FindControl<QToolButton>(&F, TCommand::btnSelectShape)) {
    shape->setIcon(Button->icon());
    shape->setToolTip(Button->toolTip());
    shape->setProperty("Hint", Button->property("Hint"));
  }
  F.SetButtonDown(TCommand::btnSelectShape, true);
  // Makes the next tick close the palette even though the pointer is still on it.
  worktmrpnlShape = false;
  // The first category in the list is inserted with the line tool, the others with the shape tool,
  // so the order of the rows in Label.ini matters.
  s->Tool = SeriesLabNum != 0 ? dtShape : dtLine;
  s->StartInsertingControl(ShapeKindId(Button->property("Hint").toString()));
}

// Polls the global pointer position, so moving between the palette's child buttons does not count
// as leaving it.
void TShapePalette::TimerTick() {
  const QPoint p = QCursor::pos();
  const bool overPalette = isVisible() && rect().contains(mapFromGlobal(p));
  const bool overButton = FUnder && FUnder->rect().contains(FUnder->mapFromGlobal(p));
  if (worktmrpnlShape && (overPalette || overButton)) return;
  tmrpnlShape->stop();
  worktmrpnlShape = false;
  hide();
  // Made again from Label.ini when it opens next.
  for (QToolButton* b : FKindButtons)
    b->deleteLater();
  for (QWidget* b : FCategoryButtons)
    b->deleteLater();
  FKindButtons.clear();
  // The empty list is what tells Open to build again.
  FCategoryButtons.clear();
}

namespace {

// Opens the palette when the pointer moves over the shape button.
class TShapeButtonWatch : public QObject {
public:
  TShapeButtonWatch(TShapePalette& Palette, QWidget* Button) : QObject(Button), P(Palette), B(Button) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Enter alone would miss a pointer that already rests on the button when the tool returns to
    // dtSelect; a later move opens the palette then.
    if (Watched == B && (Event->type() == QEvent::Enter || Event->type() == QEvent::MouseMove)) P.Open(B);
    return false;
  }

private:
  TShapePalette& P;
  QWidget* B;
};

} // namespace

// The form owns the palette as its parent, and the button owns the watch. Without a shape button
// the palette is still returned, but nothing here opens it.
TShapePalette* InstallShapePalette(TMainForm& Form) {
  auto* palette = new TShapePalette(Form);
  if (auto* button = FindControl<QToolButton>(&Form, TCommand::btnSelectShape)) {
    // Without tracking Qt sends move events only while a mouse button is pressed.
    button->setMouseTracking(true);
    button->installEventFilter(new TShapeButtonWatch(*palette, button));
  }
  return palette;
}
