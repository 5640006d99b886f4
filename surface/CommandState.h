#pragma once
// Which of the main window's commands work for a kind of selection: one table, read line by line
// against the command list, and the rule that picks its column.
#include <QString>
#include <vector>

// Selection kinds: 0 nothing, 1 plain frame, 2 data-linked frame, 3 line, 4 table or edit box,
// 5 text editor just opened, 6 rich text being edited, 7 rich text not being edited.
enum class TCommandSwitch : char {
  On = '+',
  Off = '-',
  Keep = '.',
  // On when the copy buffer file exists or something can be pasted.
  Paste = 'P',
  // On when something can be pasted (the copy buffer file does not count).
  PasteTest = 'A',
  // On when the first selected object is a frame holding a picture.
  Picture = 'c',
};

struct TCommandState {
  QString Component;
  TCommandSwitch Switch;
};

struct TCommandStateInput {
  int Kind = 0;
  // The plain-text memo was made once / is showing; the one-line edit box is showing.
  bool MemoCreated = false;
  bool MemoShowing = false;
  bool EditBoxShowing = false;
};

// The components' switches for a selection; components left out keep their state.
std::vector<TCommandState> CommandStates(const TCommandStateInput& In);
// The context menu for a kind: "pmPage", "pmReport" or "pmLine"; empty for other kinds.
QString PopupMenuForKind(int Kind);
