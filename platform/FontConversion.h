#pragma once
// Between the model's fonts and Qt's, for font dialogs and sample widgets.
#include "platform/Graphics.h"

#include <QFont>

QFont ToQFont(const TFont& F);
// A font dialog or widget knows no colour, character set or angle: those stay as they were.
void AssignQFont(TFont& F, const QFont& Q);
