// The window's commands that edit the document are operations of the label job, each one undo step
// with no window: one undo takes the step back on every sheet and on the template, one redo
// replays it.
#include "DocumentFixtures.h"
#include "SheetStocks.h"
#include "UndoSteps.h"
#include "document/DataWindowLink.h"
#include "document/EditScope.h"
#include "document/ObjectKinds.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/CopiesOverLabels.h"
#include "job/Deletion.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct JobCommandsTest : TTwoSheetJobTest {
  JobCommandsTest() {
    First->SetLabelSize(DesignStock3x7());
    Second->SetLabelSize(First->GetSharedLabelSize());
  }
  TdCustomFrame* Box(TPqPage* Page, TPqCustomReportPmm& Document, int L, int T, const QString& Link = {}) {
    TEditScope quiet(Document, TEditMode::Quiet);
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetName(Page->NewDefaultName(QStringLiteral("Frame")));
    f->SetOnlyName(Link);
    f->SetBounds(L, T, 100, 40);
    f->IndexLeft = L;
    f->IndexTop = T;
    return f;
  }
  // A box of link name Link in label 1 of each sheet, and its twin on the template.
  std::vector<TdCustomFrame*> LinkedCopies(const QString& Link) {
    return {Box(First, Sheets, 40, 70, Link), Box(Second, Sheets, 40, 70, Link),
            Box(TemplatePage, Template, 10, 10, Link)};
  }
  // Both documents as they would be saved.
  QByteArray Everything() {
    TMemoryStream s, t;
    Sheets.SaveToStream(s);
    Template.SaveToStream(t);
    return s.Bytes() + t.Bytes();
  }
  int Steps() { return UndoStepsDone(*Sheets.Store); }
  // What Object draws, at one place whatever its label, so that copies that look alike draw alike.
  static QImage Drawn(TdCustomFrame& Object) {
    const TRect place(0, 0, Object.Width, Object.Height);
    TRenderContext context = TRenderContext::Picture(rtExport, 100, 96, false, false);
    context.Place = place;
    TBitmap bmp;
    bmp.SetSize(place.Width(), place.Height());
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect(place);
    Object.PaintObj(bmp.Canvas(), context.ToCanvas(place), context);
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  }
  // The names of Copies that draw otherwise than Want.
  static std::vector<QString> DrawnOtherwise(const std::vector<TdCustomFrame*>& Copies, const QImage& Want) {
    std::vector<QString> odd;
    for (TdCustomFrame* f : Copies)
      if (Drawn(*f) != Want) odd.push_back(f->GetName());
    return odd;
  }

  // The number of objects bearing Link on Page.
  static int Bearing(const TPqPage* Page, const QString& Link) {
    int n = 0;
    for (int i = 0; i < Page->Count(); ++i)
      n += Page->GetObj(i)->OnlyName == Link;
    return n;
  }
  // Undo gives Before back and redo After, one step each way.
  void ExpectOneStep(const QByteArray& Before, int StepsBefore) {
    const QByteArray after = Everything();
    ASSERT_NE(after, Before) << "the operation changed nothing";
    EXPECT_EQ(Steps(), StepsBefore + 1);
    EXPECT_TRUE(Sheets.Store->GetModified());
    ASSERT_TRUE(Sheets.Store->Undo());
    EXPECT_EQ(Steps(), StepsBefore);
    EXPECT_EQ(Everything(), Before) << "one undo gives everything back";
    ASSERT_TRUE(Sheets.Store->Redo());
    EXPECT_EQ(Everything(), after) << "one redo replays the whole operation";
  }
};

// The selection aligned inside its label and repeated over four labels: it becomes linked copies
// and their template twin, in one step; the run holds the sheets' paint from its first copy to its
// end.
TEST_F(JobCommandsTest, ApplyingTheSelectionAlignsAndCopiesItInOneStep) {
  TdCustomFrame* plain = Box(First, Sheets, 40, 70);
  First->AddSelected(plain);
  const QByteArray before = Everything();
  const int steps = Steps();
  std::vector<QString> told;
  TCopyRunHooks hooks;
  hooks.Begins = [&] { told.push_back(QStringLiteral("begins")); };
  hooks.Ends = [&] { told.push_back(QStringLiteral("ends")); };
  hooks.Progress = [&](int Done, int) {
    if (Done == 4) told.push_back(QStringLiteral("4"));
  };
  TLabelApply apply;
  apply.Range = {1, 4};
  apply.AlignTags = {1};
  TCopyRunResult last;

  ASSERT_EQ(Job.ApplyToLabels(apply, hooks, last), 1);
  EXPECT_TRUE(last.Error.isEmpty());
  EXPECT_EQ(told, (std::vector<QString>{"begins", "4", "ends"}));
  EXPECT_EQ(First->IndexOf(plain), -1);
  EXPECT_EQ(Bearing(First, last.LinkName), 4);
  EXPECT_EQ(Bearing(TemplatePage, last.LinkName), 1);
  // Centred in label 1 (240 pixels wide from 29) before it was copied.
  EXPECT_EQ(static_cast<const TdCustomFrame*>(First->GetObj(0))->Left, 29 + (240 - 100) / 2);
  ExpectOneStep(before, steps);
}

// With a data row to repeat, the merge starts at the run's first label, which the row's first copy
// fills; a data window that takes no worksheet leaves the first label alone. The data-linked box
// stays and the others are copied either way.
TEST_F(JobCommandsTest, ApplyingWithARepeatedRowStartsTheMergeAtTheRunsFirstLabel) {
  TMergeSource& source = Job.Source();
  source.AddRow({QStringLiteral("Name")});
  source.AddRow({QStringLiteral("Kim")});
  source.TickColumns({0});
  source.TickRows({1});
  Sheets.SelCol = {0};
  Sheets.SelRow = {1};
  for (const bool takesSheets : {false, true}) {
    SCOPED_TRACE(takesSheets ? "a window that adds worksheets" : "the plain window");
    TPlainDataWindow plain(&source);
    TSheetsDataWindow appending(&source);
    Sheets.SetDataWindow(takesSheets ? &appending : &plain);
    Sheets.FromLabel = 0;
    TdCustomFrame* field = Box(First, Sheets, 300, 70);
    field->LinkDB = true;
    First->AddSelected(field);
    First->AddSelected(Box(First, Sheets, 40, 70));
    TLabelApply apply;
    apply.Range = {5, 6};
    apply.Row = 1;
    TCopyRunResult last;
    EXPECT_EQ(Job.ApplyToLabels(apply, {}, last), 1);
    EXPECT_GE(First->IndexOf(field), 0) << "a data-linked box stays";
    EXPECT_EQ(Sheets.FromLabel, takesSheets ? 5 : 0);
    EXPECT_EQ(source.ActiveSheetIndex(), takesSheets ? 1 : 0);
    Sheets.SetDataWindow(nullptr);
  }
}

// A barcode set on a box and run over three labels: the copies show it and replace the box, the
// template's twin among them, in one step; a two-dimensional symbol is squared first. Undo brings
// the box back as it was, but a box drawn for the command, which was never recorded.
TEST_F(JobCommandsTest, ABarcodeRunOverLabelsReplacesTheBoxWithCopiesInOneStep) {
  TdCustomFrame* box = Box(First, Sheets, 40, 70);
  box->Barcode->SetText(QStringLiteral("12345"));
  First->AddSelected(box);
  const QByteArray before = Everything();
  const int steps = Steps();

  ASSERT_TRUE(Job.ShowBarcodeOverLabels(*box, false, 90, {1, 3}, {}));
  EXPECT_EQ(First->IndexOf(box), -1);
  ASSERT_EQ(First->Count(), 3);
  ASSERT_EQ(TemplatePage->Count(), 1);
  for (TPqPage* page : {First, TemplatePage})
    for (int i = 0; i < page->Count(); ++i) {
      auto* copy = static_cast<TdCustomFrame*>(page->GetObj(i));
      EXPECT_TRUE(copy->Barcode->GetVisible()) << i;
      EXPECT_EQ(copy->Width, 90) << i;
      EXPECT_EQ(copy->Height, 90) << i;
      EXPECT_EQ(copy->OnlyName, TemplatePage->GetObj(0)->OnlyName) << i;
    }
  ExpectOneStep(before, steps);

  TdCustomFrame* drawn = Box(Second, Sheets, 40, 70);
  Second->AddSelected(drawn);
  Sheets.SetPageIndex(1);
  ASSERT_TRUE(Job.ShowBarcodeOverLabels(*drawn, true, std::nullopt, {22, 23}, {}));
  EXPECT_EQ(Second->Count(), 2);
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(Second->Count(), 0);
}

// A barcode set on one linked copy with no run reaches the copy's twins, in one step.
TEST_F(JobCommandsTest, ABarcodeOnALinkedCopyReachesItsTwinsInOneStep) {
  const auto copies = LinkedCopies(QStringLiteral("77"));
  copies.front()->Barcode->SetText(QStringLiteral("12345"));
  First->AddSelected(copies.front());
  const int steps = Steps();

  EXPECT_FALSE(Job.ShowBarcodeOverLabels(*copies.front(), false, std::nullopt, {1, 1}, {}));
  const auto shown = [&copies](bool Visible) {
    for (TdCustomFrame* f : copies)
      EXPECT_EQ(f->Barcode->GetVisible() && f->IsBarcode, Visible) << f->GetName().toStdString();
  };
  shown(true);
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_TRUE(Sheets.Store->Undo());
  shown(false);
  ASSERT_TRUE(Sheets.Store->Redo());
  shown(true);
}

// A delete as answered: a data column goes with what shows it, unrecorded; a box alone and a
// linked copy with its twins go as one step, which undo brings back and redo takes again.
TEST_F(JobCommandsTest, ADeleteAsAnsweredTakesDataOffAndItsObjectsInOneStep) {
  TdCustomFrame* field = Box(First, Sheets, 300, 70);
  field->LinkDB = true;
  field->DBCol = 2;
  TdCustomFrame* kept = Box(Second, Sheets, 300, 70);
  kept->LinkDB = true;
  kept->DBCol = 1;
  Sheets.SelCol = {1, 2};
  TdCustomFrame* alone = Box(First, Sheets, 40, 200);
  const auto copies = LinkedCopies(QStringLiteral("77"));
  const int steps = Steps();
  TDeletion plan;
  plan.Columns = {{2, false}};
  plan.Alone = {alone};
  plan.Everywhere = {QStringLiteral("77")};

  EXPECT_EQ(Job.Delete(plan), 4);
  EXPECT_EQ(Sheets.SelCol, (std::vector<int16_t>{1}));
  EXPECT_EQ(First->Count(), 0);
  ASSERT_EQ(Second->Count(), 1);
  EXPECT_EQ(Second->GetObj(0), kept);
  EXPECT_EQ(TemplatePage->Count(), 0);
  EXPECT_EQ(Steps(), steps + 1);

  // The column does not come back; the objects do, each where it lay.
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(Sheets.SelCol, (std::vector<int16_t>{1}));
  EXPECT_EQ(First->Count(), 2);
  EXPECT_EQ(Bearing(First, QStringLiteral("77")), 1);
  EXPECT_EQ(Bearing(Second, QStringLiteral("77")), 1);
  EXPECT_EQ(Bearing(TemplatePage, QStringLiteral("77")), 1);
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(First->Count(), 0);
  EXPECT_EQ(Second->Count(), 1);
  EXPECT_EQ(TemplatePage->Count(), 0);
}

// Taking a record's labels off changes the document and records no step.
TEST_F(JobCommandsTest, ADeletedRecordChangesTheDocumentWithNoStep) {
  Sheets.SelRow = {3, 5, 8};
  Sheets.Store->SetModified(false);
  const int steps = Steps();
  TDeletion plan;
  plan.Record = 5;
  EXPECT_EQ(Job.Delete(plan), 0);
  EXPECT_EQ(Sheets.SelRow, (std::vector<int>{3, 8}));
  EXPECT_TRUE(Sheets.Store->GetModified());
  EXPECT_EQ(Steps(), steps);
}

// The data window changed a selected linked copy: its twins take the change in one step, and one
// undo takes it back on every copy and on the template.
TEST_F(JobCommandsTest, ACarriedSelectionIsOneStepOverEveryCopy) {
  const auto copies = LinkedCopies(QStringLiteral("77"));
  First->AddSelected(copies.front());
  const QByteArray before = Everything();
  const int steps = Steps();
  {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    TFont f = *copies.front()->Font;
    f.Color = clRed;
    copies.front()->ChangeFont(f);
  }

  Job.CarrySelection(TChange::FontColor);
  for (TdCustomFrame* f : copies)
    EXPECT_EQ(f->Font->Color, clRed) << f->GetName().toStdString();
  ExpectOneStep(before, steps);
}

// Centring a rich text centres its paragraphs: every linked copy, on the shown sheet, another sheet
// and the template, draws the centred text, in one step that undo and redo give back on each.
TEST_F(JobCommandsTest, CentringARichTextCentresItOnEveryCopy) {
  std::vector<TdCustomFrame*> copies = LinkedCopies(QStringLiteral("77"));
  copies.push_back(Box(First, Sheets, 300, 70, QStringLiteral("77")));
  QTextDocument doc;
  QTextCharFormat look;
  look.setFontFamilies({QStringLiteral("Liberation Sans")});
  look.setFontPointSize(9);
  QTextCursor(&doc).insertText(QStringLiteral("ab"), look);
  const QString rich = DocumentToRtf(doc);
  for (TdCustomFrame* f : copies) {
    TEditScope quiet({&Sheets, &Template}, TEditMode::Quiet);
    f->SetWordWrap(false);
    f->FirstTextCell()->SetText(rich);
  }
  First->AddSelected(copies.front());
  const QImage left = Drawn(*copies.front());
  ASSERT_EQ(DrawnOtherwise(copies, left), std::vector<QString>{});
  const QByteArray before = Everything();
  const int steps = Steps();

  Job.AlignTexts(true, int(tpqCenter), false);
  const QImage centred = Drawn(*copies.front());
  ASSERT_NE(centred, left) << "the text moved";
  EXPECT_EQ(DrawnOtherwise(copies, centred), std::vector<QString>{});
  ExpectOneStep(before, steps);
  EXPECT_EQ(DrawnOtherwise(copies, centred), std::vector<QString>{}) << "redone";
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(DrawnOtherwise(copies, left), std::vector<QString>{}) << "undone";
}

// With copies locked together, the lock command locks every linked copy of the box and unlocks them
// again, one step each: undo gives each copy the lock it had, a copy already locked included, and
// leaves the shown sheet shown.
TEST_F(JobCommandsTest, TheLockTogetherLocksAndUnlocksEveryCopyInOneStep) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AllLock"),
                QStringLiteral("True"));
  std::vector<TdCustomFrame*> copies = LinkedCopies(QStringLiteral("77"));
  copies.push_back(Box(Second, Sheets, 300, 70, QStringLiteral("77")));
  TdCustomFrame* other = Box(First, Sheets, 300, 70, QStringLiteral("78"));
  {
    TEditScope quiet(Sheets, TEditMode::Quiet);
    copies[1]->SetRestrictions(WithRestriction(WithRestriction(0, crNoMove), crNoDelete));
    copies[3]->SetRestrictions(WithRestriction(0, crNoResize));
  }
  First->AddSelected(copies.front());
  const auto locks = [&copies, other] {
    std::vector<int> r;
    for (TdCustomFrame* f : copies)
      r.push_back(f->Restrictions);
    r.push_back(other->Restrictions);
    return r;
  };
  const int moveOnly = WithRestriction(0, crNoMove);
  const std::vector<int> before = locks();
  const std::vector<int> locked = {moveOnly, before[1], moveOnly, WithRestriction(before[3], crNoMove), 0};
  const std::vector<int> unlocked = {0, WithRestriction(0, crNoDelete), 0, before[3], 0};
  for (const auto& [want, unlocks] : {std::pair{locked, false}, std::pair{unlocked, true}}) {
    const std::vector<int> was = locks();
    const QByteArray bytes = Everything();
    const int steps = Steps();
    EXPECT_EQ(Job.ToggleMoveLock(true), unlocks);
    EXPECT_EQ(locks(), want);
    ExpectOneStep(bytes, steps);
    ASSERT_TRUE(Sheets.Store->Undo());
    EXPECT_EQ(locks(), was) << "undone";
    EXPECT_EQ(Sheets.GetPageIndex(), 0);
    ASSERT_TRUE(Sheets.Store->Redo());
    EXPECT_EQ(locks(), want) << "redone";
    EXPECT_EQ(Sheets.GetPageIndex(), 0);
  }
}

// An object without a link name is no copy of another one without: its change is a step of its
// own, however many objects of the template bear no name either.
TEST_F(JobCommandsTest, ABoxWithoutALinkNameRecordsItsOwnChange) {
  TdCustomFrame* box = Box(First, Sheets, 40, 70);
  Box(TemplatePage, Template, 10, 10);
  First->AddSelected(box);
  const TColor was = box->Font->Color;
  const int steps = Steps();
  Job.SetFontColor(clRed);
  EXPECT_EQ(box->Font->Color, clRed);
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_TRUE(Sheets.Store->Undo());
  EXPECT_EQ(box->Font->Color, was);
  ASSERT_TRUE(Sheets.Store->Redo());
  EXPECT_EQ(box->Font->Color, clRed);
}

// The picture editor's answer becomes the box's picture: the document changes, and no step is
// recorded for it.
TEST_F(JobCommandsTest, AnEditedPictureIsTakenWithNoStep) {
  TdCustomFrame* box = Box(First, Sheets, 40, 70);
  Sheets.Store->SetModified(false);
  const int steps = Steps();
  TPicture edited;
  auto bitmap = std::make_unique<TBitmap>(16, 8);
  edited.SetGraphic(std::move(bitmap));

  Job.TakeEditedPicture(*box, edited);
  EXPECT_EQ(box->GetPicture()->Width(), 16);
  EXPECT_TRUE(Sheets.Store->GetModified());
  EXPECT_EQ(Steps(), steps);
}

// The table command lays one table in the sheet's first label and repeats it over the labels it
// names as linked copies, the laid-out table gone again: one step, taken back on the sheets and the
// template alike. A gap that leaves no room in the label makes nothing.
TEST_F(JobCommandsTest, TheTableCommandRepeatsOneTableOverItsLabelsInOneStep) {
  struct TJobRepeat : TLabelRepeat {
    TLabelJob& Job;
    explicit TJobRepeat(TLabelJob& J) : Job(J) {}
    bool CopyToLabels(TPqControl& Model, int FromLabel, int EndLabel) override {
      TCopyRunHooks hooks;
      return CopyObjectToLabels(*Job.Shown(), Job.Template(), Model, {FromLabel, EndLabel}, 0, false, hooks)
          .Error.isEmpty();
    }
    bool SheetsProgress(int, int) override { return true; }
  } repeat(Job);
  // Undo makes the tables again through the registry of kinds.
  RegisterTableClasses();
  RegisterDocumentKinds();
  TDrawReportDesignAddGridParam table;
  table.Rows = 2;
  table.Cols = 3;
  table.SLabelNo = 2;
  table.ELabelNo = 5;
  table.LabelGab = 40;

  TDrawReportDesignAddGridParam cramped = table;
  cramped.LabelGab = 100000;
  const QByteArray before = Everything();
  EXPECT_EQ(Job.MakeTableOnLabels(cramped, 0, repeat).Result, TFillResult::NoRoomForTable);
  EXPECT_EQ(Everything(), before);

  const int steps = Steps();
  const TFilled made = Job.MakeTableOnLabels(table, 0, repeat);
  EXPECT_EQ(made.Result, TFillResult::Filled);
  ASSERT_NE(made.First, nullptr);
  int tables = 0;
  for (int i = 0; i < First->Count(); ++i)
    tables += IsTable(First->GetObj(i));
  EXPECT_EQ(tables, 4) << "one table on each of labels 2 to 5, the laid-out one gone";
  EXPECT_EQ(TemplatePage->Count(), 1);
  ExpectOneStep(before, steps);
}

} // namespace
