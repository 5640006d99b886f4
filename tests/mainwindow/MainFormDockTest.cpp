// The main window's dock site with the data window: where it sits, floating and docking back
// through the window's own title-bar button, the width toggle; the data window's grid kept equal
// to the surface's selection through selection, deletion, undo and page changes; the
// explanation window present only with Explain.ini; screenshots in both languages.
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "TestSupport.h"
#include "datawindow/DataWindow.h"
#include "datawindow/DockSite.h"
#include "datawindow/FloatForm.h"
#include "datawindow/SpreadSheet.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct MainFormDock : ::testing::Test {
  TTempProgramFolder Folder;
  TEmptyRegistryScope Empty;
  std::unique_ptr<TMainForm> Form;

  void SetUp() override {
    RegisterClass(ClassOf<TdCustomFrame>());
    RegisterDControl(ClassOf<TdCustomFrame>());
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 860);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Settle();
  }
  void TearDown() override {
    Form.reset();
    Application.Tag = 0;
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
  }
  TfrxObjectInspector& Data() const { return *Form->FInspector; }
  TfrxDockSite& Site() const { return *Form->LeftDockSite1; }
  // Shows the data window on its data tab, as the data commands do.
  void ShowData() {
    Data().Tab->setCurrentIndex(0);
    Data().TabChange();
    Data().show();
    Settle();
  }
  QAbstractButton* FloatButton() const {
    return Data().findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
  }
  TPqReportPmm& Surface() const { return *Form->ShownSurface(); }
  TdCustomFrame* AddFrame(TPqPage* Page, const QString& Name, int Left) {
    auto* f = new TdCustomFrame(Page);
    f->SetDiagram(Page);
    f->Name = Name;
    f->SetBounds(Left, 20, 80, 40);
    return f;
  }
  std::vector<TObject*> PageSelection() const {
    std::vector<TObject*> s;
    TPqPage* page = Form->drReport()->GetSelectedPage();
    for (int i = 0; i < page->SelectedCount(); ++i)
      s.push_back(page->GetSelectedObject(i));
    return s;
  }
};

} // namespace

TEST_F(MainFormDock, TheDataWindowStartsDockedAndHiddenAtTheRightOfTheReportArea) {
  ASSERT_NE(Form->FInspector, nullptr);
  ASSERT_NE(Form->LeftDockSite1, nullptr);
  EXPECT_EQ(Data().parentWidget(), Form->LeftDockSite1);
  EXPECT_TRUE(Data().isHidden());
  EXPECT_FALSE(Data().isFloating());
  // Hidden, it leaves the report area to the surface but for the site's strip.
  EXPECT_EQ(Site().width(), 10);
  EXPECT_EQ(Site().GetAlign(), alRight);
  EXPECT_EQ(Site().parentWidget(), Form->pnlReportMain);
  // The site stands right of the scroll box, with its bar between them.
  const QRect scroll = Form->scrollReport->geometry();
  EXPECT_GE(Site().FSplitter->x(), scroll.right());
  EXPECT_EQ(Site().x(), Site().FSplitter->geometry().right() + 1);
  // The open-data button drops down the recent data files.
  auto* btnOpenDB = Form->findChild<QToolButton*>(QStringLiteral("btnOpenDB"));
  ASSERT_NE(btnOpenDB, nullptr);
  EXPECT_EQ(btnOpenDB->menu(), Data().pmResentDBFiles);
  // The font box sits on its panel at the start of the setup tool bar.
  ASSERT_NE(Form->FontPanel, nullptr);
  EXPECT_EQ(Form->FontPanel->parentWidget(), Form->tbSetupTool);
  auto* cboFN = Form->findChild<QComboBox*>(QStringLiteral("cboFN"));
  EXPECT_EQ(cboFN->parentWidget(), Form->FontPanel);
  EXPECT_EQ(Form->FontPanel->width(), 200);
  EXPECT_EQ(Form->FontPanel->x(),
            Form->tbSetupTool->widgetForAction(Form->tbSetupTool->actions().first())->x());
}

TEST_F(MainFormDock, TheDataWindowFloatsAndDocksBackAtItsNormalWidth) {
  ShowData();
  EXPECT_EQ(Site().width(), 400);
  EXPECT_EQ(Data().width(), 400);
  EXPECT_FALSE(Site().FSplitter->isHidden());
  const int surfaceArea = Form->scrollReport->width();

  ASSERT_NE(FloatButton(), nullptr);
  QTest::mouseClick(FloatButton(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(Data().isFloating());
  EXPECT_TRUE(Data().IsSepForm);
  EXPECT_TRUE(Site().FSplitter->isHidden());
  EXPECT_EQ(Site().width(), 10);
  EXPECT_GT(Form->scrollReport->width(), surfaceArea);

  // Made wider while it floats, it still docks back at its normal width.
  Data().resize(640, Data().height());
  Settle();
  QTest::mouseClick(FloatButton(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Data().isFloating());
  EXPECT_FALSE(Data().IsSepForm);
  EXPECT_FALSE(Site().FSplitter->isHidden());
  EXPECT_EQ(Data().width(), 400);
  EXPECT_EQ(Site().width(), 400);
}

TEST_F(MainFormDock, TheWidthToggleWidensTheDockedWindowAndNarrowsItAgain) {
  // Wide enough that the labels keep their usable width beside a wide sheet.
  Form->resize(1600, 900);
  ShowData();
  const int normal = Site().width();
  QTest::mouseClick(Data().btnResize, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(Data().FLarge);
  const int wide = Site().width();
  EXPECT_GT(wide, normal);
  // The surface gives way to the sheet but keeps a usable width, and nothing overlaps.
  EXPECT_LT(Form->scrollReport->width(), Form->scrollReport->sizeHint().width());
  EXPECT_GE(Form->scrollReport->width(), 300);
  EXPECT_GT(wide, Form->pnlReportMain->width() / 2);
  EXPECT_LE(Form->scrollReport->mapTo(Form->pnlReportMain, QPoint(Form->scrollReport->width(), 0)).x(),
            Site().FSplitter->x());
  EXPECT_EQ(Data().width(), wide);
  QTest::mouseClick(Data().btnResize, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Data().FLarge);
  EXPECT_LT(Site().width(), wide);
  EXPECT_GE(Site().width(), 100);
  EXPECT_EQ(Data().width(), Site().width());
}

TEST_F(MainFormDock, TheWideDataWindowNeverMakesTheMainWindowWiderThanASmallScreen) {
  Form->resize(1600, 900);
  Settle();
  QTabBar* tabs = Form->pgSelect->tabBar();
  ASSERT_GE(tabs->count(), 2);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  Settle();
  ASSERT_TRUE(Data().FLarge);
  // Wide, the sheet takes most of the report area and the labels keep a usable strip ...
  EXPECT_GT(Site().width(), Form->pnlReportMain->width() / 2);
  EXPECT_GE(Form->scrollReport->width(), 300);
  EXPECT_LT(Form->minimumSizeHint().width(), 1024);
  EXPECT_LT(Form->minimumWidth(), 1024);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  Settle();
  EXPECT_FALSE(Data().FLarge);
  EXPECT_LT(Form->minimumSizeHint().width(), 1024);
  EXPECT_LT(Form->minimumWidth(), 1024);
  // ... and on a small screen both the sheet and the labels stay usable, on either tab.
  Form->resize(1024, 700);
  Settle();
  EXPECT_EQ(Form->width(), 1024);
  for (int tab : {0, 1, 0}) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    Settle();
    SCOPED_TRACE(tab);
    EXPECT_GE(Site().width(), 340);
    EXPECT_GE(Form->scrollReport->width(), 300);
  }
}

TEST_F(MainFormDock, TheGridKeepsToTheSurfacesSelectionThroughDeletionUndoAndPages) {
  ShowData();
  TPqPage* first = Form->drReport()->GetSelectedPage();
  TdCustomFrame* a = AddFrame(first, QStringLiteral("Sender"), 20);
  TdCustomFrame* b = AddFrame(first, QStringLiteral("Receiver"), 200);
  Form->RefreshInspector();
  ASSERT_EQ(Data().ObjectsCB().size(), 2u);
  EXPECT_EQ(Data().ObjectsCB()[0].Text, QStringLiteral("Receiver: TdCustomFrame"));

  a->SetSelected(true);
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_EQ(Data().ObjectsCB()[static_cast<size_t>(Data().ObjectsCBIndex())].Object, a);
  ASSERT_NE(Data().PropertyList(), nullptr);
  EXPECT_NE(Data().PropertyList()->Find(QStringLiteral("Name")), nullptr);
  b->SetSelected(true);
  EXPECT_EQ(Data().SelectedObjects(), (std::vector<TObject*>{a, b}));
  EXPECT_EQ(Data().PropertyList()->Find(QStringLiteral("Name")), nullptr);
  Surface().UnselectAll();
  EXPECT_TRUE(Data().SelectedObjects().empty());
  Surface().SelectAll();
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());

  // A selected object deleted (the page frees it silently; the deleting command refreshes the
  // selection), then brought back by the undo key and taken again by the redo key.
  first->Remove(a);
  Form->RefreshInspector();
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_EQ(Data().ObjectsCB().size(), 1u);
  Form->ActListUpdate();
  ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(Data().ObjectsCB().size(), 2u);
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  TPqControl* back = first->GetObj(0) == b ? first->GetObj(1) : first->GetObj(0);
  back->SetSelected(true);
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_EQ(Data().SelectedObjects().size(), 2u);
  Form->ActListUpdate();
  ASSERT_TRUE(Form->Action(TCommand::ActEdit_Redo)->isEnabled());
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  Settle();
  ASSERT_EQ(first->Count(), 1);
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_EQ(Data().SelectedObjects(), (std::vector<TObject*>{b}));
  EXPECT_EQ(Data().ObjectsCB().size(), 1u);

  // Another page: its objects and its (empty) selection.
  TPqPage* second = Form->drReport()->GetPages()->Add(QStringLiteral("2"));
  AddFrame(second, QStringLiteral("Other"), 40);
  Form->UpdatePageTabs();
  Surface().SetPageIndex(1);
  Settle();
  ASSERT_EQ(Data().ObjectsCB().size(), 1u);
  EXPECT_EQ(Data().ObjectsCB()[0].Text, QStringLiteral("Other: TdCustomFrame"));
  EXPECT_TRUE(Data().SelectedObjects().empty());
  Surface().SetPageIndex(0);
  Settle();
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_EQ(Data().ObjectsCB().size(), 1u);

  // Hidden, the data window only records the selection.
  Data().hide();
  TfrxPropertyList* lists = Data().PropertyList();
  Surface().UnselectAll();
  EXPECT_TRUE(Data().SelectedObjects().empty());
  EXPECT_EQ(Data().PropertyList(), lists);
}

// The grid's list of the sheet's objects is built when the grid shows: hidden, it is kept empty
// (each paste on a full sheet rebuilt and sorted it for nobody); shown, it lists what was pasted
// meanwhile and follows the pastes after.
TEST_F(MainFormDock, TheGridListsThePastedObjectsWhenItShows) {
  TPqPage* page = Form->drReport()->GetSelectedPage();
  TdCustomFrame* a = AddFrame(page, QStringLiteral("Sender"), 20);
  Form->RefreshInspector();
  Surface().UnselectAll();
  a->SetSelected(true);
  Form->ActEdit_CopyExecute();
  Form->ActEdit_PasteExecute();
  Settle();
  ASSERT_EQ(page->Count(), 2);
  EXPECT_TRUE(Data().ObjectsCB().empty());
  auto listed = [&] {
    std::vector<TObject*> objects;
    for (const TfrxObjectsCBItem& item : Data().ObjectsCB())
      objects.push_back(item.Object);
    std::sort(objects.begin(), objects.end());
    return objects;
  };
  auto onPage = [&] {
    std::vector<TObject*> objects;
    for (int i = 0; i < page->Count(); ++i)
      objects.push_back(page->GetObj(i));
    std::sort(objects.begin(), objects.end());
    return objects;
  };
  ShowData();
  EXPECT_EQ(listed(), onPage());
  TPqControl* pasted = page->GetObj(1);
  ASSERT_EQ(Data().SelectedObjects(), (std::vector<TObject*>{pasted}));
  EXPECT_EQ(Data().ObjectsCB()[static_cast<size_t>(Data().ObjectsCBIndex())].Object, pasted);
  Form->ActEdit_PasteExecute();
  Settle();
  ASSERT_EQ(page->Count(), 3);
  EXPECT_EQ(listed(), onPage());
  // Off the grid's tab and back.
  Data().Tab->setCurrentIndex(1);
  Form->ActEdit_PasteExecute();
  Settle();
  Data().Tab->setCurrentIndex(0);
  Settle();
  ASSERT_EQ(page->Count(), 4);
  EXPECT_EQ(listed(), onPage());
}

TEST_F(MainFormDock, ClicksOnTheSurfaceKeepTheGridOnTheSelection) {
  ShowData();
  TPqPage* page = Form->drReport()->GetSelectedPage();
  TdCustomFrame* a = AddFrame(page, QStringLiteral("Sender"), 40);
  TdCustomFrame* b = AddFrame(page, QStringLiteral("Receiver"), 240);
  Form->RefreshInspector();
  auto at = [&](int X, int Y) {
    const TPoint p = Surface().ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  };
  QTest::mouseClick(&Surface(), Qt::LeftButton, Qt::NoModifier, at(80, 40));
  Settle();
  EXPECT_EQ(Data().SelectedObjects(), (std::vector<TObject*>{a}));
  EXPECT_EQ(Data().ObjectsCB()[static_cast<size_t>(Data().ObjectsCBIndex())].Object, a);
  QTest::mouseClick(&Surface(), Qt::LeftButton, Qt::ShiftModifier, at(280, 40));
  Settle();
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_NE(std::find(Data().SelectedObjects().begin(), Data().SelectedObjects().end(), b),
            Data().SelectedObjects().end());
  QTest::mouseClick(&Surface(), Qt::LeftButton, Qt::NoModifier, at(600, 400));
  Settle();
  EXPECT_EQ(Data().SelectedObjects(), PageSelection());
  EXPECT_TRUE(Data().SelectedObjects().empty());
}

// A key both parts carry does what the part holding the focus says: in the docked data sheet Ctrl+C,
// Ctrl+F, Ctrl+R and Ctrl+O run the sheet's commands, also while a design object is selected; on
// the labels the same keys run the main window's commands again.
TEST_F(MainFormDock, AKeyBothPartsCarryRunsTheCommandOfThePartWithTheFocus) {
  ShowData();
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  // Every dialog a command opens is closed at once, every question answered.
  TScriptedBoxes boxes;
  const TModalHook previous = SetModalHook([](QDialog&) { return int(QDialog::Rejected); });
  TdCustomFrame* box = AddFrame(Form->drReport()->GetSelectedPage(), QStringLiteral("Sender"), 20);
  box->SetSelected(true);
  TSheetTableView* grid = Data().cxSpreadBook->ActiveView();
  ASSERT_NE(grid, nullptr);
  grid->Sheet().SetText(0, 0, QStringLiteral("가나다"));
  grid->SyncFromSheet();
  grid->setCurrentIndex(grid->model()->index(0, 0));

  struct TKey {
    Qt::Key Key;
    QAction* Sheet;
    QString Main;
  };
  const TKey keys[] = {{Qt::Key_C, Data().actCopy, QStringLiteral("ActEdit_Copy")},
                       {Qt::Key_F, Data().actFind, QStringLiteral("ActEdit_Find")},
                       {Qt::Key_R, Data().actReplace, QStringLiteral("ActEdit_Replace")},
                       {Qt::Key_O, Data().actOpenSpreadSheet, QStringLiteral("ActFile_Open")}};
  for (const TKey& k : keys) {
    SCOPED_TRACE(k.Main.toStdString());
    QAction* main = Form->CommandNamed(k.Main);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->shortcut(), k.Sheet->shortcut()) << "the two parts share the key";
    // When a main command is offered is the command-state table's business; here each one is.
    main->setEnabled(true);
    int sheetRuns = 0, mainRuns = 0;
    const QMetaObject::Connection a = QObject::connect(k.Sheet, &QAction::triggered, [&] { ++sheetRuns; });
    const QMetaObject::Connection b = QObject::connect(main, &QAction::triggered, [&] { ++mainRuns; });
    QGuiApplication::clipboard()->clear();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QTest::keyClick(grid, k.Key, Qt::ControlModifier);
    EXPECT_EQ(sheetRuns, 1) << "in the data sheet";
    EXPECT_EQ(mainRuns, 0) << "in the data sheet";
    if (k.Key == Qt::Key_C) {
      EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("가나다"));
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form.get() && w->isVisible() && qobject_cast<QDialog*>(w)) w->close();
    QWidget* canvas = &Surface();
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    QTest::keyClick(canvas, k.Key, Qt::ControlModifier);
    EXPECT_EQ(mainRuns, 1) << "on the labels";
    EXPECT_EQ(sheetRuns, 1) << "on the labels";
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form.get() && w->isVisible() && qobject_cast<QDialog*>(w)) w->close();
    QObject::disconnect(a);
    QObject::disconnect(b);
  }
  SetModalHook(previous);
}

TEST_F(MainFormDock, TheExplanationWindowExistsOnlyWithItsSettingsFileAndHoldsTheText) {
  EXPECT_EQ(Form->Explain, nullptr);
  Form->ShowExplain(3, true);
  Form->ShowExplain(-1, true);

  QFile ini(Folder.Path(QStringLiteral("Explain.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.close();
  QFile dat(Folder.Path(QStringLiteral("Explain.dat")));
  ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
  dat.write("<3>\r\n선택한 개체를 지웁니다.\r\n<3E>\r\nDeletes the selected objects.\r\n");
  dat.close();
  TMainForm form;
  // The window is made by the first resize, with the rest of the start-up.
  EXPECT_EQ(form.Explain, nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_NE(form.Explain, nullptr);
  EXPECT_TRUE(form.Explain->isHidden());
  EXPECT_TRUE(form.Action(TCommand::ActView_Explain)->isEnabled());
  // Off unless asked for by default or by the option.
  form.ShowExplain(3, false);
  EXPECT_EQ(form.Explain->ExplainList.Count(), 0);
  form.ShowExplain(3, true);
  ASSERT_EQ(form.Explain->ExplainList.Count(), 1);
  EXPECT_EQ(form.Explain->ExplainList.GetText().trimmed(), QStringLiteral("선택한 개체를 지웁니다."));
  Application.Tag = 1;
  form.Action(TCommand::ActView_Explain)->setChecked(true);
  form.ShowExplain(3, false);
  EXPECT_EQ(form.Explain->ExplainList.GetText().trimmed(), QStringLiteral("Deletes the selected objects."));
  form.ShowExplain(-1, false);
  EXPECT_EQ(form.Explain->ExplainList.Count(), 0);
  EXPECT_TRUE(form.Explain->isHidden());
}

TEST_F(MainFormDock, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOTS");
  if (dir.isEmpty()) GTEST_SKIP() << "set TW_SCREENSHOTS to a folder to write the screenshots";
  QDir().mkpath(QString::fromLocal8Bit(dir));
  for (int language : {0, 1}) {
    Application.Tag = language;
    Form->Localize();
    Data().UpdateProperties();
    ShowData();
    const QString suffix = language ? QStringLiteral("en") : QStringLiteral("ko");
    Form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/main-docked-%1.png").arg(suffix));
    QTest::mouseClick(FloatButton(), Qt::LeftButton);
    Settle();
    Data().move(Form->geometry().topLeft() + QPoint(500, 200));
    Settle();
    Form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/main-undocked-%1.png").arg(suffix));
    Data().grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/data-floating-%1.png").arg(suffix));
    // The whole screen shows the floating window with its title bar over the main window.
    if (HaveProgram("import") && qgetenv("QT_QPA_PLATFORM") != "offscreen") {
      Data().raise();
      QTest::qWait(200);
      RunTool(QStringLiteral("import"),
              {QStringLiteral("-window"), QStringLiteral("root"),
               QString::fromLocal8Bit(dir) + QStringLiteral("/screen-undocked-%1.png").arg(suffix)});
    }
    QTest::mouseClick(FloatButton(), Qt::LeftButton);
    Settle();
  }
  QFile ini(Folder.Path(QStringLiteral("Explain.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.close();
  for (int language : {0, 1}) {
    Application.Tag = language;
    TFloatForm explain(Form.get());
    explain.resize(320, 140);
    explain.lbText->setText(language ? QStringLiteral("Deletes the selected objects.")
                                     : QStringLiteral("선택한 개체를 지웁니다."));
    explain.grab().save(
        QString::fromLocal8Bit(dir) +
        QStringLiteral("/explain-%1.png").arg(language ? QStringLiteral("en") : QStringLiteral("ko")));
  }
}
