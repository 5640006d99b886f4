// Ticking columns and rows through the header presses, Ctrl-drags and releases.
#include "sheet/TickRules.h"
#include <gtest/gtest.h>

namespace {

struct TRecorder : TTickHost {
  bool Ctrl = true, Shift = false; // the toolbar toggles: Ctrl starts down
  std::vector<int> Applied;
  int SheetRepaints = 0, PageRepaints = 0;
  bool DragCursor = false;
  bool IsCtrlButtonDown() override { return Ctrl; }
  bool IsShiftButtonDown() override { return Shift; }
  void ApplySheetSelection(int Kind) override { Applied.push_back(Kind); }
  void RepaintSelectedPage() override { ++PageRepaints; }
  void RepaintSheet() override { ++SheetRepaints; }
  void SetDragCursor(bool On) override { DragCursor = On; }
};

struct Fixture : ::testing::Test {
  TWorkbook Book;
  TSheet* S = Book.AddSheet(QStringLiteral("S"));
  TRecorder Host;
  TTickController T{*S, Book, Host};
  static TSheetPlace Col(int C) { return {-1, C}; }
  static TSheetPlace Row(int R) { return {R, -1}; }
  void Click(TSheetPlace P, unsigned Shift = 0) {
    T.Press(P, Shift);
    T.Release(P);
  }
  std::vector<int> Cols() const { return S->FSelColList.Indexes(); }
  std::vector<int> Rows() const { return S->FSelRowList.Indexes(); }
};

using V = std::vector<int>;

} // namespace

TEST_F(Fixture, AddKeepsAscendingOrderAndTogglesOnlyWithKey) {
  for (int c : {5, 1, 3, 12}) {
    T.FSelCol->SetCol(c);
    T.AddSelCol(T.FSelCol.get(), false);
  }
  EXPECT_EQ(Cols(), (V{1, 3, 5, 12}));
  EXPECT_EQ(S->FSelColList.Texts(), (QStringList{"1", "3", "5", "12"}));
  T.IsChangedSelList = false;
  T.FSelCol->SetCol(3);
  T.AddSelCol(T.FSelCol.get(), false); // already there, no key: nothing, flag unchanged
  EXPECT_FALSE(T.IsChangedSelList);
  T.AddSelCol(T.FSelCol.get(), true);
  EXPECT_TRUE(T.IsChangedSelList);
  EXPECT_EQ(Cols(), (V{1, 5, 12}));
  // Another writer appended out of order: membership still holds, inserts still land before the first larger.
  S->FSelRowList.Append(9);
  S->FSelRowList.Append(2);
  T.FSelRow->SetRow(4);
  T.AddSelRow(T.FSelRow.get(), false);
  EXPECT_EQ(Rows(), (V{4, 9, 2}));
  EXPECT_TRUE(S->FSelRowList.Contains(2));
  EXPECT_FALSE(S->FSelRowList.Contains(12));
}

TEST_F(Fixture, ColumnHeaderPressRules) {
  struct Case {
    const char* What;
    bool CtrlToggle, ShiftToggle;
    V Before;
    int Anchor; // column pressed first without modifiers (-1: none)
    int Press;
    unsigned Keys;
    V After;
  } cases[] = {
      {"ctrl toggle down: plain click toggles on", true, false, {}, -1, 2, 0, {2}},
      {"ctrl toggle down: plain click toggles off", true, false, {2, 4}, -1, 2, 0, {4}},
      {"no toggles: click replaces", false, false, {1, 4}, -1, 2, 0, {2}},
      {"ctrl key toggles", false, false, {1}, -1, 2, ssCtrl, {1, 2}},
      {"shift key adds range from anchor", false, false, {}, 4, 1, ssShift, {1, 2, 3, 4}},
      {"shift wins over ctrl; ticks between stay", false, false, {2}, 4, 1, ssShift | ssCtrl, {1, 2, 3, 4}},
      {"shift toggle adds range", false, true, {}, 4, 1, 0, {1, 2, 3, 4}},
      {"no press yet: anchor is column 0", false, false, {}, -1, 3, ssShift, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    TWorkbook book;
    TSheet* s = book.AddSheet(QStringLiteral("S"));
    TRecorder host;
    TTickController t(*s, book, host);
    host.Ctrl = false;
    host.Shift = false;
    if (c.Anchor >= 0) {
      t.Press(Col(c.Anchor), 0);
      t.Release(Col(c.Anchor));
    }
    s->FSelColList.Assign(c.Before);
    host.Ctrl = c.CtrlToggle;
    host.Shift = c.ShiftToggle;
    t.Press(Col(c.Press), c.Keys);
    t.Release(Col(c.Press));
    EXPECT_EQ(s->FSelColList.Indexes(), c.After) << c.What;
    EXPECT_EQ(host.Applied, c.Anchor >= 0 ? (V{0, 0}) : (V{0})) << c.What;
  }
}

TEST_F(Fixture, RowHeaderShiftRangeAndRepaintOnlyOnChange) {
  Host.Ctrl = false;
  Click(Row(6));
  EXPECT_EQ(Host.SheetRepaints, 1);
  Click(Row(6)); // the list is already exactly row 6: nothing changed, no repaint
  EXPECT_EQ(Host.SheetRepaints, 1);
  Click(Row(3), ssShift);
  EXPECT_EQ(Rows(), (V{3, 4, 5, 6}));
  EXPECT_EQ(Host.Applied, (V{1, 1, 1}));
  EXPECT_EQ(Host.SheetRepaints, 2);
}

TEST_F(Fixture, RightPressOnSelectedColumnChangesNothingAndReleaseCallsNothing) {
  Host.Ctrl = false;
  Click(Col(2));
  const TCellRange sel = T.Selection;
  T.Press(Col(2), 0, true);
  T.Release(Col(2), false);
  EXPECT_EQ(Cols(), (V{2}));
  EXPECT_EQ(T.Selection, sel);
  // On a column that is not selected the right press ticks like a left one, without a call.
  T.Press(Col(5), 0, true);
  T.Release(Col(5), false);
  EXPECT_EQ(Cols(), (V{5}));
  EXPECT_EQ(Host.Applied, (V{0}));
}

TEST_F(Fixture, ReleaseCallsByWhereItFalls) {
  Host.Ctrl = false;
  T.Press(Col(1), 0);
  T.Release({4, 4}); // pressed on a header, released over a cell: no call
  EXPECT_TRUE(Host.Applied.empty());
  T.Press(Col(1), 0);
  T.Move(Col(3), true, false);
  T.Release(Col(3)); // dragged across headers: only the column pressed first is ticked
  EXPECT_EQ(Cols(), (V{1}));
  T.Press({-1, -1}, 0);
  T.Release({-1, -1});
  EXPECT_EQ(Host.Applied, (V{0, 2}));
}

TEST_F(Fixture, CornerTicksTheVisibleUsedRange) {
  T.Press({-1, -1}, 0); // an empty sheet: nothing to tick, lists kept
  EXPECT_TRUE(Cols().empty());
  S->SetText(1, 1, QStringLiteral("a"));
  S->SetText(4, 5, QStringLiteral("b"));
  S->SetText(6, 7, QString()); // an empty text does not count
  S->Cell(7, 0);               // nor does a styled empty cell
  S->SetText(2, 9, QStringLiteral("hidden column"));
  S->HiddenCols.insert(9);
  S->HiddenCols.insert(3);
  S->HiddenRows.insert(2);
  S->FSelRowList.Insert(40);
  T.Press({-1, -1}, 0);
  EXPECT_EQ(Cols(), (V{1, 2, 4, 5}));
  EXPECT_EQ(Rows(), (V{1, 3, 4}));
  // Data far out still counts: the true extent, not a cut-off.
  S->SetText(20000, 1500, QStringLiteral("far"));
  T.Press({-1, -1}, 0);
  EXPECT_EQ(Cols().back(), 1500);
  EXPECT_EQ(Rows().back(), 20000);
  EXPECT_EQ(Rows().size(), 19999u); // rows 1 to 20000 but the hidden row 2
}

TEST_F(Fixture, CtrlDragRectangleReplacesBothListsAndWidensOverMerges) {
  S->Merged.push_back({5, 3, 6, 4});
  T.Press({2, 1}, 0);
  T.Move({5, 3}, true, true);
  EXPECT_EQ(Cols(), (V{1, 2, 3, 4}));
  EXPECT_EQ(Rows(), (V{2, 3, 4, 5, 6}));
  EXPECT_EQ(T.Selection, (TCellRange{2, 1, 6, 4}));
  T.Move({3, 1}, true, false); // without the Ctrl key the lists stay
  EXPECT_EQ(Cols(), (V{1, 2, 3, 4}));
  T.Release({5, 3});
  EXPECT_TRUE(Host.Applied.empty());
  EXPECT_EQ(Host.SheetRepaints, 1);
}

TEST_F(Fixture, CtrlShiftPressInsideSelectionHoldsTheDrag) {
  T.Press({2, 2}, 0);
  T.Move({4, 4}, true, true);
  T.Release({4, 4});
  T.Press({3, 3}, ssCtrl | ssShift);
  EXPECT_TRUE(T.IsDrag);
  EXPECT_TRUE(Host.DragCursor);
  const auto cols = Cols();
  T.Move({9, 9}, true, true); // while dragging nothing else happens
  EXPECT_EQ(Cols(), cols);
  T.Release({9, 9});
  EXPECT_FALSE(T.IsDrag);
  EXPECT_FALSE(Host.DragCursor);
}

TEST_F(Fixture, EditEndRepaintsThePage) {
  T.EditEnded();
  EXPECT_EQ(Host.PageRepaints, 1);
}
