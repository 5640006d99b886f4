/*
 * Skips Index separators, then copies out just the field that follows.
 */
#include "base/SeparatedField.h"

QString GetSeparatedField(const QString& Text, const QString& Separator, int Index) {
  // With an empty separator, all of Text is field 0.
  if (Index < 0 || Separator.isEmpty()) return Index == 0 ? Text : QString();
  qsizetype from = 0;
  for (int i = 0; i < Index; ++i) {
    const qsizetype p = Text.indexOf(Separator, from);
    if (p < 0) return QString();
    from = p + Separator.size();
  }
  const qsizetype end = Text.indexOf(Separator, from);
  // In "a;b", field 1 has end -1, so mid takes the rest.
  return Text.mid(from, end < 0 ? -1 : end - from);
}
