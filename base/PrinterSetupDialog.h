#pragma once
// The printer setup dialog shown before every print: printer, status, copies and collation,
// what to print, per-printer offsets remembered in User.ini, centring, print zoom and cut lines.
#include "base/PqPrnDevice.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

struct TPqPrinterSetupParam {
  int PageWidth = 0;
  int PageHeight = 0;
  int LabelCount = 0; // labels on one sheet
  int RealPageWidth = 0;
  int RealPageHeight = 0;
  TPqPrinterOrientation PageOrientation = ppoPortrait;
  int Copies = 1;              // out
  bool Collate = false;        // out
  std::vector<int32_t> Pages;  // out: page numbers from 1, or empty
  std::vector<int32_t> Labels; // out: label numbers from 1 over all sheets, or empty
  int PageCount = 0;           // in
  int CurrPage = -1;           // in: selected page from 1, -1 when none
  bool PrintCutLine = false;   // in/out
  bool IsPrintSetup = false;   // in: printer setup rather than a print
};

// The highest label number of a job of Sheets sheets of LabelsPerSheet labels. A label to print
// and the first label of a merge both name a label of the job, so both are held to this.
int HighestLabelNumber(int Sheets, int LabelsPerSheet);
// The page and label list grammar: "1,3,5-7"; raises EConvertError on a bad list.
std::vector<int32_t> ParsePageRanges(const QString& Text);
// The text of a spooler status value in the current language; empty for combinations.
QString PrinterStatusText(uint32_t Status);
void SplitPieces(const QString& Text, QChar Separator, QStringList& List);
QString StripChars(const QString& Text, const QString& Chars);
QString RemoveSpaces(const QString& Text);
void ShowWarning(const QString& Text);

// Asks for the print settings of Device, the printer the job that asks prints on.
bool ShowPrinterSetup(TPqPrinterSetupParam& Param, TPqPrintDevice& Device);

// The small picture of stacked sheets that shows what collation does.
class TCollatePicture : public QWidget {
public:
  explicit TCollatePicture(QWidget* Parent) : QWidget(Parent) {}
  bool Collated = false;

protected:
  void paintEvent(QPaintEvent*) override;
};

class TfrmPqPrinterSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPqPrinterSetup(TPqPrintDevice& Device, QWidget* Parent = nullptr);

  void LoadFromParam();
  void ApplyParam(const TPqPrinterSetupParam& Param);
  void StoreParam(TPqPrinterSetupParam& Param);
  void PrinterChange();
  void RefreshStatus();
  void UpdateControls();
  // Checks the range edit that was left; shows the error panel when the list is not valid.
  void ValidateRanges(QLineEdit* Edit);
  void btnOKClick();
  void btnPrinterPropertiesClick();
  void btnNetworkClick();
  void PageOptionClick(QRadioButton* Sender);
  int PrinterItemHeight() const { return FItemHeight; }

  bool IsLoading = false;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QGroupBox* gbxPrinter;
  QLabel *lblName, *lblStatus, *lblType, *lblWhere, *lblComment;
  QLabel *lStatus, *lType, *lWhere, *lComment;
  QComboBox* cbxPrinters;
  QPushButton *btnPrinterProperties, *btnNetwork;
  QGroupBox* gbxGab;
  QLabel *LeftMargin, *TopMargin;
  QDoubleSpinBox *spnLeft, *spnTop;
  QCheckBox* chkCenter;
  QGroupBox* gbxPageRange;
  QRadioButton *rbtnTest, *rbtnAllPages, *rbtnCurrentPage, *rbtnPageRanges, *rbtnLabelRanges;
  QLineEdit *edPageRanges, *edLabelRanges;
  QLabel* lblDescription;
  QFrame* pnlPageErr;
  QFrame* Shape1;
  QLabel* labPageErr;
  QGroupBox* gbxCopies;
  QLabel *lblNumberOfPages, *lblNumberOfCopies, *Label1;
  QComboBox* cbxNumberOfPages;
  QSpinBox* udNumberOfCopies;
  QCheckBox *chbxCollate, *cbPrintLine;
  TCollatePicture* pbxCollate;
  QSpinBox* spnPrintZoom;
  QPushButton *btnOK, *btnCancel;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void CopyAdjustmentsToDevice();
  TPqPrintDevice& FDevice;
  TPqPrinterSetupParam FParam;
  int FItemHeight = 20;
};
