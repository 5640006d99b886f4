#pragma once
// Small builders the table dialogs share: captions (written in Korean, shown in the interface
// language) placed at fixed spots, named widgets.
#include "base/Localization.h"

#include <QLabel>
#include <QString>

namespace tables_dialog {
inline QString Ko(const char* Text) {
  return LocalPhrase(QString::fromUtf8(Text));
}

inline QLabel* Caption(QWidget* Parent, const char* Text, int X, int Y, int W) {
  auto* l = new QLabel(Ko(Text), Parent);
  l->setGeometry(X, Y, W, 24);
  return l;
}

template <class T> T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}
} // namespace tables_dialog
