/*
 * Checks the list that owns its objects, the list of integers and the measuring of wide text. The
 * object tests count living instances to see when the list frees an item and when it hands it
 * back. The integer tests follow the contents step by step, first unsorted and then sorted, and
 * tell calls that ignore a bad index from those that throw EListError.
 */
#include "base/PqObjList.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {
// Counts the living instances, so the tests can see what the list freed.
struct TTracked : TObject {
  // One counter for all instances, so the test sets it to zero before it starts.
  static inline int Alive = 0;
  TTracked() { ++Alive; }
  ~TTracked() override { --Alive; }
};
} // namespace

TEST(PqObjList, FreesWhatLeavesExceptExtracted) {
  TTracked::Alive = 0;
  {
    TPqObjList list;
    auto* a = new TTracked;
    auto* b = new TTracked;
    auto* c = new TTracked;
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(b), 1);
    list.Insert(0, c);
    EXPECT_EQ(list.First(), c);
    EXPECT_EQ(list.Last(), b);
    EXPECT_EQ(list.Extract(a), a);
    EXPECT_EQ(list.Extract(a), nullptr);
    // Extract gave a back without freeing it: all three still live, and a is now the test's to
    // delete.
    EXPECT_EQ(TTracked::Alive, 3);
    delete a;

    // The list holds c and b here.
    list.SetItem(0, new TTracked); // replaces and frees c
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(TTracked::Alive, 2);
    // Freeing the old item without comparing would leave the list holding a dead pointer.
    list.SetItem(1, b); // the same object stays
    EXPECT_EQ(TTracked::Alive, 2);
    EXPECT_EQ(list.Remove(b), 1);
    // b is already freed, so the list may compare its address but not look inside.
    EXPECT_EQ(list.Remove(b), -1);
    EXPECT_EQ(TTracked::Alive, 1);
    list.Add(new TTracked);
    list.Add(new TTracked);
    list.Delete(0);
    EXPECT_EQ(TTracked::Alive, 2);
    EXPECT_THROW(list.GetItem(5), EListError);
  }
  EXPECT_EQ(TTracked::Alive, 0); // the destructor frees the rest

  TPqObjList list;
  for (int i = 0; i < 3; ++i)
    list.Add(new TTracked);
  list.Clear();
  EXPECT_EQ(TTracked::Alive, 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST(PqIntList, KeepsOrderAndIgnoresBadIndexes) {
  TPqIntList l;
  EXPECT_EQ(l.Add(4), 0);
  EXPECT_EQ(l.Add(9), 1);
  // 4 is already there, so its index comes back and nothing is added; 7 below is new and is
  // appended.
  EXPECT_EQ(l.AddNonentityInt(4), 0);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.AddNonentityInt(7), 2);
  EXPECT_EQ(l.IndexOf(7), 2);
  EXPECT_EQ(l.IndexOf(8), -1);
  l.Exchange(0, 2);
  l.Exchange(0, 3); // invalid: nothing happens
  EXPECT_EQ(l.Items(), (std::vector<int>{7, 9, 4}));
  // Removes the 4. The next two indexes are outside {7, 9} and are ignored.
  l.Delete(2);
  l.Delete(-1);
  l.Delete(2);
  EXPECT_EQ(l.Items(), (std::vector<int>{7, 9}));
  for (int i = 0; i < 3; ++i)
    l.Add(i);
  // Replaces the whole content: five items become three sevens. A negative count leaves the list
  // empty.
  l.InitList(3, 7);
  EXPECT_EQ(l.Items(), (std::vector<int>{7, 7, 7}));
  l.InitList(-2, 1);
  EXPECT_EQ(l.Count(), 0);
  EXPECT_FALSE(l.Sorted());
  EXPECT_THROW(l.GetItem(0), EListError);
}

TEST(TextMetrics, WideTextMeasuresOneLine) {
  TCanvas c;
  c.Font.Height = -16;
  EXPECT_EQ(WideTextWidth(c, QString()), 0);
  EXPECT_EQ(WideTextHeight(c, QString()), 0);
  const int one = WideTextWidth(c, QStringLiteral("가나"));
  EXPECT_GT(one, 0);
  EXPECT_EQ(WideTextHeight(c, QStringLiteral("가나")), c.GetTextMetrics().tmHeight);
  // A line break is measured, not obeyed: the height stays one line.
  EXPECT_EQ(WideTextHeight(c, QStringLiteral("가\r\n나")), WideTextHeight(c, QStringLiteral("가")));
}

TEST(PqIntList, SortedModeInsertAndMove) {
  TPqIntList l;
  for (int v : {5, 1, 4})
    l.Add(v);
  l.Insert(1, 9);
  EXPECT_EQ(l.Items(), (std::vector<int>{5, 9, 1, 4}));
  // An index equal to the count is allowed and appends.
  l.Insert(4, 2); // at the end
  // 5 is taken out first and then put at index 3 of what remains.
  l.Move(0, 3);
  EXPECT_EQ(l.Items(), (std::vector<int>{9, 1, 4, 5, 2}));
  l.Move(1, 7); // outside: nothing happens
  EXPECT_EQ(l.Items(), (std::vector<int>{9, 1, 4, 5, 2}));
  EXPECT_THROW(l.Insert(6, 0), EListError);
  EXPECT_THROW(l.Insert(-1, 0), EListError);

  l.SetSorted(true);
  EXPECT_EQ(l.Items(), (std::vector<int>{1, 2, 4, 5, 9}));
  EXPECT_EQ(l.Add(4), 3); // after the equal item
  EXPECT_EQ(l.Add(-7), 0);
  EXPECT_EQ(l.Add(10), 7);
  // With 4 at indexes 3 and 4, the first is found.
  EXPECT_EQ(l.IndexOf(4), 3);
  EXPECT_EQ(l.IndexOf(3), -1);
  EXPECT_EQ(l.AddNonentityInt(5), 5);
  EXPECT_EQ(l.Count(), 8);
  // What would break the order is refused while the list is sorted.
  EXPECT_THROW(l.Insert(0, 100), EListError);
  EXPECT_THROW(l.Move(0, 1), EListError);
  EXPECT_THROW(l.SetItem(0, 100), EListError);
  EXPECT_THROW(l.Exchange(0, 1), EListError);
  EXPECT_EQ(l.Items(), (std::vector<int>{-7, 1, 2, 4, 4, 5, 9, 10}));
  // The order stays as it is; 0 goes to the end, though sorted it would stand at index 1.
  l.SetSorted(false);
  l.Add(0); // back to appending
  EXPECT_EQ(l.GetItem(8), 0);
}
