#pragma once
// What the creation wizard computes before anything is built: the layers of a typed text, the
// room between stacked layers, the size a picture takes on a label and the table cell limits.
#include <QString>
#include <QStringList>

// The layers of the text typed on the text page: an empty line separates layers, single line
// breaks stay inside a layer; blank layers are dropped.
QStringList WizardTextLayers(const QString& Memo);

// Vertical room between N layers of height LayerHeight stacked in a label LabelHeight pixels
// high: equal gaps above, between and below; when they do not fit, the layers overlap evenly from
// the top. A single layer taller than the label gets no gap.
int WizardLayerGap(int LabelHeight, int Layers, int LayerHeight);

// A picture of PictureWidth x PictureHeight pixels fitted into a label of LabelWidth x LabelHeight
// screen pixels: the box size, and the size of the bitmap stored for it (the box size times the
// User.ini ImageTimes factor when that reads as a number, else twice the box size).
struct TWizardPictureSize {
  int Width = 0, Height = 0;
  int BitmapWidth = 0, BitmapHeight = 0;
};
TWizardPictureSize WizardPictureSize(int PictureWidth, int PictureHeight, int LabelWidth, int LabelHeight,
                                     const QString& ImageTimes);

// The largest cell size (millimetres) that lets Count cells fit into a label of LabelTenthsMm
// tenths of a millimetre; Size itself when it fits.
double WizardCellLimit(int LabelTenthsMm, int Count, double Size);
