#pragma once
// What the window's buttons and commands show.
#include "mainwindow/MainForm.h"

struct TWindowShows {
  const TMainForm& Form;
  bool GetButtonDown(TCommand Button) const { return Form.ButtonDown(Button); }
  int GetActionImageIndex(TCommand Action) const { return Form.CommandImage(Action); }
};
