#pragma once
// The object names of the preview's commands and buttons, and the pictures they borrow from the main
// window's commands.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include "base/ControlNames.h"

#define TW_PREVIEW_CONTROLS(X)                                                                               \
  X(ActPrint)                                                                                                \
  X(ActFile_Print)                                                                                           \
  X(ActZoomIn)                                                                                               \
  X(ActView_ZoomIn)                                                                                          \
  X(ActZoomOut)                                                                                              \
  X(ActView_ZoomOut)                                                                                         \
  X(btnFirst)                                                                                                \
  X(btnPrior)                                                                                                \
  X(ActView_BPage)                                                                                           \
  X(btnNext)                                                                                                 \
  X(ActView_NPage)                                                                                           \
  X(btnLast)                                                                                                 \
  X(ActExit)                                                                                                 \
  X(ActFile_Exit)                                                                                            \
  X(lblPages)

TW_NAMED_CONTROLS(TPreviewControl, TW_PREVIEW_CONTROLS)
