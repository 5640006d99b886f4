#pragma once
// Forms placed pixel by pixel for the usual 9-point dialog face grow with a larger face, as forms
// of the old toolkit scaled with their font: every child placed by hand, and the form itself, by
// the ratio of the form's font to the face the form was drawn for. Children in a layout are left
// to it. The pixels the form was drawn with are kept on each widget, so a second font scales from
// them again and not from the last result; a widget the form's own code has moved since counts
// as drawn where it now stands.
#include <QFont>

class QWidget;

// How much larger than the face the forms were drawn for (9 points) Font is; at least 1.
double FontGrowth(const QFont& Font);

// Scales Form's hand-placed children and its own size by FontGrowth of its font, no further than
// the screen lets the whole form be seen. Called again after the font changed, or after the form's
// code placed its children anew.
void FitFormToFont(QWidget* Form);

// Keeps Form fitted: a change of its font fits it again.
void KeepFormFittedToFont(QWidget* Form);
