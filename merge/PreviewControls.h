#pragma once
// The object names of the preview's commands and buttons, and the pictures they borrow from the main
// window's commands.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include <QLatin1String>
#include <QObject>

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

enum class TPreviewControl {
#define TW_ENTRY(N) N,
  TW_PREVIEW_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
};

// The object name the control carries.
inline const char* NameOf(TPreviewControl Control) {
  static constexpr const char* Names[] = {
#define TW_ENTRY(N) #N,
      TW_PREVIEW_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
  };
  return Names[static_cast<int>(Control)];
}

// The control of that kind under Root; nullptr when Root has none.
template <class W> W* FindControl(const QObject* Root, TPreviewControl Control) {
  return Root->findChild<W*>(QLatin1String(NameOf(Control)));
}
