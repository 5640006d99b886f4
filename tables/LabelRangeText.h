#pragma once
// The words around the boxes that pick a run of labels, "from the [1st] label to the [3rd] label
// ([3] in all)": every dialog that asks for such a run shows the same English, written here once.
// The ordinal endings go into the boxes (FollowOrdinal); each dialog keeps its own Korean.
#include "platform/Application.h"

#include <QString>

enum class TLabelRangeLine { FirstLabel, LastLabel, CountBefore, CountAfter };

// The line in the interface language: Korean is the dialog's own text for it.
inline QString LabelRangeText(TLabelRangeLine Line, const QString& Korean) {
  if (!Application.IsEnglish()) return Korean;
  switch (Line) {
  case TLabelRangeLine::FirstLabel:
    return QStringLiteral("th label to the");
  case TLabelRangeLine::LastLabel:
    return QStringLiteral("th label");
  case TLabelRangeLine::CountBefore:
    return QStringLiteral("(");
  case TLabelRangeLine::CountAfter:
    return QStringLiteral("in all)");
  }
  return Korean;
}
