#pragma once
// The default-address dialog of the address insertion: the user types the sender's or
// recipient's address, company, name and zip code, picks the colour of the zip-code boxes while a
// preview shows the five digit boxes, chooses which address objects to make and on which labels.
// The dialog keeps nothing: the address insertion sets it up before showing it and reads its
// controls afterwards.
#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TZipColorBox;

class TZipBox : public QDialog {
  Q_OBJECT
public:
  // Without an owner the window active at creation becomes the parent.
  explicit TZipBox(QWidget* Owner = nullptr);
  ~TZipBox() override;

  // Redraws the preview from the zip code, the colour and the zip-code check box.
  void ZipColorChange() { cbZipColorChange(); }
  // The preview as last drawn.
  const QImage& PreviewImage() const { return FPreview; }

  // The road search moves here when it found a full address: the rest of it is typed next.
  void FullAddressFound();

  // ---- handlers ----
  void cbZipColorChange();
  void txtZipcodeChange();
  void txtZipcodeEnter();
  void Addr1EditChange();
  void chkInsADDClick();
  void AllCaptionClick();
  void SheetEditChange();
  void RangeEdit1Change();
  void RangeEdit1Click();
  void RangeEdit2Change();
  void RangeEdit2Click();
  void RangeEdit3Change();
  void btnSearchClick();

  // Components, named as the localisation table knows them.
  QFrame* pnTop = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* labTitle = nullptr;
  QLabel* labExplain = nullptr;
  QLabel* lbAdd = nullptr;
  QLabel* Address1 = nullptr;
  QLineEdit* Addr1Edit = nullptr;
  QPushButton* btnSearch = nullptr;
  QLabel* Address2 = nullptr;
  QLineEdit* Addr2Edit = nullptr;
  QLabel* Company = nullptr;
  QLineEdit* txtOffice = nullptr;
  QLabel* Name = nullptr;
  QLineEdit* txtName = nullptr;
  QLabel* lblZipCodeText = nullptr;
  QLineEdit* txtZipcode = nullptr;
  QLabel* Label12 = nullptr;
  TZipColorBox* cbZipColor = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QLabel* ImgPreZip = nullptr;
  QGroupBox* gbLocate = nullptr;
  QCheckBox* chkInsADD = nullptr;
  QCheckBox* chkInsOffice = nullptr;
  QCheckBox* chkInsName = nullptr;
  QCheckBox* chkInsZipcode = nullptr;
  QCheckBox* chkInsZipBar = nullptr;
  QCheckBox* chkAddDevide = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* AllCaption = nullptr;
  QRadioButton* SelPageAll = nullptr;
  QRadioButton* SheetCaption = nullptr;
  QSpinBox* SheetEdit = nullptr;
  QLabel* SheetText = nullptr;
  QRadioButton* RangeCaption = nullptr;
  QSpinBox* RangeEdit1 = nullptr;
  QLabel* RangeText1 = nullptr;
  QSpinBox* RangeEdit3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QSpinBox* RangeEdit2 = nullptr;
  QLabel* RangeText2 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Palette index last used to draw the boxes; new zip-code boxes take it.
  int ShapeColor = 2;
  // Font of the preview digits, given by the address insertion.
  QFont ZipFont;
  // The address text the insertion set the dialog up with.
  QString Default;
  // The road-address search; the dialog only offers the button.
  std::function<void(TZipBox&)> OnRoadSearch;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void BuildComponents();
  // Enter moves the focus on from an edit and tells what to type next.
  bool FormKeyDown(QObject* From);
  // The second spin box's maximum follows the first: the count cannot pass the last label.
  void LimitRangeCount();

  QImage FPreview;
};

// The road-address search of the dialog: the first address line is looked up in the road-address
// database (installed first from the configured server when it is missing), the person picks a
// row, and the address lines and the zip code take it.
void ZipBoxRoadSearch(TZipBox& Box);
