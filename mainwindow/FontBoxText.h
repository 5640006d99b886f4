#pragma once
#include <QComboBox>
#include <QSignalBlocker>

// Shows Text in an editable font box without applying it. The box's chosen item follows the text:
// a box whose text differs from its chosen item takes the text as picked when its edit loses the
// focus, and would apply to the selected boxes a face or a size nobody chose.
inline void ShowFontBoxText(QComboBox* Box, const QString& Text) {
  const QSignalBlocker quiet(Box);
  Box->setCurrentIndex(Box->findText(Text));
  Box->setEditText(Text);
}
