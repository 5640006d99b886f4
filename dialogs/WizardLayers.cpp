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

double WizardCellLimit(int LabelTenthsMm, int Count, double Size) {
  if (Count <= 0) return Size;
  if (LabelTenthsMm < Size * Count * 10) return std::trunc(double(LabelTenthsMm) / (Count * 10));
  return Size;
}
