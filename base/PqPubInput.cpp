/*
 * Asks the user for one value in a modal dialog and hands it back only when OK is accepted.
 * PubInputQuery packs its arguments into a parameter record and passes it to ShowPubInput, which
 * loads the form through SetParam, runs it and reads the edit box afterwards. The OK handler
 * decides whether the form may close, using the copy of the record that SetParam stored, so
 * SetParam has to run before the form is shown.
 */
#include "base/PqPubInput.h"

#include "base/PqEdit.h"
#include "platform/Application.h"

#include <QGroupBox>
#include <QPushButton>

TfrmPqPubInput::TfrmPqPubInput(QWidget* Parent) : TFormDlgEsc(Parent) {
  setObjectName(QStringLiteral("frmPqPubInput"));
  QFont f(QString::fromUtf8("굴림"));
  f.setPixelSize(12);
  setFont(f);
  setFixedSize(440, 103);
  gbTitle = new QGroupBox(this);
  gbTitle->setObjectName(QStringLiteral("gbTitle"));
  gbTitle->setGeometry(8, 8, 421, 52);
  edtEditValue = new TPqEdit(gbTitle);
  edtEditValue->setObjectName(QStringLiteral("edtEditValue"));
  edtEditValue->setGeometry(10, 20, 401, 22);
  edtEditValue->EnterAsTab = false;
  edtEditValue->DateOptions().SetFormat(QStringLiteral("yyyy-MM-dd"));
  edtEditValue->NumberOptions().SetDecimalLen(0);
  const bool english = Application.IsEnglish();
  btnOk = new QPushButton(english ? QStringLiteral("&OK") : QStringLiteral("확인(&O)"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setGeometry(266, 68, 77, 26);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(english ? QStringLiteral("&Cancel") : QStringLiteral("취소(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // The right edge, 352 + 77 = 429, matches the frame's 8 + 421; move them together.
  btnCancel->setGeometry(352, 68, 77, 26);
  // OK goes through the check instead of straight to accept; Cancel skips it.
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPqPubInput::SetParam(const TPqPubInputParam& AParam) {
  FParam = AParam;
  edtEditValue->SetDataType(static_cast<TPqEditDataType>(FParam.EditType));
  edtEditValue->SetText(FParam.EditValue);
  edtEditValue->SetMaxLength(FParam.MaxLength);
  setWindowTitle(FParam.Caption);
  gbTitle->setTitle(FParam.Title);
}

void TfrmPqPubInput::btnOkClick() {
  // Trimming serves the test only: two spaces count as empty when AllowNull is false, but with
  // AllowNull true they pass and the caller gets the untrimmed text. The placeholder is refused
  // even when AllowNull is true.
  const QString t = edtEditValue->GetText().trimmed();
  // The honorific placeholder of the address forms counts as nothing typed.
  const bool empty = (!FParam.AllowNull && t.isEmpty()) || t == QString::fromUtf8("존칭 입력") ||
                     t == QLatin1String("Input honorific title");
  if (!empty) {
    done(mrOk);
    return;
  }
  edtEditValue->SetText(QString());
  MessageBoxW(this,
              Application.Tag != 0 ? QStringLiteral("Field is empty.")
                                   : QString::fromUtf8("입력란이 비어 있습니다."),
              QStringLiteral("TAGWELL"), MB_ICONINFORMATION | MB_OK);
  edtEditValue->setFocus();
}

bool ShowPubInput(TPqPubInputParam& AParam) {
  TfrmPqPubInput form;
  form.SetParam(AParam);
  // Any other result leaves AParam as it came in.
  if (ShowModal(form) != mrOk) return false;
  AParam.EditValue = form.edtEditValue->GetText();
  return true;
}

bool PubInputQuery(const QString& ACaption, const QString& ATitle, QString& AValue, TPqPubInputType AEditType,
                   int AMaxLength, bool AAllowNull) {
  TPqPubInputParam p;
  p.Caption = ACaption;
  p.Title = ATitle;
  p.EditValue = AValue;
  p.EditType = AEditType;
  p.MaxLength = AMaxLength;
  p.AllowNull = AAllowNull;
  const bool ok = ShowPubInput(p);
  // AValue is both the initial text and the answer, so after a cancel it keeps its old value.
  if (ok) AValue = p.EditValue;
  return ok;
}
