#pragma once
// The base forms from which the program's small dialogs take their look.

#include <QDialog>

class TFormDlg : public QDialog {
  Q_OBJECT
public:
  explicit TFormDlg(QWidget* Parent = nullptr);

protected:
  void showEvent(QShowEvent* Event) override;
};
