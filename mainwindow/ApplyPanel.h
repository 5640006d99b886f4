#pragma once
// The main window's own panel with the range choices of the apply command: which labels the
// selected objects are repeated on, without the dialog's size and alignment questions.
#include "surface/LabelCopies.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TApplyPanel : public QFrame {
  Q_OBJECT
public:
  explicit TApplyPanel(QWidget* Parent);

  QLabel* sPanel5 = nullptr;
  QRadioButton* AllCaption = nullptr;
  QRadioButton* SelPageAll = nullptr;
  QRadioButton* SheetCaption = nullptr;
  QRadioButton* RangeCaption = nullptr;
  QSpinBox* SheetEdit = nullptr;
  QSpinBox* RangeEdit1 = nullptr; // first label
  QSpinBox* RangeEdit3 = nullptr; // last label
  QSpinBox* RangeEdit2 = nullptr; // number of labels
  QLabel* SheetText = nullptr;
  QLabel* RangeText1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* RangeText2 = nullptr;
  QPushButton* bynApplyOK = nullptr;

  // MaxLabel: the labels of all sheets; FirstOfSheet: the first label of the shown sheet.
  void Prepare(int MaxLabel, int FirstOfSheet);
  // The checked choice with its numbers; the panel has no size or alignment choice.
  TApplyChoice Choice() const;

  void AllCaptionClick();
  void SheetEditChange();
  void RangeEdit1Change();
  void RangeEdit1Click();
  void RangeEdit3Change();
  void RangeEdit3Click();
  void RangeEdit2Change();
  void RangeEdit2Click();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void CheckRange();
  void CountFollowsFirst();
};
