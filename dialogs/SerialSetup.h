#pragma once
// The consecutive-number dialog: head and tail texts, the number range and step, equal digit count
// and, for consecutive barcodes, the symbology, with a preview of the first label. It only collects
// the answers; the main window makes the numbered copies from them.
#include "job/Numbering.h"
#include "platform/Types.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TDBarcode;

struct TSerialSetupParam {
  // The box's own barcode: OK hides it and sets its symbology; the preview never touches it.
  TDBarcode* Barcode = nullptr;
  bool IsSerial = false;
  bool IsBarcode = false;
  QString StrHead;
  QString StrTail;
  int NumStart = 1;
  int NumEnd = 1;
  int NumGab = 1;
  bool Eqal = false;
  // 1-based label counted row by row over all sheets.
  int FromLabel = 1;
  Word MaxVal = 1;
  bool Changed = false;
};

// The numbering the answer of the dialog or of the wizard's numbering step chose.
TLabelNumbering NumberingOf(const TSerialSetupParam& P);

// Digit count every number of the range is padded to: that of the widest endpoint actually reached.
int SerialDigitCount(long long Start, long long End, long long Step);
// How many labels the range fills; 0 for a step of 0 or a range the step runs away from.
long long SerialLabelCount(long long Start, long long End, long long Step);
// The text of the K-th label (from 1).
QString SerialLabelText(const TSerialSetupParam& P, long long K, bool Padded);

// The numbering the inputs of one tab (numbers or barcodes) describe, read as they stand.
TSerialSetupParam SerialParamOf(const QLineEdit* Head, const QLineEdit* Tail, const QSpinBox* Start,
                                const QSpinBox* End, const QSpinBox* Step);
// A range that runs up steps by 1, one that runs down by -1; with ZeroWhenEqual a start equal to
// the end sets the step to 0, and KeepDirection then only admits 0 beside the direction the step
// box had, where otherwise it admits both directions again.
void SerialStepFollowsRange(const QSpinBox* Start, const QSpinBox* End, QSpinBox* Step, bool ZeroWhenEqual,
                            bool KeepDirection);
// The preview of a numbering's first label, Text written at Font on a white picture of Size.
QImage SerialTextPreview(QSize Size, const QFont& Font, const QString& Text);
// Barcode set up to show the first label of P in the symbology at TypeIndex of the type list.
void SetSerialBarcode(TDBarcode& Barcode, int TypeIndex, const TSerialSetupParam& P);
// Barcode drawn to fill a white picture of Size.
QImage BarcodePreviewImage(QSize Size, TDBarcode& Barcode, bool ShowText);

class TfrmSerialSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSerialSetup(QWidget* Parent = nullptr);
  ~TfrmSerialSetup() override;

  // Fills the controls from FParam.
  void LoadParam();
  void pgSerialChange();
  // Start or end of a tab changed; EndOfNumbers: the numbers tab's end (start equal to end then
  // sets the step text to 0).
  void RangeChanged(bool Barcodes, bool EndOfNumbers);
  void DrawSerialPreview();
  void DrawBarcodePreview();
  void Button3Click();

  QFont CanFont;
  TSerialSetupParam FParam;
  const QImage& PreviewImage() const { return FPreview; }
  // The standalone barcode the preview draws.
  const TDBarcode& PreviewBarcode() const { return *FPreviewBarcode; }

  QLabel *labTitle, *labExplain, *Image1, *ImgPreSerial, *Label1, *Label14;
  QTabWidget* pgSerial;
  QWidget *InputSerial, *InputBarcode;
  QLineEdit *txtNHead, *txtNTail, *txtBHead, *txtBTail;
  QSpinBox *spnNStart, *spnNEnd, *spnNGab, *spnBStart, *spnBEnd, *spnBGab, *spnFromLabel;
  QCheckBox* chkEqal;
  QComboBox* cbBType;
  QPushButton *Button3, *btnCancel;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  QImage FPreview;
  std::unique_ptr<TDBarcode> FPreviewBarcode;
  bool FLoading = false;
  void ShowPreview();
};

// Runs the dialog on Param with Font for the number preview; Result is Param, and after OK the
// dialog's record with Changed set.
void ShowSerialSetup(const TSerialSetupParam& Param, const QFont& Font, TSerialSetupParam& Result);
