// The dock site and the tool-bar panel.
#include "datawindow/DockSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDockWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <algorithm>

namespace {
constexpr int BarWidth = 3;
constexpr int EmptySiteWidth = 10;
const char* const WantedWidth = "TfrxDockSiteWidth";
// Hidden by a call, not merely not shown yet.
bool HiddenByHand(const QWidget* W) {
  return W->isHidden() && W->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

TAlign AlignOf(const QWidget* Widget) {
  if (!Widget) return alNone;
  if (const auto* site = qobject_cast<const TfrxDockSite*>(Widget)) return site->GetAlign();
  if (const auto* panel = qobject_cast<const TfrxTBPanel*>(Widget)) return panel->GetAlign();
  if (const auto* bar = qobject_cast<const QToolBar*>(Widget)) {
    if (bar->orientation() == Qt::Horizontal) return alTop;
    // A vertical tool bar runs down a side of its window.
    if (const auto* main = qobject_cast<const QMainWindow*>(bar->parentWidget()))
      return main->toolBarArea(const_cast<QToolBar*>(bar)) == Qt::RightToolBarArea ? alRight : alLeft;
    return alLeft;
  }
  return alNone;
}

// ---- the drag bar ----

TfrxDockSiteBar::TfrxDockSiteBar(TfrxDockSite* Site) : FSite(Site) {
  setObjectName(QStringLiteral("FSplitter"));
  setCursor(Qt::SizeHorCursor);
  setFixedWidth(BarWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TfrxDockSiteBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) FSite->SplitterMouseDown(qRound(Event->position().x()));
}

void TfrxDockSiteBar::mouseMoveEvent(QMouseEvent* Event) {
  FSite->SplitterMouseMove(qRound(Event->position().x()));
}

void TfrxDockSiteBar::mouseReleaseEvent(QMouseEvent* /*Event*/) {
  FSite->SplitterMouseUp();
}

// ---- the site ----

TfrxDockSite::TfrxDockSite(QWidget* AOwner) : QMainWindow(AOwner) {
  // A main window is made a window of its own; the site is a panel inside its parent.
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("TfrxDockSite"));
  setWindowTitle(QStringLiteral(" "));
  setDockNestingEnabled(false);
  // The site asks for its width but may be squeezed: a wide data window must not make the whole
  // main window wider than the screen.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
  FSplitter = new TfrxDockSiteBar(this);
  FSplitter->setParent(AOwner);
  FSplitter->hide();
  // The bar belongs to the parent panel, which may free it first.
  connect(FSplitter, &QObject::destroyed, this, [this] { FSplitter = nullptr; });
  installEventFilter(this);
  SetSiteWidth(EmptySiteWidth);
}

TfrxDockSite::~TfrxDockSite() {
  // The bar lives beside the site in the parent; it goes with the site.
  if (FSplitter && FSplitter->parent() != this) {
    QWidget* bar = FSplitter;
    FSplitter = nullptr;
    delete bar;
  }
}

void TfrxDockSite::SetParent(QWidget* AParent, QBoxLayout* Row) {
  // A change of parent hides a widget; the site and its bar keep what they showed.
  const bool siteHidden = HiddenByHand(this);
  const bool barHidden = HiddenByHand(FSplitter);
  setParent(AParent);
  FSplitter->setParent(AParent);
  setHidden(siteHidden);
  FSplitter->setHidden(barHidden);
  FRow = Row;
  PlaceBar();
}

void TfrxDockSite::SetAlign(TAlign Value) {
  if (Value != alLeft && Value != alRight) return;
  FAlign = Value;
  PlaceBar();
}

void TfrxDockSite::PlaceBar() {
  if (!FRow) return;
  FRow->removeWidget(this);
  FRow->removeWidget(FSplitter);
  // The site sits at the row's end its alignment names; the bar on its inner side.
  if (FAlign == alRight) {
    FRow->addWidget(FSplitter);
    FRow->addWidget(this);
  } else {
    FRow->insertWidget(0, FSplitter);
    FRow->insertWidget(0, this);
  }
}

void TfrxDockSite::SetSiteWidth(int Value) {
  int most = Value;
  if (QWidget* p = parentWidget(); p && p->width() > BarWidth) most = p->width() - BarWidth;
  FWidth = std::clamp(Value, 0, std::max(0, most));
  // The floor is what the docked window needs at its narrowest, not the width it asked for.
  int floor = EmptySiteWidth;
  if (QDockWidget* client = DockClient(0); client && !HiddenByHand(client))
    floor = client->minimumSizeHint().width();
  setMaximumWidth(FWidth);
  setMinimumWidth(std::min(FWidth, floor));
  updateGeometry();
  if (QWidget* p = parentWidget(); p && p->layout()) p->layout()->activate();
}

int TfrxDockSite::DockClientCount() const {
  int n = 0;
  for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!d->isFloating()) ++n;
  return n;
}

QDockWidget* TfrxDockSite::DockClient(int Index) const {
  int n = 0;
  for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!d->isFloating() && n++ == Index) return d;
  return nullptr;
}

void TfrxDockSite::Track(QDockWidget* Client) {
  if (Client->property("TfrxDockSite").value<QObject*>() == this) return;
  Client->setProperty("TfrxDockSite", QVariant::fromValue<QObject*>(this));
  Client->installEventFilter(this);
  connect(Client, &QDockWidget::topLevelChanged, this, [this, Client](bool Floating) {
    if (Floating)
      DoUnDock(Client);
    else
      DockDrop(Client);
  });
}

void TfrxDockSite::ManualDock(QDockWidget* Client) {
  if (!Client) return;
  DockOver(Client);
  Track(Client);
  Client->setFloating(false);
  addDockWidget(Qt::RightDockWidgetArea, Client);
  DockDrop(Client);
}

void TfrxDockSite::DockOver(QDockWidget* Source) {
  if (Source) FPanelWidth = Source->width();
}

void TfrxDockSite::DockDrop(QDockWidget* Source) {
  // The site sizes itself to the window dropped on it, which keeps the width it had while it was
  // dragged, however narrow the site was.
  if (Source) SetWanted(Source, FWidth < FPanelWidth ? FPanelWidth : Source->width());
  if (FSplitter) FSplitter->show();
  FitToClients();
}

void TfrxDockSite::SetWanted(QDockWidget* Client, int Width) {
  Client->setProperty(WantedWidth, Width);
}

void TfrxDockSite::RequestWidth(QDockWidget* Client, int Width) {
  SetWanted(Client, Width);
  FitToClients();
}

void SetDockedWidth(QDockWidget* Window, int Width) {
  auto* site = qobject_cast<TfrxDockSite*>(Window->parentWidget());
  if (site && !Window->isFloating()) site->RequestWidth(Window, Width);
  Window->resize(Width, Window->height());
}

bool TfrxDockSite::DoUnDock(QDockWidget* /*Client*/) {
  // The leaving window still counts as docked at this moment in the original order of events;
  // here it has already left.
  if (DockClientCount() <= 0 && FSplitter) FSplitter->hide();
  FitToClients();
  return true;
}

void TfrxDockSite::FitToClients() {
  if (!AutoSize || FFitting) return;
  FFitting = true;
  // A docked window hidden by hand leaves the empty strip; being laid out does not count.
  int w = EmptySiteWidth;
  for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!d->isFloating() && !HiddenByHand(d)) {
      bool ok = false;
      const int wanted = d->property(WantedWidth).toInt(&ok);
      // Never narrower than the window can be: it would stick out of the site.
      w = std::max(ok ? wanted : d->width(), d->minimumSizeHint().width());
      break;
    }
  SetSiteWidth(w);
  FFitting = false;
}

QSize TfrxDockSite::sizeHint() const {
  return {FWidth, QMainWindow::sizeHint().height()};
}

bool TfrxDockSite::event(QEvent* Event) {
  const bool result = QMainWindow::event(Event);
  if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest) FLayingOut = false;
  return result;
}

bool TfrxDockSite::eventFilter(QObject* Watched, QEvent* Event) {
  // The site's own layout passes run between its filter and its event handler: what they do to
  // the docked window is the site's doing, not a request of the window.
  if (Watched == this) {
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest) FLayingOut = true;
    return QMainWindow::eventFilter(Watched, Event);
  }
  auto* client = qobject_cast<QDockWidget*>(Watched);
  if (client && client->parentWidget() == this) {
    switch (Event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (client->isFloating())
        DockOver(client);
      else if (Event->type() == QEvent::Resize && client->isVisible() && !FFitting && !FLayingOut &&
               client->width() != FWidth) {
        // Someone asked the docked window for another width: the site follows it.
        SetWanted(client, client->width());
        FitToClients();
      }
      break;
    // Sent for every show and hide call, also of a window not on the screen yet.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (!client->isFloating()) FitToClients();
      break;
    default:
      break;
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TfrxDockSite::SplitterMouseDown(int X) {
  FDown = true;
  FPressX = X;
}

void TfrxDockSite::SplitterMouseMove(int X) {
  if (!FDown) return;
  // Measured from where the bar was taken, so that the site does not creep while the pointer
  // rests on the bar.
  const int dx = X - FPressX;
  if (dx == 0) return;
  AutoSize = false;
  SetSiteWidth(FAlign == alRight ? FWidth - dx : FWidth + dx);
  if (QDockWidget* client = DockClient(0)) SetWanted(client, FWidth);
  AutoSize = true;
}

void TfrxDockSite::SplitterMouseUp() {
  FDown = false;
}

QWidget* TfrxDockSite::ReloadDockedControl(const QString& AControlName) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == AControlName) return top;
    if (auto* w = top->findChild<QWidget*>(AControlName)) return w;
  }
  return nullptr;
}

// ---- the tool-bar panel ----

TfrxTBPanel::TfrxTBPanel(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("TfrxTBPanel"));
  resize(8, 8);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TfrxTBPanel::SetParent(QWidget* AParent) {
  setParent(AParent);
  if (!AParent) return;
  // A panel is a plain container: one of ours, or a bare widget or frame.
  const QByteArray cls = AParent->metaObject()->className();
  const bool panel = qobject_cast<TfrxTBPanel*>(AParent) || cls == "QWidget" || cls == "QFrame";
  if (!panel) return;
  const TAlign outer = AlignOf(AParent->parentWidget());
  FAlign = outer == alLeft || outer == alRight ? alTop : alLeft;
  if (FAlign == alTop)
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  else
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TfrxTBPanel::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
}
