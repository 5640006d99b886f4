/*
 * Builds a set of named controls from one list of names. The list is a macro that takes another
 * macro, X, and applies it to each name in turn, so by itself it produces no code. It is handed,
 * together with the name TJobControl, to TW_NAMED_CONTROLS, which decides what each entry becomes.
 * A name is therefore added or removed in one place, and whatever that macro makes of the entries
 * follows the list at the next build.
 */
#pragma once
// The object names of the buttons of the job windows: the link panel, the wizard, the address and
// field dialogs.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include "base/ControlNames.h"

// Each entry is a bare name, not a quoted string, so X can use it as an identifier or turn it into
// text. Letter case counts: btnOK and btnOk are two separate entries, and neither stands in for
// the other. Every line but the last ends in a backslash that joins it to the next, so an entry
// added after btnPre needs a backslash on the btnPre line, and a // comment between entries would
// swallow the rest of the list.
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
  X(cboFN)                                                                                                   \
  X(cbRTFFN)                                                                                                 \
  X(btnSerial)                                                                                               \
  X(btnBarcode)                                                                                              \
  X(btnGrid)                                                                                                 \
  X(btnRTFColor)                                                                                             \
  X(btnColor)                                                                                                \
  X(btnPre)

// TW_JOB_CONTROLS goes in without arguments because it is passed as a macro still to be applied,
// not as a finished list.
TW_NAMED_CONTROLS(TJobControl, TW_JOB_CONTROLS)
