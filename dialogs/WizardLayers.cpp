#include "dialogs/WizardLayers.h"

#include "platform/Types.h"

#include <algorithm>
#include <cmath>

QStringList WizardTextLayers(const QString& Memo) {
  // A pair of line breaks ends a layer; a single one stays inside it. Markers keep them apart
  // while the text is cut.
  static const QString paragraph = QStringLiteral("`@^@`"), line = QStringLiteral("`&^&`");
  QString text = Memo;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\n\n"), paragraph);
  text.replace(u'\n', line);
  text.replace(paragraph, QStringLiteral("\n"));
  QStringList layers;
  for (QString layer : text.split(u'\n')) {
    // A third line break in a row leaves a line break at the start of the next layer.
    if (layer.startsWith(line)) layer.remove(0, line.size());
    if (layer.trimmed().isEmpty()) continue;
    layers << layer.replace(line, QStringLiteral("\n"));
  }
  return layers;
}

int WizardLayerGap(int LabelHeight, int Layers, int LayerHeight) {
  const int n = std::max(1, Layers);
  if (LabelHeight - n * LayerHeight > 0) return (LabelHeight - n * LayerHeight) / (n + 1);
  if (n == 1) return 0;
  return (LabelHeight - LayerHeight) / (n - 1);
}

TWizardPictureSize WizardPictureSize(int PictureWidth, int PictureHeight, int LabelWidth, int LabelHeight,
                                     const QString& ImageTimes) {
  TWizardPictureSize s;
  if (PictureWidth <= 0 || PictureHeight <= 0 || LabelWidth <= 0 || LabelHeight <= 0) return s;
  s.Width = std::min(PictureWidth, LabelWidth);
  s.Height = Round(double(s.Width) * PictureHeight / PictureWidth);
  if (s.Height > LabelHeight) {
    s.Height = LabelHeight;
    s.Width = Round(double(s.Height) * PictureWidth / PictureHeight);
  }
  bool ok = false;
  const double factor = ImageTimes.trimmed().toDouble(&ok);
  if (ok && factor > 0) {
    s.BitmapWidth = std::max(1, Round(s.Width * factor));
    s.BitmapHeight = std::max(1, Round(s.Height * factor));
  } else {
    s.BitmapWidth = 2 * s.Width;
    s.BitmapHeight = 2 * s.Height;
  }
  return s;
}

double WizardCellLimit(int LabelTenthsMm, int Count, double Size) {
  if (Count <= 0) return Size;
  if (LabelTenthsMm < Size * Count * 10) return std::trunc(double(LabelTenthsMm) / (Count * 10));
  return Size;
}
