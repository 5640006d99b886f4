/*
 * Keeps one list of button names and expands it twice, into the enumerators of TJobControl and
 * into the strings of NameOf. Both expansions run in the same order, so an enumerator's value is
 * the index of its own string. FindControl takes that string to look a widget up by its object
 * name. A new button needs one more X line in the list and nothing else here.
 */
#pragma once
// The object names of the buttons of the job windows: the link panel, the wizard, the address and
// field dialogs.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include <QLatin1String>
#include <QObject>

// X stands for a macro that the user of the list passes in, and it is applied to each entry in
// turn. Letter case counts: btnOK and btnOk are two entries with two different object names.
#define TW_JOB_CONTROLS(X)                                                                                   \
  X(btnAddField)                                                                                             \
  X(btnSearch)                                                                                               \
  X(btnPrior)                                                                                                \
  X(btnNext)                                                                                                 \
  X(btnOK)                                                                                                   \
  X(btnCancel)                                                                                               \
  X(btnClose)                                                                                                \
  X(btnTitleFontSet)                                                                                         \
  X(btnOk)                                                                                                   \
  X(btnFind)                                                                                                 \
  X(btnSelect)                                                                                               \
  X(btnExit)                                                                                                 \
  X(btnBold)                                                                                                 \
  X(btnRTFBold)                                                                                              \
  X(btnItalic)                                                                                               \
  X(btnRTFItalic)                                                                                            \
  X(btnUnderline)                                                                                            \
  X(btnRTFUnderline)                                                                                         \
  X(btnHSort)                                                                                                \
  X(btnRTFHSort)                                                                                             \
  X(btnRTF)                                                                                                  \
  X(btnImage)                                                                                                \
  X(btnSerial)                                                                                               \
  X(btnBarcode)                                                                                              \
  X(btnGrid)                                                                                                 \
  X(btnRTFColor)                                                                                             \
  X(btnColor)                                                                                                \
  X(btnPre)

// Values count from 0 in list order: btnAddField is 0 and btnSearch is 1. An entry inserted in the
// middle renumbers those after it, so a stored number would change its meaning while the name
// would not.
enum class TJobControl {
#define TW_ENTRY(N) N,
  TW_JOB_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
};

// The object name the control carries.
inline const char* NameOf(TJobControl Control) {
  // The # turns the entry into text, so btnSearch becomes the string "btnSearch" at index 1.
  static constexpr const char* Names[] = {
#define TW_ENTRY(N) #N,
      TW_JOB_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
  };
  // The value is used as index without a bounds check, so Control has to be one of the
  // enumerators.
  return Names[static_cast<int>(Control)];
}

// The control of that kind under Root; nullptr when Root has none.
template <class W> W* FindControl(const QObject* Root, TJobControl Control) {
  // The search goes through children at any depth and needs both the name and the type to fit: a
  // button of the right name is not found when W is an unrelated class. Root is dereferenced and
  // must not be null.
  return Root->findChild<W*>(QLatin1String(NameOf(Control)));
}
