#pragma once
// The explanation window: the holder of the current explanation text. The main window makes it
// only when Explain.ini is in the program folder and keeps it hidden; the window itself never
// shows its text (its display refresh does nothing), so callers reach it only for ExplainList.
#include "platform/Classes.h"

#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

class TFloatForm : public QWidget {
  Q_OBJECT
public:
  // Main: the main window, whose size and top-left corner the window takes.
  explicit TFloatForm(QWidget* Main = nullptr);
  ~TFloatForm() override;

  // The current explanation text, one line per entry.
  TStringList ExplainList;
  // The page timer, the page number and whether the text is a default one: kept for the main
  // window's explanation command, which starts the timer for texts of several lines.
  QTimer* Timer1 = nullptr;
  int ExNum = 0;
  bool IsDefault = false;

  // Refreshes the display; the window never shows its text, so there is nothing to refresh.
  void ShowDisp() {}

  QLabel* lbTitle = nullptr;
  QLabel* lbText = nullptr;
  QToolButton* btnPrev = nullptr;
  QToolButton* btnNext = nullptr;
  QToolButton* btnClose = nullptr;
};
