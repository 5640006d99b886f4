#pragma once
// One list of object names per window or folder makes its enum, the name each entry carries and a
// typed look-up, so a control is named only through the list and a misspelt name does not compile.
//   #define TW_MY_CONTROLS(X) X(btnOk) X(btnCancel)
//   TW_NAMED_CONTROLS(TMyControl, TW_MY_CONTROLS)
#include <QLatin1String>
#include <QObject>

#define TW_CONTROL_ENTRY(N) N,
#define TW_CONTROL_NAME(N) #N,

#define TW_NAMED_CONTROLS(Enum, List)                                                                        \
  enum class Enum { List(TW_CONTROL_ENTRY) };                                                                \
  /* The object name the control carries. */                                                                 \
  inline const char* NameOf(Enum Control) {                                                                  \
    static constexpr const char* Names[] = {List(TW_CONTROL_NAME)};                                          \
    return Names[static_cast<int>(Control)];                                                                 \
  }                                                                                                          \
  /* The control of that kind under Root; nullptr when Root has none. */                                     \
  template <class W> W* FindControl(const QObject* Root, Enum Control) {                                     \
    return Root->findChild<W*>(QLatin1String(NameOf(Control)));                                              \
  }
