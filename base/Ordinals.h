#pragma once
// English ordinals after number boxes: "[1]st label to [2]nd label" (kept with the localisation
// table in Localization.cpp).
#include <QString>

class QLabel;
class QSpinBox;

// The English ending of an ordinal number: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 112th.
QString OrdinalSuffix(qint64 Number);
// An English caption written after a number box that begins with an ordinal ending ("th label to")
// agrees with the number in the box, now and whenever it changes. Call it once the caption has its
// text in the interface language; Korean captions are left alone.
void FollowOrdinal(QSpinBox* Number, QLabel* Caption);
