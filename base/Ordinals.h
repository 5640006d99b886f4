#pragma once
// English ordinals in number boxes: "[1st] label to [2nd] label" (kept with the localisation
// table in Localization.cpp).
#include <QString>

class QLabel;
class QSpinBox;

// The English ending of an ordinal number: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 112th.
QString OrdinalSuffix(qint64 Number);
// An English caption written after a number box that begins with an ordinal ending ("th label to")
// gives the ending to the box, where it agrees with the number now and whenever it changes. Call it
// again whenever the caption is given its text anew; Korean captions leave the box without one.
void FollowOrdinal(QSpinBox* Number, QLabel* Caption);
