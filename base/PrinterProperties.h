#pragma once
// The paper-source code kept with each entry of the device's bin list, and our own settings
// dialog for the chosen queue.
#include "base/PqPrnDevice.h"

#include <QDialog>

class QComboBox;
class QSpinBox;
class QCheckBox;

class TPqBinCode : public TObject {
public:
  explicit TPqBinCode(int ACode) : Code(ACode) {}
  int Code;
};

// Edits a copy of the chosen queue's settings record: paper, source, orientation, copies,
// collation, colour, duplex and resolution.
class TfrmPqPrinterProperties : public QDialog {
  Q_OBJECT
public:
  TfrmPqPrinterProperties(TPqPrintDevice& Device, QWidget* Parent);
  // The record as the dialog's controls say.
  TPqDeviceMode Result() const;

  QComboBox* cbxPaper;
  QComboBox* cbxBin;
  QComboBox* cbxOrientation;
  QSpinBox* spnCopies;
  QCheckBox* chkCollate;
  QCheckBox* chkColor;
  QComboBox* cbxDuplex;
  QComboBox* cbxResolution;

private:
  TPqPrintDevice& FDevice;
  TPqDeviceMode FMode;
};
