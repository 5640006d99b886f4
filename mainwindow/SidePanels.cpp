/*
 * Provides two scroll areas that keep tools reachable in a small window. TSidePanels stacks
 * captioned panels and derives its own visibility from theirs: an event filter on each panel leads
 * to FollowPanels, which updates the frames, the column and its size, and emits Shown when the
 * column comes or goes. TScrollStrip wraps one tools widget and scrolls it along a single
 * direction, reporting size hints that include its scroll bar. Both call updateGeometry when their
 * content asks for a new layout, so the surrounding layout reads the hints again.
 */
#include "mainwindow/SidePanels.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>

TSidePanels::TSidePanels(QWidget* Parent) : QScrollArea(Parent) {
  setObjectName(QStringLiteral("pnlSidePanels"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  FColumn = new QWidget;
  FColumn->setObjectName(QStringLiteral("pnlSideColumn"));
  FLayout = new QVBoxLayout(FColumn);
  FLayout->setContentsMargins(2, 2, 2, 2);
  FLayout->setSpacing(4);
  // The stretch stays the last item and pushes the frames to the top; AddPanel relies on it being
  // there.
  FLayout->addStretch(1);
  setWidget(FColumn);
  // The height hint is ignored: the column takes the height the layout gives it.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  hide();
}

void TSidePanels::AddPanel(QWidget* Panel, std::function<QString()> Caption, QWidget* Close) {
  auto* frame = new QFrame(FColumn);
  frame->setObjectName(Panel->objectName() + QStringLiteral("Frame"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(1, 1, 1, 1);
  box->setSpacing(0);

  // The caption bar is drawn like a window's title, in the selection colours of the style.
  auto* bar = new QWidget(frame);
  bar->setObjectName(Panel->objectName() + QStringLiteral("CaptionBar"));
  bar->setAutoFillBackground(true);
  bar->setBackgroundRole(QPalette::Highlight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 2, 2, 2);
  row->setSpacing(2);
  auto* caption = new QLabel(bar);
  caption->setObjectName(Panel->objectName() + QStringLiteral("Caption"));
  caption->setForegroundRole(QPalette::HighlightedText);
  // Only the weight is its own: face and size follow the window's font.
  QFont bold;
  bold.setBold(true);
  caption->setFont(bold);
  row->addWidget(caption, 1);
  if (Close) {
    Close->setParent(bar);
    Close->setForegroundRole(QPalette::HighlightedText);
    row->addWidget(Close);
    // Changing the parent hides a widget in Qt, so the close button has to be shown again.
    Close->show();
  }
  box->addWidget(bar);

  if (auto* panelFrame = qobject_cast<QFrame*>(Panel)) panelFrame->setFrameShape(QFrame::NoFrame);
  // Read before setParent, which hides the panel. isHidden tells the panel's own state, whereas
  // isVisible would also be false merely because the column is hidden.
  const bool shown = !Panel->isHidden();
  Panel->setParent(frame);
  box->addWidget(Panel);
  Panel->setVisible(shown);
  Panel->installEventFilter(this);
  // Inserts ahead of the stretch: with one panel present the count is 2, so the new frame goes to
  // index 1, below the first.
  FLayout->insertWidget(FLayout->count() - 1, frame);
  FEntries.push_back({Panel, frame, caption, std::move(Caption)});
  Localize();
  FollowPanels();
}

QLabel* TSidePanels::CaptionOf(const QWidget* Panel) const {
  for (const TEntry& e : FEntries)
    if (e.Panel == Panel) return e.Caption;
  return nullptr;
}

// Asks each caption function again, so it must run after a change of language. An entry without a
// function gets an empty caption.
void TSidePanels::Localize() {
  for (const TEntry& e : FEntries)
    e.Caption->setText(e.Text ? e.Text() : QString());
}

bool TSidePanels::eventFilter(QObject* Watched, QEvent* Event) {
  // Shown or hidden by its own code, whatever the column's state: the frame and column follow.
  const QEvent::Type t = Event->type();
  // The ToParent events arrive even while the column itself is hidden, when a panel would get no
  // plain Show event. Without them the first panel shown could not bring the column back.
  // LayoutRequest covers a panel whose size has changed.
  if (t == QEvent::ShowToParent || t == QEvent::HideToParent || t == QEvent::LayoutRequest) FollowPanels();
  return QScrollArea::eventFilter(Watched, Event);
}

void TSidePanels::FollowPanels() {
  bool any = false;
  for (const TEntry& e : FEntries) {
    e.Frame->setVisible(!e.Panel->isHidden());
    any = any || !e.Panel->isHidden();
  }
  const bool was = !isHidden();
  setVisible(any);
  // Needed even when the column stays shown, since the widest panel may now be another one.
  updateGeometry();
  // Sent last and only on a change, so a receiver finds the column already in its new state.
  if (was != any) emit Shown(any);
}

QSize TSidePanels::sizeHint() const {
  return minimumSizeHint();
}

// As wide as the widest panel with room for the scroll bar, and no height of its own: the column
// never makes the window taller, a panel that does not fit scrolls.
QSize TSidePanels::minimumSizeHint() const {
  int width = 0;
  for (const TEntry& e : FEntries)
    if (!e.Panel->isHidden()) width = std::max(width, e.Frame->sizeHint().width());
  const QMargins m = FLayout->contentsMargins();
  // The bar's width is counted whether or not it shows, so the column does not widen when
  // scrolling starts. A widest frame of 200 with a bar of 15 gives 200 + 2 + 2 + 15 = 219.
  return {width + m.left() + m.right() + verticalScrollBar()->sizeHint().width(), 0};
}

// Scrolls only along Orientation; across it the size is fixed to the hint. The scroll area takes
// ownership of Tools.
TScrollStrip::TScrollStrip(Qt::Orientation Orientation, QWidget* Tools, QWidget* Parent)
    : QScrollArea(Parent), FOrientation(Orientation) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setBackgroundRole(QPalette::Window);
  const bool across = Orientation == Qt::Horizontal;
  setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setSizePolicy(across ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                across ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  setWidget(Tools);
  // The tools' own size changes (a new font, a wider caption) reach the strip's hints.
  Tools->installEventFilter(this);
}

int TScrollStrip::Bar() const {
  return FOrientation == Qt::Horizontal ? horizontalScrollBar()->sizeHint().height()
                                        : verticalScrollBar()->sizeHint().width();
}

bool TScrollStrip::eventFilter(QObject* Watched, QEvent* Event) {
  // Makes the parent layout ask for the hints again. The event still goes on to QScrollArea, which
  // adjusts its scroll bars from the widget's events.
  if (Watched == widget() && Event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(Watched, Event);
}

void TScrollStrip::resizeEvent(QResizeEvent* Event) {
  QScrollArea::resizeEvent(Event);
  // Called after the base class has handled the resize, so the owner finds the viewport at its new
  // size.
  if (OnResize) OnResize();
}

// Tools of 600 by 28 in a horizontal strip with a bar of 15 give 600 by 43: the bar has its own
// room and does not cover the tools.
QSize TScrollStrip::sizeHint() const {
  const QSize tools = widget() ? widget()->sizeHint() : QSize();
  return FOrientation == Qt::Horizontal ? QSize(tools.width(), tools.height() + Bar())
                                        : QSize(tools.width() + Bar(), tools.height());
}

QSize TScrollStrip::minimumSizeHint() const {
  const QSize tools = widget() ? widget()->minimumSizeHint() : QSize();
  // Along the scrolling direction the strip may shrink to three bar widths, 45 for a bar of 15;
  // across it the tools keep their full minimum.
  const int some = 3 * Bar();
  return FOrientation == Qt::Horizontal ? QSize(some, tools.height() + Bar())
                                        : QSize(tools.width() + Bar(), some);
}
