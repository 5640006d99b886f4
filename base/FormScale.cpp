#include "base/FormScale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The dialog face the forms were drawn for.
constexpr double DrawnPoints = 9.0;
// Room a window manager's frame and title take around a dialog.
constexpr int FrameRoom = 40;

const char* const DrawnRect = "twDrawnRect";
const char* const ScaledRect = "twScaledRect";
const char* const DrawnMin = "twDrawnMin";
const char* const DrawnMax = "twDrawnMax";
const char* const ScaledMin = "twScaledMin";
const char* const ScaledMax = "twScaledMax";

double Points(const QFont& F) {
  if (F.pointSizeF() > 0) return F.pointSizeF();
  if (F.pixelSize() > 0) return F.pixelSize() * 72.0 / 96.0;
  return DrawnPoints;
}

// Across and down: a form that the screen does not let grow fully downwards still widens for its
// captions.
struct TFactor {
  double X, Y;
};

int Scaled(int V, double Factor) {
  return int(std::lround(V * Factor));
}

QRect ScaledRectOf(const QRect& R, TFactor F) {
  const int left = Scaled(R.x(), F.X), top = Scaled(R.y(), F.Y);
  return {left, top, Scaled(R.x() + R.width(), F.X) - left, Scaled(R.y() + R.height(), F.Y) - top};
}

// One dimension of a size limit: an open limit stays open.
int ScaledLimit(int V, double Factor) {
  return V <= 0 || V >= QWIDGETSIZE_MAX ? V : Scaled(V, Factor);
}

bool InLayout(QWidget* W) {
  QWidget* parent = W->parentWidget();
  if (!parent || !parent->layout()) return false;
  std::vector<QLayout*> pending{parent->layout()};
  while (!pending.empty()) {
    QLayout* l = pending.back();
    pending.pop_back();
    if (l->indexOf(W) >= 0) return true;
    for (int i = 0; i < l->count(); ++i)
      if (QLayout* inner = l->itemAt(i)->layout()) pending.push_back(inner);
  }
  return false;
}

// The value the form's code gave, kept under Drawn; what was set here last is under Shown. A value
// that differs from the last one set here is the code's own new value.
template <class T> T Drawn(QWidget* W, const char* DrawnName, const char* ShownName, const T& Now) {
  const QVariant shown = W->property(ShownName);
  if (shown.isValid() && shown.value<T>() == Now) return W->property(DrawnName).value<T>();
  W->setProperty(DrawnName, QVariant::fromValue(Now));
  return Now;
}

// Fixed sizes (a box's fixed width, a form's fixed size) grow with the face.
void ScaleLimits(QWidget* W, TFactor F) {
  const QSize min = Drawn(W, DrawnMin, ScaledMin, W->minimumSize());
  const QSize max = Drawn(W, DrawnMax, ScaledMax, W->maximumSize());
  const QSize newMin(ScaledLimit(min.width(), F.X), ScaledLimit(min.height(), F.Y));
  const QSize newMax(ScaledLimit(max.width(), F.X), ScaledLimit(max.height(), F.Y));
  W->setMinimumSize(newMin);
  W->setMaximumSize(newMax);
  W->setProperty(ScaledMin, newMin);
  W->setProperty(ScaledMax, newMax);
}

void ScaleChildren(QWidget* Parent, TFactor Factor) {
  for (QObject* o : Parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    // Qt's own parts of a widget (a scroll area's viewport, a tab widget's stack) follow it.
    if (!w->objectName().startsWith(QLatin1String("qt_"))) {
      ScaleLimits(w, Factor);
      if (!InLayout(w)) {
        const QRect drawn = Drawn(w, DrawnRect, ScaledRect, w->geometry());
        const QRect now = ScaledRectOf(drawn, Factor);
        w->setGeometry(now);
        w->setProperty(ScaledRect, now);
      }
    }
    ScaleChildren(w, Factor);
  }
}

class TFontFollower : public QObject {
public:
  explicit TFontFollower(QWidget* Form) : QObject(Form) { Form->installEventFilter(this); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FontChange && !FBusy) {
      FBusy = true;
      FitFormToFont(static_cast<QWidget*>(Watched));
      FBusy = false;
    }
    return false;
  }

private:
  bool FBusy = false;
};

} // namespace

double FontGrowth(const QFont& Font) {
  return std::max(1.0, Points(Font) / DrawnPoints);
}

void FitFormToFont(QWidget* Form) {
  if (!Form) return;
  const QSize drawn = Drawn(Form, DrawnRect, ScaledRect, QRect(QPoint(), Form->size())).size();
  const double growth = FontGrowth(Form->font());
  TFactor factor{growth, growth};
  // The whole form stays on the screen: a little cramped is better than buttons out of reach.
  if (const QScreen* s = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
      s && Form->isWindow() && drawn.width() > 0 && drawn.height() > 0) {
    const QRect room = s->availableGeometry();
    factor.X = std::min(factor.X, double(room.width() - FrameRoom / 2) / drawn.width());
    factor.Y = std::min(factor.Y, double(room.height() - FrameRoom) / drawn.height());
  }
  factor = {std::max(1.0, factor.X), std::max(1.0, factor.Y)};
  ScaleLimits(Form, factor);
  const QSize size(Scaled(drawn.width(), factor.X), Scaled(drawn.height(), factor.Y));
  Form->resize(size);
  Form->setProperty(ScaledRect, QRect(QPoint(), size));
  ScaleChildren(Form, factor);
}

void KeepFormFittedToFont(QWidget* Form) {
  if (!Form) return;
  new TFontFollower(Form);
  FitFormToFont(Form);
}
