#pragma once
// Scanners and cameras through SANE: the sources the machine offers and one acquired picture.
#include <QImage>
#include <QStringList>

class TScanner {
public:
  // The device names SANE finds ("test:0", "hpaio:/usb/..."); empty when there are none.
  static QStringList Sources();
  // Scans one picture from Device. Raises Exception with SANE's text when the device cannot be
  // opened or the scan fails; a scan the device gives up on (no paper, cancelled) is empty.
  static QImage Acquire(const QString& Device);
};
