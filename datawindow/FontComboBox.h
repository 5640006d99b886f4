#pragma once
// The font chooser of the tool bars and the data-link panel: every font family in alphabetical
// order, a mark before scalable faces, up to five recently chosen fonts on top (kept in User.ini
// [RecentFont], Font0 the most recent), and a floating sample of the highlighted face while the
// list is open.
#include <QComboBox>
#include <QLabel>

// The floating sample beside an open font list.
class TfrxFontPreview : public QLabel {
  Q_OBJECT
public:
  explicit TfrxFontPreview(QWidget* Parent);
  void ShowFace(const QString& Face);
};

class TfrxFontComboBox : public QComboBox {
  Q_OBJECT
public:
  // The type bit of a scalable face, as each item's data carries it.
  static constexpr int TrueTypeFont = 4;

  explicit TfrxFontComboBox(QWidget* Parent = nullptr);
  // Fills the list and selects the first item when the text is not one.
  void Loaded();
  virtual void FillFontList();
  // Shows Face as the chosen one; a face that is not installed is still named, without a list
  // entry, so the box tells what the cell or object asks for.
  void ShowFace(const QString& Face);
  // The face the box shows.
  QString ShownFace() const;
  // What the list does when the user picks item Index: the recent section follows the choice.
  void CloseUp(int Index);
  // Index of the last recent entry at the top of the list; -1 when there is none.
  int Numused = -1;
  TfrxFontPreview* frFontViewForm = nullptr;

  void showPopup() override;
  void hidePopup() override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  bool FUpdate = false;
  QString FAbsentFace;
  void WriteRecent();
};

// The families the list offers, in the list's order (alphabetical, case ignored), with type bits.
QList<QPair<QString, int>> AvailableFontFamilies();
