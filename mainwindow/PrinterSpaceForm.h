#pragma once
// The print-position adjustment after a test print: the person reads the printed scale against
// the cut line of the first label and types how far off the print landed, in millimetres.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TPrinterSpaceForm : public QDialog {
  Q_OBJECT
public:
  explicit TPrinterSpaceForm(QWidget* Owner = nullptr);
  QLabel* lbTitle = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* lbExplain = nullptr;
  QGroupBox* gbxGab = nullptr;
  QLabel* LeftMargin = nullptr;
  QLabel* TopMargin = nullptr;
  QSpinBox* spnLeft = nullptr;
  QSpinBox* spnTop = nullptr;
  QLabel* lbLeft = nullptr;
  QLabel* lbTop = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};
