/*
 * Draws a strip of page tabs, scrolls it when the tabs are wider than the widget, and serves the
 * same captions as a list model. Captions are fetched through a callback, and widths are measured
 * on demand and cached. Changes to tabs, current index, font or size go through Changed, which
 * marks the layout stale; EnsureLayout then decides on the arrow buttons, clamps the first shown
 * tab and scrolls. Code that reads FFirst or FScrolling for positions has to call EnsureLayout
 * first, as painting, hit testing and the arrows do. FFollow asks that next layout to bring the
 * current tab into view, so plain scrolling may leave it out of sight.
 */
#include "mainwindow/PageTabBar.h"

#include "mainwindow/Commands.h"
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStyleOptionTabBarBase>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

// The arrows start hidden and take no focus, so the keyboard stays with the strip; EnsureLayout
// shows them once the tabs overflow. Auto-repeat keeps scrolling while one is held down.
TPageTabBar::TPageTabBar(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto arrow = [this](Qt::ArrowType Type, const char* Name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(Name));
    b->setArrowType(Type);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
  };
  FLeft = arrow(Qt::LeftArrow, NameOf(TCommand::btnTabsLeft));
  FRight = arrow(Qt::RightArrow, NameOf(TCommand::btnTabsRight));
  connect(FLeft, &QToolButton::clicked, this, [this] {
    // A pending change could still move FFirst, so the layout is settled before stepping from it.
    // ScrollTo bounds the result: from 0 the step to -1 ends at 0 again.
    EnsureLayout();
    ScrollTo(FFirst - 1);
  });
  connect(FRight, &QToolButton::clicked, this, [this] {
    EnsureLayout();
    ScrollTo(FFirst + 1);
  });
}

// ---- tabs ----

void TPageTabBar::setCaptionSource(std::function<QString(int)> Caption) {
  // Widths cached from the old source would be wrong for the new captions, so they are dropped
  // before the new layout is asked for.
  FCaption = std::move(Caption);
  Forget();
  Changed();
}

void TPageTabBar::setCount(int Count) {
  Count = std::max(0, Count);
  FTabs.resize(size_t(Count));
  // The captions may all be new: each tab is measured again when it shows.
  for (TTab& tab : FTabs)
    tab.Width = -1;
  // Clamping covers both ends: with no current tab, -1 becomes 0 when tabs arrive; with tab 7
  // current and 3 tabs left, 2 becomes current. An empty strip has -1.
  const int current = Count == 0 ? -1 : std::clamp(FCurrent, 0, Count - 1);
  if (current != FCurrent) {
    FCurrent = current;
    FFollow = true;
    Changed();
    // The index and the stale mark are set before the signal, so a slot that asks for tabRect gets
    // the new layout. Emptying the strip sends no signal.
    if (current >= 0) emit currentChanged(current);
    return;
  }
  Changed();
}

void TPageTabBar::captionChanged(int Index) {
  if (Index < 0 || Index >= count()) return;
  FTabs[size_t(Index)].Width = -1;
  Changed();
}

QString TPageTabBar::tabText(int Index) const {
  return Index >= 0 && Index < count() && FCaption ? FCaption(Index) : QString();
}

QVariant TPageTabBar::tabData(int Index) const {
  return Index >= 0 && Index < count() ? FTabs[size_t(Index)].Data : QVariant();
}

void TPageTabBar::setTabData(int Index, const QVariant& Data) {
  if (Index >= 0 && Index < count()) FTabs[size_t(Index)].Data = Data;
}

void TPageTabBar::setCurrentIndex(int Index) {
  // Setting the index that is already current does nothing, which also ends the loop when a slot
  // of currentChanged sets the same index back.
  if (Index < 0 || Index >= count() || Index == FCurrent) return;
  FCurrent = Index;
  FFollow = true;
  Changed();
  emit currentChanged(Index);
}

// ---- geometry ----

void TPageTabBar::InitOption(QStyleOptionTab& Option, int Index) const {
  Option.initFrom(this);
  // initFrom copies the whole widget's state. Left in, focus and hover would show on all tabs;
  // focus is given back below to the current tab alone.
  Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  Option.shape = QTabBar::RoundedSouth;
  Option.text = tabText(Index);
  Option.tabIndex = Index;
  Option.row = 0;
  const int last = count() - 1;
  Option.position = last == 0       ? QStyleOptionTab::OnlyOneTab
                    : Index == 0    ? QStyleOptionTab::Beginning
                    : Index == last ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
  Option.selectedPosition = Index == FCurrent - 1   ? QStyleOptionTab::NextIsSelected
                            : Index == FCurrent + 1 ? QStyleOptionTab::PreviousIsSelected
                                                    : QStyleOptionTab::NotAdjacent;
  if (Index == FCurrent) {
    Option.state |= QStyle::State_Selected;
    if (hasFocus()) Option.state |= QStyle::State_HasFocus;
  }
}

int TPageTabBar::TabHeight() const {
  // The strip has one height for all tabs, measured with a sample text and kept until Forget
  // resets it to -1.
  if (FTabHeight < 0) {
    QStyleOptionTab o;
    o.initFrom(this);
    o.shape = QTabBar::RoundedSouth;
    o.text = QStringLiteral("1");
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &o, this);
    const QSize content(fontMetrics().horizontalAdvance(o.text), fontMetrics().height() + vframe);
    FTabHeight = style()->sizeFromContents(QStyle::CT_TabBarTab, &o, content, this).height();
  }
  return FTabHeight;
}

// Index must be in range, as it is not checked here. The first call after a reset fetches the
// caption through InitOption and asks the style for the width; later calls return the cached
// number.
int TPageTabBar::TabWidth(int Index) const {
  const TTab& tab = FTabs[size_t(Index)];
  if (tab.Width < 0) {
    QStyleOptionTab o;
    InitOption(o, Index);
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &o, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &o, this);
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, o.text);
    const QSize content(text.width() + hframe, fontMetrics().height() + vframe);
    tab.Width = style()->sizeFromContents(QStyle::CT_TabBarTab, &o, content, this).width();
  }
  return tab.Width;
}

int TPageTabBar::Room() const {
  // The two arrows are squares as wide as the strip is high: a strip 300 wide and 20 high leaves
  // 260 for tabs. resizeEvent places the buttons by the same sum.
  return FScrolling ? std::max(0, width() - 2 * height()) : width();
}

// Adds widths from the last tab backwards while they fit. With ten tabs of 50 and a room of 120,
// tabs 9 and 8 take 100 and a third would make 150, so the result is 8. A last tab wider than the
// room gives its own index, and an empty strip gives 0.
int TPageTabBar::LastFirst() const {
  const int room = Room();
  int used = 0, first = count();
  while (first > 0 && used + TabWidth(first - 1) <= room) {
    used += TabWidth(first - 1);
    --first;
  }
  return std::min(first, std::max(0, count() - 1));
}

QRect TPageTabBar::tabRect(int Index) const {
  if (Index < 0 || Index >= count()) return QRect();
  EnsureLayout();
  int x = 0;
  for (int i = FFirst; i < Index; ++i)
    x += TabWidth(i);
  // A tab scrolled out on the left gets a negative x: with widths of 50 and FFirst 3, tab 1 lies
  // at -100.
  for (int i = Index; i < FFirst; ++i)
    x -= TabWidth(i);
  return QRect(x, 0, TabWidth(Index), TabHeight());
}

int TPageTabBar::tabAt(const QPoint& Pos) const {
  EnsureLayout();
  // Points over the arrow buttons lie outside Room and hit no tab, even where a cut-off tab would
  // continue beneath them.
  if (Pos.x() < 0 || Pos.x() >= Room() || Pos.y() < 0 || Pos.y() >= height()) return -1;
  int x = 0;
  for (int i = FFirst; i < count(); ++i) {
    x += TabWidth(i);
    if (Pos.x() < x) return i;
  }
  return -1;
}

bool TPageTabBar::Overflows(int First) const {
  const int room = Room();
  int used = 0;
  // Stops at the first tab past the room, so a long document costs only the measuring of about one
  // screenful.
  for (int i = std::max(0, First); i < count(); ++i) {
    used += TabWidth(i);
    if (used > room) return true;
  }
  return false;
}

void TPageTabBar::ScrollTo(int First) {
  // Tabs that still fill the room from First need no measuring of the last tabs: only a first
  // tab so far right that the room would show empty space at its end moves back.
  First = std::max(0, First);
  // This also catches a First past the end: nothing overflows from there, and LastFirst brings it
  // back to a real tab.
  if (First > 0 && !Overflows(First)) First = std::min(First, LastFirst());
  if (First != FFirst) {
    FFirst = First;
    update();
  }
  FLeft->setEnabled(FFirst > 0);
  // The last tab may alone be wider than the room; the count test turns the right arrow off there,
  // since no further tab can come first.
  FRight->setEnabled(FFirst + 1 < count() && Overflows(FFirst));
}

void TPageTabBar::MakeVisible(int Index) {
  if (Index < 0 || Index >= count()) return;
  if (Index < FFirst) return ScrollTo(Index);
  // The tab's right edge inside the room: the first shown tab moves up as far as it must.
  const int room = Room();
  // Starts with the wanted tab alone and takes in tabs to its left while they fit, never passing
  // FFirst. With widths of 50, room 120 and FFirst 0, tab 5 makes 4 the first; tab 1 reaches 0, so
  // a tab already in view moves nothing.
  int used = TabWidth(Index), first = Index;
  while (first > FFirst && used + TabWidth(first - 1) <= room) {
    used += TabWidth(first - 1);
    --first;
  }
  ScrollTo(first);
}

void TPageTabBar::Changed() {
  // Laid out once when the changes are over, or when asked where a tab is: thousands of tabs can
  // come one by one. The layout request is handled before the repaint, so that the scroll
  // buttons it shows or enables are drawn in the same pass as the tabs.
  if (FDirty) return;
  FDirty = true;
  QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  update();
}

void TPageTabBar::EnsureLayout() const {
  if (!FDirty) return;
  auto* self = const_cast<TPageTabBar*>(this);
  // Cleared before the work, so that a call coming back in from the caption source or the buttons
  // returns at once instead of laying out again.
  self->FDirty = false;
  // Whether the tabs overflow is decided on the first tabs only, as far as the width goes.
  int used = 0;
  bool over = false;
  for (int i = 0; i < count() && !over; ++i) {
    used += TabWidth(i);
    // Compared with the full width, not Room, because the arrows take space only once they are
    // needed: six tabs of 50 fit a width of 300 without them.
    over = used > width();
  }
  if (over != FScrolling) {
    self->FScrolling = over;
    FLeft->setVisible(over);
    FRight->setVisible(over);
  }
  // FScrolling must be settled by now because Room depends on it, and FFirst must name an existing
  // tab because TabWidth does not check its index.
  self->FFirst = std::clamp(FFirst, 0, std::max(0, count() - 1));
  if (FFollow) self->MakeVisible(FCurrent);
  self->FFollow = false;
  // Runs even when nothing has to follow: it updates the arrows and closes the gap left at the end
  // when the strip widened or tabs went.
  self->ScrollTo(FFirst);
}

// Only empties the caches; the callers follow with Changed to get a new layout.
void TPageTabBar::Forget() const {
  for (const TTab& tab : FTabs)
    tab.Width = -1;
  FTabHeight = -1;
}

QSize TPageTabBar::sizeHint() const {
  // The layout gives the strip the room beside the page boxes; its own wish is a few tabs.
  return QSize(4 * TabHeight(), TabHeight());
}

QSize TPageTabBar::minimumSizeHint() const {
  return QSize(2 * TabHeight(), TabHeight());
}

// ---- events ----

void TPageTabBar::paintEvent(QPaintEvent*) {
  EnsureLayout();
  QStylePainter p(this);
  const int room = Room();
  QStyleOptionTabBarBase base;
  base.initFrom(this);
  base.shape = QTabBar::RoundedSouth;
  base.tabBarRect = QRect(0, 0, room, TabHeight());
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  base.rect = QRect(0, 0, width(), overlap);
  // -1 means that the current tab is not among the shown ones. The position is found in a pass of
  // its own because the base line, drawn beneath the tabs, needs the selected tab's rectangle.
  int selectedX = -1;
  int x = 0;
  for (int i = FFirst; i < count() && x < room; ++i) {
    if (i == FCurrent) selectedX = x;
    x += TabWidth(i);
  }
  if (selectedX >= 0) base.selectedTabRect = QRect(selectedX, 0, TabWidth(FCurrent), TabHeight());
  p.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
  // The last shown tab may reach past the room; the clip cuts it off before the arrow buttons.
  p.setClipRect(0, 0, room, height());
  x = 0;
  for (int i = FFirst; i < count() && x < room; ++i) {
    const int w = TabWidth(i);
    if (i != FCurrent) {
      QStyleOptionTab o;
      InitOption(o, i);
      o.rect = QRect(x, 0, w, TabHeight());
      p.drawControl(QStyle::CE_TabBarTab, o);
    }
    x += w;
  }
  // The current tab is drawn last, over its neighbours' edges.
  if (selectedX >= 0) {
    QStyleOptionTab o;
    InitOption(o, FCurrent);
    o.rect = QRect(selectedX, 0, TabWidth(FCurrent), TabHeight());
    p.drawControl(QStyle::CE_TabBarTab, o);
  }
}

void TPageTabBar::resizeEvent(QResizeEvent*) {
  const int side = height();
  FLeft->setGeometry(width() - 2 * side, 0, side, side);
  FRight->setGeometry(width() - side, 0, side, side);
  // The current tab stays in view when the strip narrows.
  FFollow = true;
  Changed();
  // Laid out at once rather than by the posted event, which then finds nothing left to do.
  EnsureLayout();
}

void TPageTabBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return QWidget::mousePressEvent(Event);
  const int i = tabAt(Event->position().toPoint());
  if (i >= 0) setCurrentIndex(i);
}

void TPageTabBar::wheelEvent(QWheelEvent* Event) {
  EnsureLayout();
  // Vertical movement counts first, horizontal only without it. One event moves one tab whatever
  // the size of the delta, and the current tab stays as it is.
  const int delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  if (delta == 0) return;
  ScrollTo(FFirst + (delta > 0 ? -1 : 1));
}

void TPageTabBar::keyPressEvent(QKeyEvent* Event) {
  // At either end the key goes on to QWidget, so that a parent may use it.
  if (Event->key() == Qt::Key_Left && FCurrent > 0)
    setCurrentIndex(FCurrent - 1);
  else if (Event->key() == Qt::Key_Right && FCurrent + 1 < count())
    setCurrentIndex(FCurrent + 1);
  else
    QWidget::keyPressEvent(Event);
}

bool TPageTabBar::event(QEvent* Event) {
  if (Event->type() == QEvent::LayoutRequest) EnsureLayout();
  return QWidget::event(Event);
}

void TPageTabBar::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
    Forget();
    // The tab height may differ now and sizeHint is built from it, so the parent's layout has to
    // ask again.
    updateGeometry();
    FFollow = true;
    Changed();
  }
  QWidget::changeEvent(Event);
}

// ---- the page box's list ----

int TPageCaptionModel::rowCount(const QModelIndex& Parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return Parent.isValid() ? 0 : FRows;
}

QVariant TPageCaptionModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= FRows || (Role != Qt::DisplayRole && Role != Qt::EditRole))
    return QVariant();
  return FCaption(Index.row());
}

void TPageCaptionModel::SetRows(int Rows) {
  Rows = std::max(0, Rows);
  // A new count needs a reset, with FRows changed between its begin and end. With the same count,
  // dataChanged has views read the captions again without a reset; 0 rows to 0 rows tells nothing.
  if (Rows != FRows) {
    beginResetModel();
    FRows = Rows;
    endResetModel();
  } else if (Rows > 0) {
    emit dataChanged(index(0), index(Rows - 1), {Qt::DisplayRole, Qt::EditRole});
  }
}
