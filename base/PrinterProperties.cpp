// Our own dialog over the chosen queue's settings record, and the routines that stand in for
// the spooler's printer dialogs.
#include "base/PrinterProperties.h"

#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {} // namespace

// FMode is a copy of the device's record, so Cancel needs no undo. The record is dereferenced
// here, so it must exist; ShowPrinterProperties checks that first. The paper and bin combos take
// their rows in list order, and Result depends on row i of a combo being entry i of the list.
TfrmPqPrinterProperties::TfrmPqPrinterProperties(TPqPrintDevice& Device, QWidget* Parent)
    : QDialog(Parent), FDevice(Device), FMode(*Device.DeviceMode()) {
  setObjectName("frmPqPrinterProperties");
  setWindowTitle(Tr("프린터 속성", "Printer properties") + " - " + Device.CurrentDevice());
  auto* form = new QFormLayout;

  cbxPaper = new QComboBox(this);
  cbxPaper->setObjectName("cbxPaper");
  if (TStrings* papers = Device.Papers()) {
    for (int i = 0; i < papers->Count(); ++i)
      cbxPaper->addItem(papers->Get(i));
    cbxPaper->setCurrentIndex(Device.GetPaperIndex());
  }
  form->addRow(Tr("용지 크기:", "Paper size:"), cbxPaper);

  cbxBin = new QComboBox(this);
  cbxBin->setObjectName("cbxBin");
  if (TStrings* bins = Device.Bins()) {
    for (int i = 0; i < bins->Count(); ++i)
      cbxBin->addItem(bins->Get(i));
    cbxBin->setCurrentIndex(Device.GetBinIndex());
  }
  // Bins() may be null when the driver reports no sources. The combo then stays empty and
  // disabled, and its index of -1 makes Result keep the old source.
  cbxBin->setEnabled(cbxBin->count() > 0);
  form->addRow(Tr("용지 공급:", "Paper source:"), cbxBin);

  cbxOrientation = new QComboBox(this);
  cbxOrientation->setObjectName("cbxOrientation");
  cbxOrientation->addItems({Tr("세로", "Portrait"), Tr("가로", "Landscape")});
  cbxOrientation->setCurrentIndex(FMode.dmOrientation == 2 ? 1 : 0);
  form->addRow(Tr("용지 방향:", "Orientation:"), cbxOrientation);

  spnCopies = new QSpinBox(this);
  spnCopies->setObjectName("spnCopies");
  // A maximum of 0 from the device would turn the range upside down, so it is lifted to 1. A
  // record with 0 copies likewise shows as 1.
  spnCopies->setRange(1, std::max(1, Device.MaxCopies()));
  spnCopies->setValue(std::max(1, FMode.dmCopies));
  form->addRow(Tr("매수:", "Copies:"), spnCopies);

  chkCollate = new QCheckBox(Tr("한부씩 인쇄", "Collate"), this);
  chkCollate->setObjectName("chkCollate");
  chkCollate->setChecked(FMode.dmCollate == 1);
  form->addRow(QString(), chkCollate);

  chkColor = new QCheckBox(Tr("컬러 인쇄", "Colour"), this);
  chkColor->setObjectName("chkColor");
  chkColor->setChecked(FMode.dmColor == 2);
  chkColor->setEnabled(Device.IsSupportColoration());
  form->addRow(QString(), chkColor);

  cbxDuplex = new QComboBox(this);
  cbxDuplex->setObjectName("cbxDuplex");
  cbxDuplex->addItems({Tr("단면", "Simplex"), Tr("양면 (긴 쪽)", "Duplex (long edge)"),
                       Tr("양면 (짧은 쪽)", "Duplex (short edge)")});
  // The record counts 1 to 3 and the combo 0 to 2. An unset 0 is clamped to 1 and shows as
  // simplex; 3 becomes index 2, the short edge.
  cbxDuplex->setCurrentIndex(std::clamp(FMode.dmDuplex, 1, 3) - 1);
  cbxDuplex->setEnabled(Device.IsSupportDuplex());
  form->addRow(Tr("양면 인쇄:", "Duplex:"), cbxDuplex);

  cbxResolution = new QComboBox(this);
  cbxResolution->setObjectName("cbxResolution");
  cbxResolution->addItem(Tr("기본값", "Default"), 0);
  for (int dpi : Device.DriverInfo()->Resolutions)
    cbxResolution->addItem(QString("%1 dpi").arg(dpi), dpi);
  // The rows carry their dpi as item data, so the lookup goes by value and not by text. A quality
  // that is not listed shows as the default row, whose data is 0.
  int r = cbxResolution->findData(FMode.dmPrintQuality);
  cbxResolution->setCurrentIndex(r < 0 ? 0 : r);
  form->addRow(Tr("해상도:", "Resolution:"), cbxResolution);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Ok)->setText(Tr("확인(&O)", "&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Tr("취소(&C)", "&Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addWidget(buttons);
  // Wide enough for the title with the window's buttons beside it: the controls alone would
  // leave the queue name cut off.
  QFont caption = font();
  caption.setBold(true);
  setMinimumWidth(QFontMetrics(caption).horizontalAdvance(windowTitle()) + 140);
}

// Starts from the copied record and sets a dmFields bit only where a control differs from it.
// Members the dialog does not show, and flags set before, pass through unchanged.
TPqDeviceMode TfrmPqPrinterProperties::Result() const {
  TPqDeviceMode m = FMode;
  if (TStrings* papers = FDevice.Papers(); papers && cbxPaper->currentIndex() >= 0) {
    int code = static_cast<TPqPaperInfo*>(papers->GetObject(cbxPaper->currentIndex()))->DMPaper();
    if (code != m.dmPaperSize) {
      m.dmPaperSize = code;
      m.dmFields |= DM_PAPERSIZE;
    }
  }
  if (TStrings* bins = FDevice.Bins(); bins && cbxBin->currentIndex() >= 0) {
    int code = static_cast<TPqBinCode*>(bins->GetObject(cbxBin->currentIndex()))->Code;
    if (code != m.dmDefaultSource) {
      m.dmDefaultSource = code;
      m.dmFields |= DM_DEFAULTSOURCE;
    }
  }
  // For example, dmDuplex 1 with the combo at index 1 gives 2 and sets DM_DUPLEX, while index 0
  // gives 1 again and leaves the flags alone.
  auto set = [&](int& field, int value, uint32_t flag) {
    if (field == value) return;
    field = value;
    m.dmFields |= flag;
  };
  set(m.dmOrientation, cbxOrientation->currentIndex() == 1 ? 2 : 1, DM_ORIENTATION);
  set(m.dmCopies, spnCopies->value(), DM_COPIES);
  set(m.dmCollate, chkCollate->isChecked() ? 1 : 0, DM_COLLATE);
  // A disabled box means the driver lacks the feature. Its state is then not written, so the
  // record keeps the value it came with. Duplex is treated the same way.
  if (chkColor->isEnabled()) set(m.dmColor, chkColor->isChecked() ? 2 : 1, DM_COLOR);
  if (cbxDuplex->isEnabled()) set(m.dmDuplex, cbxDuplex->currentIndex() + 1, DM_DUPLEX);
  // The combo offers one number, which is used for both the horizontal and the vertical
  // resolution.
  int dpi = cbxResolution->currentData().toInt();
  set(m.dmPrintQuality, dpi, DM_PRINTQUALITY);
  set(m.dmYResolution, dpi, DM_YRESOLUTION);
  return m;
}

// Returns true only when the user accepted and the device's record was replaced. No printers, no
// record and Cancel all give false and leave the record as it was, so a caller can skip its
// refresh.
bool ShowPrinterProperties(QWidget* Owner, TPqPrintDevice& Device) {
  TPqPrintDevice& device = Device;
  if (device.Printers().Count() == 0) return false;
  device.GetPrinterIndex();
  if (!device.DeviceMode()) return false;
  TfrmPqPrinterProperties dialog(device, Owner);
  if (ShowModal(dialog) != mrOk) return false;
  *device.DeviceMode() = dialog.Result();
  // The assignment above goes past the setters that normally mark the record, so the change has to
  // be reported by hand.
  device.MarkDeviceModeChanged();
  return true;
}

// Only shows the user where to add a printer. The false result tells btnNetworkClick that the list
// has not changed and need not be filled again.
bool ConnectNetworkPrinter(QWidget* Owner) {
  MessageBoxW(Owner,
              Tr("네트워크 프린터는 CUPS에서 추가합니다 (시스템 설정의 프린터 또는 lpadmin).",
                 "Network printers are added in CUPS (the system's printer settings or lpadmin)."),
              Application.Title, MB_OK | MB_ICONINFORMATION);
  return false;
}
