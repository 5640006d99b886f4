/*
 * Checks how objects on a label sheet are copied into a range of labels. A choice becomes a first
 * and last label, TLabelCopies puts a copy into each label of that range, adding sheets when it
 * runs past the last one, and one more copy goes to the template document. The copies of a run
 * share a link name, kept in LastLinkName, by which the tests find them again. Positions, sizes,
 * names, serial numbers, undo and a run that fails halfway are then compared with numbers worked
 * out from the sheet's measures.
 */
#include "surface/LabelCopies.h"
#include "InteractionFixtures.h"
#include "document/Store.h"

#include <QProgressBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The 3 x 7 sheet at 96 pixels per inch: labels 240 x 134 pixels (2.5 x 1.4 in), the first at
// (28.8, 57.6), a column step of 249.6 and a row step of 148.8.
struct TLabelCopiesTest : TInteractionTest {
  TTestSurface Template;
  TPqPage* TemplatePage = nullptr;

  TLabelCopiesTest() {
    TemplatePage = Template.Document().GetPages()->Add(QStringLiteral("Template"));
    TemplatePage->SetLabelSize(SheetStock());
    Template.Document().SetPageIndexField(0);
    // Passes the job's shown document back unchanged, so that only the template is replaced.
    Main.Job.SetDocuments(Main.Job.Shown(), &Template.Document());
    Main.Serve(Template);
  }
  // Template belongs to this fixture and is destroyed before the inherited Main, so the job must
  // let go of the template document first.
  ~TLabelCopiesTest() override { Main.Job.SetDocuments(Main.Job.Shown(), nullptr); }

  // Returns the matches in the page's object order, which lets tests pick a copy by index. A
  // source still on the page is included once it bears the same link name.
  std::vector<TPqControl*> Linked(TPqPage* P, const QString& Name) {
    std::vector<TPqControl*> out;
    for (int i = 0; i < P->Count(); ++i)
      if (P->GetObj(i)->OnlyName == Name) out.push_back(P->GetObj(i));
    return out;
  }
  // Counts over the report's sheets; the copy on the template page is not among them.
  int LinkedEverywhere(const QString& Name) {
    int n = 0;
    for (int p = 0; p < Report->Document().GetPages()->Count(); ++p)
      n += int(Linked(Report->Document().GetPages()->GetPage(p), Name).size());
    return n;
  }
};

// Labels count from 1 across all sheets and both ends are included. With 24 labels a sheet, two
// whole sheets give 1 to 48, the sheet with index 1 gives 24 + 1 = 25 to 48, and a run of 10 from
// 20 ends at 20 + 10 - 1 = 29.
TEST(LabelRange, ChoicesGiveTheirLabels) {
  struct TCase {
    TApplyChoice Choice;
    int Pages, PerSheet, PageIndex, From, End;
  };
  TApplyChoice all, sheet, one, run;
  all.Kind = TApplyChoice::All;
  sheet.Kind = TApplyChoice::CurrentSheet;
  one.Kind = TApplyChoice::OneLabel;
  one.SheetLabel = 7;
  run.Kind = TApplyChoice::Run;
  run.RunFirst = 20;
  run.RunCount = 10;
  const TCase cases[] = {
      {all, 2, 24, 0, 1, 48}, {sheet, 2, 24, 1, 25, 48}, {one, 1, 24, 0, 7, 7}, {run, 1, 24, 0, 20, 29}};
  for (const TCase& c : cases) {
    const TLabelRange r = RangeOfChoice(c.Choice, c.Pages, c.PerSheet, c.PageIndex);
    EXPECT_EQ(r.FromLabel, c.From);
    EXPECT_EQ(r.EndLabel, c.End);
  }
}

TEST_F(TLabelCopiesTest, LabelAtPosFindsTheLabelUnderAPoint) {
  TLabelCopies copies(*Report, &Template.Document());
  // The first label's right edge is at 28.8 + 240 = 268.8; the next column starts at 278.4.
  struct TCase {
    // DX and DY are the point's rounded distance from the corner of the label found: 40 - 28.8
    // gives 11 and 70 - 57.6 gives 12. In the gap the distance is negative, 270 - 278.4 giving -8.
    // The last point lies in row 6, which starts at 950.4, hence label 6 x 3 + 1 = 19 and a
    // distance of 50.
    int X, Y, Label, DX, DY;
  } cases[] = {
      {40, 70, 1, 11, 12},   // inside label 1
      {268, 70, 1, 239, 12}, // on its right edge
      {270, 70, 2, -8, 12},  // in the gap: the label to the right
      {790, 70, 3, 262, 12}, // past the last label, still before the page edge
      {40, 1000, 19, 11, 50},
  };
  for (const TCase& c : cases) {
    // Starts at 0, which is no label number, so the value compared must have been written by the
    // call.
    int label = 0;
    const TPointX off = copies.LabelAtPos(label, c.X, c.Y);
    EXPECT_EQ(label, c.Label) << c.X << "," << c.Y;
    EXPECT_EQ(off.X, c.DX) << c.X << "," << c.Y;
    EXPECT_EQ(off.Y, c.DY) << c.X << "," << c.Y;
  }
  int label = 0;
  // Off the page the answer falls back to label 1 with no offset.
  const TPointX off = copies.LabelAtPos(label, 900, 70); // beyond the page's right edge
  EXPECT_EQ(label, 1);
  EXPECT_EQ(off.X, 0);
  EXPECT_EQ(off.Y, 0);
}

TEST_F(TLabelCopiesTest, RunOverTwoSheetsMakesNumberedCopiesAndATemplateCopy) {
  TdCustomFrame* src = AddFrame(TRect(40, 70, 140, 110), QStringLiteral("Frame1"));
  // Set to tell the two kinds of copy apart: those on the sheets keep the flag, the template's
  // does not.
  src->IsBarcode = true;
  Page->AddSelected(src);
  TLabelCopies copies(*Report, &Template.Document());
  // The run's progress bar is on the surface while the second sheet is added; it counts the
  // copies and goes with the run.
  QProgressBar* bar = nullptr;
  int maximum = 0, last = 0;
  // The capture copies the original AddPage before the wrapper replaces it; captured by reference,
  // the wrapper would call itself without end. A failed ASSERT returns from the lambda alone,
  // before add() is reached.
  copies.AddPage = [&, add = copies.AddPage] {
    bar = Report->PBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), Report.get());
    EXPECT_TRUE(bar->isVisible());
    maximum = bar->maximum();
    // Takes a picture of the bar if the environment names a directory for it. The bar is set to 4
    // so that it looks partly filled, then put back to 0.
    if (const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR"); !dir.isEmpty()) {
      bar->setValue(4);
      Report->grab(QRect(0, 0, 400, 120))
          .save(QString::fromLocal8Bit(dir) + QStringLiteral("/copy-progress.png"));
      bar->setValue(0);
    }
    // Connected after the picture is taken, so its values do not reach last. From here last
    // follows the run up to its final count.
    QObject::connect(bar, &QProgressBar::valueChanged, [&last](int V) { last = V; });
    add();
  };
  const int entriesBefore = Report->Document().Store->EntryCount();
  // Labels 20 to 29 pass the end of a 21-label sheet, which forces a second one. The result counts
  // the source objects applied, here 1, not the copies.
  ASSERT_EQ(copies.ApplySelection({20, 29}, 0), 1);
  EXPECT_EQ(maximum, 10);
  EXPECT_EQ(last, 10);
  EXPECT_EQ(Report->PBar, nullptr);
  EXPECT_EQ(Report->findChild<QProgressBar*>(), nullptr);
  const QString name = copies.LastLinkName;
  ASSERT_FALSE(name.isEmpty());
  ASSERT_EQ(Report->Document().GetPages()->Count(), 2);
  // ApplySelection takes the source off the page, and the first sheet remains the current one
  // although another was added.
  EXPECT_EQ(Page->IndexOf(src), -1);
  EXPECT_EQ(Report->Document().GetPageIndex(), 0);
  const auto first = Linked(Page, name);
  const auto second = Linked(Report->Document().GetPages()->GetPage(1), name);
  ASSERT_EQ(first.size(), 2u);  // labels 20 and 21
  ASSERT_EQ(second.size(), 8u); // labels 1 .. 8 of sheet 2
  std::vector<TPqControl*> all = first;
  all.insert(all.end(), second.begin(), second.end());
  for (size_t i = 0; i < all.size(); ++i) {
    auto* f = static_cast<TdCustomFrame*>(all[i]);
    // Serial numbers count from 0 through the whole run and do not restart on the second sheet:
    // label 20 has 0, the first label of sheet 2 has 2, and the last copy has 9.
    EXPECT_EQ(f->SerialNum, i);
    EXPECT_EQ(f->SerialSNum, 20);
    EXPECT_EQ(f->SerialENum, 29);
    EXPECT_EQ(f->SerialStartLabel, 20);
    EXPECT_TRUE(f->IsBarcode) << "sheet copies keep their kind";
    EXPECT_EQ(f->Width, 100);
    EXPECT_EQ(f->Height, 40);
  }
  // Label 20 is row 6, column 1: (28.8 + 249.6, 57.6 + 6 x 148.8) + the offset (11, 12).
  auto* at20 = static_cast<TdCustomFrame*>(first[0]);
  // 278.4 + 11 = 289.4 and 950.4 + 12 = 962.4, both rounded to whole pixels.
  EXPECT_EQ(at20->Left, 289);
  EXPECT_EQ(at20->Top, 962);
  // The reference position equals the real one, so a new copy counts as unmoved.
  EXPECT_EQ(at20->IndexLeft, at20->Left);
  // Label 1 of sheet 2.
  EXPECT_EQ(static_cast<TdCustomFrame*>(second[0])->Left, 40);
  EXPECT_EQ(static_cast<TdCustomFrame*>(second[0])->Top, 70);
  // Component names stay unique on a sheet.
  EXPECT_NE(first[0]->GetName(), first[1]->GetName());

  const auto twin = Linked(TemplatePage, name);
  ASSERT_EQ(twin.size(), 1u);
  EXPECT_EQ(static_cast<TdCustomFrame*>(twin[0])->Left, 40);
  EXPECT_FALSE(twin[0]->IsBarcode) << "the template copy is a plain box";
  // One entry per copy, the template's included, and one for the source the run took away.
  EXPECT_EQ(Report->Document().Store->EntryCount() - entriesBefore, 12);
}

TEST_F(TLabelCopiesTest, ARunOfSeveralBoxesOverSeveralLabelsIsOneUndoStep) {
  const std::pair<QString, TRect> sources[] = {{QStringLiteral("Frame1"), TRect(40, 70, 140, 110)},
                                               {QStringLiteral("Frame2"), TRect(40, 120, 140, 150)}};
  QString names[2];
  for (int i = 0; i < 2; ++i) {
    TdCustomFrame* f = AddFrame(sources[i].second, sources[i].first);
    // The link names are noted before the run, because undo must bring back the sources' own names
    // as well as their bounds.
    names[i] = f->OnlyName;
    Page->AddSelected(f);
  }
  TLabelCopies copies(*Report, &Template.Document());
  TPqStore& store = *Report->Document().Store;
  // Two boxes over three labels make 2 x 3 = 6 copies, and both sources leave the page.
  ASSERT_EQ(copies.ApplySelection({1, 3}, 0), 2);
  ASSERT_EQ(Page->Count(), 6);
  ASSERT_TRUE(store.Undo());
  // The sources the run took away come back where and as they were.
  ASSERT_EQ(Page->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto& [name, bounds] = sources[i];
    // Looked up by name again instead of keeping the pointers from before the run, since the run
    // took those objects away.
    auto* f = dynamic_cast<TdCustomFrame*>(Page->FindObject(name));
    ASSERT_NE(f, nullptr) << name.toStdString();
    EXPECT_EQ(f->GetBoundsRect(), bounds) << name.toStdString();
    EXPECT_EQ(f->OnlyName, names[i]) << name.toStdString();
  }
  // Nothing is left to undo, which shows that one step covered both boxes and all their labels.
  EXPECT_FALSE(store.CanUndo());
  ASSERT_TRUE(store.Redo());
  EXPECT_EQ(Page->Count(), 6);
}

// Each copy takes the smallest number its sheet has free, as an object placed by hand does, and no
// name is borne twice on a sheet, whatever names the sheet held before (another letter case, a
// number spelt with a leading zero) and after a paste over the copies.
TEST_F(TLabelCopiesTest, CopiesTakeTheirSheetsFreeNamesAndNoNameTwice) {
  // "dCustomFrame07" is another name than "dCustomFrame7", so it does not occupy the number 7,
  // while "DCUSTOMFRAME3" does occupy 3 because letter case is ignored.
  for (const char* held : {"dCustomFrame1", "DCUSTOMFRAME3", "dCustomFrame07", "dCustomFrame99"})
    AddFrame(TRect(500, 900, 520, 920), QString::fromLatin1(held));
  TdCustomFrame* a = AddFrame(TRect(40, 70, 140, 110), QStringLiteral("Frame1"));
  TdCustomFrame* b = AddFrame(TRect(40, 120, 140, 150), QStringLiteral("Frame2"));
  Page->AddSelected(a);
  Page->AddSelected(b);
  TLabelCopies copies(*Report, &Template.Document());
  // With 21 labels a sheet, labels 1 to 24 put 2 x 21 = 42 copies on the first sheet and 2 x 3 = 6
  // on the second.
  ASSERT_EQ(copies.ApplySelection({1, 24}, 0), 2);
  TPqPages* pages = Report->Document().GetPages();
  ASSERT_EQ(pages->Count(), 2);
  // Folds the letter case, so names that differ in case alone count as equal in the checks.
  auto namesOf = [](TPqPage* P) {
    std::vector<QString> names;
    for (int i = 0; i < P->Count(); ++i)
      names.push_back(P->GetObj(i)->GetName().toCaseFolded());
    return names;
  };
  // Counts how many numbers of the range are borne in their plain spelling; a leading zero does
  // not match.
  auto numbered = [](const std::vector<QString>& Names, int From, int To) {
    std::vector<QString> out;
    for (int n = From; n <= To; ++n)
      if (std::find(Names.begin(), Names.end(), QStringLiteral("dcustomframe%1").arg(n)) != Names.end())
        out.push_back(QString::number(n));
    return out.size();
  };
  // Takes its list by value because it sorts it; equal names must be neighbours for adjacent_find
  // to see them.
  auto eachOnce = [](std::vector<QString> Names) {
    std::sort(Names.begin(), Names.end());
    return std::adjacent_find(Names.begin(), Names.end()) == Names.end();
  };
  const std::vector<QString> first = namesOf(pages->GetPage(0)), second = namesOf(pages->GetPage(1));
  EXPECT_EQ(first.size(), 4u + 2 * 21);
  EXPECT_TRUE(eachOnce(first));
  EXPECT_TRUE(eachOnce(second));
  // 42 copies on the first sheet: 2, 4 .. 6, 7 (beside "07") .. 44, the held 1, 3 and 99 kept.
  EXPECT_EQ(numbered(first, 1, 44), 44u);
  // Copies fill the gaps from below instead of going on after the highest number, so nothing lies
  // between 44 and the held 99.
  EXPECT_EQ(numbered(first, 45, 98), 0u);
  EXPECT_EQ(numbered(second, 1, 6), 6u);

  // A paste of the first sheet's copies onto it.
  Report->SetPageIndex(0);
  Report->UnselectAll();
  // LastLinkName is that of the last box applied, so 21 of the 42 copies are selected. Pasting
  // them gives 4 + 42 + 21 = 67 objects.
  for (int i = 0; i < Page->Count(); ++i)
    if (Page->GetObj(i)->OnlyName == copies.LastLinkName) Page->AddSelected(Page->GetObj(i));
  ASSERT_EQ(Page->SelectedCount(), 21);
  ASSERT_TRUE(Report->CopyDataToClipboard(false));
  ASSERT_TRUE(Report->PasteFromClipboard(false, QString()));
  EXPECT_EQ(Page->Count(), 4 + 3 * 21);
  EXPECT_TRUE(eachOnce(namesOf(Page)));
}

TEST_F(TLabelCopiesTest, ApplyingACopyAgainReplacesItsOlderCopies) {
  TdCustomFrame* src = AddFrame(TRect(40, 70, 140, 110), QStringLiteral("Frame1"));
  TdCustomFrame* other = AddFrame(TRect(40, 300, 140, 340), QStringLiteral("Other"));
  TLabelCopies copies(*Report, &Template.Document());
  ASSERT_TRUE(copies.CopyToLabels(src, {1, 21}, 0));
  // CopyToLabels, unlike ApplySelection, leaves its source on the page under the new link name.
  // The source is taken out of the selection and off the page so that exactly the 21 copies
  // remain.
  Page->DeleteSelected(src);
  Page->Remove(src);
  const QString firstName = copies.LastLinkName;
  ASSERT_EQ(LinkedEverywhere(firstName), 21);
  // Apply one of the copies again, to label 7 only.
  TPqControl* again = Linked(Page, firstName)[4];
  ASSERT_TRUE(copies.CopyToLabels(again, {7, 7}, 0));
  const QString secondName = copies.LastLinkName;
  EXPECT_NE(secondName, firstName);
  // Applying one copy again gives it a new link name and removes the other bearers of the old one,
  // on the sheets and on the template alike.
  EXPECT_EQ(LinkedEverywhere(firstName), 0);
  EXPECT_EQ(Linked(TemplatePage, firstName).size(), 0u);
  EXPECT_EQ(Linked(TemplatePage, secondName).size(), 1u);
  // The copy in label 7 and the source being applied.
  EXPECT_EQ(LinkedEverywhere(secondName), 2);
  EXPECT_NE(Page->IndexOf(other), -1);
}

TEST_F(TLabelCopiesTest, UndoingACopyAppliedAgainBringsItsOlderCopiesBack) {
  TdCustomFrame* src = AddFrame(TRect(40, 70, 140, 110), QStringLiteral("Frame1"));
  TLabelCopies copies(*Report, &Template.Document());
  ASSERT_TRUE(copies.CopyToLabels(src, {1, 21}, 0));
  Page->DeleteSelected(src);
  Page->Remove(src);
  const QString firstName = copies.LastLinkName;
  // Every page's objects in drawing order, with their names and places.
  auto layout = [&] {
    QStringList out;
    auto list = [&](TPqPage* P) {
      for (int i = 0; i < P->Count(); ++i) {
        auto* f = dynamic_cast<TdCustomFrame*>(P->GetObj(i));
        out << QStringLiteral("%1/%2@%3,%4").arg(P->GetName(), f->OnlyName).arg(f->Left).arg(f->Top);
      }
    };
    for (int p = 0; p < Report->Document().GetPages()->Count(); ++p)
      list(Report->Document().GetPages()->GetPage(p));
    list(TemplatePage);
    return out;
  };
  const QStringList before = layout();
  TPqStore& store = *Report->Document().Store;
  // Index 4 is the copy in label 5, applied again to label 7 alone.
  ASSERT_EQ(copies.ApplyObjects(0, {Linked(Page, firstName)[4]}, {7, 7}, 0), 1);
  ASSERT_EQ(LinkedEverywhere(firstName), 0);
  const QStringList after = layout();
  ASSERT_TRUE(store.Undo());
  // Joined into one plain string so that a failure prints both layouts readably.
  EXPECT_EQ(layout().join(u' ').toStdString(), before.join(u' ').toStdString())
      << "the older copies come back, each where it lay";
  ASSERT_TRUE(store.Redo());
  EXPECT_EQ(layout().join(u' ').toStdString(), after.join(u' ').toStdString());
}

TEST_F(TLabelCopiesTest, SizeModesFitTheLabelOrBleedPastIt) {
  TdCustomFrame* src = AddFrame(TRect(200, 100, 400, 150), QStringLiteral("Frame1"));
  TLabelCopies copies(*Report, &Template.Document());
  // The last argument is the size mode: 0 keeps the source's size, 1 makes the copy as large as
  // the label, and 2 lets it reach past the label on every side.
  ASSERT_TRUE(copies.CopyToLabels(src, {5, 5}, 1));
  // The source bears the link name too and was on the page first, so the new copy is the last
  // match.
  auto* fit = static_cast<TdCustomFrame*>(Linked(Page, copies.LastLinkName).back());
  // Label 5: row 1, column 1.
  EXPECT_EQ(fit->Left, 278);
  // Label 5 starts at 28.8 + 249.6 = 278.4 and 57.6 + 148.8 = 206.4, rounded down here.
  EXPECT_EQ(fit->Top, 206);
  EXPECT_EQ(fit->Width, 240);
  EXPECT_EQ(fit->Height, 134);

  for (int scale : {100, 200}) {
    Report->SetViewScale(scale);
    TdCustomFrame* s = AddFrame(TRect(200, 100, 400, 150), QStringLiteral("S%1").arg(scale));
    ASSERT_TRUE(copies.CopyToLabels(s, {1, 1}, 2));
    auto* bleed = static_cast<TdCustomFrame*>(Linked(Page, copies.LastLinkName).back());
    // The bleed grows with the view scale, while the label's size and corner are expected to stay
    // the same. At 100 the copy is 240 + 8 = 248 wide and starts at 29 - 4 = 25; at 200 it is 256
    // wide and starts at 21.
    const int b = scale == 100 ? 4 : 8;
    EXPECT_EQ(bleed->Width, 240 + 2 * b);
    EXPECT_EQ(bleed->Height, 134 + 2 * b);
    EXPECT_EQ(bleed->Left, 29 - b);
    EXPECT_EQ(bleed->Top, 58 - b);
  }
}

TEST_F(TLabelCopiesTest, ALineDrawnBackwardsKeepsItsPlaceInEveryLabel) {
  // Runs from right to left and upwards, so its first handle is not its top left corner. Copies
  // placed by swapping the ends would fail below.
  TBeeLine* src = AddLine(TPoint(200, 150), TPoint(60, 80), QStringLiteral("Line1"));
  TLabelCopies copies(*Report, &Template.Document());
  ASSERT_TRUE(copies.CopyToLabels(src, {1, 3}, 0));
  const auto lines = Linked(Page, copies.LastLinkName);
  ASSERT_EQ(lines.size(), 4u); // the source and three copies
  for (int c = 0; c < 3; ++c) {
    // Index 0 is the source, hence c + 1.
    auto* l = static_cast<TCustomDiagramLine*>(lines[c + 1]);
    // The left edge of label c + 1. For the second label it is 278.4, so the first handle belongs
    // at 278.4 + 200 - 28.8 = 449.6; the tolerance of 1 allows for rounding.
    const double x0 = 28.8 + 249.6 * c;
    EXPECT_NEAR(l->Handles->Items(0)->GetOrX(), x0 + 200 - 28.8, 1.0);
    EXPECT_NEAR(l->Handles->Items(0)->GetOrY(), 150, 1.0);
    EXPECT_NEAR(l->Handles->Items(l->Handles->Count() - 1)->GetOrX(), x0 + 60 - 28.8, 1.0);
    EXPECT_FALSE(l->IsBarcode);
  }
  const auto twin = Linked(TemplatePage, copies.LastLinkName);
  ASSERT_EQ(twin.size(), 1u);
}

TEST_F(TLabelCopiesTest, AFailedRunLeavesNoCopiesAndTheSourceAsItWas) {
  TdCustomFrame* src = AddFrame(TRect(40, 70, 140, 110), QStringLiteral("Frame1"));
  TLabelCopies copies(*Report, &Template.Document());
  // A first run that succeeds gives the failing one something to damage: a link name, two copies
  // and a template copy.
  ASSERT_TRUE(copies.CopyToLabels(src, {1, 2}, 0));
  const QString name = copies.LastLinkName;
  const QByteArray before = Saved();
  const int templateCount = TemplatePage->Count();
  bool barShown = false;
  // No sheet can be added: the run must fail.
  copies.AddPage = [&] { barShown = Report->PBar != nullptr; };
  // Label 30 needs a second sheet, which the replaced AddPage never adds. Mode 1 would also resize
  // the source if the run did not put it back.
  EXPECT_FALSE(copies.CopyToLabels(src, {1, 30}, 1));
  EXPECT_TRUE(barShown);
  EXPECT_EQ(Report->PBar, nullptr);
  EXPECT_EQ(Report->findChild<QProgressBar*>(), nullptr);
  EXPECT_FALSE(copies.LastError.isEmpty());
  EXPECT_EQ(src->OnlyName, name);
  EXPECT_EQ(src->Width, 100);
  // The source and the two copies of the first run; none of the failed run's copies remain.
  EXPECT_EQ(LinkedEverywhere(name), 3);
  EXPECT_EQ(TemplatePage->Count(), templateCount);
  // The saved bytes must match as a whole, which also covers properties not checked one by one.
  EXPECT_EQ(Saved(), before);
}

} // namespace
