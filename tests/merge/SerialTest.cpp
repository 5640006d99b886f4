// Consecutive numbering: which label gets which number, over sheets, start labels, steps,
// padding and barcodes, and what is refused.
#include "MergeFixtures.h"

#include "document/EditScope.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "job/Numbering.h"

#include <gtest/gtest.h>

namespace {

// Runs consecutive numbering on an in-memory document and reads the outcome back from the frames
// it leaves on the sheets. The table-driven tests set up a box and a label stock and call
// NumberLabels. Numbered then turns each frame's position back into a page and cell, so placement
// is checked apart from the numbering code's own bookkeeping. The other tests check the text
// padding, the master on the template page, refusals, and the entries that undo and redo work
// through.
struct TNumbered {
  int Page, Cell;
  QString Text;
};

// The numbered copies of the document in page order, each with its label cell (row-major) and its
// text (the barcode's for a barcode serial).
std::vector<TNumbered> Numbered(TMergeDocument& D, const TdCustomFrame& Box) {
  std::vector<TNumbered> out;
  // The first page's stock is used to measure the frames of every page, so the result holds only
  // while all sheets share one label layout.
  TIndexLabelSize& ls = *D.Page(0).GetLabelSize();
  for (int p = 0; p < D.Report.GetPages()->Count(); ++p)
    for (TdCustomFrame* f : FramesOf(D.Page(p))) {
      if (!f->IsSerialNum && !f->IsSerialBarcode) continue;
      // Taking off the box's own offset leaves the corner of the label the frame sits in, and 96
      // pixels make an inch. Box must therefore still hold its offset within a label, not a
      // position on the sheet.
      const double x = (f->Left - Box.Left) / 96.0, y = (f->Top - Box.Top) / 96.0;
      // The pitch is a label plus its gap. Rounding to the nearest column absorbs the fractions
      // lost when frames are placed on whole pixels; truncating could give the cell before.
      const int c = Round((x - ls.fLeftMargin) / (ls.GetWidth() + ls.fHorizSpace));
      const int r = Round((y - ls.fTopMargin) / (ls.GetHeight() + ls.fVertSpace));
      // Row-major index: with 3 columns, row 7 and column 2 give 7 * 3 + 2 = 23, the last cell of
      // a 24-label sheet.
      out.push_back({p, r * ls.fColumns + c,
                     f->IsSerialBarcode ? f->Barcode->GetText() : f->FirstTextCell()->GetText()});
    }
  return out;
}

} // namespace

TEST(Serial, NumbersLandOnTheirLabels) {
  struct TCheck {
    int Page, Cell;
    const char* Text;
  };
  // Start label 30 on 24-label sheets skips 29 cells, so number 1 lands on sheet 1, cell 5. Copies
  // counts the numbers reached: 1 to 10 by 4 gives 1, 5 and 9. The equal width follows the last
  // number reached, not End, which is why those three stay one digit wide.
  const struct {
    const char* What;
    int Start, End, Step, StartLabel;
    bool Text;
    // Read in two ways: for a text serial 1 asks for equal width, for a barcode serial it is the
    // barcode type.
    int AType;
    const char *Header, *Tail;
    int Columns, Rows;
    int Sheets, Copies;
    std::vector<TCheck> Checks;
  } cases[] = {
      {"1 to 100 on 24-label sheets",
       1,
       100,
       1,
       1,
       true,
       0,
       "",
       "",
       3,
       8,
       5,
       100,
       {{0, 0, "1"}, {3, 23, "96"}, {4, 0, "97"}, {4, 3, "100"}}},
      {"start label 30: the first sheet stays empty",
       1,
       10,
       1,
       30,
       true,
       0,
       "",
       "",
       3,
       8,
       2,
       10,
       {{1, 5, "1"}, {1, 14, "10"}}},
      {"start label 24: last cell of the first sheet",
       1,
       3,
       1,
       24,
       true,
       0,
       "",
       "",
       3,
       8,
       2,
       3,
       {{0, 23, "1"}, {1, 0, "2"}, {1, 1, "3"}}},
      {"step 3 reaches the end",
       1,
       10,
       3,
       1,
       true,
       0,
       "",
       "",
       3,
       8,
       1,
       4,
       {{0, 0, "1"}, {0, 1, "4"}, {0, 2, "7"}, {0, 3, "10"}}},
      {"step 4 stops before the end; width of 9",
       1,
       10,
       4,
       1,
       true,
       1,
       "",
       "",
       3,
       8,
       1,
       3,
       {{0, 0, "1"}, {0, 1, "5"}, {0, 2, "9"}}},
      {"equal width between header and tail",
       5,
       120,
       1,
       1,
       true,
       1,
       "A-",
       "#",
       3,
       8,
       5,
       116,
       {{0, 0, "A-005#"}, {0, 5, "A-010#"}, {4, 19, "A-120#"}}},
      {"negative numbers keep their sign before the zeros",
       -5,
       5,
       1,
       1,
       true,
       1,
       "H",
       "",
       3,
       8,
       1,
       11,
       {{0, 0, "H-5"}, {0, 5, "H0"}, {0, 10, "H5"}}},
      {"plain numbers carry their own sign", -12, -10, 1, 1, true, 0, "N", "", 3, 8, 1, 3, {{0, 0, "N-12"}}},
      {"counting down", 10, 1, -3, 1, true, 0, "", "", 3, 8, 1, 4, {{0, 0, "10"}, {0, 3, "1"}}},
      {"barcodes are always padded",
       5,
       120,
       1,
       1,
       false,
       bcCode128B,
       "",
       "",
       3,
       8,
       5,
       116,
       {{0, 0, "005"}, {4, 19, "120"}}},
      {"300 labels a sheet, 280 on the last",
       1,
       580,
       1,
       1,
       true,
       0,
       "",
       "",
       15,
       20,
       2,
       580,
       {{0, 299, "300"}, {1, 0, "301"}, {1, 279, "580"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto ls = TestStock();
    ls->fColumns = Byte(c.Columns);
    ls->fRows = Byte(c.Rows);
    ls->SetWidth(0.5f);
    ls->SetHeight(0.5f);
    // Without gaps the pitch is exactly half an inch, 48 pixels, so Numbered recovers cells
    // without a remainder.
    ls->fHorizSpace = ls->fVertSpace = 0;
    TMergeDocument d(ls);
    TdCustomFrame box(&d.Page(0));
    // The left and top act as the offset inside each label, which Numbered subtracts again.
    box.SetBounds(7, 5, 30, 12);
    box.SerialSNum = c.Start;
    box.SerialENum = c.End;
    // The step is signed: -3 counts from 10 down to 1 in four numbers.
    box.SerialGab = int16_t(c.Step);
    box.SerialStartLabel = Word(c.StartLabel);
    box.SetSerialHeader(QString::fromUtf8(c.Header));
    box.SetSerialTail(QString::fromUtf8(c.Tail));
    box.IsSerialNum = c.Text;
    box.IsSerialBarcode = !c.Text;
    if (c.Text)
      box.SerialNumEqal = c.AType == 1;
    else
      box.Barcode->SetBarCodeType(TBarCodeType(c.AType));
    ASSERT_TRUE(d.Main.Job.NumberLabels(box, false));
    EXPECT_EQ(d.Report.GetPages()->Count(), c.Sheets);
    const auto got = Numbered(d, box);
    // The total is checked first, so a surplus copy fails the case even where no check looks at
    // its cell.
    ASSERT_EQ(int(got.size()), c.Copies);
    for (const TCheck& k : c.Checks) {
      auto it = std::find_if(got.begin(), got.end(),
                             [&](const TNumbered& n) { return n.Page == k.Page && n.Cell == k.Cell; });
      ASSERT_NE(it, got.end()) << "sheet " << k.Page << " cell " << k.Cell;
      EXPECT_EQ(it->Text, QString::fromUtf8(k.Text)) << "sheet " << k.Page << " cell " << k.Cell;
    }
    // Sheets before the start sheet get nothing; every number once, in label order.
    for (size_t i = 1; i < got.size(); ++i)
      EXPECT_TRUE(got[i - 1].Page < got[i].Page ||
                  (got[i - 1].Page == got[i].Page && got[i - 1].Cell < got[i].Cell));
  }
}

TEST(Serial, EqualWidthPadsPastSevenZeros) {
  EXPECT_EQ(SerialText("No.", "", 1, 10, true), "No.0000000001");
  // The width counts digits only: -42 gets eight zeros to make ten digits, and the sign stands in
  // front of them.
  EXPECT_EQ(SerialText("", "", -42, 10, true), "-0000000042");
  EXPECT_EQ(SerialText("", "", -42, 10, false), "-42");
}

// Every copy keeps an entry of its own, and the run is taken back by one undo.
TEST(Serial, MasterLinkNamesAndOneUndoStepForTheRun) {
  TMergeDocument d;
  TdCustomFrame box(&d.Page(0));
  box.SetBounds(10, 10, 40, 15);
  box.SerialSNum = 1;
  box.SerialENum = 30;
  box.SerialGab = 1;
  box.SerialStartLabel = 1;
  box.IsSerialNum = true;
  box.SerialNumEqal = true;
  ASSERT_TRUE(d.Main.Job.NumberLabels(box, false));
  auto masters = FramesOf(d.TemplatePage());
  ASSERT_EQ(masters.size(), 1u);
  EXPECT_EQ(masters[0]->SerialNum, 0);
  // One step before the start is 1 - 1 = 0, padded to the two digits of 30.
  EXPECT_EQ(masters[0]->FirstTextCell()->GetText(), "00") << "the master holds start less step";
  EXPECT_EQ(masters[0]->Left, 10) << "kept as the offset within its label";
  int copies = 0;
  for (int p = 0; p < d.Report.GetPages()->Count(); ++p)
    for (TdCustomFrame* f : FramesOf(d.Page(p))) {
      ++copies;
      EXPECT_EQ(f->OnlyName, masters[0]->OnlyName);
      EXPECT_TRUE(f->SerialNumEqal);
      EXPECT_EQ(f->Rare().MaxLength, 2);
    }
  EXPECT_EQ(copies, 30);
  ASSERT_EQ(d.Report.Store->EntryCount(), 30);
  TPqStoreMgr* last = d.Report.Store->GetEntry(29);
  ASSERT_TRUE(last->UndoData);
  EXPECT_EQ(last->UndoData->Script, "Delete");
  EXPECT_EQ(last->RedoData->Script, "Create.TSquare");
  // The master was added to the template page, yet the template's store must hold no entry for it.
  EXPECT_EQ(d.Template.Store->EntryCount(), 0);
  EXPECT_FALSE(d.Report.Store->StopStore);
  EXPECT_FALSE(d.Report.Store->IsLoadSave);
  ASSERT_TRUE(d.Report.Store->Undo());
  // A pointer of -1 stands before the first entry: a single undo went back over all 30.
  EXPECT_EQ(d.Report.Store->GetPointer(), -1);
  for (int p = 0; p < d.Report.GetPages()->Count(); ++p)
    EXPECT_TRUE(FramesOf(d.Page(p)).empty()) << "sheet " << p;
}

TEST(Serial, SettingsThatGiveNoNumberAreRefused) {
  // An end below the start is refused here because the step is positive; with a negative step the
  // same range counts down.
  const struct {
    const char* What;
    int Start, End, Step, Rows;
  } cases[] = {
      {"step 0", 1, 10, 0, 8},
      {"end before start", 10, 1, 1, 8},
      {"stock without labels", 1, 10, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto ls = TestStock();
    ls->fRows = Byte(c.Rows);
    TMergeDocument d(ls);
    TdCustomFrame box(&d.Page(0));
    box.SerialSNum = c.Start;
    box.SerialENum = c.End;
    box.SerialGab = int16_t(c.Step);
    box.IsSerialNum = true;
    EXPECT_FALSE(d.Main.Job.NumberLabels(box, false));
    ASSERT_EQ(d.Main.Asked.size(), 1u) << "the user is told";
    // A refusal leaves the document as it was: no added sheet, no copy and no master.
    EXPECT_EQ(d.Report.GetPages()->Count(), 1);
    EXPECT_TRUE(FramesOf(d.Page(0)).empty());
    EXPECT_TRUE(FramesOf(d.TemplatePage()).empty());
  }
}

// A run on a box already on the sheet, answered as the dialog answers: the box is replaced by its
// numbered copies, and with recording on one undo brings the box back and takes every copy away.
TEST(Serial, ARunOnABoxOfTheSheetIsOneUndoStep) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  for (const bool record : {true, false}) {
    SCOPED_TRACE(record ? "recorded" : "not recorded");
    TMergeDocument d;
    TdCustomFrame* box = nullptr;
    {
      // Placing the box under this scope leaves no entry in the store, so the counts below belong
      // to the run alone.
      TEditScope build(d.Report, TEditMode::Build);
      box = TPqMergeEngine::NewBox(d.Page(0));
      box->SetBounds(58, 63, 40, 15);
    }
    TLabelNumbering answer;
    answer.End = 30;
    // Label 1's corner is half an inch in from the sheet's.
    TPqStoreMgr* first = d.Main.Job.NumberRun(*box, answer, false, TPointX(48, 48), record);
    int copies = 0;
    for (int p = 0; p < d.Report.GetPages()->Count(); ++p)
      for (TdCustomFrame* f : FramesOf(d.Page(p))) {
        ++copies;
        EXPECT_TRUE(f->IsSerialNum);
      }
    EXPECT_EQ(copies, 30);
    EXPECT_FALSE(d.Report.Store->StopStore);
    EXPECT_FALSE(d.Template.Store->StopStore);
    if (!record) {
      EXPECT_EQ(first, nullptr);
      EXPECT_EQ(d.Report.Store->EntryCount(), 0);
      continue;
    }
    ASSERT_NE(first, nullptr);
    // The replaced box and each copy.
    ASSERT_EQ(d.Report.Store->EntryCount(), 31);
    // The returned entry is the oldest of the run, the one for the replaced box.
    EXPECT_EQ(d.Report.Store->GetEntry(0), first);

    ASSERT_TRUE(d.Report.Store->Undo());
    EXPECT_EQ(d.Report.Store->GetPointer(), -1);
    // The frames are gathered afresh from the sheets, since the run replaced the one box pointed
    // to.
    std::vector<TdCustomFrame*> left;
    for (int p = 0; p < d.Report.GetPages()->Count(); ++p)
      for (TdCustomFrame* f : FramesOf(d.Page(p)))
        left.push_back(f);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(TRect(left[0]->Left, left[0]->Top, left[0]->Width, left[0]->Height), TRect(58, 63, 40, 15));
    EXPECT_FALSE(left[0]->IsSerialNum);

    ASSERT_TRUE(d.Report.Store->Redo());
    // Index 30 is the last of the 31 entries, so one redo replays the whole run.
    EXPECT_EQ(d.Report.Store->GetPointer(), 30);
    // A full sheet of 24, with the other six copies on the next; a box left behind would make it
    // 25.
    EXPECT_EQ(FramesOf(d.Page(0)).size(), 24u);
  }
}
