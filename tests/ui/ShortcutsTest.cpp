// The keys of the main window and of the docked data window on a real X server with a window
// manager, pressed where a person presses them: the key goes wherever the X server sends it, and
// what the person sees follows (a dialog, the clipboard, a cell, the boxes on the page, a tool).
// The main window and the data window carry some of the same keys; each key does what the focused
// part's command says, whatever is selected in the other part.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"

#include "datawindow/DataWindow.h"
#include "datawindow/FindDialog.h"
#include "datawindow/SpreadSheet.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using xinput::ClickAt;
using xinput::WaitFor;

QString Plain(QString Text) {
  Text.remove(QLatin1Char('&'));
  return Text.trimmed();
}

struct TShortcuts : ::testing::Test {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  // The class of each dialog that opened, in order; each is closed from inside its own exec().
  QStringList Dialogs;

  void SetUp() override {
    REQUIRE_X_SERVER();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    RegisterWindowObjectKinds();
    SetModalHook(AnswerInside([this](QDialog& D) {
      Dialogs << QString::fromLatin1(D.metaObject()->className());
      xinput::Cancel(D);
    }));
    Form = std::make_unique<TMainForm>();
    Form->resize(1366, 740);
    Form->show();
    ASSERT_TRUE(xinput::WindowActive(Form.get()));
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_TRUE(WaitFor([&] { return Surface->isVisible(); }));
  }
  void TearDown() override {
    Form.reset();
    SetModalHook([](QDialog&) { return int(mrCancel); });
  }
  TPqPage* Page() const { return Surface->Document().GetSelectedPage(); }

  // Presses Keys (xdotool's names); whether Done holds once the key has been handled, so that a key
  // that does nothing fails at once.
  bool Press(const char* Keys, const std::function<bool()>& Done) {
    xinput::Key(Keys);
    xinput::Settle();
    return Done();
  }
  // The box on the page, selected with a click on it, which also gives the canvas the keyboard.
  TdCustomFrame* ClickedBox() {
    TdCustomFrame* f = AddTextBox(*Surface, 40, 40, 160, 60);
    const TRect r = Surface->CanvasToClient(f->GetBoundsRect());
    ClickAt(Surface, QPoint(r.Left + 20, r.Top + 20));
    EXPECT_TRUE(WaitFor([&] { return f->GetSelected() && Surface->hasFocus(); }));
    return f;
  }
  // The data tab's grid, shown.
  TSheetTableView* ShownGrid() {
    auto* tabs = Form->findChild<QTabWidget*>(QStringLiteral("pgSelect"));
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (Plain(bar->tabText(i)) == QStringLiteral("자료(엑셀)")) ClickAt(bar, bar->tabRect(i).center());
    TSheetTableView* grid = nullptr;
    WaitFor([&] {
      for (auto* v : Form->findChildren<TSheetTableView*>())
        if (v->isVisible()) grid = v;
      return grid != nullptr;
    });
    return grid;
  }
  // Cell (Row, Column) of the grid clicked, which gives the grid the keyboard.
  void ClickCell(TSheetTableView* Grid, int Row, int Column) {
    const QModelIndex cell = Grid->model()->index(Row, Column);
    ClickAt(Grid->viewport(), Grid->visualRect(cell).center());
    EXPECT_TRUE(WaitFor([&] { return Grid->currentIndex() == cell && Grid->hasFocus(); }));
  }
  QString Cell(TSheetTableView* Grid, int Row, int Column) const {
    return Grid->model()->index(Row, Column).data().toString();
  }
};

} // namespace

// The data window's keys in its grid, with a box selected on the page: the grid's cell is cut,
// copied and pasted, its book made new, and its own find, replace, open and save dialogs open;
// the box on the page is left alone and no main-window command runs.
TEST_F(TShortcuts, TheDataWindowsKeysActOnTheGridWithABoxSelected) {
  TdCustomFrame* box = ClickedBox();
  TSheetTableView* grid = ShownGrid();
  ASSERT_NE(grid, nullptr);
  grid->Sheet().SetText(0, 0, QStringLiteral("가나다"));
  grid->Sheet().SetText(1, 0, QStringLiteral("찾을말"));
  grid->SyncFromSheet();
  box->SetSelected(true);
  ClickCell(grid, 0, 0);
  ASSERT_TRUE(box->GetSelected()) << "the box stays selected while the grid has the keyboard";
  const int boxes = Page()->Count();
  int mainRuns = 0;
  QObject listening;
  for (const char* name : {"ActFile_New", "ActFile_Open", "ActFile_Save", "ActEdit_Cut", "ActEdit_Copy",
                           "ActEdit_Paste", "ActEdit_Find", "ActEdit_Replace"})
    QObject::connect(Form->CommandNamed(QString::fromLatin1(name)), &QAction::triggered, &listening,
                     [&mainRuns] { ++mainRuns; });

  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(Press("ctrl+c", [&] { return QGuiApplication::clipboard()->text().trimmed() == "가나다"; }))
      << "Ctrl+C copies the cell";
  EXPECT_TRUE(Press("ctrl+x", [&] { return Cell(grid, 0, 0).isEmpty(); })) << "Ctrl+X cuts the cell";
  EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("가나다"));
  ClickCell(grid, 2, 1);
  EXPECT_TRUE(Press("ctrl+v", [&] { return Cell(grid, 2, 1) == QStringLiteral("가나다"); }))
      << "Ctrl+V pastes into the cell";
  struct TDialogKey {
    const char* Keys;
    const char* Dialog;
    // A cell of its own to click: a pointer already over the cell would never move.
    int Column;
  };
  // Find and replace keep their window open beside the grid.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "ctrl+r" : "ctrl+f");
    ClickCell(grid, 0, replace ? 2 : 1);
    TfrmFind* find = nullptr;
    EXPECT_TRUE(Press(replace ? "ctrl+r" : "ctrl+f", [&] {
      find = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TfrmFind*>(w); f && f->isVisible()) find = f;
      return find != nullptr;
    })) << "the data window's find window opens";
    if (!find) continue;
    EXPECT_EQ(find->ReplaceMode(), replace);
    if (!replace) {
      // It finds in the grid.
      find->txtFind->setText(QStringLiteral("찾을말"));
      find->btnNext->click();
      EXPECT_TRUE(WaitFor([&] { return grid->currentIndex() == grid->model()->index(1, 0); }));
    }
    // Closed, the window goes for good.
    const QPointer<TfrmFind> shown(find);
    xinput::Cancel(*find);
    ASSERT_TRUE(WaitFor([&] { return !shown || !shown->isVisible(); }));
  }
  for (const TDialogKey& k :
       {TDialogKey{"ctrl+o", "QFileDialog", 3}, TDialogKey{"ctrl+s", "QFileDialog", 4}}) {
    SCOPED_TRACE(k.Keys);
    Dialogs.clear();
    ClickCell(grid, 0, k.Column);
    EXPECT_TRUE(Press(k.Keys, [&] { return !Dialogs.isEmpty(); })) << "no dialog opened";
    EXPECT_EQ(Dialogs.join(u','), QString::fromLatin1(k.Dialog));
  }
  ClickCell(grid, 0, 5);
  // The new book comes with views of its own.
  TSpreadSheet& book = *Form->FInspector->cxSpreadBook;
  EXPECT_TRUE(Press("ctrl+n", [&] {
    TSheetTableView* now = book.ActiveView();
    return now && now != grid && Cell(now, 2, 1).isEmpty() && Cell(now, 1, 0).isEmpty();
  })) << "Ctrl+N gives the grid a new book";
  EXPECT_EQ(mainRuns, 0) << "a main-window command ran for a key pressed in the grid";
  EXPECT_EQ(Page()->Count(), boxes) << "the page's boxes are left alone";
  EXPECT_TRUE(box->GetSelected());
}

// The main window's keys with the canvas focused and a box selected, the data window showing
// beside it: the box is cut, pasted, copied, the cut undone and redone, each dialog opens, each
// tool is taken up.
TEST_F(TShortcuts, TheMainWindowsKeysActOnTheCanvas) {
  TSheetTableView* grid = ShownGrid();
  ASSERT_NE(grid, nullptr);
  grid->Sheet().SetText(0, 0, QStringLiteral("가나다"));
  grid->SyncFromSheet();
  TdCustomFrame* box = ClickedBox();
  ASSERT_NE(box, nullptr);
  const int boxes = Page()->Count();
  QGuiApplication::clipboard()->clear();

  EXPECT_TRUE(Press("ctrl+c", [&] { return !QGuiApplication::clipboard()->mimeData()->formats().isEmpty(); }))
      << "Ctrl+C copies the box";
  EXPECT_NE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("가나다")) << "not the cell";
  EXPECT_TRUE(Press("ctrl+v", [&] { return Page()->Count() == boxes + 1; })) << "Ctrl+V pastes a box";
  EXPECT_TRUE(Press("ctrl+x", [&] { return Page()->Count() == boxes; })) << "Ctrl+X cuts the pasted box";
  EXPECT_TRUE(Press("ctrl+z", [&] { return Page()->Count() == boxes + 1; })) << "Ctrl+Z undoes the cut";
  EXPECT_TRUE(Press("ctrl+alt+z", [&] { return Page()->Count() == boxes; })) << "Ctrl+Alt+Z redoes it";

  auto checked = [this](const char* Name) {
    return Form->CommandNamed(QString::fromLatin1(Name))->isChecked();
  };
  auto windowOf = [this](const char* Class) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form.get() && w->isVisible() && QLatin1String(w->metaObject()->className()) == Class)
        return true;
    return false;
  };
  auto dialog = [this](const char* Class) { return Dialogs.contains(QString::fromLatin1(Class)); };
  struct TKey {
    const char* Keys;
    std::function<bool()> Seen;
  };
  // In this order: each tool key is seen to end the tool taken up before it.
  const TKey keys[] = {
      {"ctrl+f", [&] { return windowOf("TfrmDrawReportDesignFindReplace"); }},
      {"ctrl+r", [&] { return windowOf("TfrmDrawReportDesignFindReplace"); }},
      {"ctrl+o", [&] { return dialog("QFileDialog"); }},
      {"ctrl+s", [&] { return dialog("QFileDialog"); }},
      {"ctrl+p", [&] { return dialog("TfrmPqPrinterSetup"); }},
      {"ctrl+w", [&] { return dialog("TWizardForm"); }},
      {"ctrl+n", [&] { return dialog("TNewJobForm"); }},
      // The address insertion asks about the address book first; the boxes' default answers lead to it.
      {"ctrl+F7", [&] { return dialog("TfrmCreateField"); }},
      {"ctrl+F8", [&] { return checked("ActInsert_Barcode"); }},
      {"ctrl+F3", [&] { return checked("ActInsert_RTF") && !checked("ActInsert_Barcode"); }},
      {"ctrl+F2", [&] { return checked("ActInsert_Label") && !checked("ActInsert_RTF"); }},
      {"ctrl+F5", [&] { return checked("ActInsert_Image") && !checked("ActInsert_Label"); }},
      {"ctrl+F6", [&] { return checked("ActInsert_Serial") && !checked("ActInsert_Image"); }},
      {"ctrl+F1", [&] { return checked("ActTool_None") && !checked("ActInsert_Serial"); }},
      {"ctrl+F9", [&] { return checked("ActTool_DrawLine") && !checked("ActTool_None"); }},
      {"ctrl+F10", [&] { return checked("ActTool_Erasure") && !checked("ActTool_DrawLine"); }},
      {"F2", [&] { return checked("ActTool_None") && !checked("ActTool_Erasure"); }},
  };
  for (const TKey& k : keys) {
    SCOPED_TRACE(k.Keys);
    Dialogs.clear();
    Boxes.Calls.clear();
    // Where a window took the keyboard, the person gives it back to the canvas with a click on the
    // page's empty part (never while a tool is up: the click would insert).
    if (!Surface->hasFocus()) ClickAt(Surface, QPoint(Surface->width() / 2, Surface->height() - 60));
    ASSERT_TRUE(WaitFor([&] { return Surface->hasFocus(); }));
    EXPECT_TRUE(Press(k.Keys, k.Seen)) << "the key's effect is not seen";
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form.get() && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
  }
}
