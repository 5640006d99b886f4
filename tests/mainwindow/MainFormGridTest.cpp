// The make-table command of the main window: the question's start values for the shown sheet, one
// linked table in every chosen label and none left over, the refusal when the margin leaves no
// room, and the tables on paper where the question put them.
#include "TestQueue.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "merge/PrintJob.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace {

// Runs the make-table command in a live main window whose dialogs are answered by hooks. A test
// applies a label stock, sets Answer and calls MakeTable; the modal hook then copies the
// question's start values into Asked, lets Answer edit the fields and presses OK. Message boxes
// are confirmed and their texts gathered in Boxes. The outcome is read from the tables on the
// page, the undo store and the template page, or from a printed sheet turned into an image.
struct TGridWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  QStringList Boxes;
  TMessageBoxHook PreviousBox;
  TModalHook PreviousModal;
  // What the person does in the make-table question; null cancels.
  std::function<void(TfrmDrawReportDesignAddGrid&)> Answer;
  TDrawReportDesignAddGridParam Asked;

  TGridWindow() {
    // The fixture is built anew for each test, but the static initialiser runs once per process,
    // so the classes are not registered again.
    static const bool registered = [] {
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    // Both hooks are in place before the form is created, so a dialog raised during its
    // construction is answered too. The earlier hooks are kept for the destructor.
    PreviousBox = SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      Boxes << Call.Caption + QStringLiteral(": ") + Call.Text;
      return IDOK;
    });
    PreviousModal = SetModalHook(AnswerInside([this](QDialog& D) {
      auto* f = qobject_cast<TfrmDrawReportDesignAddGrid*>(&D);
      // A dialog of another kind, or a null Answer, is rejected at once. This stands for
      // cancelling and keeps a test from waiting on a window nobody closes.
      if (!f || !Answer) return D.reject();
      // Read before Answer touches the fields, so Asked holds what the question proposed and not
      // what was typed.
      Asked = f->GetParam();
      Answer(*f);
      QTest::mouseClick(f->btnOk, Qt::LeftButton);
    }));
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  // Both hooks capture this fixture, so they have to be replaced before it is gone.
  ~TGridWindow() override {
    SetMessageBoxHook(PreviousBox);
    SetModalHook(PreviousModal);
  }

  // A 3 x 7 sheet of 2.5 x 1.4 inch labels.
  void Stock(float Width = 2.5f, float Height = 1.4f, int Rows = 7, int Cols = 3) {
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->fRows = Rows;
    stock->fColumns = Cols;
    stock->SetWidth(Width);
    stock->SetHeight(Height);
    // With these margins and gaps the default stock fits its page: 0.3 + 3 x 2.5 + 2 x 0.1 is 8.0
    // of 8.27 inches across, and 0.6 + 7 x 1.4 + 6 x 0.15 is 11.3 of 11.69 inches down.
    stock->fLeftMargin = 0.3f;
    stock->fTopMargin = 0.6f;
    stock->fHorizSpace = 0.1f;
    stock->fVertSpace = 0.15f;
    Form->ApplyLabelStock(stock);
  }

  // Gathers the tables in page order and skips objects of other kinds. The pointers still belong
  // to the page, so they must not be used after an undo has removed the tables.
  std::vector<TDrawGrid*> Tables(int PageIndex) const {
    std::vector<TDrawGrid*> out;
    TPqPage* p = Surface->Document().GetPages()->GetPage(PageIndex);
    for (int i = 0; i < p->Count(); ++i)
      if (auto* g = dynamic_cast<TDrawGrid*>(p->GetObj(i))) out.push_back(g);
    return out;
  }

  // The question comes up inside this trigger, so Answer has to be set before the call.
  void MakeTable() { Form->findChild<QAction*>(QStringLiteral("ActGrid_AddGrid"))->trigger(); }

  // Label (Row, Col) of the sheet in design pixels.
  QRect LabelRect(int Row, int Col) const {
    const TIndexLabelSize& ls = *Surface->Document().GetSelectedPage()->GetLabelSize();
    // Labels are measured in inches and the design in 96 pixels per inch, so a label of 2.5 by 1.4
    // inches becomes 240 by 134 pixels, the latter rounded from 134.4.
    const double ppi = 96;
    return QRect(QPoint(int(std::lround(ls.CellLeft(Col) * ppi)), int(std::lround(ls.CellTop(Row) * ppi))),
                 QSize(int(std::lround(ls.GetWidth() * ppi)), int(std::lround(ls.GetHeight() * ppi))));
  }
};

void Enter(QAbstractSpinBox* Box, const QString& Text) {
  Box->setFocus();
  QLineEdit* e = Box->findChild<QLineEdit*>();
  // Typed digits replace the selected text. Without this they would be inserted into the number
  // already shown.
  e->selectAll();
  QTest::keyClicks(e, Text);
  // Leaving the field with Tab ends the editing, so the spin box takes over the typed value.
  QTest::keyClick(e, Qt::Key_Tab);
}

} // namespace

TEST_F(TGridWindow, TheQuestionStartsFromTheShownSheet) {
  // Five rows of two columns make 10 labels a sheet, and the page added next brings the total to
  // 20.
  Stock(2.5f, 1.4f, 5, 2);
  Form->findChild<QAction*>(QStringLiteral("ActPage_Add"))->trigger();
  Surface->SetPageIndex(1);
  Form->SelectPageTab(1);
  // An empty function accepts the question as it stands, whereas a null one would cancel it.
  Answer = [](TfrmDrawReportDesignAddGrid&) {};
  MakeTable();
  // Sizes are asked in tenths of a millimetre: 2.5 inches x 254 is 635, and 1.4 x 254 is 355.6,
  // rounded to 356.
  EXPECT_EQ(Asked.PageWidth, 635);
  EXPECT_EQ(Asked.PageHeight, 356);
  EXPECT_EQ(Asked.Labels, 20);
  EXPECT_EQ(Asked.SheetIndex, 1);
  EXPECT_EQ(Asked.LabelsPerSheet, 10);
  // "선택된 페이지 전체" on the second sheet: labels 11 to 20, all on that sheet.
  EXPECT_EQ(Asked.SLabelNo, 11);
  EXPECT_EQ(Tables(0).size(), 0u);
  EXPECT_EQ(Tables(1).size(), 10u);
}

TEST_F(TGridWindow, OneLinkedTableInEveryLabelOfTheSheetAndNoModelLeft) {
  Stock();
  // Taken after the stock is applied, so the comparison at the end sees only what the table
  // command stored.
  const int entries = Surface->Document().Store->EntryCount();
  Answer = [](TfrmDrawReportDesignAddGrid& F) {
    Enter(F.udCols, QStringLiteral("4"));
    Enter(F.udRows, QStringLiteral("3"));
  };
  MakeTable();
  const std::vector<TDrawGrid*> tables = Tables(0);
  ASSERT_EQ(tables.size(), 21u);
  std::set<QString> names;
  std::set<std::pair<int, int>> labels;
  // Fill mode: the label less 4 mm on every side, cells centred whatever was chosen.
  const int gap = int(std::lround(96 / 2.54 * 40 / 100));
  for (TDrawGrid* g : tables) {
    names.insert(g->OnlyName);
    EXPECT_EQ(g->Count(), 3);
    EXPECT_EQ(g->GetRow(0)->GetCount(), 4);
    EXPECT_EQ(g->GetCell(0, 0)->AlHorzPos, tpqCenter);
    // A QRect built from two points includes its lower right point, hence one less than the right
    // and bottom edges.
    const QRect r(QPoint(g->GetLeft(), g->GetTop()), QPoint(g->GetRight() - 1, g->GetBottom() - 1));
    bool inside = false;
    // Looks for the label that contains the whole table. The set keeps each position once, so 21
    // tables with 21 different positions means exactly one per label.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 3; ++col) {
        const QRect l = LabelRect(row, col);
        if (!l.contains(r)) continue;
        inside = true;
        labels.insert({row, col});
        // The gap is 15 pixels: 96 / 2.54 is 37.8 per centimetre, times 0.4 is 15.1.
        EXPECT_NEAR(r.left() - l.left(), gap, 1);
        EXPECT_NEAR(r.top() - l.top(), gap, 1);
        // The label's position and width are rounded separately, so its right edge can be off by
        // one pixel more than its left.
        EXPECT_NEAR(l.right() - r.right(), gap, 2);
      }
    EXPECT_TRUE(inside) << r.x() << "," << r.y();
  }
  // All copies carry the same OnlyName, which is what links them. The check for an empty name is
  // needed as well, because 21 unnamed tables would also give a single entry.
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(labels.size(), 21u);
  EXPECT_FALSE(names.begin()->isEmpty());
  EXPECT_TRUE(Boxes.isEmpty());
  EXPECT_GT(Surface->Document().Store->EntryCount(), entries);
}

// One make-table command is one step: one click of 되돌리기 takes every copy and the template's twin
// away, and 다시 실행 brings them back.
TEST_F(TGridWindow, OneUndoTakesTheTablesOfTheWholeSheetAway) {
  Stock();
  Answer = [](TfrmDrawReportDesignAddGrid&) {};
  MakeTable();
  ASSERT_EQ(Tables(0).size(), 21u);
  // Besides the copies on the sheet, the command leaves one table on this template page, and undo
  // and redo have to carry it along.
  TPqPage* templ = Form->VirtualReport()->GetSelectedPage();
  ASSERT_EQ(templ->Count(), 1);
  // The action states are refreshed before each click, since a disabled button would swallow the
  // click and leave the sheet unchanged.
  auto click = [this](const char* Button) {
    Form->ActListUpdate();
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(Button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << Button;
    QTest::mouseClick(b, Qt::LeftButton);
  };
  click("btnUndo");
  EXPECT_EQ(Tables(0).size(), 0u);
  EXPECT_EQ(templ->Count(), 0) << "left there, the next paper change would lay the tables back";
  Form->ActListUpdate();
  EXPECT_FALSE(Form->Action(TCommand::ActEdit_Undo)->isEnabled()) << "nothing else to undo";
  click("btnRedo");
  EXPECT_EQ(Tables(0).size(), 21u);
  EXPECT_EQ(templ->Count(), 1);
}

TEST_F(TGridWindow, AMarginThatLeavesNoRoomIsRefused) {
  // 0.4 inch is 10.2 mm: 2 x 4 mm leaves 2.2 mm, under 10 pixels.
  Stock(0.4f, 1.4f);
  Answer = [](TfrmDrawReportDesignAddGrid&) {};
  MakeTable();
  // The remaining 2.2 mm is about 8 design pixels, so the command gives its message and places
  // nothing.
  EXPECT_EQ(Tables(0).size(), 0u);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes[0].startsWith(QString::fromUtf8("표 만드는 위치 오류: 표를 만드는 위치가")));
  // Cancelled: nothing either.
  Boxes.clear();
  Answer = nullptr;
  // The normal stock is back, so there is room again and only the cancelling can explain an empty
  // sheet.
  Stock();
  MakeTable();
  EXPECT_EQ(Tables(0).size(), 0u);
  EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(TGridWindow, FixedCellsArePrintedWhereTheQuestionPutThem) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
  TPqPrintDevice& d = PrintDevice();
  TW_PRINT_ON_TEST_QUEUE_A4();
  Stock();
  // Two columns of 20 mm and three rows of 8 mm, centred in each label.
  Answer = [](TfrmDrawReportDesignAddGrid& F) {
    Enter(F.udCols, QStringLiteral("2"));
    Enter(F.udRows, QStringLiteral("3"));
    Enter(F.spnColWidth, QStringLiteral("20"));
    Enter(F.spnRowHeight, QStringLiteral("8"));
  };
  MakeTable();
  ASSERT_EQ(Tables(0).size(), 21u);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  PrintWholeSheetsInto(d, pdf, false);
  // Sheets are numbered from 1 for printing, while Tables counts pages from 0.
  Surface->Document().FPrintSetup.Pages = {1};
  Surface->Document().FPrintSetup.Copies = 1;
  TPqReportPrintJob(Surface->Document(), d).Print(false);
  d.FileName.clear();
  QProcess p;
  // Turns the first page into a grey image at 300 dots per inch, the figure both scale factors
  // below are built on.
  p.start(QStringLiteral("pdftoppm"),
          {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", pdf, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(p.waitForFinished(180000));
  QImage img(dir.filePath(QStringLiteral("page-1.png")));
  ASSERT_FALSE(img.isNull());
  const double px = 300 / 25.4;     // raster pixels per millimetre
  const double design = 300 / 96.0; // raster pixels per design pixel
  // 0.3 mm is 3.5 raster pixels, cut to 3, so a line may lie up to three pixels to either side.
  const int near = int(0.3 * px);
  // The bounds are tested first because a pixel may only be read inside the image; a point outside
  // counts as light.
  auto dark = [&](int X, int Y) {
    return X >= 0 && Y >= 0 && X < img.width() && Y < img.height() && qGray(img.pixel(X, Y)) < 128;
  };
  // Walks across the expected edge at one point along it, seven pixels in all, and is content with
  // a single dark one.
  auto lineNear = [&](int At, bool Vertical, int Across) {
    for (int d = -near; d <= near; ++d)
      if (Vertical ? dark(At + d, Across) : dark(Across, At + d)) return true;
    return false;
  };
  const TIndexLabelSize& ls = *Surface->Document().GetSelectedPage()->GetLabelSize();
  for (TDrawGrid* g : Tables(0)) {
    const int left = g->GetLeft(), top = g->GetTop();
    SCOPED_TRACE(QStringLiteral("table at %1,%2").arg(left).arg(top).toStdString());
    // The cells are the sizes asked for, to the design pixel, centred in their label to within
    // two pixels.
    for (int c = 0; c < 2; ++c)
      EXPECT_NEAR(g->GetCell(0, c)->Width() * 25.4 / 96, 20, 25.4 / 96);
    // The tolerance is one design pixel, 0.26 mm. A row of 8 mm is 30.2 pixels, and 30 whole ones
    // give 7.94 mm.
    for (int r = 0; r < 3; ++r)
      EXPECT_NEAR(g->GetCell(r, 0)->Height() * 25.4 / 96, 8, 25.4 / 96);
    // Finds the label from the table's position by cutting off the fraction. In the second column
    // a table 40 mm wide starts near 3.36 inches, and (3.36 - 0.3) / 2.6 is 1.18, which gives
    // column 1.
    const int col = int((left / 96.0 - ls.fLeftMargin) / (ls.GetWidth() + ls.fHorizSpace));
    const int row = int((top / 96.0 - ls.fTopMargin) / (ls.GetHeight() + ls.fVertSpace));
    const double labelLeft = ls.CellLeft(col) * 96, labelTop = ls.CellTop(row) * 96;
    // Centred means that the left gap is half of what the table leaves free of the label's width.
    EXPECT_NEAR(left - labelLeft, (ls.GetWidth() * 96 - (g->GetRight() - left)) / 2, 2);
    EXPECT_NEAR(top - labelTop, (ls.GetHeight() * 96 - (g->GetBottom() - top)) / 2, 2);
    // On paper every cell edge is a line within 0.3 mm of where the design put it, and the cells
    // are empty inside.
    const TDrawGridCell& first = *g->GetCell(0, 0);
    // Lines are sampled through the middle of the first cell, away from the crossings, where a
    // line of the other direction would be taken for the one sought.
    const int acrossRow = int((first.Top + first.Height() / 2) * design);
    const int acrossCol = int((first.Left + first.Width() / 2) * design);
    for (int x : {first.Left, first.Right, g->GetCell(0, 1)->Right})
      EXPECT_TRUE(lineNear(int(std::lround(x * design)), true, acrossRow)) << "vertical line at " << x;
    for (int r = 0; r < 3; ++r)
      for (int y : {g->GetCell(r, 0)->Top, g->GetCell(r, 0)->Bottom})
        EXPECT_TRUE(lineNear(int(std::lround(y * design)), false, acrossCol)) << "horizontal line at " << y;
    // A cell filled with black would pass every line check above, so its middle has to be light.
    EXPECT_FALSE(dark(acrossCol, acrossRow));
  }
}
