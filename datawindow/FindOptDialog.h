#pragma once
// The select-rows-on-condition form: a column, a text, a condition and whether the rows found
// replace the ticked rows or join them. It only collects; the data window applies it.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmFindOpt : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFindOpt(QWidget* Parent = nullptr);
  QComboBox* cbCol = nullptr;
  QLineEdit* txtFind = nullptr;
  // 0 contains, 1 equals, 2 does not contain.
  QComboBox* cmbOpt = nullptr;
  // 0 new selection, 1 add to the ticked rows.
  QComboBox* cbAdd = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
};

// The condition of the form: does Value match the (already trimmed) search text under option Opt?
bool FindOptMatches(int Opt, const QString& Value, const QString& Text);
