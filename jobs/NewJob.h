#pragma once
// The new-job dialog: the user picks the label-stock product of a new document from the
// catalogue, sees its description and a drawn preview of the sheet, and takes its geometry.
#include "jobs/LabelCatalogue.h"
#include "platform/Pictures.h"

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
  void LabelSelect(int APaper, int AKind, int AList);

  void lstPaperClick();
  void LabelKindBoxClick();
  void LabelListBoxClick();
  void OkBtnClick();
  void CancelBtnClick();

  void FillKindList();
  void FillLabelList(const QString& AUseType);
  void ShowLabelInfo();
  void ApplyLabelSize();
  void DrawPreview();

  const TLabelCatalogue& Catalogue() const { return FCatalogue; }

  // Components, named as the localisation table knows them.
  QFrame* HeaderPanel = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* labTitle = nullptr;
  QLabel* labExplain = nullptr;
  QLabel* KivoraLabelCode = nullptr;
  QListWidget* LabelListBox = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* LabelImage = nullptr;
  QLabel* LabelNum = nullptr;
  QCheckBox* chkShowForm = nullptr;
  QCheckBox* chkDefault = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  // Hidden lists that still drive the choice.
  QListWidget* lstPaper = nullptr;
  QListWidget* LabelKindBox = nullptr;
  QListWidget* lbSortLabel = nullptr;
  TImage imgL_1, imgL_2, imgL_3, imgL_4;
  // The preview as last drawn.
  QImage PreviewImage;

  bool SFirst = false;
  QString ModifyCaption;
  QString P_Shape;
  int KindOldIndex = 0;
  int ListOldIndex = 0;
  int PaperOldIndex = 0;
  bool PSelect = false;
  double PreviewRatio = 0;
  double DrawmLeft = 0, DrawmTop = 0;
  QString PaperKind;
  QString UseType;
  // The result; the document takes it over and it outlives the dialog.
  std::shared_ptr<TIndexLabelSize> fLabelSize;
  QString LabelCodeStr;
  QString LabelCodeNumber;
  bool PaperPortrait = true;
  // The catalogue's own text of the highlighted product (the list shows it in the user's language).
  QString SelectedProduct() const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void FitToFont();
  void BuildComponents();
  TImage& Picture(int N);
  TLabelCatalogue FCatalogue;
};

// The opening window's side of the dialog, shared by start-up and the new-document command:
// presets the form from User.ini [Environ] (check boxes and the remembered paper, category and
// product position), shows it, or presses OK by code when Show is false, and after an OK the user
// gave stores ShowForm and DefaultPaper, and the three positions when chkDefault is ticked.
// Returns the modal result; the chosen geometry is the form's fLabelSize.
int RunNewJobForm(TNewJobForm& Form, const QFont& MainFont, bool PaperPortrait, bool Show);
