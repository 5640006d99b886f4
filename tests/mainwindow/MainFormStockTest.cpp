// A new document and a change of paper through the main window's commands: the question before
// work is lost, what a cancelled dialog leaves alone, objects kept on the label of the same number,
// and the index-label guides.
#include "LinkedLayout.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/NewJob.h"
#include "dialogs/SerialSetup.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/Render.h"
#include "document/barcode/BarcodeEncoders.h"
#include "document/frames/Frame.h"
#include "document/frames/LineKinds.h"
#include "document/objects/Registry.h"
#include "document/pages/MergedLabels.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "platform/EmfCanvas.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <tuple>

namespace {

// Picks in the new-job dialog the first product with the given columns and rows (0: the preset)
// and presses OK; Cancel when Ok is false.
class TStockChoice {
public:
  TStockChoice() {
    FPrevious = SetModalHook(AnswerInside([this](QDialog& d) {
      auto* form = qobject_cast<TNewJobForm*>(&d);
      if (!form) return d.reject();
      ++Shown;
      if (!Ok) return d.reject();
      if (Columns > 0)
        for (int i = 0; i < form->LabelListBox->count(); ++i) {
          const QString product = form->LabelListBox->item(i)->data(Qt::UserRole).toString();
          const TStockRow* row = form->Catalogue().Find(
              product.isEmpty() ? form->LabelListBox->item(i)->text() : product, false);
          if (row && row->Columns == Columns && row->Rows == Rows) {
            form->LabelListBox->setCurrentRow(i);
            form->LabelListBoxClick();
            break;
          }
        }
      QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    }));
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

TIndexLabelSize CopyOf(const TIndexLabelSize& Stock) {
  TIndexLabelSize copy;
  TStringList lines;
  Stock.GetInfoLines(lines);
  copy.SetInfoLines(lines);
  return copy;
}

// Top-left corner of label Index (from 0) of a sheet, in pixels.
TPoint Cell(const TIndexLabelSize& Stock, int Index) {
  return TPoint(qRound(96 * Stock.CellLeft(Index % Stock.fColumns)),
                qRound(96 * Stock.CellTop(Index / Stock.fColumns)));
}

TPoint FirstHandle(TCustomDiagramLine* Line) {
  const TStretchHandle* h = Line->Handles->Items(0);
  return TPoint(qRound(h->GetOrX()), qRound(h->GetOrY()));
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
  TPqPages* Pages() const { return Form.drReport()->GetPages(); }
  const TIndexLabelSize& Stock() const { return *Pages()->GetPage(0)->GetLabelSize(); }
};

} // namespace

TEST(MainFormStock, ANewDocumentAsksBeforeReplacingWorkAndStartsEmpty) {
  TStockStarted s;
  s.Form.ActPage_AddExecute();
  TPqPage* templ = s.Form.VirtualReport()->GetPages()->GetPage(0);
  AddBox(templ, 0, 0);
  s.Form.SaveFileName = s.Folder.Path("old.tgw");
  ASSERT_TRUE(s.Form.drReport()->Store->GetModified());
  TScriptedBoxes boxes;
  boxes.Answers = {IDCANCEL};
  s.Choice.Columns = 2;
  s.Choice.Rows = 8;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  // Cancelled at the save question: nothing changed, recording works as before.
  EXPECT_EQ(s.Pages()->Count(), 2);
  EXPECT_EQ(s.Form.SaveFileName, s.Folder.Path("old.tgw"));
  EXPECT_FALSE(s.Form.drReport()->Store->StopStore);
  boxes.Answers = {IDNO};
  s.Form.Action(TCommand::ActFile_New)->trigger();
  EXPECT_EQ(s.Choice.Shown, 3); // start-up and both commands
  EXPECT_EQ(s.Pages()->Count(), 1);
  EXPECT_EQ(s.Stock().fColumns, 2);
  EXPECT_EQ(s.Stock().fRows, 8);
  EXPECT_EQ(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);
  EXPECT_TRUE(s.Form.SaveFileName.isEmpty());
  EXPECT_FALSE(s.Form.drReport()->Store->GetModified());
  EXPECT_FALSE(s.Form.drReport()->Store->CanUndo());
  EXPECT_FALSE(s.Form.drReport()->Store->StopStore);
  EXPECT_TRUE(s.Form.GetStatusText(0).contains("16 칸"));
  // Sizes read as the person set them (99.1x33.9mm), not as the inches kept for them come back.
  EXPECT_FALSE(s.Form.GetStatusText(0).contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3,}"))))
      << s.Form.GetStatusText(0).toStdString();
  EXPECT_TRUE(s.Form.Action(TCommand::ActPage_Portrait)->isChecked());
}

TEST(MainFormStock, ACancelledDialogLeavesTheDocumentAlone) {
  TStockStarted s;
  TdCustomFrame* box = AddBox(s.Pages()->GetPage(0), 100, 100);
  const QString status = s.Form.GetStatusText(0);
  s.Form.Wizarding = true;
  s.Choice.Ok = false;
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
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
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  const TIndexLabelSize old = CopyOf(s.Stock());
  // Label 7 (index 6) at 5/3 pixels inside with a second box above it, label 20 (index 19), and
  // one sticking out to the left.
  const TPoint c6 = Cell(old, 6), c19 = Cell(old, 19), c0 = Cell(old, 0);
  AddBox(s.Pages()->GetPage(0), c6.X + 5, c6.Y + 3);
  AddBox(s.Pages()->GetPage(0), c6.X + 9, c6.Y + 3);
  AddBox(s.Pages()->GetPage(0), c19.X + 2, c19.Y + 2);
  AddBox(s.Pages()->GetPage(0), c0.X - 4, c0.Y + 1);
  s.Choice.Columns = 2;
  s.Choice.Rows = 8;
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 2);
  const TIndexLabelSize& now = s.Stock();
  auto at = [&](int PageIndex, const TPoint& P) {
    std::vector<TdCustomFrame*> found;
    TPqPage* page = s.Pages()->GetPage(PageIndex);
    for (int i = 0; i < page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i)); f && TPoint(f->Left, f->Top) == P)
        found.push_back(f);
    return found;
  };
  ASSERT_EQ(at(0, Shifted(Cell(now, 6), 5, 3)).size(), 1u);
  ASSERT_EQ(at(0, Shifted(Cell(now, 6), 9, 3)).size(), 1u);
  // The box drawn later still lies above the other.
  TPqPage* first = s.Pages()->GetPage(0);
  EXPECT_LT(first->IndexOf(at(0, Shifted(Cell(now, 6), 5, 3))[0]),
            first->IndexOf(at(0, Shifted(Cell(now, 6), 9, 3))[0]));
  EXPECT_EQ(at(0, Shifted(Cell(now, 0), 0, 1)).size(), 1u);
  // Label 20 lies on the second sheet of a 16-label stock.
  ASSERT_EQ(s.Pages()->Count(), 2);
  EXPECT_EQ(s.Pages()->GetPage(1)->GetLabelSize(), s.Pages()->GetPage(0)->GetLabelSize());
  EXPECT_EQ(at(1, Shifted(Cell(now, 19 - 16), 2, 2)).size(), 1u);
  EXPECT_EQ(s.Pages()->GetPage(0)->Count(), 3);
  EXPECT_EQ(s.Pages()->GetPage(1)->Count(), 1);
  // Objects of one label only live on their label, not on the template.
  EXPECT_EQ(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);
}

TEST(MainFormStock, APaperChangeMakesLinkedCopiesAnewOnEveryLabelOfTheirRun) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  s.Form.ActPage_AddExecute();
  s.Form.drReport()->SetPageIndex(0);
  TPqPage* page = s.Pages()->GetPage(0);
  const TPoint c0 = Cell(s.Stock(), 0);
  TdCustomFrame* box = AddBox(page, c0.X + 6, c0.Y + 4);
  box->SetName(QStringLiteral("Frame1"));
  page->AddSelected(box);
  auto* line = new TBeeLine(page);
  page->AddObject(line);
  line->SetDiagram(page);
  line->SetName(QStringLiteral("BeeLine1"));
  line->Handles->Items(0)->SetOrPoint(TPointX(c0.X + 10, c0.Y + 30));
  line->Handles->Items(line->Handles->Count() - 1)->SetOrPoint(TPointX(c0.X + 60, c0.Y + 30));
  page->AddSelected(line);
  // The commands follow the selection as they do after a click.
  Surface(s.Form)->UpdatePopupMenu(1);
  {
    // Every label of both sheets, as a person fills the range.
    TModalHook stockHook = SetModalHook(AnswerInside([](QDialog& D) {
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(1);
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(42);
      QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    }));
    QTest::mouseClick(s.Form.findChild<QToolButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    SetModalHook(stockHook);
  }
  const QString name = s.Pages()->GetPage(1)->GetObj(0)->OnlyName;
  ASSERT_FALSE(name.isEmpty());

  s.Choice.Columns = 2;
  s.Choice.Rows = 5;
  boxes.Answers = {IDNO}; // not saved first
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 2);
  ASSERT_EQ(s.Stock().fRows, 5);
  const TIndexLabelSize& now = s.Stock();
  TPqPage* templ = s.Form.VirtualReport()->GetPages()->GetPage(0);
  ASSERT_EQ(templ->Count(), 2);
  auto* templBox = dynamic_cast<TdCustomFrame*>(templ->GetObj(0));
  auto* templLine = dynamic_cast<TCustomDiagramLine*>(templ->GetObj(1));
  ASSERT_TRUE(templBox && templLine);
  ASSERT_FALSE(templBox->OnlyName.isEmpty());
  // The template shows its objects on the first label of the new stock.
  EXPECT_EQ(TPoint(templBox->Left, templBox->Top), Shifted(Cell(now, 0), 6, 4));
  EXPECT_EQ(FirstHandle(templLine), Shifted(Cell(now, 0), 10, 30));
  // 42 labels on a 10-label stock: four full sheets and two labels of a fifth.
  ASSERT_EQ(s.Pages()->Count(), 5);
  std::vector<TPqControl*> all{templBox};
  for (int n = 1; n <= 42; ++n) {
    TPqPage* p = s.Pages()->GetPage((n - 1) / 10);
    const TPoint cell = Cell(now, (n - 1) % 10);
    int boxes = 0, lines = 0;
    for (int i = 0; i < p->Count(); ++i) {
      TPqControl* o = p->GetObj(i);
      auto* f = dynamic_cast<TdCustomFrame*>(o);
      if (f && f->OnlyName == templBox->OnlyName && TPoint(f->Left, f->Top) == Shifted(cell, 6, 4)) {
        ++boxes;
        all.push_back(f);
      }
      auto* l = dynamic_cast<TCustomDiagramLine*>(o);
      lines += l && l->OnlyName == templLine->OnlyName && FirstHandle(l) == Shifted(cell, 10, 30);
    }
    EXPECT_EQ(boxes, 1) << "label " << n;
    EXPECT_EQ(lines, 1) << "label " << n;
  }
  int objects = 0;
  for (int i = 0; i < s.Pages()->Count(); ++i)
    objects += s.Pages()->GetPage(i)->Count();
  EXPECT_EQ(objects, 84);

  // A font change on one copy still reaches every copy and the template.
  s.Form.drReport()->SetPageIndex(0);
  TPqPage* shown = s.Form.drReport()->GetSelectedPage();
  shown->ClearSelecteds();
  shown->AddSelected(shown->GetObj(0));
  QTest::mouseClick(s.Form.findChild<QToolButton*>(QStringLiteral("btnBold")), Qt::LeftButton);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](TPqControl* O) { return O->Font->HasStyle(fsBold); }),
            43);
}

TEST(MainFormStock, NumberedLabelsAreNumberedAgainOnceAfterEachPaperChange) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  auto* surface = s.Form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  {
    TModalHook stockHook = SetModalHook(AnswerInside([](QDialog& D) {
      auto& f = dynamic_cast<TfrmSerialSetup&>(D);
      QTest::keyClicks(f.txtNHead, QStringLiteral("T-"));
      f.spnNEnd->setFocus();
      f.spnNEnd->selectAll();
      QTest::keyClicks(f.spnNEnd, QStringLiteral("30"));
      QTest::mouseClick(f.chkEqal, Qt::LeftButton);
      QTest::mouseClick(f.Button3, Qt::LeftButton);
    }));
    // A box drawn with the serial tool in the second label.
    QTest::mouseClick(s.Form.findChild<QToolButton*>(QStringLiteral("btnSerial")), Qt::LeftButton);
    const TPoint c1 = Cell(s.Stock(), 1);
    auto at = [&](int X, int Y) {
      const TPoint p = surface->ClientToCanvas(TPoint(X, Y));
      return QPoint(p.X, p.Y);
    };
    const QPoint from = at(c1.X + 20, c1.Y + 30), to = at(c1.X + 180, c1.Y + 90);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
    SetModalHook(stockHook);
  }
  // The texts in label order, with the label each stands on: a number left behind as plain text
  // shows up too.
  auto numbers = [&] {
    QStringList out;
    const TIndexLabelSize& st = s.Stock();
    const int per = st.fColumns * st.fRows;
    for (int p = 0; p < s.Pages()->Count(); ++p) {
      TPqPage* page = s.Pages()->GetPage(p);
      for (int l = 0; l < per; ++l)
        for (int i = 0; i < page->Count(); ++i) {
          auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i));
          const TPoint c = Cell(st, l);
          if (f && f->FirstTextCell() && f->Left >= c.X && f->Left < c.X + 96 * st.GetWidth() &&
              f->Top >= c.Y && f->Top < c.Y + 96 * st.GetHeight())
            out << QStringLiteral("%1:%2").arg(p * per + l + 1).arg(f->FirstTextCell()->GetText());
        }
    }
    return out;
  };
  QStringList want;
  for (int n = 1; n <= 30; ++n)
    want << QStringLiteral("%1:T-%2").arg(n + 1).arg(n, 2, 10, QLatin1Char('0'));
  ASSERT_EQ(numbers(), want);

  for (const auto& [cols, rows, sheets] : {std::tuple(2, 5, 4), std::tuple(3, 7, 2)}) {
    s.Choice.Columns = cols;
    s.Choice.Rows = rows;
    boxes.Answers = {IDNO};
    s.Form.Action(TCommand::ActFile_Resize)->trigger();
    ASSERT_EQ(int(s.Stock().fColumns), cols);
    EXPECT_EQ(s.Pages()->Count(), sheets);
    EXPECT_EQ(numbers(), want) << cols << "x" << rows;
  }
}

// The guides come from the settings in millimetres, at the resolution asked for, and lie along the
// label as the stock's orientation says, whatever the paper's shape.
TEST(MainFormStock, IndexLabelGuidesFromTheSettings) {
  TStockStarted s;
  TPqPage& page = *s.Pages()->GetPage(0);
  TIndexLabelSize& st = *page.GetLabelSize();
  st.SetWidth(2);
  st.SetHeight(1.5f);
  st.SetPageWidth(8.27f);
  st.SetPageHeight(11.69f);
  page.LabelCodeNumber = "3105";
  WriteIniValue("Label", "IndexLabel", "Label3105", "3, 5 ,20, 4");
  const struct {
    TOrient Orientation;
    double Ppi;
  } cases[] = {{pPortrait, 96}, {pPortrait, 120}, {pLandscape, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Orientation) << " at " << c.Ppi);
    st.SetOrientation(c.Orientation);
    const TIndexLabelGeometry g = IndexLabelGeometry(page, c.Ppi);
    const double mm = c.Ppi / 25.4;
    const bool portrait = c.Orientation == pPortrait;
    EXPECT_NEAR(g.GuideLeft, (portrait ? 3 : 5) * mm, 1e-9);
    EXPECT_NEAR(g.GuideTop, (portrait ? 5 : 3) * mm, 1e-9);
    EXPECT_NEAR(g.GuideWidth, portrait ? 2 * c.Ppi - 6 * mm : 1.5 * c.Ppi - 6 * mm, 1e-9);
    EXPECT_NEAR(g.GuideHeight, 20 * mm, 1e-9);
    EXPECT_NEAR(g.GuideGap, 4 * mm, 1e-9);
    EXPECT_DOUBLE_EQ(g.mWidth, 2 * c.Ppi);
  }
}

// A new document starts without the merge of the last one: no data-link panel or button, no ticks
// in the data window, no link shown, the fields' stacking place from the top.
TEST(MainFormStock, ANewDocumentLeavesNoMergeStateBehind) {
  TStockStarted s;
  auto MergeEngine = [&s] { return s.Form.MergeEngine(); };
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_NE(s.Form.FInspector, nullptr);
  boxes.Answers = {IDYES};
  s.Form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  ASSERT_NE(s.Form.DBPanel, nullptr);
  ASSERT_TRUE(s.Form.DBPanel->isVisible());
  MergeEngine()->SheetLinkTop = 40;

  boxes.Answers = {IDNO}; // the save question
  s.Form.Action(TCommand::ActFile_New)->trigger();
  EXPECT_FALSE(s.Form.DBPanel->isVisible());
  EXPECT_FALSE(s.Form.findChild<QToolButton*>(QStringLiteral("btnDBProp"))->isEnabled());
  EXPECT_FALSE(s.Form.Action(TCommand::ActDB_Link)->isChecked());
  EXPECT_EQ(s.Form.FInspector->cxSpreadBook->ActiveSheet()->FSelRowList.Count(), 0);
  EXPECT_EQ(s.Form.FInspector->cxSpreadBook->ActiveSheet()->FSelColList.Count(), 0);
  EXPECT_FALSE(s.Form.FInspector->btnLink->isChecked());
  EXPECT_EQ(MergeEngine()->SheetLinkTop, 0);
  EXPECT_TRUE(s.Form.drReport()->SelRow.empty());
}

// The catalogue names a stock's categories in Korean only; the status line gives them in the
// interface language, each of a list.
TEST(MainFormStock, TheStatusLineNamesTheCategoriesInTheInterfaceLanguage) {
  TStockStarted w;
  w.Pages()->GetPage(0)->GetLabelSize()->fLabelKindType = QStringLiteral("주소용,물류용");
  const int language = Application.Tag;
  Application.Tag = 1;
  const QString english = w.Form.LabelStockText();
  Application.Tag = 0;
  const QString korean = w.Form.LabelStockText();
  Application.Tag = language;
  EXPECT_TRUE(english.contains(QLatin1String("For Address,For Logistics"))) << english.toStdString();
  EXPECT_FALSE(english.contains(QStringLiteral("주소용"))) << english.toStdString();
  EXPECT_TRUE(korean.contains(QStringLiteral("주소용,물류용"))) << korean.toStdString();
}

// A stock picked in English is named in Korean once the person switches back.
TEST(MainFormStock, TheStatusLineFollowsTheLanguageBackToKorean) {
  TStockStarted w;
  w.Form.mnuEnglish->trigger();
  ASSERT_TRUE(Application.IsEnglish());
  w.Choice.Columns = 3;
  w.Choice.Rows = 7;
  w.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(w.Stock().fColumns, 3);
  EXPECT_TRUE(w.Form.GetStatusText(0).contains(QLatin1String("For Address")))
      << w.Form.GetStatusText(0).toStdString();
  w.Form.mnuKorean->trigger();
  ASSERT_FALSE(Application.IsEnglish());
  const QString shown = w.Form.GetStatusText(0);
  EXPECT_TRUE(shown.contains(QStringLiteral("주소용"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QLatin1String("For "))) << shown.toStdString();
}

// A document closed without saving leaves nothing behind: its repeated box does not come back on
// the labels of the next paper.
TEST(MainFormStock, AClosedDocumentsRepeatedBoxDoesNotComeBackWithTheNextPaper) {
  TStockStarted s;
  s.Choice.Columns = 2;
  s.Choice.Rows = 5;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  TPqPage* page = s.Pages()->GetPage(0);
  const TPoint c0 = Cell(s.Stock(), 0);
  page->AddSelected(AddBox(page, c0.X + 6, c0.Y + 4));
  // The commands follow the selection as they do after a click.
  Surface(s.Form)->UpdatePopupMenu(1);
  {
    TModalHook stockHook = SetModalHook(AnswerInside([](QDialog& D) {
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(1);
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(10);
      QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    }));
    QTest::mouseClick(s.Form.findChild<QToolButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    SetModalHook(stockHook);
  }
  ASSERT_EQ(s.Pages()->GetPage(0)->Count(), 10);
  ASSERT_GT(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);

  boxes.Answers = {IDNO};
  s.Form.Action(TCommand::ActFile_CloseFile)->trigger();
  ASSERT_EQ(s.Pages()->Count(), 1);
  EXPECT_EQ(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  int objects = 0;
  for (int i = 0; i < s.Pages()->Count(); ++i)
    objects += s.Pages()->GetPage(i)->Count();
  EXPECT_EQ(objects, 0);
  EXPECT_EQ(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);
}

// A linked document closed without saving takes its links along: the next paper change makes no
// sheets for the rows of the closed job.
TEST(MainFormStock, AClosedLinkedDocumentDoesNotComeBackWithTheNextPaper) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_NE(s.Form.FInspector, nullptr);
  boxes.Answers = {IDYES};
  s.Form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  ASSERT_GT(s.Pages()->Count(), 1);
  ASSERT_FALSE(s.Form.drReport()->SelRow.empty());

  boxes.Answers = {IDNO}; // the save question
  s.Form.Action(TCommand::ActFile_CloseFile)->trigger();
  ASSERT_EQ(s.Pages()->Count(), 1);
  EXPECT_TRUE(s.Form.drReport()->SelRow.empty());
  EXPECT_TRUE(s.Form.drReport()->SelCol.empty());
  EXPECT_FALSE(s.Form.DBPanel && s.Form.DBPanel->isVisible());
  s.Choice.Columns = 2;
  s.Choice.Rows = 5;
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 2);
  EXPECT_EQ(s.Pages()->Count(), 1);
  int objects = 0;
  for (int i = 0; i < s.Pages()->Count(); ++i)
    objects += s.Pages()->GetPage(i)->Count();
  EXPECT_EQ(objects, 0);
  EXPECT_FALSE(s.Form.DBPanel && s.Form.DBPanel->isVisible());
}

namespace {

// Picks an item of a closed drop-down with the arrow keys.
void ChooseItem(QComboBox* Box, int Index) {
  Box->setFocus();
  while (Box->currentIndex() > Index)
    QTest::keyClick(Box, Qt::Key_Up);
  while (Box->currentIndex() < Index)
    QTest::keyClick(Box, Qt::Key_Down);
}

// Sheet 1 drawn at full size as the preview shows it: as it prints (Records given) or as the design
// view shows it, by the copies on the sheet.
QImage SheetPicture(TPqCustomReportPmm& Report, TMergedLabels* Records) {
  std::vector<std::unique_ptr<TMetafile>> metas;
  Report.SaveToMetaFiles(metas, {1}, false, false, 0, 100, Records);
  return metas.size() == 1 ? metas[0]->ToImage() : QImage();
}

// The ink of sheet 1's objects alone on white paper, Size large: what the printer gets without the
// stock's own outlines, which lie on the cut lines themselves.
QImage FieldsPicture(TPqCustomReportPmm& Report, TMergedLabels* Records, QSize Size) {
  TMetafile meta;
  meta.SetSize(Size.width(), Size.height());
  {
    TMetafileCanvas canvas(meta);
    TRenderContext context =
        TRenderContext::Picture(rtExport, 100, Report.DesignPixelsPerInch(), false, false);
    context.Window = TRenderContext::TWindow::Of(Report);
    Report.GetPages()->GetPage(0)->Render(canvas, context, Records);
  }
  QImage picture(Size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  meta.Draw(painter, QRectF(0, 0, Size.width(), Size.height()));
  return picture;
}

// Dark pixels of Picture on the cut lines of Stock's labels: whatever a field draws across the
// edge of its label.
int InkOnCutLines(const QImage& Picture, const TIndexLabelSize& Stock) {
  const double sx = Picture.width() / double(Stock.GetPageWidth());
  const double sy = Picture.height() / double(Stock.GetPageHeight());
  auto dark = [&](int X, int Y) {
    return X >= 0 && Y >= 0 && X < Picture.width() && Y < Picture.height() &&
           qGray(Picture.pixel(X, Y)) < 128;
  };
  int ink = 0;
  for (int r = 0; r < Stock.fRows; ++r)
    for (int c = 0; c < Stock.fColumns; ++c) {
      const int left = qRound(Stock.CellLeft(c) * sx),
                right = qRound((Stock.CellLeft(c) + Stock.GetWidth()) * sx);
      const int top = qRound(Stock.CellTop(r) * sy),
                bottom = qRound((Stock.CellTop(r) + Stock.GetHeight()) * sy);
      for (int x = left; x < right; ++x)
        ink += dark(x, top) + dark(x, bottom - 1);
      for (int y = top + 1; y < bottom - 1; ++y)
        ink += dark(left, y) + dark(right - 1, y);
    }
  return ink;
}

} // namespace

// A workbook linked on 3 x 7 labels with a name and its title, the zip code in its boxes and the
// customer numbers as Code 128 bars, then the paper changed to 2 x 8 labels and back, in Korean
// and in English: after every change the linked fields lie inside the new label and clear of each
// other, no field draws across a cut line, and the design view shows the labels as they print.
TEST(MainFormStock, LinkedFieldsAreLaidOutForEachNewStockAndShownAsTheyPrint) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    TStockStarted s;
    struct TBackToKorean {
      ~TBackToKorean() { Application.Tag = 0; }
    } back;
    if (english) s.Form.mnuEnglish->trigger();
    ASSERT_EQ(Application.IsEnglish(), english);
    s.Choice.Columns = 3;
    s.Choice.Rows = 7;
    // The link's question is answered yes and the save question no; the heading row's customer
    // number, which Code 128 cannot carry, is told in a box of its own whenever its bars are drawn
    // anew, and is only acknowledged.
    int saveQuestions = 0;
    TMessageBoxHook previous = SetMessageBoxHook([&](const TMessageBoxCall& Call) {
      const unsigned buttons = Call.Flags & 0xF;
      if (buttons == MB_YESNOCANCEL) return ++saveQuestions, int(IDNO);
      return buttons == MB_YESNO ? int(IDYES) : int(IDOK);
    });
    struct TRestore {
      TMessageBoxHook& Hook;
      ~TRestore() { SetMessageBoxHook(Hook); }
    } restore{previous};
    s.Form.Action(TCommand::ActFile_New)->trigger();
    ASSERT_EQ(s.Stock().fColumns, 3);
    s.Form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    ASSERT_NE(s.Form.DBPanel, nullptr);
    TDBPanel& panel = *s.Form.DBPanel;
    ASSERT_EQ(panel.cbZipCol->count(), 5) << "no column and the four linked";
    ChooseItem(panel.cbZonCol, 1);
    panel.cbZon->setFocus();
    panel.cbZon->lineEdit()->selectAll();
    {
      // Hangul reaches the box through the input method.
      QInputMethodEvent typed;
      typed.setCommitString(english ? QStringLiteral("Mr.") : QStringLiteral("님"));
      QApplication::sendEvent(panel.cbZon->lineEdit(), &typed);
    }
    QTest::keyClick(panel.cbZon->lineEdit(), Qt::Key_Return);
    ChooseItem(panel.cbZipCol, 3);
    ChooseItem(panel.cbBarCol, 4);
    ChooseItem(panel.cbBarType, int(bcCode128B));
    TPqCustomReportPmm& report = *s.Form.drReport();
    ASSERT_EQ(report.HonorCol, 1);
    ASSERT_EQ(report.ZipCol, 3);
    ASSERT_TRUE(report.Bar);
    TPqMergeEngine& engine = *s.Form.MergeEngine();
    ASSERT_FALSE(engine.LinkedBoxesCollide());

    for (const auto& [cols, rows] : {std::pair(2, 8), std::pair(3, 7)}) {
      SCOPED_TRACE(testing::Message() << cols << " x " << rows);
      s.Choice.Columns = cols;
      s.Choice.Rows = rows;
      const int asked = saveQuestions;
      s.Form.Action(TCommand::ActFile_Resize)->trigger();
      ASSERT_EQ(saveQuestions, asked + 1) << "the save question comes first";
      ASSERT_EQ(int(s.Stock().fColumns), cols);
      ASSERT_EQ(int(s.Stock().fRows), rows);
      const int perSheet = cols * rows;
      EXPECT_EQ(s.Pages()->Count(), (200 + perSheet) / perSheet) << "a sheet for every record";
      EXPECT_FALSE(engine.LinkedBoxesCollide()) << "the fields fit the new label and lie apart";
      std::vector<std::string> said;
      EXPECT_EQ(LinkedLayoutFaults(report, &said), 0) << (said.empty() ? std::string() : said.front());
      int fields = 0;
      for (int i = 0; i < engine.TemplatePage().Count(); ++i)
        fields += engine.TemplatePage().GetObj(i)->LinkDB;
      ASSERT_GE(fields, 4) << "name, address, zip code and barcode";
      // The design view shows each record of sheet 1 in its fields.
      int shown = 0;
      for (int i = 0; i < s.Pages()->GetPage(0)->Count(); ++i)
        shown += s.Pages()->GetPage(0)->GetObj(i)->LinkDB;
      EXPECT_EQ(shown, fields * perSheet);

      ASSERT_EQ(report.GetPageIndex(), 0);
      const QImage design = SheetPicture(report, nullptr);
      TMergedLabels records(report, *s.Form.VirtualReport());
      const QImage printed = SheetPicture(report, &records);
      ASSERT_FALSE(printed.isNull());
      EXPECT_TRUE(design == printed) << "the design view shows the labels as they print";
      const QImage ink = FieldsPicture(report, &records, printed.size());
      const int crossing = InkOnCutLines(ink, s.Stock());
      EXPECT_EQ(crossing, 0) << "dark pixels of the fields on the cut lines";
      std::cout << "[ counts ] paper change " << (english ? "en " : "ko ") << cols << " x " << rows << ": "
                << crossing << " dark pixels on the cut lines, " << shown << " fields shown on sheet 1\n";
    }
  }
}

namespace {

// The label (from 1, over all sheets) whose cell holds Object's top-left corner; 0 for none.
int LabelOf(TStockStarted& S, int PageIndex, TPqControl* Object) {
  const TIndexLabelSize& st = S.Stock();
  TPoint at(0, 0);
  if (auto* grid = dynamic_cast<TDrawGrid*>(Object))
    at = TPoint(grid->GetLeft(), grid->GetTop());
  else if (auto* frame = dynamic_cast<TdCustomFrame*>(Object))
    at = TPoint(frame->Left, frame->Top);
  for (int l = 0; l < st.fColumns * st.fRows; ++l) {
    const TPoint c = Cell(st, l);
    if (at.X >= c.X && at.Y >= c.Y && at.X < c.X + 96 * st.GetWidth() && at.Y < c.Y + 96 * st.GetHeight())
      return PageIndex * st.fColumns * st.fRows + l + 1;
  }
  return 0;
}

// Every object of kind T on the sheets, by its label.
template <class T> std::map<int, T*> ByLabel(TStockStarted& S) {
  std::map<int, T*> out;
  for (int p = 0; p < S.Pages()->Count(); ++p)
    for (int i = 0; i < S.Pages()->GetPage(p)->Count(); ++i)
      if (auto* o = dynamic_cast<T*>(S.Pages()->GetPage(p)->GetObj(i))) out[LabelOf(S, p, o)] = o;
  return out;
}

// A text of its own characters' sizes, as the text editor leaves it, Points large.
QString RichText(const QString& Plain, int Points) {
  QTextDocument doc;
  doc.setPlainText(Plain);
  return RtfWithFont(DocumentToRtf(doc), QString(), Points);
}

// The size a box's rich text is drawn in.
int DrawnSize(TdCustomFrame* Box) {
  return qRound(RtfLeadingFormat(Box->FirstTextCell()->GetText()).fontPointSize());
}

} // namespace

// A table made on every label, and on each label's table a text of its own typed into its cells:
// a change of paper makes the tables anew for the new labels and each label's table keeps its
// texts; and a second change as well.
TEST(MainFormStock, APaperChangeKeepsTheTextsTypedIntoEachLabelsTable) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  TDrawReportDesignAddGridParam table;
  ASSERT_TRUE(s.Form.FillAddGridParam(table));
  table.Rows = 2;
  table.Cols = 2;
  ASSERT_TRUE(s.Form.MakeTableOnLabels(table));
  std::map<int, TDrawGrid*> grids = ByLabel<TDrawGrid>(s);
  ASSERT_EQ(grids.size(), 21u);
  ASSERT_EQ(grids.count(0), 0u) << "every table lies on a label";
  auto typed = [](int Label, int Cell) { return QStringLiteral("L%1-%2").arg(Label).arg(Cell); };
  for (const auto& [label, grid] : grids)
    for (int cell = 0; cell < 4; ++cell)
      if (cell != 3) grid->GetCell(cell / 2, cell % 2)->SetInnerText(typed(label, cell));

  for (const auto& [cols, rows] : {std::pair(2, 8), std::pair(3, 7)}) {
    SCOPED_TRACE(testing::Message() << cols << " x " << rows);
    s.Choice.Columns = cols;
    s.Choice.Rows = rows;
    boxes.Answers = {IDNO};
    s.Form.Action(TCommand::ActFile_Resize)->trigger();
    ASSERT_EQ(int(s.Stock().fColumns), cols);
    grids = ByLabel<TDrawGrid>(s);
    ASSERT_EQ(grids.size(), 21u);
    ASSERT_EQ(grids.count(0), 0u);
    TPqPage* templ = s.Form.VirtualReport()->GetPages()->GetPage(0);
    ASSERT_EQ(templ->Count(), 1);
    int kept = 0;
    for (const auto& [label, grid] : grids) {
      EXPECT_EQ(grid->OnlyName, templ->GetObj(0)->OnlyName) << "label " << label << " is still a linked copy";
      ASSERT_EQ(grid->CellCount(), 4);
      for (int cell = 0; cell < 4; ++cell) {
        const QString want = cell == 3 ? QString() : typed(label, cell);
        const QString now = grid->GetCell(cell / 2, cell % 2)->InnerText;
        kept += now == want;
        EXPECT_EQ(now, want) << "label " << label << " cell " << cell;
      }
    }
    std::cout << "[ counts ] paper change " << cols << " x " << rows << ": " << kept
              << " of 84 table cells kept\n";
  }
}

// A size chosen for a linked text and undone stays undone over a change of paper: every label
// shows the text in the size it had before, in a box of the size it had.
TEST(MainFormStock, AnUndoneFontSizeDoesNotComeBackWithAPaperChange) {
  TStockStarted s;
  s.Choice.Columns = 3;
  s.Choice.Rows = 7;
  TScriptedBoxes boxes;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                QStringLiteral("True"));
  s.Form.Action(TCommand::ActFile_New)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 3);
  TPqPage* page = s.Pages()->GetPage(0);
  const TPoint c0 = Cell(s.Stock(), 0);
  TdCustomFrame* box = AddBox(page, c0.X + 6, c0.Y + 4);
  box->SetName(QStringLiteral("Frame1"));
  box->FirstTextCell()->SetText(RichText(QStringLiteral("Text"), box->Font->GetSize()));
  box->CompoSizing();
  page->AddSelected(box);
  Surface(s.Form)->UpdatePopupMenu(1);
  {
    TModalHook stockHook = SetModalHook(AnswerInside([](QDialog& D) {
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit1"))->setValue(1);
      D.findChild<QSpinBox*>(QStringLiteral("RangeEdit2"))->setValue(21);
      QTest::mouseClick(D.findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    }));
    QTest::mouseClick(s.Form.findChild<QToolButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    SetModalHook(stockHook);
  }
  std::map<int, TdCustomFrame*> copies = ByLabel<TdCustomFrame>(s);
  ASSERT_EQ(copies.size(), 21u);
  const int size = copies[5]->Font->GetSize();
  const TPoint extent(copies[5]->Width, copies[5]->Height);
  ASSERT_NE(size, 20);
  page->ClearSelecteds();
  copies[5]->SetSelected(true);
  Surface(s.Form)->UpdatePopupMenu(1);
  s.Form.cmbFS->setFocus();
  QTest::keyClick(s.Form.cmbFS->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(s.Form.cmbFS->lineEdit(), QStringLiteral("20"));
  QTest::keyClick(s.Form.cmbFS->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(copies[9]->Font->GetSize(), 20) << "the size reached the other copies";
  ASSERT_EQ(DrawnSize(copies[9]), 20);
  s.Form.ActListUpdate();
  s.Form.Action(TCommand::ActEdit_Undo)->trigger();
  for (const auto& [label, copy] : ByLabel<TdCustomFrame>(s)) {
    ASSERT_EQ(copy->Font->GetSize(), size) << "undone on label " << label;
    ASSERT_EQ(DrawnSize(copy), size) << "undone on label " << label;
  }

  s.Choice.Columns = 2;
  s.Choice.Rows = 8;
  boxes.Answers = {IDNO};
  s.Form.Action(TCommand::ActFile_Resize)->trigger();
  ASSERT_EQ(s.Stock().fColumns, 2);
  copies = ByLabel<TdCustomFrame>(s);
  ASSERT_EQ(copies.size(), 21u);
  int twenty = 0;
  for (const auto& [label, copy] : copies) {
    twenty += DrawnSize(copy) == 20;
    EXPECT_EQ(copy->Font->GetSize(), size) << "label " << label;
    EXPECT_EQ(DrawnSize(copy), size) << "label " << label;
    EXPECT_EQ(TPoint(copy->Width, copy->Height), extent) << "label " << label;
  }
  std::cout << "[ counts ] undone size after a paper change: " << twenty << " of 21 labels at 20 pt\n";
}
