#pragma once
// The range, alignment and size questions asked before the selected objects are repeated on
// other labels of the sheet. The form only collects; the caller makes the copies.
#include <QDialog>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QButtonGroup;
struct TApplyTextImageParam;

class TApplyTextImageForm : public QDialog {
  Q_OBJECT
public:
  explicit TApplyTextImageForm(QWidget* Parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* AllCaption = nullptr;
  QRadioButton* SelPageAll = nullptr;
  QRadioButton* SheetCaption = nullptr;
  QRadioButton* RangeCaption = nullptr;
  QSpinBox* SheetEdit = nullptr;
  QSpinBox* RangeEdit1 = nullptr; // first label
  QSpinBox* RangeEdit2 = nullptr; // number of labels
  QSpinBox* RangeEdit3 = nullptr; // last label
  QLabel* SheetText = nullptr;
  QLabel* RangeText1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* RangeText2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton *AlignLBtn = nullptr, *AlignCBtn = nullptr, *AlignRBtn = nullptr;
  QToolButton *AlignTBtn = nullptr, *AlignMBtn = nullptr, *AlignBBtn = nullptr;
  QToolButton *UpBtn = nullptr, *DownBtn = nullptr;
  QGroupBox* rdoResize = nullptr;
  std::vector<QRadioButton*> ResizeItems;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  int ResizeIndex() const;
  void SetResizeIndex(int Index);
  // The maximum of the four spin boxes: the labels of the whole document.
  void SetLabelCount(int Count);
  // Tags of the visible alignment buttons that are down.
  std::vector<int> DownAlignTags() const;

private:
  void RangeRadioClicked();
  void SheetEditChanged();
  void RangeEdit1Changed();
  void RangeEdit3Changed();
  void RangeEdit2Changed();
  void RangeCountClicked();
  void CheckBox2Clicked();
  bool FUpdating = false;
  friend void PrepareApplyTextImage(TApplyTextImageForm& Form, const TApplyTextImageParam& Param);
};

// What the apply command needs to ask.
struct TApplyTextImageParam {
  int LabelCount = 1;  // pages x labels per page
  int FirstOfPage = 1; // first label of the current page
  int LabelsPerPage = 1;
  bool AnyBox = false; // a box object is selected: its size can be adjusted
};

// The answer: the labels FirstLabel .. LastLabel (1-based, inclusive).
struct TApplyTextImageResult {
  enum TKind { All, CurrentPage, OneLabel, Run } Kind = CurrentPage;
  int FirstLabel = 1;
  int LastLabel = 1;
  int SizeMode = 0; // 0 as it is, 1 the label's size, 2 slightly larger than the label
  bool Align = false;
  // With Align and size mode 0: the alignment command's tags (0..2 horizontal, 7..9 vertical).
  std::vector<int> AlignTags;
};

// Reads the answer out of a closed form.
TApplyTextImageResult ReadApplyTextImage(const TApplyTextImageForm& Form, const TApplyTextImageParam& Param);
// Prepares the form for the parameters, as the apply command does before showing it.
void PrepareApplyTextImage(TApplyTextImageForm& Form, const TApplyTextImageParam& Param);
// Shows the form modally; false when cancelled.
bool AskApplyTextImage(QWidget* Owner, const TApplyTextImageParam& Param, TApplyTextImageResult& Result);
