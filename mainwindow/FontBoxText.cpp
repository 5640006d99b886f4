#include "mainwindow/FontBoxText.h"

#include <QComboBox>

void ShowFontBoxText(QComboBox& Box, const QString& Text) {
  // The box looks a text up in any letter case when the focus leaves it; an entry that differs
  // only so is that entry, and is shown as listed.
  int item = Box.findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (item < 0) item = Box.findText(Text, Qt::MatchFixedString);
  Box.setCurrentIndex(item);
  if (item < 0) Box.setEditText(Text);
}
