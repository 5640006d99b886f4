#pragma once
#include <QTest>
#include <QWidget>

// Clicks a check or radio button on its mark: a stretched button takes no click beyond its text.
inline void ClickMark(QWidget* Button) {
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(8, Button->height() / 2));
}
