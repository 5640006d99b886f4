// The data window driven as a person would: open, keep questions, new data, save, recent files,
// the toggles and the header ticking, with a stand-in for the main window.
#include "datawindow/DataWindow.h"
#include "base/PqIni.h"
#include "datawindow/SpreadSheet.h"
#include "sheet/WorkbookFiles.h"
#include "tests/common/FormCheck.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WaitUntil.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TStandIn : TPlainDataWindowHost {
  bool Linked = false, Wizard = false;
  QStringList Rows, Cols;
  int From = 1, PerPage = 4;
  std::vector<int> Objects{0}; // objects per page
  std::vector<int> Applied, Shown;
  int PageRepaints = 0;
  QString OpenAnswer, SaveAnswer;
  int SaveFilter = 1;
  bool Removed = false;

  bool Wizarding() const override { return Wizard; }
  void PagesChange(int P) override { Shown.push_back(P); }
  int Window = 1200, Client = 1180, Surface = 600, Left = 100;
  int MainWindowWidth() const override { return Window; }
  int MainWindowClientWidth() const override { return Client; }
  int SurfaceWidth() const override { return Surface; }
  int LeftPanelWidth() const override { return Left; }
  bool TemplateLinked() const override { return Linked; }
  void RemoveDataLinkedObjects() override { Removed = true; }
  QStringList& SelRow() override { return Rows; }
  QStringList& SelCol() override { return Cols; }
  int FromLabel() const override { return From; }
  int LabelsPerPage() const override { return PerPage; }
  int PageCount() const override { return static_cast<int>(Objects.size()); }
  int PageObjectCount(int P) const override { return Objects[static_cast<size_t>(P)]; }
  void DeletePage(int P) override { Objects.erase(Objects.begin() + P); }
  void RepaintSelectedPage() override { ++PageRepaints; }
  void ApplySheetSelection(int Kind) override { Applied.push_back(Kind); }
  QString OpenFileName(const QString&) override { return OpenAnswer; }
  QString SaveFileName(const QString&, int& Filter) override {
    Filter = SaveFilter;
    return SaveAnswer;
  }
};

struct DataWindow : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  TStandIn Host;
  std::unique_ptr<TfrxObjectInspector> W;
  void SetUp() override {
    Application.Tag = 0;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("RecentDBNum"),
                  QStringLiteral("4"));
    W = std::make_unique<TfrxObjectInspector>(Host);
  }
  void TearDown() override { Application.Tag = 0; }
  QString Write(const QString& Name, const QByteArray& Bytes) {
    const QString p = Folder.Path(Name);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return p;
  }
  QString AddressList() {
    QFile f(TestDataPath(QStringLiteral("sheet/addresses.xlsx")));
    f.open(QIODevice::ReadOnly);
    return Write(QStringLiteral("list.xlsx"), f.readAll());
  }
  TSheet& Active() { return *W->cxSpreadBook->ActiveSheet(); }
  QString Text(int R, int C) { return W->cxSpreadBook->Book().DisplayText(Active(), R, C); }
};

using V = std::vector<int>;

} // namespace

TEST_F(DataWindow, OpeningWithNothingLinkedOnlyAsksWhetherToLink) {
  Host.OpenAnswer = AddressList();
  Boxes.Answers = {IDNO};
  W->actOpenSpreadSheetExecute();
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("자료 불러오기"));
  EXPECT_FALSE(W->IsOpenDB);
  EXPECT_EQ(W->windowTitle(), Host.OpenAnswer);
  EXPECT_EQ(Text(1, 1), QStringLiteral("03187"));
  // No to linking still ticks every row and column that holds data, ready for a later link.
  // Row 3 and column G are hidden in the workbook: they are left for the user to tick on purpose.
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{0, 1, 2, 5}));
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(W->RecentList.value(0), Host.OpenAnswer);
  EXPECT_EQ(W->cxSpreadBook->count(), 2);
}

TEST_F(DataWindow, KeepQuestionsRestoreOrRepickTicks) {
  Host.Linked = true;
  Host.Rows = {"7", "2"};
  Host.Cols = {"3", "1"};
  // Cancel on the first question loads nothing: the shown data stays.
  Boxes.Answers = {IDCANCEL};
  const QString before = W->windowTitle();
  W->LoadFile(AddressList());
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("행 선택"));
  EXPECT_EQ(Boxes.Calls[0].Flags, 35u);
  EXPECT_EQ(W->windowTitle(), before);
  EXPECT_TRUE(Text(1, 1).isEmpty());

  // Yes to both keeps the ticks as they were.
  Boxes.Calls.clear();
  Boxes.Answers = {IDYES, IDYES};
  W->LoadFile(AddressList());
  ASSERT_EQ(Boxes.Calls.size(), 2u);
  EXPECT_EQ(Boxes.Calls[1].Caption, QStringLiteral("열 선택"));
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{7, 2}));
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{3, 1}));

  // No to both: rows and columns with text are ticked again, the heading row only when the labels
  // showed it (else it would become a label), and pages that the rows no longer reach go, the last
  // remaining page never.
  Host.Objects = {3, 0, 0, 0};
  Host.From = 1;
  Host.PerPage = 2;
  Boxes.Answers = {IDNO, IDNO};
  Host.Applied.clear();
  W->LoadFile(AddressList());
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{1, 2, 5}));          // row 3 is hidden
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1, 2, 3, 4, 5})); // and so is column G
  EXPECT_EQ(Host.Applied, (V{1, 2, 1}));
  EXPECT_EQ(Host.Objects.size(), 2u); // three rows from label 1 at two per page: pages 0 and 1 stay
  Host.Rows = {"0", "2"};
  Boxes.Answers = {IDNO, IDYES};
  W->LoadFile(AddressList());
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{0, 1, 2, 5})) << "a heading the labels showed stays";
}

TEST_F(DataWindow, TextFilesGoStraightIntoTheSheet) {
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
  W->LoadFile(Write(QStringLiteral("two.txt"), QByteArray("a\tb\r\n03187\td\r\n")));
  EXPECT_EQ(Text(0, 0), QStringLiteral("a"));
  EXPECT_EQ(Text(1, 0), QStringLiteral("03187"));
  EXPECT_EQ(Text(1, 1), QStringLiteral("d"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));

  // Linked: a text file replaces the data like a workbook does, from the first cell, and keeps the
  // link's fields on the labels.
  Host.Linked = true;
  W->cxSpreadBook->ActiveView()->setCurrentIndex(W->cxSpreadBook->ActiveView()->model()->index(5, 2));
  Host.Removed = false;
  W->LoadFile(Write(QStringLiteral("more.txt"), QByteArray("x\ty")));
  EXPECT_FALSE(Host.Removed);
  EXPECT_EQ(Text(0, 0), QStringLiteral("x"));
  EXPECT_EQ(Text(0, 1), QStringLiteral("y"));
  EXPECT_TRUE(Text(5, 2).isEmpty());
}

TEST_F(DataWindow, UnreadableWorkbookShowsItsNameAndKeepsTheData) {
  W->LoadFile(Write(QStringLiteral("keep.txt"), QByteArray("kept")));
  Host.OpenAnswer = Write(QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04 not really"));
  W->actOpenSpreadSheetExecute();
  EXPECT_FALSE(W->IsOpenDB);
  // A file that cannot be read is never offered for linking: the error alone.
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_TRUE(Boxes.Calls[0].Text.contains(QStringLiteral("broken.xlsx")));
  EXPECT_FALSE(Boxes.Calls[0].Flags & MB_ICONQUESTION);
  EXPECT_EQ(Text(0, 0), QStringLiteral("kept"));
}

TEST_F(DataWindow, SavingAsTextAndWorkbook) {
  TSheet& s = Active();
  s.SetText(1, 1, QStringLiteral("홍길동"));
  s.SetText(1, 2, QStringLiteral("03187"));
  s.SetText(2, 2, QStringLiteral("끝"));
  Host.SaveAnswer = Folder.Path(QStringLiteral("out.dat"));
  Host.SaveFilter = 2;
  W->actSaveSpeadSheetExecute();
  QFile t(Folder.Path(QStringLiteral("out.txt")));
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(DecodeDataText(t.readAll()), QStringLiteral("\t\t\r\n\t홍길동\t03187\r\n\t\t끝\r\n"));
  Host.SaveFilter = 1;
  W->actSaveSpeadSheetExecute();
  QFile x(Folder.Path(QStringLiteral("out.xlsx")));
  ASSERT_TRUE(x.open(QIODevice::ReadOnly));
  auto b = ReadXlsx(x.readAll());
  EXPECT_EQ(b->DisplayText(*b->Sheets[0], 1, 1), QStringLiteral("홍길동"));
  // English "Selected cells as text" writes the selected cells only.
  Application.Tag = 1;
  auto* v = W->cxSpreadBook->ActiveView();
  v->selectionModel()->select(QItemSelection(v->model()->index(1, 1), v->model()->index(1, 2)),
                              QItemSelectionModel::ClearAndSelect);
  Host.SaveAnswer = Folder.Path(QStringLiteral("sel.txt"));
  Host.SaveFilter = 3;
  W->actSaveSpeadSheetExecute();
  QFile sel(Folder.Path(QStringLiteral("sel.txt")));
  ASSERT_TRUE(sel.open(QIODevice::ReadOnly));
  EXPECT_EQ(DecodeDataText(sel.readAll()), QStringLiteral("홍길동\t03187\r\n"));
}

TEST_F(DataWindow, RecentFilesMenusAndIni) {
  for (int i = 9; i >= 0; --i)
    W->ReadRecentFile(Folder.Path(QStringLiteral("f%1.xlsx").arg(i)));
  EXPECT_EQ(W->mnuRecent->actions().size(), 4);
  EXPECT_EQ(W->pmResentDBFiles->actions().size(), 4);
  EXPECT_EQ(W->mnuRecent->actions()[0]->text(),
            Folder.Path(QStringLiteral("f0.xlsx")) + QStringLiteral(" (파일이 없음)"));
  EXPECT_EQ(W->mnuRecent->actions()[0]->data().toString(), Folder.Path(QStringLiteral("f0.xlsx")));
  W->ReadRecentFile(Folder.Path(QStringLiteral("F4.XLSX"))); // another case: replaces, not adds
  EXPECT_EQ(W->RecentList.size(), 10);
  EXPECT_EQ(W->RecentList[0], Folder.Path(QStringLiteral("F4.XLSX")));
  W->SaveRecentFile();
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentDB"), QStringLiteral("count")),
            QStringLiteral("10"));
  W->LoadRecentFile();
  EXPECT_EQ(W->RecentList.size(), 10);
  // A missing file chosen from the menu does nothing, silently.
  W->mnuRecent->actions()[0]->trigger();
  EXPECT_TRUE(Boxes.Calls.empty());
}

TEST_F(DataWindow, CtrlAndShiftTogglesExcludeEachOther) {
  EXPECT_TRUE(W->btnCtrl->isChecked());
  QTest::mouseClick(W->btnShift, Qt::LeftButton);
  EXPECT_TRUE(W->btnShift->isChecked());
  EXPECT_FALSE(W->btnCtrl->isChecked());
  EXPECT_TRUE(W->actDownShift->isChecked());
  QTest::mouseClick(W->btnCtrl, Qt::LeftButton);
  EXPECT_TRUE(W->btnCtrl->isChecked());
  EXPECT_FALSE(W->btnShift->isChecked());
  QTest::mouseClick(W->btnCtrl, Qt::LeftButton);
  EXPECT_FALSE(W->btnCtrl->isChecked());
  EXPECT_FALSE(W->btnShift->isChecked());
}

TEST_F(DataWindow, WidthToggleGoesWideAndBack) {
  W->show();
  QTest::mouseClick(W->btnResize, Qt::LeftButton);
  EXPECT_TRUE(W->FLarge);
  EXPECT_EQ(W->btnResize->toolTip(), QStringLiteral("이 창의 너비를 원래 크기로 돌립니다"));
  const int wide = W->width();
  QTest::mouseClick(W->btnResize, Qt::LeftButton);
  EXPECT_FALSE(W->FLarge);
  EXPECT_EQ(W->width(), 1180 - 600 - 100 - 45); // the whole sheet of labels beside it
  EXPECT_GT(wide, W->width());
  EXPECT_EQ(W->oldWidth, W->width()); // the normal width is remembered while not wide
}

// Wide or not, the sheet and the labels beside it both keep a usable width on small screens.
TEST_F(DataWindow, TheSheetAndTheLabelsShareSmallScreens) {
  struct TCase {
    int Window, Surface;
  };
  for (TCase c : {TCase{1024, 794}, TCase{1366, 794}, TCase{1366, 300}, TCase{1920, 794}}) {
    Host.Window = c.Window;
    Host.Client = c.Window;
    Host.Surface = c.Surface;
    Host.Left = 95;
    W->setMinimumWidth(0);
    int wideWidth = 0;
    for (bool wide : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.Window << " wide " << wide);
      W->FLarge = !wide;
      W->btnResizeClick();
      const int design = Host.Client - Host.Left - W->width();
      EXPECT_GE(W->width(), 360);
      EXPECT_GE(design, 320);
      if (wide) {
        wideWidth = W->width();
        EXPECT_GE(W->width(), (Host.Client - Host.Left) / 2);
      } else {
        // Beside the labels a person designs: they keep half the window, the drag bar and ruler
        // aside.
        EXPECT_GE(design - 24, Host.Client / 2);
        const int half = Host.Client - Host.Left - (Host.Client + 1) / 2 - 24;
        if (const int whole = Host.Client - Host.Left - c.Surface - 45; whole >= 360) {
          EXPECT_EQ(W->width(), std::min({whole, wideWidth, half})); // the whole sheet of labels beside it
        }
      }
    }
  }
}

TEST_F(DataWindow, HeaderClicksTickAndTellTheSurface) {
  W->show();
  W->resize(700, 500);
  auto* v = W->cxSpreadBook->ActiveView();
  v->Sheet().SetText(0, 0, QStringLiteral("a"));
  v->Sheet().SetText(2, 3, QStringLiteral("b"));
  QHeaderView* cols = v->horizontalHeader();
  const QPoint c2(cols->sectionViewportPosition(2) + cols->sectionSize(2) / 2, cols->height() / 2);
  QTest::mouseClick(cols->viewport(), Qt::LeftButton, {}, c2); // Ctrl toggle down: toggles on
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{2}));
  QTest::mouseClick(cols->viewport(), Qt::LeftButton, {}, c2); // and off
  EXPECT_TRUE(Active().FSelColList.Indexes().empty());
  QHeaderView* rows = v->verticalHeader();
  const QPoint r1(rows->width() / 2, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2);
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, r1);
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{1}));
  EXPECT_EQ(Host.Applied, (V{0, 0, 1}));
  // The corner ticks the used range.
  auto* corner = v->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  QTest::mouseClick(corner, Qt::LeftButton);
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1, 2, 3}));
  EXPECT_EQ(Active().FSelRowList.Indexes(), (V{0, 1, 2}));
  EXPECT_EQ(Host.Applied.back(), 2);
}

TEST_F(DataWindow, AHiddenColumnIsShownMarkedTickedOnlyOnPurposeAndCanBeShownAgain) {
  W->show();
  W->resize(900, 500);
  Host.OpenAnswer = AddressList(); // column G is hidden in the workbook
  Boxes.Answers = {IDNO};
  W->actOpenSpreadSheetExecute();
  auto* v = W->cxSpreadBook->ActiveView();
  QHeaderView* cols = v->horizontalHeader();
  ASSERT_FALSE(v->isColumnHidden(6));
  ASSERT_GT(cols->sectionSize(6), 10) << "its tick box cannot be seen";
  EXPECT_EQ(v->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("(G)"));
  EXPECT_EQ(v->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("F"));
  EXPECT_FALSE(Active().FSelColList.Contains(6));

  // "Select all" leaves it out too; a click on its header ticks it on purpose.
  QAction* selectAll = W->pmSheetPopup->findChild<QAction*>(QStringLiteral("pmiSelAll"));
  ASSERT_NE(selectAll, nullptr);
  selectAll->trigger();
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1, 2, 3, 4, 5}));
  v->scrollTo(v->model()->index(0, 6));
  QTest::mouseClick(cols->viewport(), Qt::LeftButton, {},
                    QPoint(cols->sectionViewportPosition(6) + cols->sectionSize(6) / 2, cols->height() / 2));
  EXPECT_TRUE(Active().FSelColList.Contains(6));

  // With the column selected, "열 보이기" shows it again: it is then plain data like the others.
  QAction* show = nullptr;
  for (QAction* a : W->pmSheetPopup->findChildren<QAction*>())
    if (a->objectName() == QStringLiteral("pmiShowCols")) show = a;
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->text(), QStringLiteral("열 보이기"));
  show->trigger();
  EXPECT_FALSE(Active().IsColumnHidden(6));
  EXPECT_EQ(v->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("G"));
  selectAll->trigger();
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(DataWindow, EditingACellRepaintsThePage) {
  W->show();
  auto* v = W->cxSpreadBook->ActiveView();
  v->setFocus();
  v->setCurrentIndex(v->model()->index(0, 0));
  v->edit(v->currentIndex());
  auto* editor = v->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("03187"));
  QTest::keyClick(editor, Qt::Key_Return);
  WaitUntil([&] { return Text(0, 0) == QStringLiteral("03187"); }); // the delegate commits on a queued call
  EXPECT_EQ(Text(0, 0), QStringLiteral("03187"));                   // the leading zero stays: a text
  EXPECT_EQ(Host.PageRepaints, 1);
}

TEST_F(DataWindow, WorkbookBytesRoundTripThroughTheDocumentLink) {
  Active().SetText(0, 0, QStringLiteral("보관"));
  const QByteArray bytes = W->SaveWorkbook();
  W->actNewExecute();
  EXPECT_EQ(W->ActiveSheetRowCount(), 0);
  W->LoadWorkbook(bytes);
  TMergeCell cell;
  ASSERT_TRUE(W->GetCell(0, 0, cell));
  EXPECT_EQ(cell.DisplayText, QStringLiteral("보관"));
  EXPECT_FALSE(W->GetCell(5, 5, cell));
  EXPECT_THROW(W->LoadWorkbook(QByteArray("nonsense")), ESheetError);
  EXPECT_TRUE(W->GetCell(0, 0, cell));
}

// Pictures of the window for a person to look at: TW_SCREENSHOT_DIR=<folder> under a real X server.
TEST_F(DataWindow, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    Application.Tag = tag;
    TStandIn host;
    TfrxObjectInspector w(host);
    w.LoadFile(AddressList());
    w.cxSpreadBook->ActiveSheet()->FSelColList.Insert(0);
    w.cxSpreadBook->ActiveSheet()->FSelColList.Insert(2);
    w.cxSpreadBook->ActiveSheet()->FSelRowList.Insert(1);
    w.resize(760, 420);
    w.show();
    QTest::qWait(200);
    w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/datawindow-%1.png").arg(tag ? "en" : "ko"));
  }
}

// The document model reads and refills the active sheet's ticks through string lists.
TEST_F(DataWindow, LinkStringListsAreTheActiveSheetsTicks) {
  TStrings& cols = W->FSelColList();
  cols.Add(QStringLiteral("4"));
  cols.Add(QStringLiteral("1")); // in stored order, as the document reader refills
  cols.Add(QStringLiteral("4")); // never twice
  cols.Add(QStringLiteral("x")); // not an index
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{4, 1}));
  EXPECT_EQ(cols.GetText(), QStringLiteral("4\r\n1\r\n"));
  cols.Delete(0);
  cols.Insert(0, QStringLiteral("0"));
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{0, 1}));
  EXPECT_EQ(cols.IndexOf(QStringLiteral("1")), 1);
  EXPECT_THROW(cols.Get(5), EStringListError);
  W->FSelRowList().Add(QStringLiteral("12"));
  EXPECT_TRUE(Active().FSelRowList.Contains(12));
  W->actNewExecute(); // a new workbook starts without ticks
  EXPECT_EQ(cols.Count(), 0);
}

// A new workbook over one that is new already keeps it (the open of every document without data
// asks for one); any change to it, of any kind, still gives way to an empty book.
TEST_F(DataWindow, NewWorkbookTakesThePlaceOfAnyChange) {
  const std::vector<std::pair<const char*, std::function<void(TWorkbook&)>>> changes = {
      {"cell", [](TWorkbook& B) { B.Sheets[0]->SetText(3, 2, QStringLiteral("x")); }},
      {"column width", [](TWorkbook& B) { B.Sheets[0]->ColumnWidths[2] = 20; }},
      {"hidden row", [](TWorkbook& B) { B.Sheets[0]->HiddenRows.insert(4); }},
      {"hidden column", [](TWorkbook& B) { B.Sheets[0]->HiddenCols.insert(1); }},
      {"merged cells",
       [](TWorkbook& B) {
         B.Sheets[0]->Merged.push_back({0, 0, 1, 1});
       }},
      {"sheet name", [](TWorkbook& B) { B.Sheets[0]->Name = QStringLiteral("자료"); }},
      {"second sheet", [](TWorkbook& B) { B.AddSheet(QStringLiteral("Sheet2")); }},
      {"style", [](TWorkbook& B) { B.Styles.emplace_back().Bold = true; }},
      {"ticked row", [](TWorkbook& B) { B.Sheets[0]->FSelRowList.Insert(2); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    W->actNewExecute();
    QWidget* view = W->cxSpreadBook->ActiveView();
    W->actNewExecute();
    EXPECT_EQ(W->cxSpreadBook->ActiveView(), view) << "a new book stays";
    change(W->cxSpreadBook->Book());
    W->actNewExecute();
    const TWorkbook& b = W->cxSpreadBook->Book();
    ASSERT_EQ(b.Sheets.size(), 1u);
    const TSheet& s = *b.Sheets[0];
    EXPECT_EQ(s.Name, QStringLiteral("Sheet1"));
    EXPECT_EQ(s.CellCount(), 0);
    EXPECT_TRUE(s.ColumnWidths.empty() && s.HiddenRows.empty() && s.HiddenCols.empty() && s.Merged.empty());
    EXPECT_EQ(s.FSelRowList.Count(), 0);
    EXPECT_EQ(b.Styles.size(), 1u);
  }
}

// The window with a workbook open, in both languages: its tool bar captions fit and speak the
// interface's language; the sheet's own texts are the user's data, and the add-or-edit button keeps
// its Korean caption.
TEST_F(DataWindow, CaptionsFitAndFollowTheLanguage) {
  form_check::LookInBothLanguages("datawindow-look",
                                  [&] {
                                    auto w = std::make_unique<TfrxObjectInspector>(Host);
                                    w->LoadFile(AddressList());
                                    w->resize(1500, 420);
                                    return w;
                                  },
                                  nullptr, {QStringLiteral("주소록"), QStringLiteral("추가/수정")});
}

// A sheet appended by the labels' copy command stays in the background until it is chosen; the
// texts written into it show in its view.
TEST_F(DataWindow, AnAppendedSheetWaitsBehindTheShownOneAndTakesTexts) {
  Active().SetText(0, 0, QStringLiteral("이름"));
  ASSERT_EQ(W->GetActiveSheetIndex(), 0);
  const int added = W->AppendSheet();
  EXPECT_EQ(added, 1);
  EXPECT_EQ(W->cxSpreadBook->count(), 2);
  EXPECT_EQ(W->GetActiveSheetIndex(), 0);
  EXPECT_EQ(W->cxSpreadBook->AppendSheet(), 2) << "a free name again";
  EXPECT_EQ(W->cxSpreadBook->tabText(2), QStringLiteral("Sheet3"));
  W->SetActiveSheetIndex(added);
  W->SetCellText(150, 1, QStringLiteral("홍길동")); // beyond the rows the view showed
  TMergeCell cell;
  ASSERT_TRUE(W->GetCell(150, 1, cell));
  EXPECT_EQ(cell.DisplayText, QStringLiteral("홍길동"));
  TSheetModel* model = W->cxSpreadBook->ActiveView()->Model();
  EXPECT_GT(model->rowCount(), 150);
  EXPECT_EQ(model->data(model->index(150, 1), Qt::DisplayRole).toString(), QStringLiteral("홍길동"));
  EXPECT_EQ(W->cxSpreadBook->Book().Sheets[0]->Find(150, 1), nullptr);
}

namespace {
// Dark pixels of the view's picture inside Rect.
int InkInsideRect(const QImage& Picture, const QRect& Rect) {
  int ink = 0;
  for (int y = std::max(0, Rect.top()); y <= std::min(Picture.height() - 1, Rect.bottom()); ++y)
    for (int x = std::max(0, Rect.left()); x <= std::min(Picture.width() - 1, Rect.right()); ++x)
      if (qGray(Picture.pixel(x, y)) < 100) ++ink;
  return ink;
}
} // namespace

TEST_F(DataWindow, ATallCellShowsItsFirstLineInsideItsOwnRow) {
  W->show();
  W->resize(700, 500);
  auto* v = W->cxSpreadBook->ActiveView();
  // The second line is blank: whatever ink the cell shows is its first line.
  v->Sheet().SetText(1, 0, QStringLiteral("MMMM\n "));
  v->SyncFromSheet();
  QApplication::processEvents();
  const QImage picture = v->viewport()->grab().toImage();
  const QRect above = v->visualRect(v->model()->index(0, 0)).adjusted(1, 1, -1, -1);
  const QRect cell = v->visualRect(v->model()->index(1, 0)).adjusted(1, 1, -1, -1);
  EXPECT_GT(InkInsideRect(picture, cell), 0) << "the first line is not shown";
  EXPECT_EQ(InkInsideRect(picture, above), 0) << "the text runs into the row above";
}

// A row the workbook gives no height is as tall as its cells need, as a spreadsheet program shows
// it: a 16 pt text whole, every line of a text with line breaks. A height of the workbook's own
// stands.
TEST_F(DataWindow, RowsWithoutAHeightOfTheirOwnShowTheirCellsWhole) {
  W->show();
  W->resize(700, 500);
  auto book = std::make_unique<TWorkbook>();
  TSheet& s = *book->AddSheet(QStringLiteral("Sheet1"));
  TCellStyle large;
  large.FontSize = 16;
  const uint32_t big = book->StyleIndex(large);
  for (int r = 0; r < 6; ++r)
    s.SetText(r, 0, QStringLiteral("홍길동 %1").arg(r), big);
  s.SetText(2, 1, QStringLiteral("서울특별시 종로구\n세종대로 209\n정부서울청사"));
  s.SetText(4, 1, QStringLiteral("첫 줄\n둘째 줄"));
  s.RowHeights[4] = 15; // the workbook's own height stands, whatever the row holds
  s.SetText(8, 1, QStringLiteral("small"));
  W->cxSpreadBook->SetBook(std::move(book));
  auto* v = W->cxSpreadBook->ActiveView();
  QApplication::processEvents();
  const QFontMetrics bigFont(v->model()->data(v->model()->index(0, 0), Qt::FontRole).value<QFont>());
  const QFontMetrics plain(v->model()->data(v->model()->index(2, 1), Qt::FontRole).value<QFont>());
  for (int r : {0, 1, 3, 5}) {
    SCOPED_TRACE(r);
    EXPECT_GE(v->rowHeight(r), bigFont.height() + 2) << "the 16 pt text is cut";
  }
  EXPECT_GE(v->rowHeight(2), std::max(bigFont.height(), plain.height() + 2 * plain.lineSpacing()) + 2)
      << "the third line is cut";
  EXPECT_EQ(v->rowHeight(4), 20);
  // Rows holding nothing taller than the grid's own text keep the grid's row.
  EXPECT_EQ(v->rowHeight(8), v->fontMetrics().height() + 6);
  EXPECT_LT(v->rowHeight(8), v->rowHeight(0));
  // The third line is drawn inside its row.
  const QImage picture = v->viewport()->grab().toImage();
  const QRect cell = v->visualRect(v->model()->index(2, 1));
  const QRect third(cell.left(), cell.bottom() - plain.lineSpacing(), cell.width(), plain.lineSpacing());
  EXPECT_GT(InkInsideRect(picture, third.adjusted(1, 0, -1, -1)), 0) << "the last line is not shown";
}

TEST(SheetGrid, ACellShowsItsTextFromTheStartAndANumberWholeOrAsHashes) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  const QString number = QStringLiteral("2,804,280"),
                address = QStringLiteral("Seoul Jung-gu Sejong-daero 110");
  const QSize oneLine(fm.horizontalAdvance(number) - 2, fm.height() + 2);
  const QSize roomy(fm.horizontalAdvance(address) + 10, fm.height() + 2);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignBottom, left = Qt::AlignLeft | Qt::AlignBottom;
  struct Case {
    const char* Name;
    QString Shown;
    bool Number, Wrap;
    Qt::Alignment Align;
    QSize Box;
    QString Text;
    int Flags;
  } cases[] = {
      {"a number that fits", number, true, false, right, roomy, number, int(right) | Qt::TextSingleLine},
      {"a number too wide", number, true, false, right, oneLine, QString(), 0},
      {"a text that fits", address, false, false, left, roomy, address, int(left)},
      {"a right-aligned text too wide", address, false, false, right, oneLine, address, int(left)},
      {"a wrapped text too tall", address, false, true, left, oneLine, address,
       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop},
      {"two lines in one line's room", QStringLiteral("a") + QChar::LineSeparator + QStringLiteral("b"),
       false, false, left, roomy, QStringLiteral("a\nb"), Qt::AlignLeft | Qt::AlignTop},
      {"nothing", QString(), false, false, left, roomy, QString(), 0},
  };
  for (const Case& c : cases) {
    const TCellText t = CellTextInBox(c.Shown, c.Number, c.Wrap, c.Align, fm, c.Box);
    if (c.Number && c.Text.isEmpty()) {
      EXPECT_FALSE(t.Text.isEmpty()) << c.Name;
      EXPECT_EQ(t.Text, QString(t.Text.size(), u'#')) << c.Name;
      EXPECT_LE(fm.horizontalAdvance(t.Text), c.Box.width()) << c.Name;
      continue;
    }
    EXPECT_EQ(t.Text, c.Text) << c.Name;
    EXPECT_EQ(t.Flags, c.Flags) << c.Name;
  }
}

TEST(SheetGrid, ATextFarLongerThanItsCellIsCutToWhatTheCellShowsBeforeItIsMeasured) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  const QSize box(120, 40);
  const QString address = QStringLiteral("Seoul Jung-gu Sejong-daero 110 ");
  const int wrapped = Qt::TextWordWrap;
  struct Case {
    const char* Name;
    QString Shown;
    bool Wrap;
    Qt::Alignment Align;
    int Flags;
  } cases[] = {
      {"a line of four million characters", QString(4'000'000, u'x'), false,
       Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter},
      {"four million characters of words, wrapped", address.repeated(130'000), true, Qt::AlignLeft,
       wrapped | Qt::AlignLeft | Qt::AlignTop},
      {"a million short lines", QStringLiteral("ab\n").repeated(1'000'000), false, Qt::AlignLeft,
       Qt::AlignLeft | Qt::AlignTop},
      {"a long first line over short ones", QString(3000, u'M') + QStringLiteral("\nsecond\nthird"), false,
       Qt::AlignRight | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignTop},
      {"a few lines of words, wrapped", (address.repeated(40) + u'\n').repeated(3), true, Qt::AlignCenter,
       wrapped | Qt::AlignHCenter | Qt::AlignTop},
  };
  for (const Case& c : cases) {
    const TCellText t = CellTextInBox(c.Shown, false, c.Wrap, c.Align, fm, box);
    EXPECT_EQ(t.Flags, c.Flags) << c.Name;
    // What is measured and drawn is what a box this size can show, not the millions.
    EXPECT_LT(t.Text.size(), 20 * box.width()) << c.Name;
    QString joined;
    for (const TShownPiece& p : t.Pieces) {
      EXPECT_TRUE(p.From == 0 || c.Shown[p.From - 1] == u'\n') << c.Name << ": a piece starts inside a line";
      if (&p != &t.Pieces.front()) joined += u'\n';
      joined += c.Shown.mid(p.From, p.Length);
    }
    EXPECT_EQ(joined, t.Text) << c.Name;
    if (c.Shown.size() > 20'000) continue;
    // Drawn, the pieces look exactly as the whole text does.
    const auto draw = [&](const QString& Text) {
      QImage image(box, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      p.setFont(font);
      p.drawText(QRect(QPoint(), box), t.Flags, Text);
      return image;
    };
    EXPECT_TRUE(draw(t.Text) == draw(c.Shown)) << c.Name;
  }
}

TEST(SheetGrid, TheRunsOfACutTextKeepTheirFontsOverThePiecesShown) {
  TWorkbook book;
  TSheet& sheet = *book.AddSheet(QStringLiteral("Runs"));
  const QString text = QString(3000, u'a') + QStringLiteral("\nplainBOLD\nlast");
  sheet.SetText(0, 0, text);
  TTextRun plain, bold;
  plain.OwnFont = false;
  bold.Start = int(text.indexOf(u'B'));
  bold.Bold = true;
  TTextRun after = plain;
  after.Start = int(text.lastIndexOf(u'\n'));
  sheet.Cell(0, 0).Runs = std::make_shared<const TTextRuns>(TTextRuns{plain, bold, after});
  TSheetModel model(book, sheet);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  const TCellText t = CellTextInBox(text, false, false, Qt::AlignLeft, QFontMetrics(font), QSize(120, 60));
  ASSERT_EQ(t.Pieces.size(), 3);
  const QList<QTextLayout::FormatRange> runs = model.RunRanges(model.index(0, 0), t.Pieces);
  QString boldShown;
  int covered = 0;
  for (const QTextLayout::FormatRange& r : runs) {
    covered += r.length;
    if (r.format.fontWeight() >= QFont::Bold) boldShown += t.Text.mid(r.start, r.length);
  }
  EXPECT_EQ(boldShown, QStringLiteral("BOLD"));
  // Every shown character has its format, the line breaks between the pieces excepted.
  EXPECT_EQ(covered, t.Text.size() - (t.Pieces.size() - 1));
}

TEST_F(DataWindow, AWrappedTextTooLongForItsCellShowsItsFirstLine) {
  W->show();
  W->resize(700, 500);
  auto* v = W->cxSpreadBook->ActiveView();
  TCellStyle wrapped;
  wrapped.WrapText = true;
  const uint32_t style = W->cxSpreadBook->Book().StyleIndex(wrapped);
  v->Sheet().SetText(1, 1, QStringLiteral("Seoul Jung-gu Sejong-daero 110"), style);
  v->SyncFromSheet();
  const QFontMetrics cellFont(v->model()->data(v->model()->index(1, 1), Qt::FontRole).value<QFont>());
  v->setColumnWidth(1, cellFont.horizontalAdvance(QStringLiteral("Seoul Jung")) + 6);
  QApplication::processEvents();
  const QRect cell = v->visualRect(v->model()->index(1, 1));
  const int width = v->columnWidth(1);
  auto picture = [&] {
    QApplication::processEvents();
    return v->viewport()->grab().toImage();
  };
  const QImage whole = picture();
  EXPECT_EQ(InkInsideRect(whole, v->visualRect(v->model()->index(0, 1)).adjusted(1, 1, -1, -1)), 0)
      << "earlier lines spill into the row above";
  EXPECT_EQ(InkInsideRect(whole, v->visualRect(v->model()->index(2, 1)).adjusted(1, 1, -1, -1)), 0);
  // The cell's top line reads as the first word alone would.
  v->Sheet().SetText(1, 1, QStringLiteral("Seoul"), style);
  v->SyncFromSheet();
  v->setColumnWidth(1, width);
  TCellStyle top = wrapped;
  top.VAlign = vaTop;
  v->Sheet().Cell(1, 1).Style = W->cxSpreadBook->Book().StyleIndex(top);
  const QImage first = picture();
  const QRect band(cell.left(), cell.top(), cell.width(), cellFont.ascent() + 2);
  ASSERT_GT(InkInsideRect(first, band), 0);
  EXPECT_EQ(whole.copy(band), first.copy(band)) << "the cell shows another line than its first";
}

TEST_F(DataWindow, ABorderPressResizesTheColumnAndTicksNothing) {
  W->show();
  W->resize(700, 500);
  auto* v = W->cxSpreadBook->ActiveView();
  v->Sheet().SetText(0, 0, QStringLiteral("a"));
  QHeaderView* cols = v->horizontalHeader();
  const int before = cols->sectionSize(1);
  const int border = cols->sectionViewportPosition(1) + cols->sectionSize(1) - 1;
  const int y = cols->height() / 2;
  auto send = [&](QEvent::Type Type, int X, Qt::MouseButtons Buttons) {
    const QPointF local(X, y);
    QMouseEvent e(Type, local, cols->viewport()->mapToGlobal(local),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(cols->viewport(), &e);
  };
  send(QEvent::MouseButtonPress, border, Qt::LeftButton);
  send(QEvent::MouseMove, border + 40, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, border + 40, Qt::NoButton);
  EXPECT_EQ(cols->sectionSize(1), before + 40);
  EXPECT_TRUE(Active().FSelColList.Indexes().empty());
  // The middle of the section still ticks it.
  QTest::mouseClick(cols->viewport(), Qt::LeftButton, {},
                    QPoint(cols->sectionViewportPosition(1) + cols->sectionSize(1) / 2, y));
  EXPECT_EQ(Active().FSelColList.Indexes(), (V{1}));
}

// The person turning to another sheet while labels are linked is asked first: No keeps the linked
// sheet shown and merged, Yes takes the other sheet and its ticks to the labels. Unlinked, or when
// the program itself shows a sheet, nothing is asked.
TEST_F(DataWindow, TurningToAnotherSheetWhileLinkedAsksFirst) {
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  W->cxSpreadBook->AppendSheet();
  ASSERT_EQ(W->cxSpreadBook->count(), 2);
  QTabBar* tabs = W->cxSpreadBook->tabBar();
  const auto click = [&](int Index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Index).center());
  };
  const TMergeSource& source = W->Source();
  Host.Linked = true;
  Host.Cols = {"0"};
  Boxes.Answers = {IDNO};
  click(1);
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(W->cxSpreadBook->currentIndex(), 0);
  EXPECT_EQ(source.ActiveSheetIndex(), 0);
  EXPECT_TRUE(Host.Applied.empty());
  Boxes.Answers = {IDYES};
  click(1);
  ASSERT_EQ(Boxes.Calls.size(), 2u);
  EXPECT_EQ(W->cxSpreadBook->currentIndex(), 1);
  EXPECT_EQ(source.ActiveSheetIndex(), 1);
  EXPECT_EQ(Host.Applied, (V{2})) << "the linked fields follow the sheet's ticks";
  W->SetActiveSheetIndex(0);
  EXPECT_EQ(source.ActiveSheetIndex(), 0);
  Host.Linked = false;
  click(1);
  EXPECT_EQ(Boxes.Calls.size(), 2u);
  EXPECT_EQ(source.ActiveSheetIndex(), 1);
}

// 삽입, 삭제, 추가/수정 and the borders stay reachable at every width the window takes: on the bar
// or, where it is too narrow, in its overflow menu.
TEST_F(DataWindow, TheSheetBarsMenuCommandsStayReachableWhenTheBarIsNarrow) {
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  const char* const buttons[] = {"btnBorders", "btnInsertMenu", "btnDeleteMenu", "btnInsData"};
  for (int width : {220, 320, 420, 1000}) {
    SCOPED_TRACE(width);
    W->resize(width, 500);
    QTRY_COMPARE_WITH_TIMEOUT(W->tbEdit->width() <= width, true, 5000);
    QApplication::processEvents();
    auto* more = W->tbEdit->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QList<QAction*> behind;
    if (more && more->isVisible() && more->menu()) {
      QMenu* menu = more->menu();
      // The bar fills its menu as it is about to show.
      emit menu->aboutToShow();
      behind = menu->actions();
    }
    for (const char* name : buttons) {
      auto* b = W->tbEdit->findChild<QToolButton*>(QLatin1String(name));
      ASSERT_NE(b, nullptr) << name;
      const bool onBar = b->isVisible() && W->tbEdit->rect().contains(b->geometry());
      const bool inMenu = b->defaultAction() && behind.contains(b->defaultAction());
      EXPECT_TRUE(onBar || inMenu) << name << " is out of reach";
    }
  }
}

// The window's own captions follow the language, also when it changes while the window is up; the
// title stays the loaded file's path.
TEST_F(DataWindow, CaptionsFollowTheLanguage) {
  auto borders = [&] { return W->findChild<QToolButton*>(QStringLiteral("btnBorders"))->text(); };
  struct {
    int Tag;
    const char *Title, *Borders, *AddEdit;
  } cases[] = {{0, "자료 창", "테두리", "추가/수정"}, {1, "Data window", "Borders", "Add/Edit"}};
  for (const auto& c : cases) {
    Application.Tag = c.Tag;
    W->UpdateProperties();
    EXPECT_EQ(W->windowTitle(), QString::fromUtf8(c.Title));
    EXPECT_EQ(borders(), QString::fromUtf8(c.Borders));
    EXPECT_EQ(W->btnInsData->text(), QString::fromUtf8(c.AddEdit));
    TfrxObjectInspector fresh(Host);
    EXPECT_EQ(fresh.windowTitle(), QString::fromUtf8(c.Title));
  }
  W->LoadFile(AddressList());
  const QString path = W->windowTitle();
  Application.Tag = 0;
  W->UpdateProperties();
  EXPECT_EQ(W->windowTitle(), path);
}

TEST_F(DataWindow, ARichCellShowsItsRunsInTheirOwnColours) {
  W->show();
  W->resize(700, 500);
  QFile f(TestDataPath(QStringLiteral("sheet/runs.xlsx")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  W->cxSpreadBook->SetBook(ReadXlsx(f.readAll()));
  auto* v = W->cxSpreadBook->ActiveView();
  v->setColumnWidth(0, 300);
  QApplication::processEvents();
  const QImage picture = v->viewport()->grab().toImage();
  const QRect cell = v->visualRect(v->model()->index(0, 0)).adjusted(1, 1, -1, -1);
  int red = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
    }
  EXPECT_GT(red, 0) << "the red run is not shown in red";
  EXPECT_GT(InkInsideRect(picture, cell), red) << "the cell's other runs are not shown";
}
