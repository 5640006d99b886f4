// A page finds the objects bearing a link name through an index it keeps, and the places of its
// objects through a table it renumbers only when asked. Both must follow every way an object comes,
// goes, moves in the order or changes its link name, or a linked copy is missed (and prints its
// old look) or a place is wrong (and undo puts an object back elsewhere).
#include "DocumentFixtures.h"
#include "SheetStocks.h"
#include "TestSupport.h"
#include "document/Store.h"
#include "document/frames/Frame.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

struct LinkNameIndexTest : TTwoSheetJobTest {
  TdCustomFrame* Put(TPqPage* Page, const QString& Name) {
    auto* f = new TdCustomFrame(Page);
    f->SetDiagram(Page);
    f->SetBounds(40, 40, 100, 40);
    f->SetOnlyName(Name);
    return f;
  }

  // What the index answers for every name on the page (and one no object bears) is what a look at
  // every object finds, in the drawing order; every object's place is where it stands.
  static void ExpectIndexedAsScanned(TPqPage* Page, const char* Step) {
    std::set<QString> names{QStringLiteral("nobody")};
    for (int i = 0; i < Page->Count(); ++i) {
      names.insert(Page->GetObj(i)->OnlyName);
      EXPECT_EQ(Page->IndexOf(Page->GetObj(i)), i) << Step;
    }
    for (const QString& name : names) {
      std::vector<TPqControl*> scanned;
      for (int i = 0; i < Page->Count(); ++i)
        if (Page->GetObj(i)->OnlyName == name) scanned.push_back(Page->GetObj(i));
      EXPECT_EQ(Page->LinkedObjects(name), scanned) << Step << ": " << name.toStdString();
    }
  }
  void ExpectAllIndexedAsScanned(const char* Step) {
    for (TPqPage* page : {First, Second, TemplatePage})
      ExpectIndexedAsScanned(page, Step);
  }
};

TEST_F(LinkNameIndexTest, FollowsObjectsComingGoingMovingAndRenamedThroughUndoAndRedo) {
  // The undo of a whole page reads the page's stock back.
  First->SetLabelSize(DesignStock3x7());
  Second->SetLabelSize(First->GetSharedLabelSize());
  TdCustomFrame* a1 = Put(First, QStringLiteral("a"));
  Put(First, QStringLiteral("b"));
  TdCustomFrame* a2 = Put(First, QStringLiteral("a"));
  Put(First, QString());
  Put(Second, QStringLiteral("a"));
  Put(TemplatePage, QStringLiteral("a"));
  // The first look starts the index; later comers are added to it.
  ExpectAllIndexedAsScanned("started");
  TdCustomFrame* late = Put(First, QStringLiteral("b"));
  auto* inserted = new TdCustomFrame(First);
  inserted->SetOnlyName(QStringLiteral("a"));
  First->InsertObject(1, inserted);
  inserted->SetDiagram(First);
  ExpectAllIndexedAsScanned("added and inserted");

  // Renamed by the setter and by a plain assignment (as a record read or an undo writes it),
  // also to the empty name and back.
  late->SetOnlyName(QStringLiteral("a"));
  a2->OnlyName = QStringLiteral("c");
  a1->OnlyName = QString();
  ExpectAllIndexedAsScanned("renamed");
  a1->OnlyName = QStringLiteral("a");
  ExpectAllIndexedAsScanned("renamed back");

  // The drawing order changes: the copies come in the new order.
  First->BringToFront(a1);
  First->SendToBack(late);
  First->SendToStepBack(inserted);
  ExpectAllIndexedAsScanned("reordered");

  // Deleted with an undo step, brought back at its place and deleted again.
  Sheets.Store->ClearEntries();
  First->Remove(a2);
  ExpectAllIndexedAsScanned("deleted");
  ASSERT_TRUE(Sheets.Store->Undo());
  ExpectAllIndexedAsScanned("undone");
  ASSERT_TRUE(Sheets.Store->Redo());
  ExpectAllIndexedAsScanned("redone");

  // Taken out of one sheet and put into another; renamed while out, it is found by neither.
  std::unique_ptr<TPqControl> out = First->Extract(a1);
  out->OnlyName = QStringLiteral("d");
  ExpectAllIndexedAsScanned("extracted");
  TPqControl* moved = out.release();
  moved->SetDiagram(Second);
  Second->InsertObject(0, moved);
  ExpectAllIndexedAsScanned("moved to the second sheet");

  // Many taken out and put back at their places, as a repeat over labels does with older copies.
  std::vector<std::pair<int, std::unique_ptr<TPqControl>>> taken;
  for (int i = First->Count() - 1; i >= 0; i -= 2)
    taken.emplace_back(i, First->Extract(First->GetObj(i)));
  ExpectAllIndexedAsScanned("many taken out");
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    First->InsertObject(it->first, it->second.release());
  ExpectAllIndexedAsScanned("put back");

  // A page read anew (as an undo of a whole page does) and a page emptied.
  Sheets.Store->ClearEntries();
  First->Assign(Second);
  ExpectAllIndexedAsScanned("assigned");
  ASSERT_TRUE(Sheets.Store->Undo());
  ExpectAllIndexedAsScanned("assign undone");
  ASSERT_TRUE(Sheets.Store->Redo());
  ExpectAllIndexedAsScanned("assign redone");
  Second->Clear();
  ExpectAllIndexedAsScanned("cleared");
}

} // namespace
