#pragma once
// The options dialog: every user option of User.ini [Environ] on five tabs. The caller runs
// ShowEnvironOptions; the options are written whole or not at all.
#include <QDialog>
#include <QString>
#include <map>

class QTabWidget;
class QWidget;
class QListWidget;
class QComboBox;

class TEnvironForm : public QDialog {
  Q_OBJECT
public:
  explicit TEnvironForm(QWidget* Parent = nullptr);
  // Fills every control from its key; a missing or unreadable value shows its default.
  void LoadOptions();
  // Checks every value, then writes the keys whose value changed. False, with a message and
  // nothing written, when a value cannot be stored.
  bool SaveOptions();
  void cbFNChange();
  void cbFSChange();
  // The control bound to a key.
  QWidget* Control(const QString& Key) const;

  QTabWidget* Page;
  QListWidget* LabelListBox;
  QComboBox *cbFN, *cbFS;
  QWidget *btnOk, *btnCancel;

private:
  std::map<QString, QWidget*> FControls;
  std::map<QString, QString> FLoaded;
  QString Value(const QString& Key) const;
};

// Runs the dialog; true when the options were applied.
bool ShowEnvironOptions(QWidget* Parent);
