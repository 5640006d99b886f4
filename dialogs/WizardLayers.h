#pragma once
// What the creation wizard computes before anything is built: the layers of a typed text, the
// table cell limits (the room between stacked layers and the size a picture takes on a label are
// the label job's, job/LabelFill.h).
#include "job/LabelFill.h"

#include <QString>
#include <QStringList>

// The layers of the text typed on the text page: an empty line separates layers, single line
// breaks stay inside a layer; blank layers are dropped.
QStringList WizardTextLayers(const QString& Memo);

// The largest cell size (millimetres) that lets Count cells fit into a label of LabelTenthsMm
// tenths of a millimetre; Size itself when it fits.
double WizardCellLimit(int LabelTenthsMm, int Count, double Size);
