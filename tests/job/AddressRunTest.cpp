// The address run as an operation of the label job: no window takes part in placing the objects,
// in finding a label's objects again or in the run's undo.
#include "job/AddressRun.h"
#include "DocumentFixtures.h"
#include "SheetStocks.h"
#include "TestSupport.h"
#include "UndoSteps.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/LabelJob.h"
#include "shapes/BoxShapes.h"

#include <gtest/gtest.h>

class AddressObjectPage : public TOnePageTest {};

TEST_F(AddressObjectPage, FindsTheFirstObjectNamedForLabelAndKind) {
  EXPECT_EQ(FindAddressObject(*Page, 12, u'a'), nullptr) << "an empty page";
  auto add = [&](const QString& Name) {
    auto* s = new TSquare(Page);
    s->SetIndexName(Name);
    Page->AddObject(s);
    return s;
  };
  add("ZipcodeA1");
  TSquare* first = add("zipcodea12");
  add("ZipcodeA12");
  TSquare* zip = add("ZipcodeE12");
  EXPECT_EQ(AddressObjectName(u'a', 12), "ZipcodeA12");
  EXPECT_EQ(FindAddressObject(*Page, 12, u'a'), first);
  EXPECT_EQ(FindAddressObject(*Page, 12, u'E'), zip);
  EXPECT_EQ(FindAddressObject(*Page, 2, u'a'), nullptr) << "label 2 is not label 12";
  EXPECT_EQ(FindAddressObject(*Page, 120, u'a'), nullptr);
  EXPECT_EQ(FindAddressObject(*Page, 12, u'b'), nullptr);
}

TEST(AddressObjects, RangeSlotsCrossSheets) {
  // Labels 4 to 21 of a 3 x 7 sheet: the rest of the first sheet.
  const auto first = AddressRangeSlots(4, 21, 21);
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first.front(), (TLabelSlot{0, 3, 4}));
  EXPECT_EQ(first.back(), (TLabelSlot{0, 20, 21}));

  const auto across = AddressRangeSlots(20, 23, 21);
  EXPECT_EQ(across, (std::vector<TLabelSlot>{{0, 19, 20}, {0, 20, 21}, {1, 0, 22}, {1, 1, 23}}));

  // A stock of 300 labels: numbers past 255 stay whole.
  EXPECT_EQ(AddressRangeSlots(300, 300, 21), (std::vector<TLabelSlot>{{14, 5, 300}}));
  EXPECT_TRUE(AddressRangeSlots(5, 4, 21).empty());
  EXPECT_TRUE(AddressRangeSlots(1, 4, 0).empty());
  EXPECT_TRUE(AddressRangeSlots(0, 4, 21).empty());
}

namespace {

struct AddressRunJob : TTwoSheetJobTest {
  AddressRunJob() {
    RegisterShapeClasses();
    const auto stock = DesignStock3x7();
    First->SetLabelSize(stock);
    Second->SetLabelSize(stock);
  }
  static QStringList Names(const TPqPage& Page) {
    QStringList names;
    for (int i = 0; i < Page.Count(); ++i)
      names << Page.GetObj(i)->GetIndexName();
    return names;
  }
  static QString TextOf(const TPqPage& Page, int Label, QChar Kind) {
    TdCustomFrame* f = FindAddressObject(Page, Label, Kind);
    return f ? f->FirstTextCell()->GetText() : QStringLiteral("<none>");
  }
};

} // namespace

// A run over the last two labels of one sheet and the first two of the next, one of them carrying
// an address already: the window-less run makes the rest, a copy of each kind on the template, and
// all of it is one undo step, the template's copies and the replaced text included.
TEST_F(AddressRunJob, ARunOverTwoSheetsIsOneStepThatUndoTakesWhollyBack) {
  TSquare* kept = nullptr;
  {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    kept = new TSquare(Second);
    Second->AddObject(kept);
    kept->SetDiagram(Second);
    kept->SetIndexName(QStringLiteral("ZipcodeA22"));
    kept->FirstTextCell()->SetText(QStringLiteral("부산"));
    kept->SetBounds(30, 40, 120, 25);
  }
  Sheets.Store->ClearEntries();
  Sheets.Store->SetModified(false);

  TAddressRun run;
  run.Parts = {{u'A', QStringLiteral("서울 종로구")}, {u'D', QStringLiteral("홍길동")}};
  run.Range = {20, 23};
  run.Stamp = QStringLiteral("101500");
  const TAddressPlacement placed = Job.PlaceAddresses(run);

  EXPECT_EQ(placed.Created, 7);
  EXPECT_EQ(placed.Updated, 1);
  EXPECT_EQ(placed.TemplateCopies, 2);
  EXPECT_EQ(Sheets.GetPageIndex(), 1) << "left on the sheet of the last label";
  EXPECT_EQ(Names(*First), (QStringList{"ZipcodeA20", "ZipcodeD20", "ZipcodeA21", "ZipcodeD21"}));
  EXPECT_EQ(Names(*Second), (QStringList{"ZipcodeA22", "ZipcodeD22", "ZipcodeA23", "ZipcodeD23"}));
  EXPECT_EQ(TextOf(*Second, 22, u'A'), QStringLiteral("서울 종로구"));
  EXPECT_EQ(TRect(kept->Left, kept->Top, kept->Left + kept->Width, kept->Top + kept->Height),
            TRect(30, 40, 150, 65))
      << "an address already there keeps its place";

  // The template's copies belong to the first label of the run and lie in the template's label as
  // the sheets' lie in theirs: label 22 is the first of its sheet.
  ASSERT_EQ(Names(*TemplatePage), (QStringList{"ZipcodeA20", "ZipcodeD20"}));
  TdCustomFrame* copy = FindAddressObject(*TemplatePage, 20, u'D');
  TdCustomFrame* sheetTwin = FindAddressObject(*Second, 22, u'D');
  EXPECT_EQ(TPoint(copy->Left, copy->Top), TPoint(sheetTwin->Left, sheetTwin->Top));
  EXPECT_EQ(copy->OnlyName, QStringLiteral("101500D"));
  EXPECT_EQ(sheetTwin->OnlyName, QStringLiteral("101500D"));
  EXPECT_EQ(copy->FirstTextCell()->GetText(), QStringLiteral("홍길동"));

  EXPECT_TRUE(Sheets.Store->GetModified());
  EXPECT_EQ(UndoStepsDone(*Sheets.Store), 1);

  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_FALSE(Sheets.Store->CanUndo());
  EXPECT_EQ(First->Count(), 0);
  EXPECT_EQ(Names(*Second), QStringList{"ZipcodeA22"});
  EXPECT_EQ(TextOf(*Second, 22, u'A'), QStringLiteral("부산"));
  EXPECT_EQ(TemplatePage->Count(), 0);

  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(Names(*First), (QStringList{"ZipcodeA20", "ZipcodeD20", "ZipcodeA21", "ZipcodeD21"}));
  EXPECT_EQ(Second->Count(), 4);
  EXPECT_EQ(TextOf(*Second, 22, u'A'), QStringLiteral("서울 종로구"));
  EXPECT_EQ(TextOf(*Second, 23, u'D'), QStringLiteral("홍길동"));
  EXPECT_EQ(Names(*TemplatePage), (QStringList{"ZipcodeA20", "ZipcodeD20"}));
}

// With undo turned off the run records nothing, yet the labels changed: the document asks to be
// saved all the same.
TEST_F(AddressRunJob, ARunWithUndoOffStillMarksTheDocumentModified) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("False"));
  Sheets.Store->ClearEntries();
  Sheets.Store->SetModified(false);
  TAddressRun run;
  run.Parts = {{u'D', QStringLiteral("홍길동")}};
  run.Range = {2, 2};
  EXPECT_EQ(Job.PlaceAddresses(run).Created, 1);
  EXPECT_EQ(Names(*First), QStringList{"ZipcodeD2"});
  EXPECT_EQ(Sheets.Store->EntryCount(), 0);
  EXPECT_TRUE(Sheets.Store->GetModified());
}
