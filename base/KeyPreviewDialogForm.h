#pragma once
// A base dialog form that sees every typed key first.
#include "base/DialogForm.h"

class TFormDlgEsc : public TFormDlg {
  Q_OBJECT
public:
  explicit TFormDlgEsc(QWidget* Parent = nullptr);

protected:
  // Every key, Esc included, passes unchanged; derived dialogs close through their own buttons
  // or the dialog's usual Esc handling.
  virtual void FormKeyPress(QChar& Key);
  void keyPressEvent(QKeyEvent* Event) override;
};
