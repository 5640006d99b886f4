#pragma once
// The options dialog: every user option of User.ini [Environ] on five tabs. The caller runs
// ShowEnvironOptions; the options are written whole or not at all.
#include <QDialog>
#include <QString>
#include <map>

class QTabWidget;
class QWidget;
class QComboBox;
class TStockPicker;

class TEnvironForm : public QDialog {
  Q_OBJECT
public:
  explicit TEnvironForm(QWidget* Parent = nullptr);
  // Fills every control from its key; a missing or unreadable value shows its default. The
  // default stock is positioned through LabelSelect.
  void LoadOptions();
  // Checks every value, then writes the keys whose value changed. False, with a message and
  // nothing written, when a value cannot be stored.
  bool SaveOptions();
  void cbFNChange();
  void cbFSChange();
  // The control bound to a key.
  QWidget* Control(const QString& Key) const;
  // The value a key would be written with now.
  QString Value(const QString& Key) const;

  // The default-stock tab: paper kind, category and product position as the new-job dialog
  // keeps them, and the preview of the chosen product.
  void LabelSelect(int APaper, int AKind, int AList);

  QTabWidget* Page = nullptr;
  TStockPicker* Picker = nullptr;
  QComboBox *cbFN = nullptr, *cbFS = nullptr;
  QWidget *btnOk = nullptr, *btnCancel = nullptr;

private:
  std::map<QString, QWidget*> FControls;
  std::map<QString, QString> FLoaded;
  // The face the settings name, and the one the face box shows for it.
  QString FNamedFace, FShownFace;
};

// Runs the dialog filled from User.ini; true when the options were applied.
bool ShowEnvironOptions(QWidget* Parent);
