#pragma once
// What the bar's font boxes show: a face or a size, with the box's chosen entry kept in step.
#include <QString>

class QComboBox;

// Shows Text in an editable font box. The box's chosen entry follows the text: an editable box
// whose text differs from its chosen entry takes that text as the person's choice when the focus
// leaves it, typed or not, so a click into the box and out applied the shown size to the
// selection and left an undo step for nothing typed. A text that no entry has leaves no entry
// chosen.
void ShowFontBoxText(QComboBox& Box, const QString& Text);
