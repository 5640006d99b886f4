// The main window's data side driven as a person would: the data tab opens an address list through
// the file dialog, linking shows the data-link panel, the deselect button takes the link away.
#include "SidePanelCheck.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "datawindow/DataWindow.h"
#include "dialogs/DataLinkPanel.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "tests/merge/MergeRecords.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

int LinkedObjects(TPqCustomReportPmm& R) {
  int n = 0;
  for (int p = 0; p < R.GetPages()->Count(); ++p)
    for (int i = 0; i < R.GetPages()->GetPage(p)->Count(); ++i)
      n += R.GetPages()->GetPage(p)->GetObj(i)->LinkDB ? 1 : 0;
  return n;
}

} // namespace

TEST(MainFormData, TheDataTabOpensLinksAndUnlinks) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const QString list = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
  const TModalHook previous = SetModalHook(ChooseFile(list));
  TMainForm form;
  // The stock a new job would have given the sheet.
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgSelect"));
  pages->setCurrentIndex(1);
  EXPECT_TRUE(form.FInspector->isVisible());
  EXPECT_TRUE(form.FInspector->FLarge) << "the data tab widens the sheet";

  // Yes to linking: every row and column holding data goes onto the labels.
  boxes.Answers = {IDYES};
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_EQ(form.drReport()->SelRow.size(), 201u);
  ASSERT_NE(form.DBPanel, nullptr);
  EXPECT_TRUE(form.DBPanel->isVisible());
  ExpectPanelBesideTheLabels(form, form.DBPanel, QStringLiteral("자료연결 설정"),
                             QStringLiteral("Data link settings"));
  EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("btnDBProp"))->isEnabled());
  EXPECT_TRUE(form.Action(TCommand::ActDB_Link)->isChecked());
  EXPECT_GT(form.drReport()->GetPages()->Count(), 1);
  EXPECT_GT(LinkedObjects(*form.VirtualReport()), 0);
  EXPECT_GT(form.drReport()->GetSelectedPage()->Count(), 0) << "the shown sheet holds its records";

  // The panel's close button, then its button on the left panel brings it back.
  QTest::mouseClick(form.DBPanel->btnClose, Qt::LeftButton);
  EXPECT_FALSE(form.DBPanel->isVisible());
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnDBProp")), Qt::LeftButton);
  EXPECT_TRUE(form.DBPanel->isVisible());
  // A press on the label puts the panel away and brings its button up; the view menu's command
  // keeps its tick.
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(form.Action(TCommand::ActView_DBProp)->isChecked());
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_FALSE(form.DBPanel->isVisible());
  EXPECT_FALSE(form.findChild<QToolButton*>(QStringLiteral("btnDBProp"))->isChecked());
  EXPECT_TRUE(form.Action(TCommand::ActView_DBProp)->isChecked());

  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnNonSelectlDB")), Qt::LeftButton);
  EXPECT_EQ(LinkedObjects(*form.drReport()), 0);
  EXPECT_EQ(LinkedObjects(*form.VirtualReport()), 0);
  EXPECT_TRUE(form.drReport()->SelRow.empty());
  EXPECT_FALSE(form.Action(TCommand::ActDB_Link)->isChecked());

  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    for (int tag : {0, 1}) {
      Application.Tag = tag;
      form.Localize();
      form.FInspector->UpdateProperties();
      form.FInspector->actSendExecute();
      pages->setCurrentIndex(0);
      form.drReport()->Invalidate();
      QTest::qWait(300);
      form.grab().save(QString::fromLocal8Bit(dir) +
                       QStringLiteral("/mainform-data-%1.png").arg(tag ? "en" : "ko"));
    }
    Application.Tag = 0;
  }
}

TEST(MainFormData, EditingTheDataLeavesTheDocumentWithChangesToSave) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  TMainForm form;
  form.resize(1300, 800);
  form.show();
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  form.FInspector->LoadFile(TestDataPath(QStringLiteral("sheet/addresses.xlsx")));
  TPqStore& store = *form.drReport()->Store;
  store.SetModified(false);
  TSheetTableView& view = *form.FInspector->cxSpreadBook->ActiveView();

  // Moving about the sheet changes nothing.
  QTest::keyClick(&view, Qt::Key_Down);
  QTest::keyClick(&view, Qt::Key_Right);
  EXPECT_FALSE(store.GetModified());

  // A cell typed into, as a person edits it.
  view.setFocus();
  view.setCurrentIndex(view.model()->index(2, 0));
  QTest::keyClick(&view, Qt::Key_F2);
  auto* editor = view.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Park"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits on a queued call.
  WaitUntil([&] {
    return form.FInspector->cxSpreadBook->Book().DisplayText(view.Sheet(), 2, 0) == QStringLiteral("Park");
  });
  EXPECT_EQ(form.FInspector->cxSpreadBook->Book().DisplayText(view.Sheet(), 2, 0), QStringLiteral("Park"));
  EXPECT_TRUE(store.GetModified()) << "closing now asks to save";
  EXPECT_TRUE(form.isWindowModified());

  // Pasted rows and the sheet commands count as well.
  for (QAction* command : {form.FInspector->actPaste, form.FInspector->actCut}) {
    store.SetModified(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("가\t나"));
    view.setCurrentIndex(view.model()->index(5, 0));
    command->trigger();
    EXPECT_TRUE(store.GetModified()) << command->objectName().toStdString();
  }
}

// Linking, the link panel's choices and the ticks are saved with the document: each leaves it
// with changes to save, and Exit asks before they are lost.
TEST(MainFormData, LinkingAndLinkSettingsAreChangesToSave) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const QString list = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
  const TModalHook previous = SetModalHook(ChooseFile(list));
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  TPqStore& store = *form.drReport()->Store;
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  EXPECT_FALSE(store.GetModified());
  boxes.Answers = {IDYES};
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_FALSE(form.drReport()->SelRow.empty());
  EXPECT_TRUE(store.GetModified()) << "the link";
  EXPECT_TRUE(form.isWindowModified());

  ASSERT_NE(form.DBPanel, nullptr);
  store.SetModified(false);
  form.DBPanel->spnStart->setFocus();
  form.DBPanel->spnStart->selectAll();
  QTest::keyClicks(form.DBPanel->spnStart, QStringLiteral("4"));
  QTest::keyClick(form.DBPanel->spnStart, Qt::Key_Return);
  EXPECT_TRUE(store.GetModified()) << "the start label";

  // Unticking the heading row changes what prints.
  store.SetModified(false);
  TSheetTableView* view = form.FInspector->cxSpreadBook->ActiveView();
  QHeaderView* rows = view->verticalHeader();
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                    QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2));
  EXPECT_TRUE(store.GetModified()) << "a tick";

  // Exit asks; Cancel keeps the window and the work.
  boxes.Calls.clear();
  boxes.Answers = {IDCANCEL};
  form.Action(TCommand::ActFile_Exit)->trigger();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(store.GetModified());
}

// Deleting a sheet of merged records asks whether its records leave the selection: Yes unticks
// them, No keeps every record on a label, the sheets being laid out again.
TEST(MainFormData, DeletingASheetOfRecordsAsksAboutItsRows) {
  for (const int answer : {IDYES, IDNO}) {
    TTempProgramFolder folder;
    TScriptedBoxes boxes;
    TMainForm form;
    form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
    form.resize(1300, 800);
    form.show();
    form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
    boxes.Answers = {IDYES};
    form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
    ASSERT_EQ(form.drReport()->SelRow.size(), 201u);
    ASSERT_EQ(form.drReport()->GetPages()->Count(), 10);
    form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(0);
    form.tabPages->setCurrentIndex(1);
    boxes.Calls.clear();
    boxes.Answers = {IDYES, answer};
    form.Action(TCommand::ActPage_Delete)->trigger();
    ASSERT_EQ(boxes.Calls.size(), 2u) << "the delete question and the one about its records";
    const TSheet& sheet = *form.FInspector->cxSpreadBook->ActiveSheet();
    if (answer == IDYES) {
      EXPECT_EQ(sheet.FSelRowList.Count(), 201 - 21);
      EXPECT_FALSE(sheet.FSelRowList.Contains(21)) << "the first record of the deleted sheet";
      EXPECT_EQ(form.drReport()->SelRow.size(), 180u);
      EXPECT_EQ(form.drReport()->GetPages()->Count(), 9);
    } else {
      EXPECT_EQ(sheet.FSelRowList.Count(), 201);
      EXPECT_EQ(form.drReport()->GetPages()->Count(), 10) << "the last records keep a sheet";
    }
  }
}

// Deleting a data box of the shown sheet and taking its record off the print moves the later
// records up on the sheet at once, as the print has them.
TEST(MainFormData, TakingARecordOffThePrintMovesTheShownLabelsUp) {
  TTempProgramFolder folder;
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  }
  ASSERT_EQ(form.drReport()->SelRow.size(), 201u);
  // Each template box's copies on the shown sheet, in label order, by what they show.
  auto shown = [&form] {
    std::map<QString, QStringList> out;
    TPqPage* page = form.drReport()->GetSelectedPage();
    for (int i = 0; i < page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i)); f && f->LinkDB)
        out[f->OnlyName] << f->FirstTextCell()->GetText();
    return out;
  };
  const auto before = shown();
  ASSERT_FALSE(before.empty());
  TPqPage* page = form.drReport()->GetSelectedPage();
  TdCustomFrame* first = nullptr;
  for (int i = 0; i < page->Count() && !first; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i)); f && f->LinkDB) first = f;
  ASSERT_NE(first, nullptr);
  const int removed = first->DBRow;
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  surface->UnselectAll();
  first->SetSelected(true);
  surface->UpdatePopupMenu(1);

  auto* del = form.findChild<QToolButton*>(QStringLiteral("btnDel"));
  ASSERT_TRUE(del && del->isEnabled());
  // The real box, answered from inside its own loop.
  int asked = 0;
  const TMessageBoxHook previousBox = SetMessageBoxHook({});
  const TModalHook previous = SetModalHook(AnswerInside([&asked](QDialog& D) {
    auto* box = qobject_cast<QMessageBox*>(&D);
    if (!box) return D.reject();
    ++asked;
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::YesRole) return b->click();
  }));
  QTest::mouseClick(del, Qt::LeftButton);
  SetModalHook(previous);
  SetMessageBoxHook(previousBox);
  ASSERT_EQ(asked, 1);
  ASSERT_EQ(form.drReport()->SelRow.size(), 200u);
  EXPECT_EQ(std::count(form.drReport()->SelRow.begin(), form.drReport()->SelRow.end(), removed), 0);

  const auto after = shown();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, texts] : before) {
    SCOPED_TRACE(name.toStdString());
    const QStringList& now = after.at(name);
    ASSERT_EQ(now.size(), texts.size()) << "a full sheet stays full";
    EXPECT_EQ(now.mid(0, now.size() - 1), texts.mid(1)) << "each label shows the next record";
  }
}

// A sheet reached with 이전 or 다음 shows its records as a click on its tab shows them, and the sheet
// left keeps none of its merged boxes.
TEST(MainFormData, TheSheetsReachedWithPreviousAndNextShowTheirRecords) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  auto* next = form.findChild<QToolButton*>(QStringLiteral("btnNPage"));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isEnabled()) << "one sheet";
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  boxes.Answers = {IDYES};
  form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  ASSERT_GE(form.drReport()->GetPages()->Count(), 4);
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(0);
  // The sheets the link laid out are reached at once, not after a tab click.
  EXPECT_TRUE(next->isEnabled());
  EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("btnDBProp"))->isEnabled()) << "linked";
  auto linkedOn = [&form](int Sheet) {
    int n = 0;
    TPqPage* page = form.drReport()->GetPages()->GetPage(Sheet);
    for (int i = 0; i < page->Count(); ++i)
      n += page->GetObj(i)->LinkDB ? 1 : 0;
    return n;
  };
  form.tabPages->setCurrentIndex(2);
  const int shownByTab = linkedOn(2);
  ASSERT_GT(shownByTab, 0);
  form.tabPages->setCurrentIndex(1);
  auto click = [&form](const char* Button) {
    auto* b = form.findChild<QToolButton*>(QString::fromLatin1(Button));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << Button;
    QTest::mouseClick(b, Qt::LeftButton);
  };
  click("btnNPage");
  ASSERT_EQ(form.drReport()->GetPageIndex(), 2);
  EXPECT_EQ(form.tabPages->currentIndex(), 2);
  EXPECT_EQ(linkedOn(2), shownByTab);
  EXPECT_EQ(linkedOn(1), 0) << "the sheet left";
  click("btnNPage");
  ASSERT_EQ(form.drReport()->GetPageIndex(), 3);
  EXPECT_GT(linkedOn(3), 0);
  click("btnBPage");
  ASSERT_EQ(form.drReport()->GetPageIndex(), 2);
  EXPECT_EQ(linkedOn(2), shownByTab);
  EXPECT_EQ(linkedOn(3), 0);
}

// A press on the label puts the link panel away and leaves the panel's command ticked; the command
// then shows the panel again rather than only untick itself.
TEST(MainFormData, TheLinkPanelsCommandShowsThePanelAfterAPressOnTheLabel) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("pgSelect"));
  tabs->setCurrentIndex(1);
  boxes.Answers = {IDYES};
  form.FInspector->LoadAndLinkFile(TestDataPath(QStringLiteral("sheet/mailing200.xlsx")));
  tabs->setCurrentIndex(0);
  ASSERT_NE(form.DBPanel, nullptr);
  QAction* command = form.Action(TCommand::ActView_DBProp);

  // A linked text box clicked on, the panel brought back by its button, then a right press on the
  // box, as for its menu: no click of the label follows that could untick the command.
  auto* surface = form.findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  ASSERT_NE(surface, nullptr);
  TPqPage* page = form.drReport()->GetSelectedPage();
  TdCustomFrame* box = nullptr;
  for (int i = 0; i < page->Count() && !box; ++i)
    if (page->GetObj(i)->LinkDB) box = dynamic_cast<TdCustomFrame*>(page->GetObj(i));
  ASSERT_NE(box, nullptr);
  const TPoint at = surface->ClientToCanvas(TPoint(box->Left + 3, box->Top + 3));
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
  QApplication::processEvents();
  ASSERT_EQ(page->SelectedCount(), 1);
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnDBProp")), Qt::LeftButton);
  ASSERT_TRUE(form.DBPanel->isVisible());
  ASSERT_TRUE(command->isChecked());
  QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(at.X, at.Y));
  QApplication::processEvents();
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  ASSERT_FALSE(form.DBPanel->isVisible());

  // The command itself, not the panel's button, which carries a tick of its own.
  command->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(form.DBPanel->isVisible());
  EXPECT_TRUE(command->isChecked());
}

// With no data, the data tab offers nothing that needs rows: ticking all, unticking and sorting
// wait for data, and linking with no column ticked says so and leaves the untouched document
// untouched. Data read in (not linked) turns them on.
TEST(MainFormData, WithNoDataTheDataTabOffersNothingThatNeedsRows) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  TMainForm form;
  form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  form.resize(1300, 800);
  form.show();
  form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))->setCurrentIndex(1);
  const char* rowCommands[] = {"btnSelectAllDB", "btnNonSelectlDB", "btnSortAsc", "btnSortDesc"};
  for (const char* name : rowCommands) {
    auto* b = form.findChild<QToolButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->isEnabled()) << name << " is offered with no data";
  }
  TPqStore& store = *form.drReport()->Store;
  ASSERT_FALSE(store.GetModified());
  const int sheets = form.drReport()->GetPages()->Count();
  auto* link = form.findChild<QToolButton*>(QStringLiteral("btnLinkPaper"));
  ASSERT_TRUE(link && link->isEnabled());
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(boxes.Calls.size(), 1u) << "linking nothing says so";
  EXPECT_FALSE(store.GetModified()) << "a link refused marks the document changed";
  EXPECT_FALSE(form.isWindowModified());
  EXPECT_EQ(form.drReport()->GetPages()->Count(), sheets);

  // Data read in, answered No to linking: the rows are there to tick and sort.
  boxes.Answers = {IDNO};
  const TModalHook previous = SetModalHook(ChooseFile(TestDataPath(QStringLiteral("sheet/addresses.xlsx"))));
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("btnOpenDB")), Qt::LeftButton);
  SetModalHook(previous);
  ASSERT_GT(form.Job.Source().RowCount(), 0);
  for (const char* name : rowCommands)
    EXPECT_TRUE(form.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled()) << name;
}
