#pragma once
// The creation wizard: step by step it asks what to put on the labels (text layers, rich text, a
// picture, consecutive numbers or barcodes, a sender's or recipient's address after a sample, one
// barcode, a table) and over which labels. It only collects answers; the main window builds.
#include "dialogs/SerialSetup.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QLineEdit;
class TDBarcode;

// A sample file's objects drawn at half size into a picture of one strip cell (170 x 100), their
// top-left corner 10 pixels in; a white picture when the file cannot be read. Data-linked boxes
// show the cells of Data (none: no sheet behind them).
class TDataWindowLink;
QImage WizardSamplePreview(const QString& FileName, TDataWindowLink* Data = nullptr);

class TWizardForm : public QDialog {
  Q_OBJECT
public:
  explicit TWizardForm(QWidget* Parent = nullptr);
  ~TWizardForm() override;

  enum TType { wtText, wtRichText, wtPicture, wtSerial, wtSender, wtRecipient, wtBarcode, wtTable };
  // The chosen type, -1 when none.
  int WizardType() const;
  int PageIndex() const;
  void ShowPage(int Idx);
  void btnNextClick();
  void btnPreClick();

  // Answers of the consecutive-number page; its barcode lives as long as the form.
  TSerialSetupParam FParam;
  // Font of the consecutive numbers (the surface's canvas font when the caller sets it).
  QFont CanFont;
  // Label size in tenths of a millimetre.
  int LabW = 0, LabH = 0;
  // Index of the chosen address sample within the sample folder.
  int DragNum = 0;
  // The data sheet the samples' data-linked boxes show (the caller's data window when it sets it).
  TDataWindowLink* SampleData = nullptr;
  // Answer of the data-source page: the recipients come from a workbook.
  bool IsSelDirectDB = false;
  // The picture file chooser; the file name, empty when cancelled. Replaceable for tests.
  std::function<QString()> ChoosePicture;
  // Told when the address samples are shown, so that the main window shows its sample view.
  std::function<void()> OnShowSamples;
  // Told when a sample is chosen (its file) so that its layout can be recorded.
  std::function<void(const QString&)> OnSampleChosen;

  // ---- page 0 ----
  QListWidget* ItemsLV;
  QCheckBox* chkNoMore;
  // ---- page 1 ----
  QRadioButton *rdYes, *rdNo;
  // Opens the person's workbook for the recipients, run by Apply on page 1 when they come from a
  // workbook: the names of its columns, or none when no workbook was opened.
  std::function<QStringList()> OpenWorkbook;
  // ---- page 2 ----
  // One box for each field of SampleFields: the workbook's column that fills it (item 0: none).
  std::vector<QComboBox*> FieldColumns;
  // The column paired with each field of SampleFields, -1 for none.
  std::vector<int> PairedColumns() const;
  // ---- page 3 ----
  QTextEdit* txtText;
  QComboBox *cboFN, *cbFS;
  QPushButton *btnBold, *btnItalic, *btnUnderline, *btnHSort;
  // Alignment of the text page: 0 left, 1 centre, 2 right; its colour.
  int TextAlign = 0;
  QColor TextColor = Qt::black;
  void SetTextAlign(bool Rich, int Tag);
  // The fields the chosen address sample fills, for the data-source hint.
  QStringList SampleFields;
  // ---- page 4 ----
  QRadioButton *AllCaption, *SelPageAll, *RangeCaption;
  QSpinBox *RangeEdit1, *RangeEdit3, *RangeEdit2;
  QGroupBox* cbImgAlign;
  QRadioButton *rbLeft, *rbCenter, *rbRight, *rbAll;
  QLabel* lbImgPath;
  // ---- page 5 ----
  QTextEdit* RTF;
  QComboBox *cbRTFFN, *cbRTFFS;
  QPushButton *btnRTFBold, *btnRTFItalic, *btnRTFUnderline, *btnRTFHSort;
  // ---- page 6 ----
  QTabWidget* pgSerial;
  QWidget *InputSerial, *InputBarcode;
  QLineEdit *txtNHead, *txtNTail, *txtBHead, *txtBTail;
  QSpinBox *spnNStart, *spnNEnd, *spnNGab, *spnBStart, *spnBEnd, *spnBGab, *spnLabelStart;
  QCheckBox* chkEqal;
  QComboBox* cbBType;
  QLabel* ImgPreSerial;
  // ---- page 7 ----
  QScrollArea* sbSample;
  QSpinBox* spnFromLabel;
  QStringList lstFile;
  QString SampleFolder;
  // ---- page 8 ----
  QComboBox* TypeCB;
  QCheckBox *CalcCheckSumCB, *ViewTextCB;
  QDoubleSpinBox* ZRatio;
  QLineEdit* BarcodeData;
  QLabel* picPreview;
  // ---- page 9 ----
  QSpinBox *udCols, *udRows;
  QComboBox *cboHAlign, *cboVAlign;
  QRadioButton *rbFixCellSize, *rbPageCellSize;
  QDoubleSpinBox *spnColWidth, *spnRowHeight, *spnTStart;
  // ---- buttons ----
  QPushButton *btnPre, *btnNext, *btnOK, *btnCancel;
  QLabel *labTitle, *labExplain;

  // The number preview's text: what the first label of the numbering will show.
  QString NumberPreviewText() const;
  // The barcode text of page 8 as it is encoded: EAN-8 and EAN-13 cut to their length; an empty
  // field gives a new box's own text, which the page shows greyed.
  QString SingleBarcodeText() const;
  // Chooses sample Index of the folder shown on page 7.
  void SelectSample(int Index);
  // The previews of the strip, in file order, and the mark under the chosen one.
  std::vector<QWidget*> SamplePreviews;
  QWidget* shpSelect = nullptr;

protected:
  void changeEvent(QEvent* Event) override;

private:
  QStackedWidget* pcSelect;
  std::unique_ptr<TDBarcode> FBarcode;
  // The kinds of the first step get cells wide and tall enough for their captions in the font.
  void FitTypeList();
  QImage FPreview;
  bool FLast = false;
  void BuildPages();
  void SetLast(bool Last);
  bool EnterSamples();
  // Lists the sample folder's files and draws their previews into the strip; false when the
  // folder holds none.
  bool BuildSampleStrip();
  void MarkSample();
  void NumberPreview();
  void SerialGapRule(bool Barcodes, bool EndEdit);
  void BarcodePreview();
  void LimitCellSize(bool Columns);
  void RangeEdit1Change();
  void ApplyTextFormat(bool Rich);
  void FinishSerial();
  QWidget* FLinkFields = nullptr;
  // Apply on page 1: opens the workbook and shows its pairing page; false when none was opened
  // (the page stays).
  bool PairWorkbook();
};
