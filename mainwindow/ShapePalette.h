#pragma once
// The shape palette: a fly-out under the shape button with one button per category of lines and
// shapes (Label.ini [Shape]/[Shape2]) and, under the open category, one button per kind.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <vector>

class QTimer;
class QToolButton;
class TMainForm;

struct TShapeCategory {
  QString Caption;
  // Each item is a caption followed by its kind in brackets: "별(Star)".
  QStringList Items;
};

// Splits the joined value of a category: the caption before the first "|", then items each
// ending with ")". Text after the last ")" is ignored.
TShapeCategory ParseShapeCategory(const QString& Joined);
// The hint a kind button shows (two items insert the extended kinds).
QString ShapeItemHint(const QString& Item);
// "T" and the text between the first "(" and the last character.
QString ShapeKindId(const QString& Hint);
// The categories of Label.ini; items whose kind is not registered are left out.
std::vector<TShapeCategory> ReadShapeCategories();

class TShapePalette : public QFrame {
public:
  explicit TShapePalette(TMainForm& Form);
  // Builds the category buttons (when there are none) and opens the last category.
  void Open(QWidget* Under);
  void OpenShapeCategory(int Category);
  int SeriesLabNum = 0;
  // The pointer is still on the palette or its button; the next tick closes it otherwise.
  bool worktmrpnlShape = false;
  QTimer* tmrpnlShape = nullptr;
  void btnLineClick(QToolButton* Button);

private:
  void TimerTick();
  // Lifts the palette from under its button as far as a tall category needs to stay in the window.
  void KeepInWindow();
  TMainForm& F;
  std::vector<TShapeCategory> FCategories;
  std::vector<QWidget*> FCategoryButtons;
  std::vector<QToolButton*> FKindButtons;
  // The height of a category's row: a button's own height in the dialog font, at least 25.
  int FRowHeight = 25;
  // Where the palette opens: just under its button.
  int FTop = 0;
  QWidget* FUnder = nullptr;
};

// Makes the palette of the main window and opens it from the shape button.
TShapePalette* InstallShapePalette(TMainForm& Form);
