// The data window's sheet edited where a person edits it, on a real X server with a window manager:
// cells copied, cut and pasted with the keys in the docked grid. What the person made is read back
// from the sheet: the values and their formats.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace xinput;

namespace {

QString Plain(QString Text) {
  Text.remove(QLatin1Char('&'));
  return Text.trimmed();
}

struct TSheetEdits : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    SetModalHook(AnswerInside([](QDialog& D) { Cancel(D); }));
    Form = std::make_unique<TMainForm>();
    Form->resize(1366, 740);
    Form->show();
    ASSERT_TRUE(WindowActive(Form.get()));
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_TRUE(WaitFor([&] { return surface->isVisible(); }));
  }
  void TearDown() override {
    Form.reset();
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  QTabBar* SideTabs() const { return Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"))->tabBar(); }
  void ClickSideTab(const QString& Caption) {
    QTabBar* bar = SideTabs();
    for (int i = 0; i < bar->count(); ++i)
      if (Plain(bar->tabText(i)) == Caption) ClickAt(bar, bar->tabRect(i).center());
  }
  // The data tab clicked and its grid shown.
  TSheetTableView* ShownGrid() {
    ClickSideTab(QStringLiteral("자료(엑셀)"));
    TSheetTableView* grid = nullptr;
    WaitFor([&] {
      for (auto* v : Form->findChildren<TSheetTableView*>())
        if (v->isVisible()) grid = v;
      return grid != nullptr;
    });
    return grid;
  }
  void ClickCell(TSheetTableView* Grid, int Row, int Column) {
    const QModelIndex cell = Grid->model()->index(Row, Column);
    ClickAt(Grid->viewport(), Grid->visualRect(cell).center());
    EXPECT_TRUE(WaitFor([&] { return Grid->currentIndex() == cell && Grid->hasFocus(); }));
  }
  // Whether Done holds once the key has been handled.
  bool Press(const char* Keys, const std::function<bool()>& Done) {
    Key(Keys);
    Settle();
    return Done();
  }
  TWorkbook& Book() { return Form->FInspector->cxSpreadBook->Book(); }
  QString Shown(TSheetTableView* Grid, int Row, int Column) {
    return Book().DisplayText(Grid->Sheet(), Row, Column);
  }
  QString Format(TSheetTableView* Grid, int Row, int Column) {
    const TCell* c = Grid->Sheet().Find(Row, Column);
    return c ? Book().Style(c->Style).NumberFormat : QString();
  }
};

} // namespace

// A zip code is a number shown through the "00000" format: copied or cut and pasted with the keys it
// is the same number in the same format, as the cell it came from. Text another program put on the
// clipboard, pasted over such cells, takes their format.
TEST_F(TSheetEdits, APastedZipCodeKeepsItsFormat) {
  TSheetTableView* grid = ShownGrid();
  ASSERT_NE(grid, nullptr);
  TCellStyle zip;
  zip.NumberFormat = QStringLiteral("00000");
  zip.HAlign = haCenter;
  const uint32_t style = Book().StyleIndex(zip);
  grid->Sheet().SetNumber(0, 0, 3187, style);
  grid->Sheet().SetNumber(1, 0, 4520, style);
  grid->Sheet().SetText(0, 1, QStringLiteral("홍길동"));
  grid->SyncFromSheet();
  ASSERT_EQ(Shown(grid, 0, 0), QStringLiteral("03187"));

  ClickCell(grid, 0, 0);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(Press("ctrl+c", [&] { return QGuiApplication::clipboard()->text().trimmed() == "03187"; }))
      << "other programs get the zip code as it shows";
  ClickCell(grid, 4, 2);
  EXPECT_TRUE(Press("ctrl+v", [&] { return !Shown(grid, 4, 2).isEmpty(); }));
  EXPECT_EQ(Shown(grid, 4, 2), QStringLiteral("03187"));
  ASSERT_NE(grid->Sheet().Find(4, 2), nullptr);
  EXPECT_EQ(grid->Sheet().Find(4, 2)->Kind, TCellKind::Number) << "the zip code became a text";
  EXPECT_EQ(Format(grid, 4, 2), QStringLiteral("00000"));
  EXPECT_EQ(Book().Style(grid->Sheet().Find(4, 2)->Style).HAlign, haCenter);

  ClickCell(grid, 1, 0);
  EXPECT_TRUE(Press("ctrl+x", [&] { return Shown(grid, 1, 0).isEmpty(); })) << "Ctrl+X cuts the cell";
  ClickCell(grid, 5, 2);
  EXPECT_TRUE(Press("ctrl+v", [&] { return !Shown(grid, 5, 2).isEmpty(); }));
  EXPECT_EQ(Shown(grid, 5, 2), QStringLiteral("04520"));
  EXPECT_EQ(Format(grid, 5, 2), QStringLiteral("00000"));

  // Two cells at once, the text beside the number: each keeps its own.
  DragOn(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center(),
         grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_EQ(grid->SelectedRange(), (TCellRange{0, 0, 0, 1}));
  EXPECT_TRUE(Press("ctrl+c", [&] { return QGuiApplication::clipboard()->text().contains(u'\t'); }));
  ClickCell(grid, 7, 3);
  EXPECT_TRUE(Press("ctrl+v", [&] { return !Shown(grid, 7, 4).isEmpty(); }));
  EXPECT_EQ(Shown(grid, 7, 3), QStringLiteral("03187"));
  EXPECT_EQ(Format(grid, 7, 3), QStringLiteral("00000"));
  EXPECT_EQ(Shown(grid, 7, 4), QStringLiteral("홍길동"));

  // Another program's text over a formatted cell: the text, in the cell's format.
  QGuiApplication::clipboard()->setText(QStringLiteral("06236"));
  ClickCell(grid, 4, 2);
  EXPECT_TRUE(Press("ctrl+v", [&] { return Shown(grid, 4, 2) == QStringLiteral("06236"); }));
  EXPECT_EQ(Format(grid, 4, 2), QStringLiteral("00000"));
  EXPECT_EQ(Book().Style(grid->Sheet().Find(4, 2)->Style).HAlign, haCenter);
}
