#include "mainwindow/PageTabBar.h"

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
  FLeft = arrow(Qt::LeftArrow, "btnTabsLeft");
  FRight = arrow(Qt::RightArrow, "btnTabsRight");
  connect(FLeft, &QToolButton::clicked, this, [this] {
    EnsureLayout();
    ScrollTo(FFirst - 1);
  });
  connect(FRight, &QToolButton::clicked, this, [this] {
    EnsureLayout();
    ScrollTo(FFirst + 1);
  });
}

// ---- tabs ----

int TPageTabBar::addTab(const QString& Text) {
  return insertTab(count(), Text);
}

int TPageTabBar::insertTab(int Index, const QString& Text) {
  Index = std::clamp(Index, 0, count());
  FTabs.insert(FTabs.begin() + Index, TTab{Text, QVariant(), -1});
  if (FCurrent < 0) {
    FCurrent = Index;
    FFollow = true;
    Changed();
    emit currentChanged(Index);
    return Index;
  }
  if (Index <= FCurrent) ++FCurrent;
  if (Index < FFirst) ++FFirst;
  Changed();
  return Index;
}

void TPageTabBar::removeTab(int Index) {
  if (Index < 0 || Index >= count()) return;
  FTabs.erase(FTabs.begin() + Index);
  if (FFirst > Index) --FFirst;
  if (Index < FCurrent) {
    --FCurrent;
  } else if (Index == FCurrent) {
    // The tab to the right takes the place of the one removed, the one to the left at the end.
    FCurrent = std::min(Index, count() - 1);
    FFollow = true;
    Changed();
    emit currentChanged(FCurrent);
    return;
  }
  Changed();
}

QString TPageTabBar::tabText(int Index) const {
  return Index >= 0 && Index < count() ? FTabs[size_t(Index)].Text : QString();
}

void TPageTabBar::setTabText(int Index, const QString& Text) {
  if (Index < 0 || Index >= count() || FTabs[size_t(Index)].Text == Text) return;
  FTabs[size_t(Index)].Text = Text;
  FTabs[size_t(Index)].Width = -1;
  Changed();
}

QVariant TPageTabBar::tabData(int Index) const {
  return Index >= 0 && Index < count() ? FTabs[size_t(Index)].Data : QVariant();
}

void TPageTabBar::setTabData(int Index, const QVariant& Data) {
  if (Index >= 0 && Index < count()) FTabs[size_t(Index)].Data = Data;
}

void TPageTabBar::setCurrentIndex(int Index) {
  if (Index < 0 || Index >= count() || Index == FCurrent) return;
  FCurrent = Index;
  FFollow = true;
  Changed();
  emit currentChanged(Index);
}

// ---- geometry ----

void TPageTabBar::InitOption(QStyleOptionTab& Option, int Index) const {
  Option.initFrom(this);
  Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  Option.shape = QTabBar::RoundedSouth;
  Option.text = FTabs[size_t(Index)].Text;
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

int TPageTabBar::TabWidth(int Index) const {
  const TTab& tab = FTabs[size_t(Index)];
  if (tab.Width < 0) {
    QStyleOptionTab o;
    InitOption(o, Index);
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &o, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &o, this);
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, tab.Text);
    const QSize content(text.width() + hframe, fontMetrics().height() + vframe);
    tab.Width = style()->sizeFromContents(QStyle::CT_TabBarTab, &o, content, this).width();
  }
  return tab.Width;
}

int TPageTabBar::Room() const {
  return FScrolling ? std::max(0, width() - 2 * height()) : width();
}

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
  for (int i = Index; i < FFirst; ++i)
    x -= TabWidth(i);
  return QRect(x, 0, TabWidth(Index), TabHeight());
}

int TPageTabBar::tabAt(const QPoint& Pos) const {
  EnsureLayout();
  if (Pos.x() < 0 || Pos.x() >= Room() || Pos.y() < 0 || Pos.y() >= height()) return -1;
  int x = 0;
  for (int i = FFirst; i < count(); ++i) {
    x += TabWidth(i);
    if (Pos.x() < x) return i;
  }
  return -1;
}

void TPageTabBar::ScrollTo(int First) {
  First = std::clamp(First, 0, LastFirst());
  if (First != FFirst) {
    FFirst = First;
    update();
  }
  FLeft->setEnabled(FFirst > 0);
  FRight->setEnabled(FFirst < LastFirst());
}

void TPageTabBar::MakeVisible(int Index) {
  if (Index < 0 || Index >= count()) return;
  if (Index < FFirst) return ScrollTo(Index);
  // The tab's right edge inside the room: the first shown tab moves up as far as it must.
  const int room = Room();
  int used = TabWidth(Index), first = Index;
  while (first > FFirst && used + TabWidth(first - 1) <= room) {
    used += TabWidth(first - 1);
    --first;
  }
  ScrollTo(first);
}

void TPageTabBar::Changed() {
  // Laid out when next drawn or asked where a tab is: thousands of tabs can come one by one, and
  // while the strip waits for its layout a repaint is already on its way.
  if (FDirty) return;
  FDirty = true;
  update();
}

void TPageTabBar::EnsureLayout() const {
  if (!FDirty) return;
  auto* self = const_cast<TPageTabBar*>(this);
  self->FDirty = false;
  // Whether the tabs overflow is decided on the first tabs only, as far as the width goes.
  int used = 0;
  bool over = false;
  for (int i = 0; i < count() && !over; ++i) {
    used += TabWidth(i);
    over = used > width();
  }
  if (over != FScrolling) {
    self->FScrolling = over;
    FLeft->setVisible(over);
    FRight->setVisible(over);
  }
  self->FFirst = std::clamp(FFirst, 0, std::max(0, count() - 1));
  if (FFollow) self->MakeVisible(FCurrent);
  self->FFollow = false;
  self->ScrollTo(FFirst);
}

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
  int selectedX = -1;
  int x = 0;
  for (int i = FFirst; i < count() && x < room; ++i) {
    if (i == FCurrent) selectedX = x;
    x += TabWidth(i);
  }
  if (selectedX >= 0) base.selectedTabRect = QRect(selectedX, 0, TabWidth(FCurrent), TabHeight());
  p.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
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
  EnsureLayout();
}

void TPageTabBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return QWidget::mousePressEvent(Event);
  const int i = tabAt(Event->position().toPoint());
  if (i >= 0) setCurrentIndex(i);
}

void TPageTabBar::wheelEvent(QWheelEvent* Event) {
  EnsureLayout();
  const int delta = Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  if (delta == 0) return;
  ScrollTo(FFirst + (delta > 0 ? -1 : 1));
}

void TPageTabBar::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Left && FCurrent > 0)
    setCurrentIndex(FCurrent - 1);
  else if (Event->key() == Qt::Key_Right && FCurrent + 1 < count())
    setCurrentIndex(FCurrent + 1);
  else
    QWidget::keyPressEvent(Event);
}

void TPageTabBar::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
    Forget();
    updateGeometry();
    FFollow = true;
    Changed();
  }
  QWidget::changeEvent(Event);
}
