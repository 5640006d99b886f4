#pragma once
// The one-line question: a caption, a titled frame round one typed edit box, OK and Cancel.
#include "base/KeyPreviewDialogForm.h"

#include <QString>

class QGroupBox;
class QPushButton;
class TPqEdit;

// Keeps the order of the edit box's data types: the ordinal is handed over unchanged.
enum TPqPubInputType : unsigned char { ppitString, ppitDate, ppitNumber };

struct TPqPubInputParam {
  QString Caption;
  QString Title;
  QString EditValue;
  TPqPubInputType EditType = ppitString;
  int MaxLength = 0;
  bool AllowNull = false;
};

class TfrmPqPubInput : public TFormDlgEsc {
  Q_OBJECT
public:
  explicit TfrmPqPubInput(QWidget* Parent = nullptr);

  void SetParam(const TPqPubInputParam& AParam);
  TPqEdit* edtEditValue = nullptr;
  QGroupBox* gbTitle = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  void btnOkClick();

private:
  TPqPubInputParam FParam;
};

// True when the box closed with OK; AParam.EditValue then holds the text exactly as typed.
bool ShowPubInput(TPqPubInputParam& AParam);
bool PubInputQuery(const QString& ACaption, const QString& ATitle, QString& AValue, TPqPubInputType AEditType,
                   int AMaxLength, bool AAllowNull);
