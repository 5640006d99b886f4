#pragma once
// A status bar field that never runs past the window: a text longer than the field ends in "…"
// and shows whole in the field's tip. The field keeps the whole text as its own.
#include <QLabel>

class TStatusLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
  // What the field shows of its text at its width.
  QString Shown() const;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;
};
