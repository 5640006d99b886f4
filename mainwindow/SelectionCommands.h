#pragma once
// Which of the main window's commands work for what the surface has selected: one table, read
// line by line against the command list, and the rule that picks its column.
#include "surface/SurfaceLink.h"

#include <QString>
#include <vector>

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

// The components' switches for a selection; components left out keep their state.
std::vector<TCommandState> CommandStates(const TSelectionState& In);
