#include "mainwindow/SelectionCommands.h"
#include "surface/CommandState.h"

#include <gtest/gtest.h>

TEST(CommandState, TheTableSwitchesCommandsBySelection) {
  auto state = [](TSelectionState In, const QString& Name) {
    for (const TCommandState& s : CommandStates(In))
      if (s.Component == Name) return char(s.Switch);
    return '.';
  };
  TSelectionState table{4, true, false, false};
  for (const char* c : {"mnuMergeCell", "mnuSplitCell", "mnuCellEHeight", "mnuCellEWidth", "mnuGridFrame",
                        "ActGrid_CellProperty", "btnCellEWidth", "btnCellEHeight", "btnGridFrame"})
    EXPECT_EQ(state(table, QString::fromLatin1(c)), '+') << c;
  EXPECT_EQ(state(table, "ActEdit_Delete"), '-');
  TSelectionState editing{5, true, true, false};
  for (const char* c : {"ActFormat_AlignT", "ActEdit_BringToFront", "btnTrans", "ActEdit_SelectAll"})
    EXPECT_EQ(state(editing, QString::fromLatin1(c)), '-') << c;
  for (const char* c : {"ActEdit_Cut", "btnCut", "ActEdit_Copy", "ActEdit_Delete", "ActEdit_Paste"})
    EXPECT_EQ(state(editing, QString::fromLatin1(c)), '+') << c;
  // Nothing selected: pasting as the clipboard allows; a frame with a picture offers its size.
  EXPECT_EQ(state({0, true, false, false}, "ActEdit_Paste"), 'P');
  EXPECT_EQ(state({1, true, false, false}, "mnuOriSize"), 'c');
  // Rich text being edited in the memo column: no text layout; not being edited: no styles.
  EXPECT_EQ(state({6, true, true, false}, "btnTextMethod"), '-');
  EXPECT_EQ(state({7, true, true, false}, "btnBold"), '-');
  EXPECT_EQ(state({6, true, true, false}, "btnBold"), '+');
  // Before the first plain-text edit.
  EXPECT_EQ(state({7, false, false, false}, "spnAngle"), '+');
  EXPECT_EQ(state({7, true, false, false}, "spnAngle"), '-');
  EXPECT_EQ(state({2, false, false, false}, "ActEdit_Paste"), 'P');
  EXPECT_EQ(state({2, true, false, false}, "ActEdit_Paste"), 'A');
  // Unknown kinds: only the common switches.
  EXPECT_EQ(CommandStates({9, true, false, false}).size(), 13u);
  EXPECT_EQ(PopupMenuForKind(3), TSurfaceMenu::Line);
  EXPECT_EQ(PopupMenuForKind(5), TSurfaceMenu::Page);
  EXPECT_EQ(PopupMenuForKind(7), TSurfaceMenu::Report);
}
