#pragma once
// The find and replace window over the data window's sheet: modeless, each step starting from the
// sheet's focused cell, the found cell becoming the only selected one.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSpreadSheet;

class TfrmFind : public QDialog {
  Q_OBJECT
public:
  TfrmFind(TSpreadSheet& Sheets, QWidget* Parent = nullptr);
  // One find step (false) or one replace step (true).
  void FindReplace(bool ABool);
  void btnNextClick();
  void btnReplaceClick();
  void btnReplaceAllClick();
  // Replace mode: the caption, the replacement row and the Replace-all button.
  void SetReplaceMode();
  bool ReplaceMode() const;

  QLabel *lblFind, *lblReplace, *cxOpt, *lblOpt, *lblCol;
  QLineEdit *txtFind, *txtReplace;
  QComboBox *cmbOpt, *cbCol;
  QCheckBox* chkOpt;
  QPushButton *btnNext, *btnReplace, *btnReplaceAll;

  // Called after Replace all changed cells (the design surface repaints its page).
  std::function<void()> OnReplacedAll;

private:
  TSpreadSheet& FSheets;
  bool FReplaceMode = false;
};
