#pragma once
// The new-job dialog: the user picks the label-stock product of a new document from the
// catalogue, sees its description and a drawn preview of the sheet, and takes its geometry.
#include "dialogs/StockPicker.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

class TNewJobForm : public QDialog {
  Q_OBJECT
public:
  // Without an owner the window active at creation becomes the parent, so that the dialog stays
  // above the window that opened it.
  explicit TNewJobForm(QWidget* Owner = nullptr);
  ~TNewJobForm() override;

  // What the opening window does before showing the dialog: its font for the form, one point
  // more (bold) for the title and the product list, the explanation 6 pixels under the title.
  void AssignMainFont(const QFont& Font);

  // Presets paper, category and product position as remembered, running each list's handler.
  void LabelSelect(int APaper, int AKind, int AList) { Picker->LabelSelect(APaper, AKind, AList); }
  void LabelListBoxClick() { Picker->LabelListBoxClick(); }
  // Applies the chosen product, turned only once OK was pressed on landscape paper.
  void ApplyLabelSize() { Picker->ApplyLabelSize(PSelect && !PaperPortrait); }
  void OkBtnClick();
  void CancelBtnClick();

  const TLabelCatalogue& Catalogue() const { return Picker->Catalogue(); }
  QString SelectedProduct() const { return Picker->SelectedProduct(); }

  // Components, named as the localisation table knows them.
  QFrame* HeaderPanel = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* labTitle = nullptr;
  QLabel* labExplain = nullptr;
  TStockPicker* Picker = nullptr;
  // The picker's product list, which the opening window's scripts click.
  QListWidget* LabelListBox = nullptr;
  QCheckBox* chkShowForm = nullptr;
  QCheckBox* chkDefault = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  QString ModifyCaption;
  bool PSelect = false;
  // The result, shared with the picker; the document takes it over and it outlives the dialog.
  const std::shared_ptr<TIndexLabelSize> fLabelSize;
  bool PaperPortrait = true;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void FitToFont();
  void BuildComponents();
  void ShowLabelInfo(const TStockRow* Row);
};

// The opening window's side of the dialog, shared by start-up and the new-document command:
// presets the form from User.ini [Environ] (check boxes and the remembered paper, category and
// product position), shows it, or presses OK by code when Show is false, and after an OK the user
// gave stores ShowForm and DefaultPaper, and the three positions when chkDefault is ticked.
// Returns the modal result; the chosen geometry is the form's fLabelSize.
int RunNewJobForm(TNewJobForm& Form, const QFont& MainFont, bool PaperPortrait, bool Show);
