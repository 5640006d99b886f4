/*
 * Holds the names of the table dialogs' controls in a single list and hands that list to the
 * control-name macro of the included base header under the name TTableControl. The list is a macro
 * that takes another macro, X, and applies it to one name after another, so the names are written
 * once and whoever expands the list decides what each becomes. The last line needs both the
 * include and the list above it, so it stays at the end. A new control is added by one more X line
 * in the list.
 */
#pragma once
// The object names of the commands and buttons of the table dialogs and the memo editor.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include "base/ControlNames.h"

// The backslashes join the names into one logical line, so each line but the last must end in one,
// and the last must not, or the line after it is drawn into the macro. A line comment inside the
// list would swallow the entries after it, because lines are joined before comments are removed.
// Entries stand side by side without commas or semicolons; an X that needs a separator has to
// bring its own. X receives the bare identifier, so it can use it as a name or turn it into a
// string.
#define TW_TABLE_CONTROLS(X)                                                                                 \
  X(btnTextValue)                                                                                            \
  X(btnImageOpen)                                                                                            \
  X(btnImageClear)                                                                                           \
  X(btnButtonValue)                                                                                          \
  X(btnButtonOpen)                                                                                           \
  X(btnButtonClear)                                                                                          \
  X(btnComboEdit)                                                                                            \
  X(btnTitleSet)                                                                                             \
  X(btnFrameTop)                                                                                             \
  X(btnFrameHorz)                                                                                            \
  X(btnFrameBottom)                                                                                          \
  X(btnFrameLeft)                                                                                            \
  X(btnFrameVert)                                                                                            \
  X(btnFrameRight)                                                                                           \
  X(btnFrameNone)                                                                                            \
  X(btnFrameOuter)                                                                                           \
  X(btnFrameInner)                                                                                           \
  X(btnDiagonalLeft)                                                                                         \
  X(btnDiagonalRight)                                                                                        \
  X(btnOk)                                                                                                   \
  X(btnCancel)                                                                                               \
  X(btnUpMove)                                                                                               \
  X(btnDownMove)                                                                                             \
  X(btnAddTitle)                                                                                             \
  X(btnDeleteTitle)                                                                                          \
  X(btnRenameTitle)                                                                                          \
  X(btnTitleValue)                                                                                           \
  X(btnTitleFontSet)                                                                                         \
  X(btnDataFontSet)                                                                                          \
  X(btnFindNext)                                                                                             \
  X(btnReplace)                                                                                              \
  X(btnReplaceAll)                                                                                           \
  X(ActFile_Comeback)                                                                                        \
  X(ActEdit_Undo)                                                                                            \
  X(ActEdit_Cut)                                                                                             \
  X(ActEdit_Copy)                                                                                            \
  X(ActEdit_Paste)                                                                                           \
  X(ActEdit_Clear)                                                                                           \
  X(ActEdit_Delete)                                                                                          \
  X(ActEdit_SelectAll)                                                                                       \
  X(ActEdit_Find)                                                                                            \
  X(ActEdit_Replace)                                                                                         \
  X(ActFmt_Font)                                                                                             \
  X(ActFormat_FontSet)                                                                                       \
  X(ActFmt_WordWrap)                                                                                         \
  X(ActFile_SendIn)                                                                                          \
  X(ActFile_Open)                                                                                            \
  X(ActFile_SaveExit)                                                                                        \
  X(ActFile_Save)                                                                                            \
  X(ActFile_Exit)                                                                                            \
  X(ActEdit_FindNext)                                                                                        \
  X(ActFile_About)                                                                                           \
  X(ActHelp_Help)

// The list is passed by its name alone. A function-like macro without parentheses after it is not
// expanded, so TW_NAMED_CONTROLS receives TW_TABLE_CONTROLS itself and can apply it with an X of
// its own, more than once if it needs to. For example, an X that puts a comma after its argument
// would turn the list into btnTextValue, btnImageOpen and so on up to ActHelp_Help. The line
// carries no semicolon, so whatever ends the declarations has to come from the macro.
TW_NAMED_CONTROLS(TTableControl, TW_TABLE_CONTROLS)
