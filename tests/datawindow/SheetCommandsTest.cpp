// The data window's editing commands: find and replace over the shown texts, rows and columns,
// sorting and formats, checked on the address fixture and read back by openpyxl after saving.
#include "datawindow/SheetCommands.h"
#include "datawindow/DataWindow.h"
#include "datawindow/FindDialog.h"
#include "datawindow/FontComboBox.h"
#include "datawindow/FormatCellsDialog.h"
#include "platform/Application.h"
#include "sheet/WorkbookFiles.h"
#include "tests/common/TestSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Host that counts the calls the window makes to it, so tests can check that a command reached the
// design surface without having one. The widths are fixed numbers.
struct TQuietHost : TPlainDataWindowHost {
  int Repaints = 0, AddressBook = 0, Focused = 0;
  int SurfaceWidth() const override { return 600; }
  int LeftPanelWidth() const override { return 100; }
  void FocusSurface() override { ++Focused; }
  void RepaintSelectedPage() override { ++Repaints; }
  void ActEdit_DBExecute() override { ++AddressBook; }
};

// Host is declared before W, and members are destroyed in reverse order, so the window goes first
// and never outlives the host it was built on. The same order keeps Folder and Boxes alive as long
// as the window.
struct SheetCommands : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  TQuietHost Host;
  std::unique_ptr<TfrxObjectInspector> W;
  void SetUp() override {
    W = std::make_unique<TfrxObjectInspector>(Host);
    W->resize(700, 500);
    W->show();
    W->LoadFile(TestDataPath(QStringLiteral("sheet/addresses.xlsx")));
  }
  // View and Sheet are looked up on each call and not kept, so they follow a change of the active
  // sheet. Both need an open sheet, since the pointer is not checked.
  TSheetTableView& View() { return *W->cxSpreadBook->ActiveView(); }
  TSheet& Sheet() { return *W->cxSpreadBook->ActiveSheet(); }
  // Gives the text as the cell shows it, number format included: the number 3187 reads as "03187".
  QString Text(int R, int C) { return W->cxSpreadBook->Book().DisplayText(Sheet(), R, C); }
  // Rows and columns count from zero and both ends are included. The current cell is set first
  // because setCurrentIndex changes the selection too; the select call then replaces that with the
  // whole range and leaves the current cell at the top left.
  void Select(int Top, int Left, int Bottom, int Right) {
    auto* m = View().model();
    View().setCurrentIndex(m->index(Top, Left));
    View().selectionModel()->select(QItemSelection(m->index(Top, Left), m->index(Bottom, Right)),
                                    QItemSelectionModel::ClearAndSelect);
  }
};

} // namespace

// Runs the search without its window. Each row gives the options, the cell to start from and the
// cell expected, with -1 as the column for a search over all of them.
TEST_F(SheetCommands, FindStepsFollowTheDirectionColumnAndMatchRule) {
  const TWorkbook& b = W->cxSpreadBook->Book();
  const struct {
    const char* Text;
    bool Whole;
    int Column;
    bool Down;
    int Row, Col;           // start
    int FoundRow, FoundCol; // -1: none
  } cases[] = {
      {"03187", false, -1, true, 0, 0, 1, 1}, // a number shown with its format, found as shown
      {"길동", false, -1, true, 0, 0, 1, 0},  {"길동", true, -1, true, 0, 0, -1, -1}, // not the whole text
      {"홍길동", true, -1, true, 0, 0, 1, 0}, {"lee", false, -1, true, 0, 0, -1, -1}, // case counts
      {"Lee", false, -1, true, 0, 0, 3, 0},   {"서울", false, -1, true, 1, 2, 2, 2},  // past the focused cell
      {"서울", false, -1, false, 2, 2, 1, 2},                                         // upwards
      {"서울", false, 2, true, 1, 2, 2, 2}, // one column: the next row
      {"서울", false, 2, true, 1, 0, 1, 2}, // a column right of the focus: this row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The table holds UTF-8 literals, so the Korean texts have to be converted with fromUtf8.
    TFindOptions o{QString::fromUtf8(c.Text), c.Whole, c.Column, c.Down};
    // The start cell itself is passed over: from (1,2) downwards the text found there too is
    // reported at (2,2).
    const auto found = FindCell(b, Sheet(), o, c.Row, c.Col, false);
    if (c.FoundRow < 0) {
      EXPECT_FALSE(found.has_value());
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->first, c.FoundRow);
      EXPECT_EQ(found->second, c.FoundCol);
    }
  }
}

// One find window is taken through searching, an empty search, single and full replacement and
// closing. The steps share the sheet, so later texts build on earlier replacements.
TEST_F(SheetCommands, TheFindWindowMovesTheSelectionAndReplaces) {
  // A shortcut reaches only the active window, so the window is activated and the view focused
  // before Ctrl+F is sent.
  QApplication::setActiveWindow(W.get());
  View().setFocus();
  QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
  TfrmFind* find = nullptr;
  // The key press returns nothing, so the window it opened is searched for among the top-level
  // widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TfrmFind*>(w)) find = f;
  ASSERT_NE(find, nullptr);
  // One entry comes before the columns, and LastCol is an index from zero, so there are LastCol +
  // 1 columns after it. That is why entry 1 is column A.
  EXPECT_EQ(find->cbCol->count(), 1 + Sheet().LastCol() + 1);
  EXPECT_EQ(find->cbCol->itemText(1), QStringLiteral("A"));
  find->txtFind->setText(QStringLiteral("세종대로"));
  QTest::mouseClick(find->btnNext, Qt::LeftButton);
  EXPECT_EQ(View().currentIndex().row(), 1);
  EXPECT_EQ(View().currentIndex().column(), 2);
  // Empty search text: the error, nothing moves.
  find->txtFind->setText(QStringLiteral("  "));
  QTest::mouseClick(find->btnNext, Qt::LeftButton);
  // Exactly one box also shows that the successful search before it opened none.
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("찾을 내용 없음"));

  // Replace: the first press switches the mode, the next replaces the cell in focus.
  QTest::mouseClick(find->btnReplace, Qt::LeftButton);
  EXPECT_TRUE(find->btnReplaceAll->isVisible());
  EXPECT_EQ(find->windowTitle(), QStringLiteral("바꾸기"));
  find->txtFind->setText(QStringLiteral("세종대로"));
  find->txtReplace->setText(QStringLiteral("세종로"));
  // The focus is still on (1,2), where the search left it, and only the matched part of the
  // address changes.
  QTest::mouseClick(find->btnReplace, Qt::LeftButton);
  EXPECT_EQ(Text(1, 2), QStringLiteral("서울특별시 종로구 세종로 175"));
  // The zip code replaced whole stays a number in its five-digit format.
  find->txtFind->setText(QStringLiteral("03187"));
  find->chkOpt->setChecked(true);
  find->txtReplace->setText(QStringLiteral("4321"));
  QTest::mouseClick(find->btnReplaceAll, Qt::LeftButton);
  EXPECT_EQ(Text(1, 1), QStringLiteral("04321"));
  EXPECT_EQ(Boxes.Calls.back().Text, QStringLiteral("모두 1개를 바꾸었습니다"));
  // The kind is checked as well because a cell holding the text "04321" would look the same as the
  // number 4321 in this format.
  EXPECT_EQ(Sheet().Find(1, 1)->Kind, TCellKind::Number);
  // Contained matches are replaced where they matched, with their case.
  find->chkOpt->setChecked(false);
  find->txtFind->setText(QStringLiteral("서울특별시"));
  find->txtReplace->setText(QStringLiteral("서울시"));
  QTest::mouseClick(find->btnReplaceAll, Qt::LeftButton);
  // Two cells held the word, and the address already changed above still counts as one of them.
  EXPECT_EQ(Boxes.Calls.back().Text, QStringLiteral("모두 2개를 바꾸었습니다"));
  EXPECT_EQ(Text(2, 2), QStringLiteral("서울시 강남구 테헤란로 152"));
  EXPECT_GT(Host.Repaints, 0);
  // Taken just before closing, since earlier steps may have moved the focus too; only the
  // difference of one matters.
  const int focused = Host.Focused;
  find->close();
  // Deletion after close is posted, and no event loop runs in the test, so it is carried out here
  // before the host is asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Host.Focused, focused + 1) << "closing gives the design surface the focus";
}

TEST_F(SheetCommands, ManyColumnsAreNamedLikeTheSheetsOwnHeadings) {
  // A text far to the right moves LastCol to 29, which gives 1 + 29 + 1 = 31 entries. Entry 27 is
  // column index 26, the first with two letters, and entry 30 is index 29.
  Sheet().SetText(0, 29, QStringLiteral("x"));
  TfrmFind* f = W->OpenFindDialog();
  ASSERT_EQ(f->cbCol->count(), 31);
  EXPECT_EQ(f->cbCol->itemText(27), QStringLiteral("AA"));
  EXPECT_EQ(f->cbCol->itemText(30), QStringLiteral("AD"));
  delete f;
}

// Edits through the window's commands, writes the book to a file and lets another library read it,
// so an error made alike by the writer and its own reader would still show.
TEST_F(SheetCommands, EditedSheetSavesWhatOpenpyxlReads) {
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "Debian's python3 missing";
  // A new row 1, the records sorted by name descending, and the zip column formatted as 00000.
  Select(1, 0, 1, 0);
  // With true, rows are inserted at the selection; the record that stood in row 1 moves to row 2
  // and the new one is typed into the gap.
  W->InsertAtSelection(true);
  Sheet().SetText(1, 0, QStringLiteral("박영희"));
  Sheet().SetNumber(1, 1, 501);
  // Starts below the heading so that it is not sorted, and takes in the new record and the three
  // old ones. The first selected column is the sort key.
  Select(1, 0, 4, 6);
  W->mnuDesc->trigger();
  EXPECT_EQ(Text(1, 0), QStringLiteral("홍길동"));
  // The format dialog is modal and would block the test, so the hook that answers it must be set
  // before the command runs. The cast to a reference throws if another dialog comes up.
  const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TFormatCellsDialog&>(D);
    EXPECT_EQ(f.Pages->currentIndex(), 0);
    f.cbFormat->setEditText(QStringLiteral("00000"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
  }));
  // Row 1 is left out because the record sorted there brought its five-digit format from the
  // fixture.
  Select(2, 1, 4, 1);
  W->pmiFormatCellsClick();
  // Put back at once, so that dialogs opened by later tests are not answered by this lambda.
  SetModalHook(previous);
  const QString path = Folder.Path(QStringLiteral("edited.xlsx"));
  SaveFileBytes(path, WriteXlsx(W->cxSpreadBook->Book()));
  QProcess py;
  py.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
           "for r in range(1,7): print(ws.cell(r,1).value, ws.cell(r,2).value, ws.cell(r,2).number_format)"),
       path});
  ASSERT_TRUE(py.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // Asserted before the lines are indexed. The message carries Python's error output, which would
  // name a missing module.
  ASSERT_GE(lines.size(), 6) << QString::fromUtf8(py.readAllStandardError()).toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("이름 우편번호 General"));
  EXPECT_EQ(lines[1], QStringLiteral("홍길동 3187 00000"));
  EXPECT_EQ(lines[2], QStringLiteral("박영희 501 00000"));
  EXPECT_EQ(lines[3], QStringLiteral("김철수 6236 00000"));
  EXPECT_EQ(lines[4], QStringLiteral("Lee Young 48058 00000"));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("None"))) << "the empty row stays";
}

TEST_F(SheetCommands, SortingOneSelectedColumnMovesWholeRecordsAndLeavesHiddenRows) {
  // Joins all seven columns, so a sort that moved only the selected cells would give a record that
  // matches none of the three.
  auto record = [this](int R) {
    QStringList l;
    for (int c = 0; c <= 6; ++c)
      l << Text(R, c);
    return l.join(u'|');
  };
  const QString hong = record(1), kim = record(2), lee = record(3); // row 3 is hidden
  Select(1, 1, 3, 1); // the zip codes alone, the hidden record's among them
  // The zip codes are 3187, 6236 and, in the hidden row, 48058. A plain descending sort would
  // bring 48058 to row 1; with the hidden row left in place only the other two change places.
  W->mnuDesc->trigger();
  EXPECT_EQ(record(1), kim);
  EXPECT_EQ(record(2), hong);
  EXPECT_EQ(record(3), lee) << "a hidden record came into sight";
  Select(1, 2, 2, 2);
  W->mnuAsc->trigger(); // by the address
  EXPECT_EQ(record(1), kim);
  EXPECT_EQ(record(2), hong);
  EXPECT_EQ(Text(0, 0), QStringLiteral("이름")) << "the heading row is not in the selection";
}

TEST_F(SheetCommands, RowsAndColumnsCarryTheirTicksSizesAndHiddenMarks) {
  Sheet().FSelRowList.Assign({1, 3});
  Sheet().FSelColList.Assign({0, 2});
  Sheet().HiddenRows.insert(3);
  Sheet().ColumnWidths[2] = 30;
  // Two rows go in at row 2, so indexes from 2 up grow by two: the tick and the hidden mark on row
  // 3 move to 5, and the tick on row 1 stays.
  InsertRows(Sheet(), 2, 2);
  EXPECT_EQ(Sheet().FSelRowList.Indexes(), (std::vector<int>{1, 5}));
  EXPECT_TRUE(Sheet().IsRowHidden(5));
  EXPECT_EQ(Text(5, 0), QStringLiteral("Lee Young"));
  // Column 1 goes, so the tick and the width of column 2 move to index 1, and the address moves
  // with them.
  DeleteColumns(Sheet(), 1, 1);
  EXPECT_EQ(Sheet().FSelColList.Indexes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Sheet().ColumnWidths.count(1), 1u);
  EXPECT_EQ(Text(1, 1), QStringLiteral("서울특별시 종로구 세종대로 175"));
  // The deleted row was ticked itself. Its tick disappears instead of passing to the row that
  // takes its place, and the tick on 5 becomes 4.
  DeleteRows(Sheet(), 1, 1);
  EXPECT_EQ(Sheet().FSelRowList.Indexes(), (std::vector<int>{4}));
}

TEST_F(SheetCommands, AddingDataNeedsOpenDataAndMoreOpensTheBorderPage) {
  W->actInsDataExecute();
  EXPECT_EQ(Host.AddressBook, 1);
  EXPECT_TRUE(W->InsData);
  // A copy, not a reference, and compared by value later, so the check does not depend on which
  // style number the cell has afterwards.
  const TCellStyle before = W->cxSpreadBook->Book().Style(Sheet().Find(1, 1)->Style);
  const TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
    auto& f = dynamic_cast<TFormatCellsDialog&>(D);
    EXPECT_EQ(f.Pages->currentIndex(), 3) << "the border page";
    // Something is changed before Cancel is pressed, so that there is a change to discard.
    f.chkBorder[0]->setChecked(true);
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
  }));
  Select(1, 1, 1, 1);
  W->dxBarLargeButtonMoreClick();
  SetModalHook(previous);
  EXPECT_EQ(W->cxSpreadBook->Book().Style(Sheet().Find(1, 1)->Style), before) << "Cancel changes nothing";

  // After this no data is open. The counter must stay at 1, and InsData, true from the first call,
  // must be false again.
  W->actNewExecute();
  W->actInsDataExecute();
  EXPECT_EQ(Host.AddressBook, 1);
  EXPECT_FALSE(W->InsData);
  ASSERT_EQ(Boxes.Calls.size(), 1u);
  EXPECT_EQ(Boxes.Calls[0].Text, QStringLiteral("열려진 자료가 없으면 추가할 수 없습니다"));
  EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("자료 추가"));
}

TEST_F(SheetCommands, TheFontBoxesFollowTheCellTheUserIsOn) {
  ASSERT_GE(W->cbSheetFont->count(), 2);
  // The two faces are taken from the end of the list because recent fonts are repeated at its top,
  // where two entries further on could name the same face.
  const QString first = W->cbSheetFont->itemText(W->cbSheetFont->count() - 1);
  const QString second = W->cbSheetFont->itemText(W->cbSheetFont->count() - 2);
  Select(1, 1, 1, 1);
  W->StyleSelection([&](TCellStyle& S) {
    S.FontName = first;
    S.FontSize = 20;
  });
  Select(2, 2, 2, 2);
  W->StyleSelection([&](TCellStyle& S) {
    S.FontName = second;
    S.FontSize = 9;
  });
  const auto click = [&](int Row, int Col) {
    // A real click on the viewport takes the path a user's click does, which Select would bypass.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {},
                      View().visualRect(View().model()->index(Row, Col)).center());
    QApplication::processEvents();
  };
  // The second pass goes back from the second cell to the first, so a box that only followed the
  // first change would fail.
  for (int pass = 0; pass < 2; ++pass) {
    click(1, 1);
    EXPECT_EQ(W->cbSheetFont->currentText(), first);
    EXPECT_EQ(W->cbSheetSize->currentText(), QStringLiteral("20"));
    click(2, 2);
    EXPECT_EQ(W->cbSheetFont->currentText(), second);
    EXPECT_EQ(W->cbSheetSize->currentText(), QStringLiteral("9"));
  }
  // Showing a font applies nothing: the cells keep what they had.
  const TWorkbook& b = W->cxSpreadBook->Book();
  // Filling the boxes from a cell must not count as the user choosing a font, or moving between
  // cells would restyle them.
  EXPECT_EQ(b.Style(Sheet().Find(1, 1)->Style).FontName, first);
  EXPECT_EQ(b.Style(Sheet().Find(2, 2)->Style).FontName, second);
}

// Writes pictures for looking at and checks nothing, so it runs only when a target folder is
// given.
TEST_F(SheetCommands, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  for (int tag : {0, 1}) {
    // The tag selects the language of the texts, 0 Korean and 1 English, so it is set before the
    // windows are made. It is global, and the last line of the test puts it back to 0.
    Application.Tag = tag;
    TfrxObjectInspector w(Host);
    w.LoadFile(TestDataPath(QStringLiteral("sheet/addresses.xlsx")));
    w.resize(900, 420);
    w.show();
    TfrmFind* f = w.OpenFindDialog();
    f->SetReplaceMode();
    f->show();
    // Declared after w, its parent, so it is destroyed first; otherwise w would try to delete an
    // object on the stack.
    TFormatCellsDialog format(TCellStyle(), 0, &w);
    format.show();
    QTest::qWait(200);
    const QString suffix = tag ? QStringLiteral("en") : QStringLiteral("ko");
    w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/datawindow-tools-%1.png").arg(suffix));
    f->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/find-%1.png").arg(suffix));
    format.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/formatcells-%1.png").arg(suffix));
    delete f;
  }
  Application.Tag = 0;
}
