/*
 * Expands one macro list of identifiers twice, first into the enumerators of an enum and then into
 * an array of their spellings. Both expansions run in the same order, so an enumerator's value is
 * also the index of its text, and no second list has to be kept in step by hand. Code that creates
 * a control takes its object name from NameOf, and code that needs the control later passes the
 * same enumerator to FindControl, which turns it back into that text and searches the Qt object
 * tree. The header keeps no changeable state, so the only order that matters is that a control
 * must carry its name before it can be found.
 */
#pragma once
// The object names of the data window's commands, buttons and menus and of its dialogs' buttons.
// Tests, the text tables and saved settings know the controls by these names, so they never
// change; the code names a control only through this list, so a misspelt name does not compile.
#include <QLatin1String>
#include <QObject>

// X is the name of a macro that takes one argument, and the list applies it to each entry in turn.
// No separator stands between entries, so the macro passed in must supply its own comma. Each line
// but the last has to end in the backslash; a // comment inside the list would swallow the entries
// after it, because lines are joined before comments are removed. A new entry needs no other edit
// in this header. Put in the middle, it raises the numeric values of all later entries while their
// names stay the same, so only the names are fit for storing.
#define TW_DATA_CONTROLS(X)                                                                                  \
  X(btnOk)                                                                                                   \
  X(btnCancel)                                                                                               \
  X(btnLink)                                                                                                 \
  X(actLinkDB)                                                                                               \
  X(actSelectAll)                                                                                            \
  X(actSend)                                                                                                 \
  X(actSelectRow)                                                                                            \
  X(btnResize)                                                                                               \
  X(actDownCtrl)                                                                                             \
  X(actDownShift)                                                                                            \
  X(btnCtrl)                                                                                                 \
  X(btnShift)                                                                                                \
  X(mnuRecent)                                                                                               \
  X(pmResentDBFiles)                                                                                         \
  X(btnNext)                                                                                                 \
  X(btnReplace)                                                                                              \
  X(btnReplaceAll)                                                                                           \
  X(btnPrev)                                                                                                 \
  X(btnClose)                                                                                                \
  X(btnFill)                                                                                                 \
  X(actNew)                                                                                                  \
  X(actOpenSpreadSheet)                                                                                      \
  X(actSaveSpeadSheet)                                                                                       \
  X(actExit)                                                                                                 \
  X(actCut)                                                                                                  \
  X(actCopy)                                                                                                 \
  X(actPaste)                                                                                                \
  X(actFind)                                                                                                 \
  X(actReplace)                                                                                              \
  X(actInsData)                                                                                              \
  X(actInsRows)                                                                                              \
  X(actInsCols)                                                                                              \
  X(actInsSheet)                                                                                             \
  X(actDelRows)                                                                                              \
  X(actDelCols)                                                                                              \
  X(actDelSheet)                                                                                             \
  X(actHideRows)                                                                                             \
  X(actShowRows)                                                                                             \
  X(actHideCols)                                                                                             \
  X(actShowCols)                                                                                             \
  X(pmiFormatCells)                                                                                          \
  X(pmSheetPopup)                                                                                            \
  X(pmiSelRowSend)                                                                                           \
  X(mnuAdd)                                                                                                  \
  X(pmiSelAll)                                                                                               \
  X(pmiCut)                                                                                                  \
  X(pmiCopy)                                                                                                 \
  X(pmiPaste)                                                                                                \
  X(pmiInsert)                                                                                               \
  X(pmiInsRows)                                                                                              \
  X(pmiInsCols)                                                                                              \
  X(pmiInsSheet)                                                                                             \
  X(pmiDelete)                                                                                               \
  X(pmiDelRows)                                                                                              \
  X(pmiDelCols)                                                                                              \
  X(pmiDelSheet)                                                                                             \
  X(pmiRows)                                                                                                 \
  X(pmiHideRows)                                                                                             \
  X(pmiShowRows)                                                                                             \
  X(pmiCols)                                                                                                 \
  X(pmiHideCols)                                                                                             \
  X(pmiShowCols)                                                                                             \
  X(pmiFormatCellsItem)                                                                                      \
  X(mnuAsc)                                                                                                  \
  X(mnuDesc)                                                                                                 \
  X(actGrowFont)                                                                                             \
  X(actShrinkFont)                                                                                           \
  X(actBold)                                                                                                 \
  X(actItalic)                                                                                               \
  X(actUnderline)                                                                                            \
  X(actStrikeOut)                                                                                            \
  X(btnBorders)                                                                                              \
  X(actBordersMenu)                                                                                          \
  X(actFillColor)                                                                                            \
  X(actFontColor)                                                                                            \
  X(actAlignTop)                                                                                             \
  X(actAlignMiddle)                                                                                          \
  X(actAlignBottom)                                                                                          \
  X(actAlignLeft)                                                                                            \
  X(actAlignCenter)                                                                                          \
  X(actAlignRight)                                                                                           \
  X(btnInsertMenu)                                                                                           \
  X(actInsertMenu)                                                                                           \
  X(btnDeleteMenu)                                                                                           \
  X(actDeleteMenu)                                                                                           \
  X(actInsDataButton)                                                                                        \
  X(btnInsData)

// No enumerator has an explicit value, so they count up from 0 in list order: btnOk is 0,
// btnCancel 1, btnLink 2. NameOf relies on this, and giving one a value of its own would break the
// match with the name table. Because the enum is scoped, TDataControl::btnLink can stand beside a
// window member that is also called btnLink, as in CreateLinkActions. An entry listed twice fails
// to compile here as a redefined enumerator.
enum class TDataControl {
#define TW_ENTRY(N) N,
  // TW_ENTRY is passed without parentheses, so it is expanded only once the list has put an
  // argument after it: X(btnOk) becomes "btnOk," here. The comma left after the last entry is
  // allowed in an enum. The macro is undefined straight afterwards because NameOf defines it again
  // with a different body.
  TW_DATA_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
};

// The object name the control carries.
inline const char* NameOf(TDataControl Control) {
  // The # operator turns each entry into a string literal with exactly the spelling used in the
  // list, so renaming an entry also changes the object name that controls carry and are searched
  // by. The array is built at compile time and its literals last as long as the program, so
  // callers may keep the returned pointer and must not free it.
  static constexpr const char* Names[] = {
#define TW_ENTRY(N) #N,
      TW_DATA_CONTROLS(TW_ENTRY)
#undef TW_ENTRY
  };
  // A scoped enum does not convert to an integer by itself, hence the cast. For btnLink the value
  // is 2 and Names[2] is "btnLink". The index is used as it comes, so Control must be one of the
  // listed enumerators and not a number cast from elsewhere.
  return Names[static_cast<int>(Control)];
}

// The control of that kind under Root; nullptr when Root has none.
template <class W> W* FindControl(const QObject* Root, TDataControl Control) {
  // The search covers all descendants of Root, not just its direct children, but not Root itself,
  // and Root must not be null. Both the type and the name have to match: btnLink is created as a
  // QAction, so asking for it as a QPushButton does not find that action. The result stays owned
  // by its Qt parent, so the caller must not delete it. It can be changed through the returned
  // pointer although Root is const.
  return Root->findChild<W*>(QLatin1String(NameOf(Control)));
}
