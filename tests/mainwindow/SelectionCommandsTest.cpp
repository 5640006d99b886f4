/*
 * Checks which commands are switched on or off for a given selection and window state, without
 * building a window. The states are filled in by hand and passed to CommandStates or
 * WindowCommandStates, and each switch in the answer is then looked up by the name of its
 * component. The first test reads single letters for bare selections and also checks which popup
 * menu belongs to a kind. The second runs a table of whole window states, each with the names that
 * must be on and the names that must be off.
 */
#include "mainwindow/SelectionCommands.h"
#include "surface/CommandState.h"

#include <gtest/gtest.h>
#include <map>

TEST(CommandState, TheTableSwitchesCommandsBySelection) {
  // Gives the letter of the first entry with this name, or '.' when the list has none, so a
  // command left out of the answer can't pass for one that is switched off. Both returns are char
  // because the lambda's return type is deduced from them and must agree.
  auto state = [](TSelectionState In, const QString& Name) {
    for (const TCommandState& s : CommandStates(In))
      if (QLatin1String(NameOf(s.Component)) == Name) return char(s.Switch);
    return '.';
  };
  TSelectionState table{4, true, false, false};
  for (const char* c : {"mnuMergeCell", "mnuSplitCell", "mnuCellEHeight", "mnuCellEWidth", "mnuGridFrame",
                        "ActGrid_CellProperty", "btnCellEWidth", "btnCellEHeight", "btnGridFrame"})
    EXPECT_EQ(state(table, QString::fromLatin1(c)), '+') << c;
  // Delete is off although the cell commands above are on: a selected table alone doesn't make it
  // available.
  EXPECT_EQ(state(table, "ActEdit_Delete"), '-');
  // Kind 5 with the third value true, where the table above has false. The same state must switch
  // layout commands off and clipboard commands on, so editing is not a blanket "off".
  TSelectionState editing{5, true, true, false};
  for (const char* c : {"ActFormat_AlignT", "ActEdit_BringToFront", "btnTrans", "ActEdit_SelectAll"})
    EXPECT_EQ(state(editing, QString::fromLatin1(c)), '-') << c;
  for (const char* c : {"ActEdit_Cut", "btnCut", "ActEdit_Copy", "ActEdit_Delete"})
    EXPECT_EQ(state(editing, QString::fromLatin1(c)), '+') << c;
  // An open editor pastes only what the clipboard holds.
  EXPECT_EQ(state(editing, "ActEdit_Paste"), 'A');
  // Nothing selected: pasting as the clipboard allows; a frame with a picture offers its size.
  EXPECT_EQ(state({0, true, false, false}, "ActEdit_Paste"), 'P');
  // Compared with the raw letter: 'c' is neither '+' nor '-', so turning it into a plain on or off
  // would fail here.
  EXPECT_EQ(state({1, true, false, false}, "mnuOriSize"), 'c');
  // Rich text being edited in the memo column: no text layout; not being edited: no styles.
  EXPECT_EQ(state({6, true, true, false}, "btnTextMethod"), '-');
  // Differs from the next check only in the kind: with the same flags, kind 7 refuses bold and
  // kind 6 allows it.
  EXPECT_EQ(state({7, true, true, false}, "btnBold"), '-');
  EXPECT_EQ(state({6, true, true, false}, "btnBold"), '+');
  // Before the first plain-text edit.
  EXPECT_EQ(state({7, false, false, false}, "spnAngle"), '+');
  // Only the second value differs from the check above, and it alone turns the angle box from '+'
  // to '-'. The two Paste checks below flip the same value for kind 2, which changes 'P' to 'A'.
  EXPECT_EQ(state({7, true, false, false}, "spnAngle"), '-');
  EXPECT_EQ(state({2, false, false, false}, "ActEdit_Paste"), 'P');
  EXPECT_EQ(state({2, true, false, false}, "ActEdit_Paste"), 'A');
  // Unknown kinds: only the common switches.
  EXPECT_EQ(CommandStates({9, true, false, false}).size(), 13u);
  // The menu is chosen from the kind number alone; no flags are passed.
  EXPECT_EQ(PopupMenuForKind(3), TSurfaceMenu::Line);
  EXPECT_EQ(PopupMenuForKind(5), TSurfaceMenu::Page);
  EXPECT_EQ(PopupMenuForKind(7), TSurfaceMenu::Report);
}

// The window's state against what its commands show: each case names the switches it expects.
TEST(CommandState, TheWindowsStateDecidesItsCommands) {
  // A selection of kind 1, the base of most states below. The values are positional, so reordering
  // the fields of the selection would silently change what these cases mean. Selected keeps its
  // default here; cases that depend on the number of boxes set it afterwards.
  auto frame = [](bool Text = false) {
    TWindowState s;
    s.Selection = {1, true, false, false, false, false, true};
    s.TextMode = Text;
    return s;
  };
  // These start from the defaults, which must have PageHasObjects true: "nothing selected" expects
  // ActEdit_SelectAll on, and the empty page, which only clears that flag, expects it off.
  TWindowState nothing, nothingOnEmptyPage, nothingInTextMode, table, numbered, zip;
  nothingOnEmptyPage.Selection.PageHasObjects = false;
  nothingInTextMode.TextMode = true;
  table.Selection.Kind = 4;
  numbered = frame(), numbered.Numbered = true;
  zip = frame(), zip.ZipBox = true;
  TWindowState several = frame();
  several.Selected = 3;
  // Text boxes whose rich text the boxes' font does not reach, among them, and one being typed in.
  TWindowState severalRich = several;
  severalRich.RichTextAmong = true;
  TWindowState richTyped = severalRich;
  // RichTextAmong stays true from the copy, yet the styles are expected on: with one box of kind 6
  // the flag must not switch them off as it does for three boxes.
  richTyped.Selected = 1, richTyped.Selection.Kind = 6;
  TWindowState linked;
  linked.Linked = true;
  TWindowState backImage, closest, farthest;
  backImage.BackImage = true;
  closest.HighestZoom = true;
  farthest.LowestZoom = true;
  // What the one selected box holds.
  auto box = [&](bool Barcode, bool Picture, bool Rich, bool Text = false) {
    TWindowState s = frame(Text);
    // Selected and OneBox are set together, since the commands that follow a box's content are
    // expected only for exactly one box.
    s.Selected = 1, s.OneBox = true;
    s.BoxBarcode = Barcode, s.BoxPicture = Picture, s.BoxRichText = Rich;
    // Rich text replaces kind 1 by kind 7, rich text not being edited; richTypedIn below changes
    // it to 6 for the open editor.
    if (Rich) s.Selection.Kind = 7;
    return s;
  };
  TWindowState typedIn = box(true, true, false);
  // An open editor is described twice, by the kind and by MemoShowing. The box still holds a
  // picture, so ActEditImage going off comes from the typing and not from the content.
  typedIn.Selection.Kind = 5, typedIn.Selection.MemoShowing = true;
  // The menu's text command opens the editor a double click opens, where it opens one.
  TWindowState editable = box(false, false, false);
  editable.TextEditable = true;
  TWindowState richEditable = box(false, false, true);
  richEditable.TextEditable = true;
  // Both copies keep TextEditable true, so only the open editor can switch ActEdit_Text off. The
  // rich one shows it by kind 6 alone, without MemoShowing.
  TWindowState editableTypedIn = typedIn, richTypedIn = richEditable;
  editableTypedIn.TextEditable = true;
  richTypedIn.Selection.Kind = 6;
  TWindowState linkedBox = box(false, true, false);
  linkedBox.Selection.Kind = 2;
  TWindowState line;
  // One object is selected but OneBox is left alone: a line counts as a selection without being a
  // box, so spacing is offered and the barcode and picture commands are not.
  line.Selection.Kind = 3, line.Selected = 1;
  TWindowState cell = table;
  // Kind 4 comes from the table; OneCell is what makes ActInsert_insImage expected here, while the
  // plain table lists no command as on.
  cell.Selected = 1, cell.OneCell = true;
  TWindowState cellTyped = cell;
  cellTyped.Selection.EditBoxShowing = true;
  // Index counts from 0, so sheet(2, 3) is the last of three, and sheet(0, 1) is first and last at
  // once, which switches off moving both ways.
  auto sheet = [](int Index, int Count) {
    TWindowState s;
    s.PageIndex = Index, s.PageCount = Count;
    return s;
  };
  // On and Off hold component names separated by spaces. An empty string checks nothing, and a
  // command named in neither list is not checked for that state, so a new rule needs its names
  // added here.
  const struct {
    const char* State;
    TWindowState In;
    const char* On;
    const char* Off;
  } cases[] = {
      {"nothing selected", nothing, "ActEdit_SelectAll",
       "BtnRightRotate BtnLeftRotate LineColorBtn btnSColor btnEColor btnTrans btnLock btnTextMethod "
       "btnAlignment "
       "ActFormat_AlignTL ActFormat_AlignBR ActFormat_FontSet ActEdit_Cut ActEdit_Copy ActEdit_Delete "
       "ActEdit_Apply btnFitLabel ActClear btn3D ActFrame_Left ActEdit_Serial ActEdit_Zipcode "
       "ActView_DBProp ActEdit_Text"},
      {"nothing selected, data linked", linked, "ActView_DBProp", "ActEdit_Cut"},
      // The background picture can be added or taken away, not both; zooming stops at either end.
      {"no background picture", nothing, "ActPage_BackImage ActView_ZoomIn ActView_ZoomOut",
       "pmDelBackImage"},
      {"a background picture", backImage, "pmDelBackImage", "ActPage_BackImage"},
      {"zoomed in all the way", closest, "ActView_ZoomOut", "ActView_ZoomIn"},
      {"zoomed out all the way", farthest, "ActView_ZoomIn", "ActView_ZoomOut"},
      {"an empty page", nothingOnEmptyPage, "", "ActEdit_SelectAll ActEdit_Cut"},
      {"nothing selected, text mode", nothingInTextMode, "", "btn3D ActIns_Twain ActInsert_insBarcode"},
      {"a box", frame(),
       "BtnRightRotate btnTrans ActFormat_AlignCC ActIns_Twain ActInsert_insBarcode ActClear",
       "btn3D ActFrame_Left ActEdit_Serial ActEdit_Zipcode"},
      {"a box, text mode", frame(true), "btn3D ActFormat_AlignCC", "ActIns_Twain ActInsert_insBarcode"},
      {"a table", table, "ActFrame_Left ActFrame_AllNull ActGrid_CellProperty ActFormat_AlignCC",
       "ActInsert_insText mnuLineText mnuOriSize ActEdit_Delete btn3D"},
      {"a numbered box", numbered, "ActEdit_Serial ActInsert_InsSerial", "ActEdit_Zipcode"},
      {"an address box", zip, "ActEdit_Zipcode", "ActEdit_Serial"},
      {"several boxes", several, "ActEdit_Cut ActEdit_Delete BtnRightRotate btnTrans ActInsert_insGradient",
       "ActEdit_BringToFront ActEdit_SendToBack ActInsert_insText ActSerial ActSave_Barcode ActCopy_Barcode "
       "ActEditImage"},
      {"several boxes, of plain text", several, "btnBold btnItalic btnUnderline FontColor", ""},
      {"several boxes, some of rich text", severalRich, "ActEdit_Cut BtnRightRotate",
       "btnBold btnItalic btnUnderline FontColor"},
      {"a box of rich text being typed in", richTyped, "btnBold btnItalic btnUnderline FontColor", ""},
      // Saving and copying a barcode, editing a picture and the spacing follow what the one box holds.
      {"nothing selected, the box menu's commands", nothing, "",
       "ActSave_Barcode ActCopy_Barcode ActEditImage btnGab spnCGab btnCharScale"},
      {"a box showing a barcode", box(true, false, false),
       "ActSave_Barcode ActCopy_Barcode btnGab spnGab btnCGab spnCGab btnCharScale spnCharScale",
       "ActEditImage"},
      {"a box showing a barcode, text mode", box(true, false, false, true), "ActSave_Barcode ActCopy_Barcode",
       "ActInsert_insBarcode"},
      {"a box without a barcode", box(false, false, false), "btnGab", "ActSave_Barcode ActCopy_Barcode"},
      {"a box holding a picture", box(false, true, false), "ActEditImage", "ActSave_Barcode"},
      {"a box of rich text", box(false, true, true), "ActEditImage",
       "btnGab spnGab btnCGab spnCGab btnCharScale spnCharScale"},
      {"a box being typed in", typedIn, "ActSave_Barcode btnGab spnCGab", "ActEditImage ActEdit_Text"},
      {"a box whose text is edited in place", editable, "ActEdit_Text", ""},
      {"a box of rich text edited in place", richEditable, "ActEdit_Text", ""},
      {"a box whose editor is open", editableTypedIn, "", "ActEdit_Text"},
      {"a box of rich text whose editor is open", richTypedIn, "", "ActEdit_Text"},
      {"a linked box holding a picture", linkedBox, "ActEditImage btnCGab", "ActEdit_Text"},
      {"a line", line, "btnGab", "ActSave_Barcode ActCopy_Barcode ActEditImage"},
      {"a table, no cell", table, "", "ActEditImage btnGab btnCGab spnCGab btnCharScale spnCharScale"},
      {"a table's one cell", cell, "ActInsert_insImage", "ActEditImage spnCGab ActSave_Barcode"},
      {"a table's one cell being typed in", cellTyped, "ActInsert_insImage", "ActEditImage spnCGab"},
      // Moving between sheets stops at the first and the last; the one sheet left stays.
      {"the first of three sheets", sheet(0, 3), "ActView_NPage btnLast ActPage_Delete",
       "ActView_BPage btnFirst"},
      {"the middle of three sheets", sheet(1, 3),
       "ActView_BPage btnFirst ActView_NPage btnLast ActPage_Delete", ""},
      {"the last of three sheets", sheet(2, 3), "ActView_BPage btnFirst ActPage_Delete",
       "ActView_NPage btnLast"},
      {"the one sheet", sheet(0, 1), "", "ActView_BPage btnFirst ActView_NPage btnLast ActPage_Delete"},
  };
  for (const auto& c : cases) {
    const std::vector<TCommandState> states = WindowCommandStates(c.In);
    // Gathers the answer by name. The check for a name already present must come before the
    // assignment, which would otherwise hide the duplicate; if there is one, the later switch is
    // the one compared below.
    std::map<QString, char> got;
    for (const TCommandState& s : states) {
      const QString name = QString::fromLatin1(NameOf(s.Component));
      EXPECT_FALSE(got.contains(name)) << c.State << ": " << name.toStdString() << " set twice";
      got[name] = char(s.Switch);
    }
    auto expect = [&](const char* Names, char Switch) {
      // Skipping empty parts matters for the empty lists: splitting "" would otherwise give one
      // empty name, and the check would look for a command without a name.
      for (const QString& n : QString::fromLatin1(Names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_EQ(got.contains(n) ? got[n] : '.', Switch) << c.State << ": " << n.toStdString();
    };
    // The match is exact, so a command answering with a conditional letter such as 'A' or 'P'
    // fails in either list.
    expect(c.On, '+');
    expect(c.Off, '-');
  }
}
