#pragma once
// The address-book dialog: choose the fields of a data sheet, then type records into named boxes
// row by row, moving between the sheet's rows, with road-address lookup from the first address
// line. It writes straight into the data window's active sheet.
#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
class TSheet;
class TfrxObjectInspector;
class TPqMergeEngine;

// The names of a comma-separated default list; a value without a comma names none.
QStringList SplitFieldList(const QString& Value);
// The base box an entry binds to (0..9), or -1 for a user box; Bound says which base boxes are
// already taken by earlier entries.
int BindField(const QString& Entry, const bool Bound[10]);

class TfrmCreateField : public QDialog {
  Q_OBJECT
public:
  // NewAddRow receives every row the Add button writes (may be null). Engine is the merge the
  // records are linked into when the address book was opened for that (may be null).
  TfrmCreateField(TfrxObjectInspector& Inspector, TPqMergeEngine* Engine, std::vector<int>* NewAddRow,
                  QWidget* Parent = nullptr);

  enum { Name, Zumin, Tel, Add1, Add2, Zipcode, Office, Buso, Position, Honor, BaseCount };

  void btnNextClick();
  void btnPriorClick();
  void btnAddFieldClick();
  void FieldNameEditDblClick();
  void spnRowChange();
  void cbgoRowChange();
  void PriorBtnClick();
  void NextBtnClick();
  void AddBtnClick();
  void OKBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  void btnSearchClick();
  void InsertData(bool isInsert);
  void ViewData();

  QLabel *labTitle, *labExplain, *lbInput, *lblRow, *lblgoRow, *lbAdd, *labDown;
  QStackedWidget* pcMain;
  QListWidget* clSendList;
  QLineEdit* FieldNameEdit;
  QPushButton *btnAddField, *btnPrior, *btnNext, *btnOK, *btnCancel;
  QGroupBox *UserInfoBox, *UserDefBox, *BaseBox, *UserDefineBox;
  QSpinBox* spnRow;
  QComboBox* cbgoRow;
  QRadioButton *rdFindRoad, *rdFindJB, *rdDspRoad, *rdDspJB;
  QPushButton *btnSearch, *PriorBtn, *NextBtn, *AddBtn, *OKBtn, *CancelBtn, *CopyBtn, *PasteBtn;
  QLabel* BaseLabels[BaseCount];
  QLineEdit* BaseEdits[BaseCount];
  QWidget* pnDown;
  QProgressBar* Gauge1;
  QStringList lstCField, lstOld, lstAddr, lstTmp;
  // The creation wizard runs the address book: the records start at the wizard's start label.
  bool Wizarding = false;
  std::vector<std::pair<QLabel*, QLineEdit*>> UserBoxes;
  int EmptyNum = 1;
  int HNum = 1;

  // Opened by the address insertion as its address book: the records are linked to the labels on
  // close, at the address book's places.
  bool AddressBook = false;
  bool AddressBookRoute() const;

  // Closing keeps a record typed on the append row but not yet added.
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TfrxObjectInspector& FInspector;
  TPqMergeEngine* FEngine;
  std::vector<int>* FNewAddRow;
  // Per entry of lstCField: the base box (0..9) or BaseCount + the user box index.
  std::vector<int> FBinding;
  // Row-0 texts the field step overwrote, put back on Back.
  std::vector<std::pair<int, QString>> FOverwritten;
  std::vector<int> FWrittenHeader;
  bool FShown = false;
  bool FClosed = false;
  // The sheet the book made for itself beside the person's data, and the sheet shown before it.
  int FOwnSheet = -1, FPersonSheet = -1;
  bool FSheetChosen = false;

  TSheet* Sheet() const;
  int SheetRowCount() const;
  void SheetChanged();
  QLineEdit* BoxOf(int Entry) const;
  void BuildEntryBoxes(bool Refresh);
  void FreeUserBoxes();
  void ListColumns(int HeaderRow, bool EnglishNames);
  QString NextFreeFieldName(bool English) const;
  void SetEntryTexts();
  void SetAddCaption(bool Change);
  void FocusFirstBox();
  void EnterFrom(QWidget* Box);
  bool PrepareRoadData();
  bool BoxesHoldText() const;
  void LinkAddressBook();
  bool SheetHoldsOtherData() const;
  void DropUnusedOwnSheet();
};
