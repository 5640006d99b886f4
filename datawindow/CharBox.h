#pragma once
// The character map: the symbol, unit, line-drawing, Japanese and Hanja rows of the Korean
// two-byte character set in a grid; double-clicked characters are collected in an input line
// that the caller inserts into the open text editor.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QFrame;

// First bytes fi..fl, and for each of them the second bytes si..sl (inclusive).
struct TCharRun {
  int fi, fl, si, sl;
};
// The runs of one tab (0..6), in grid order.
const std::vector<TCharRun>& CharBoxTabRuns(int Tab);
// The character of a two-byte code in code page 949; empty when the code holds none.
QString DecodeCp949Pair(unsigned char First, unsigned char Second);

class TCharBoxForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int Columns = 20;
  static constexpr int TabCount = 7;

  explicit TCharBoxForm(QWidget* Parent = nullptr);
  ~TCharBoxForm() override;

  QFrame* tabArea = nullptr;
  QTabBar* tabWord = nullptr;
  QGroupBox* grpWord = nullptr;
  QTableWidget* sgWord = nullptr;
  QLabel* stZWord = nullptr;
  QLabel* lblWord = nullptr;
  QLineEdit* txtInput = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  // The characters of the current tab in grid order; an empty string is a code with no character.
  const QStringList& CharList() const { return FCharList; }
  void MakeChar(int fi, int fl, int si, int sl);
  void ClearGrid();
  void ShowGrid();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void FitToFont();
  void tabWordChange(int Index);
  void sgWordSelectCell(int Row, int Col);
  void sgWordDblClick();
  QStringList FCharList;
};

// Shows the map modally; the trimmed input line on Apply, empty when cancelled.
QString AskCharBox(QWidget* Owner);
