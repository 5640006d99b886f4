#pragma once
// What the window's buttons and commands show, read under their object names.
#include "mainwindow/MainForm.h"

struct TWindowShows {
  const TMainForm& Form;
  bool GetButtonDown(const QString& Button) const { return Form.ButtonDown(Button); }
  int GetActionImageIndex(const QString& Action) const { return Form.CommandImage(Action); }
};
