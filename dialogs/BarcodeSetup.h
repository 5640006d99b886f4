#pragma once
// The barcode setup dialog: the symbology, the text and the options of a box's barcode with a
// preview, and on request the range of labels the barcode goes on. The dialog works on a copy of
// the barcode and writes it back only on Apply, so a cancelled dialog leaves the box as it was.
#include "platform/Types.h"
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;
class TDBarcode;

struct TBarcodeSetupParam {
  TDBarcode* Barcode = nullptr;
  Word SelPageIndex = 0;
  Word PageCount = 1;
  Word LabelNumPerPage = 1;
  // The range group is shown and the result carries the chosen range.
  bool IsCreateBarcode = false;
  int FromLabel = 1;
  int EndLabel = 1;
  Word MaxVal = 1;
  bool Changed = false;
  bool NoApply = false;
};

// The 27 symbology names in the order of TBarCodeType.
QStringList BarcodeTypeNames();
// The 95 option texts; each option list takes a run of them.
const QStringList& BarcodeOptionTexts();
// Copies everything a barcode holds (type, text, look, ratio, two-dimensional options) through the
// target's setters.
void CopyBarcodeSettings(const TDBarcode& From, TDBarcode& To);

class TfrmBarcodeSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBarcodeSetup(QWidget* Parent = nullptr);
  ~TfrmBarcodeSetup() override;

  void SetParam(const TBarcodeSetupParam& Param);
  const TBarcodeSetupParam& Param() const { return FParam; }
  void LoadControls();
  void TypeCBChange();
  void BarCodeDataChange();
  void ZRatioChange();
  void btnOkClick();
  void btnCancelClick();
  // The range choice radio buttons enable their texts.
  void RangeChoiceChanged();
  void RangeEdit1Change();
  void RangeEdit3Change();
  void RangeEdit2Change();
  // The picture the preview shows now.
  QImage PreviewImage() const { return FPreview; }

  QLabel *labTitle, *labExplain, *TypeLbl, *Texts, *ZoomLbl, *Label1;
  QComboBox* TypeCB;
  QLineEdit* BarCodeData;
  QPlainTextEdit* BarCodeData2;
  QGroupBox *Preview, *OptionsLbl, *gbAztecOpt, *gbDMOpt, *gbQROpt, *gbPDFOpt, *grAppBar;
  QWidget* picPreview;
  QCheckBox *CalcCheckSumCB, *ViewTextCB, *cbQRUp;
  QDoubleSpinBox* ZRatio;
  QComboBox *cbAzOrientation, *cbAzSize, *cbAzSymbolMode;
  QComboBox *cbDmOrientation, *cbDMSize, *cbDMLevel, *cbDMMode;
  QComboBox *cbQROrientation, *cbQRLevel;
  QSpinBox* cbQrVersion;
  QComboBox *cbPDFOrientation, *cbPDFOrder, *cbPDFLevel;
  QSpinBox *cbPDFCols, *cbPDFRows, *cbPDFModule;
  QRadioButton *AllCaption, *SelPageAll, *SheetCaption, *RangeCaption;
  QSpinBox *SheetEdit, *RangeEdit1, *RangeEdit3, *RangeEdit2;
  QLabel *SheetText, *RangeText1, *Label3, *Label4, *RangeText2;
  QWidget *btnOk, *btnCancel;

  bool IsLoad = false;

private:
  TBarcodeSetupParam FParam;
  QImage FPreview;
  void DrawPreview();
  void ShowGroupOf(int Type);
};

// Opens the dialog on Param's barcode; Result is Param when the dialog is cancelled, the dialog's
// record (Changed set, the chosen range) after Apply.
void ShowBarcodeSetup(const TBarcodeSetupParam& Param, TBarcodeSetupParam& Result);
