// A new document and a change of paper through the main window's commands: the question before
// work is lost, what a cancelled dialog leaves alone, objects kept on the label of the same number,
// and the index-label guides.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "jobs/NewJob.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Picks in the new-job dialog the first product with the given columns and rows (0: the preset)
// and presses OK; Cancel when Ok is false.
class TStockChoice {
public:
  TStockChoice() {
    FPrevious = SetModalHook([this](QDialog& d) {
      auto* form = qobject_cast<TNewJobForm*>(&d);
      if (!form) return int(mrCancel);
      ++Shown;
      if (!Ok) return int(mrCancel);
      if (Columns > 0)
        for (int i = 0; i < form->LabelListBox->count(); ++i) {
          const TStockRow* row = form->Catalogue().Find(form->LabelListBox->item(i)->text(), false);
          if (row && row->Columns == Columns && row->Rows == Rows) {
            form->LabelListBox->setCurrentRow(i);
            form->LabelListBoxClick();
            break;
          }
        }
      QTest::mouseClick(form->OkBtn, Qt::LeftButton);
      return d.result();
    });
  }
  ~TStockChoice() { SetModalHook(FPrevious); }
  bool Ok = true;
  int Columns = 0, Rows = 0;
  int Shown = 0;

private:
  TModalHook FPrevious;
};

void RegisterStockKinds() {
  static const bool done = [] {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
    return true;
  }();
  (void)done;
}

TPoint Shifted(const TPoint& P, int DX, int DY) {
  return TPoint(P.X + DX, P.Y + DY);
}

// A plain box on a page.
TdCustomFrame* AddBox(TPqPage* Page, int Left, int Top) {
  auto* frame = new TdCustomFrame(Page);
  frame->SetDiagram(Page);
  frame->SetBounds(Left, Top, 40, 20);
  return frame;
}

struct TStockStarted {
  TTempProgramFolder Folder;
  TStockChoice Choice;
  TMainForm Form;
  TStockStarted() {
    RegisterStockKinds();
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  TPqPages* Pages() const { return Form.drReport->GetPages(); }
  const TIndexLabelSize& Stock() const { return *Pages()->GetPage(0)->GetLabelSize(); }
};

} // namespace

TEST(MainFormStock, ANewDocumentAsksBeforeReplacingWorkAndStartsEmpty) {
  TStockStarted s;
  s.Form.ActPage_AddExecute();
  TPqPage* templ = s.Form.VirtualReport->GetPages()->GetPage(0);
  AddBox(templ, 0, 0);
  s.Form.SaveFileName = s.Folder.Path("old.tgw");
  ASSERT_TRUE(s.Form.drReport->Store->GetModified());
  TScriptedBoxes boxes;
  boxes.Answers = {IDCANCEL};
  s.Choice.Columns = 2;
  s.Choice.Rows = 8;
  s.Form.Action("ActFile_New")->trigger();
  // Cancelled at the save question: nothing changed, recording works as before.
  EXPECT_EQ(s.Pages()->Count(), 2);
  EXPECT_EQ(s.Form.SaveFileName, s.Folder.Path("old.tgw"));
  EXPECT_FALSE(s.Form.drReport->Store->StopStore);
  boxes.Answers = {IDNO};
  s.Form.Action("ActFile_New")->trigger();
  EXPECT_EQ(s.Choice.Shown, 3); // start-up and both commands
  EXPECT_EQ(s.Pages()->Count(), 1);
  EXPECT_EQ(s.Stock().fColumns, 2);
  EXPECT_EQ(s.Stock().fRows, 8);
  EXPECT_EQ(s.Form.VirtualReport->GetPages()->GetPage(0)->Count(), 0);
  EXPECT_TRUE(s.Form.SaveFileName.isEmpty());
  EXPECT_FALSE(s.Form.drReport->Store->GetModified());
  EXPECT_FALSE(s.Form.drReport->Store->CanUndo());
  EXPECT_FALSE(s.Form.drReport->Store->StopStore);
  EXPECT_TRUE(s.Form.GetStatusText(0).contains("16 칸"));
  EXPECT_TRUE(s.Form.Action("ActPage_Portrait")->isChecked());
}

TEST(MainFormStock, ACancelledDialogLeavesTheDocumentAlone) {
  TStockStarted s;
  TdCustomFrame* box = AddBox(s.Pages()->GetPage(0), 100, 100);
  const QString status = s.Form.GetStatusText(0);
  s.Form.Wizarding = true;
  s.Choice.Ok = false;
  s.Form.Action("ActFile_Resize")->trigger();
  EXPECT_FALSE(s.Form.Wizarding);
  EXPECT_EQ(s.Pages()->GetPage(0)->Count(), 1);
  EXPECT_EQ(box->Left, 100);
  EXPECT_EQ(s.Form.GetStatusText(0), status);
}

TEST(MainFormStock, APaperChangeKeepsEveryObjectOnItsLabel) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action("ActFile_New")->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  const TIndexLabelSize old = [&] {
    TIndexLabelSize copy;
    TStringList lines;
    s.Stock().GetInfoLines(lines);
    copy.SetInfoLines(lines);
    return copy;
  }();
  auto cell = [](const TIndexLabelSize& St, int Index) {
    return TPoint(qRound(96 * St.CellLeft(Index % St.fColumns)),
                  qRound(96 * St.CellTop(Index / St.fColumns)));
  };
  // Label 7 (index 6) at 5/3 pixels inside, label 20 (index 19), and one sticking out to the left.
  const TPoint c6 = cell(old, 6), c19 = cell(old, 19), c0 = cell(old, 0);
  TdCustomFrame* a = AddBox(s.Pages()->GetPage(0), c6.X + 5, c6.Y + 3);
  TdCustomFrame* b = AddBox(s.Pages()->GetPage(0), c19.X + 2, c19.Y + 2);
  TdCustomFrame* c = AddBox(s.Pages()->GetPage(0), c0.X - 4, c0.Y + 1);
  s.Choice.Columns = 2;
  s.Choice.Rows = 8;
  s.Form.Action("ActFile_Resize")->trigger();
  ASSERT_EQ(s.Stock().fColumns, 2);
  const TIndexLabelSize& now = s.Stock();
  EXPECT_EQ(TPoint(a->Left, a->Top), Shifted(cell(now, 6), 5, 3));
  EXPECT_EQ(TPoint(c->Left, c->Top), Shifted(cell(now, 0), 0, 1));
  // Label 20 lies on the second sheet of a 16-label stock.
  ASSERT_EQ(s.Pages()->Count(), 2);
  EXPECT_EQ(s.Pages()->GetPage(1)->IndexOf(b), 0);
  EXPECT_EQ(s.Pages()->GetPage(1)->GetLabelSize(), s.Pages()->GetPage(0)->GetLabelSize());
  EXPECT_EQ(TPoint(b->Left, b->Top), Shifted(cell(now, 19 - 16), 2, 2));
  EXPECT_EQ(s.Pages()->GetPage(0)->Count(), 2);
}

TEST(MainFormStock, IndexLabelGuidesFromTheSettings) {
  TStockStarted s;
  TIndexLabelSize& st = *s.Pages()->GetPage(0)->GetLabelSize();
  st.SetWidth(2);
  st.SetPageWidth(8.27f);
  st.SetPageHeight(11.69f);
  s.Pages()->GetPage(0)->LabelCodeNumber = "3105";
  WriteIniValue("Label", "IndexLabel", "Label3105", "3, 5 ,20, 4");
  double top, left, width, height, hs, vs, gl, gt, gw, gh, gg;
  s.Form.SetIndexLabel(top, left, width, height, hs, vs, gl, gt, gw, gh, gg);
  EXPECT_NEAR(gl, 11.34, 0.005);
  EXPECT_NEAR(gt, 18.90, 0.005);
  EXPECT_NEAR(gw, 169.32, 0.005);
  EXPECT_NEAR(gh, 75.59, 0.005);
  EXPECT_NEAR(gg, 15.12, 0.005);
  EXPECT_DOUBLE_EQ(width, 192);
}
