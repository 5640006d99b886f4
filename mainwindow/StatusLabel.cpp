/*
 * Painting and the tip both rely on Shown(), so a tip opens exactly when the painted text was cut.
 */
#include "mainwindow/StatusLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QString TStatusLabel::Shown() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TStatusLabel::minimumSizeHint() const {
  // The text's start is what matters (the label stock); the field may give up the rest.
  return {0, QLabel::minimumSizeHint().height()};
}

void TStatusLabel::paintEvent(QPaintEvent* /*Event*/) {
  QPainter p(this);
  style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), Shown(),
                        foregroundRole());
}

bool TStatusLabel::event(QEvent* Event) {
  // A tip set on the label itself goes to QLabel's own handling; the cut text gets its tip only
  // where none was set.
  if (Event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    auto* help = static_cast<QHelpEvent*>(Event);
    if (Shown() != text())
      QToolTip::showText(help->globalPos(), text(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QLabel::event(Event);
}
