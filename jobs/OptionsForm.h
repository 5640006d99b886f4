#pragma once
// The options dialog: every user option of User.ini [Environ] on five tabs. The caller runs
// ShowEnvironOptions; the options are written whole or not at all.
#include "jobs/LabelCatalogue.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <map>

class QTabWidget;
class QWidget;
class QListWidget;
class QComboBox;
class QFrame;
class QLabel;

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
  void lstPaperClick();
  void LabelKindBoxClick();
  void LabelListBoxClick();
  void DrawPreview();

  QTabWidget* Page = nullptr;
  QListWidget *lstPaper = nullptr, *LabelKindBox = nullptr, *lbSortLabel = nullptr, *LabelListBox = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel *LabelImage = nullptr, *LabelNum = nullptr;
  QComboBox *cbFN = nullptr, *cbFS = nullptr;
  QWidget *btnOk = nullptr, *btnCancel = nullptr;
  // The preview as last drawn; null while no product is chosen.
  QImage PreviewImage;

  bool First = false;
  int KindOldIndex = 0, ListOldIndex = -1, PaperOldIndex = 0;
  QString PaperKind, UseType, P_Shape, LabelCodeStr, LabelCodeNumber;
  double PreviewRatio = 0;
  TIndexLabelSize fLabelSize;

private:
  std::map<QString, QWidget*> FControls;
  std::map<QString, QString> FLoaded;
  TLabelCatalogue FCatalogue;
  void FillLabelList();
};

// Runs the dialog filled from User.ini; true when the options were applied.
bool ShowEnvironOptions(QWidget* Parent);
