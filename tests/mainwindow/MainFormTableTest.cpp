// The table and line commands of the tool bars driven through the window: cell borders, line
// width and style, gradients, equal rows and widths, the property bar for a cell, the line tools.
#include "TestSupport.h"
#include "WindowShows.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/CellSetup.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets its own real, shown main window. A test puts objects on Page with Table() or
// Frame(), runs commands by name through Trigger(), and reads the result off the cells, frames and
// actions. Folder is declared before Form, so it is made first and removed last, and the window
// lives wholly within it. Surface and Page are borrowed from the window and its document; neither
// may be used once Form is gone.
struct TTableWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  // What the window's buttons and commands show.
  TWindowShows SurfaceMainLink() const { return {*Form}; }
  TPqPage* Page = nullptr;
  TTableWindow() {
    // The static makes the registration run once per process, at the first fixture; later fixtures
    // skip it.
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    // Written before the window is made, so the setting is already there when the TMainForm
    // constructor runs.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
  }
  // A 2 x 2 table with every cell selected (rows 40 and 80 high, columns 100 and 60 wide).
  TDrawGrid* Table() {
    // Building the table is kept out of the undo store, so a test's first Undo() takes back its
    // own command and not the setup. The cell dialog test counts on this when it expects zero
    // entries.
    Surface->Document().Store->StopStore = true;
    // The lists hold line positions, not sizes, columns first: 100, 200, 260 gives widths 100 and
    // 60, and 100, 140, 220 gives heights 40 and 80.
    TDrawGrid* g =
        TDrawGrid::CreateDrawGrid(Page, std::vector<int>{100, 200, 260}, std::vector<int>{100, 140, 220});
    Surface->Document().Store->StopStore = false;
    g->SetSelected(true);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        g->GetCell(r, c)->SetSelected(true);
    // The commands follow the selection as after a click on the table.
    Surface->UpdatePopupMenu(4);
    return g;
  }
  // Adds to the page without clearing the selection, so a frame and a table made one after the
  // other are both reached by the next command. Its left edge at 400 is clear of the table, which
  // ends at 260.
  TdCustomFrame* Frame() {
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    // Count is read after AddObject, so the first object on an empty page is named Frame1, and a
    // frame added after one table is Frame2.
    f->SetName(QStringLiteral("Frame%1").arg(Page->Count()));
    f->SetBounds(400, 100, 120, 60);
    Surface->Document().Store->StopStore = false;
    f->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    return f;
  }
  // Triggering a disabled QAction does nothing, so the enabled check turns a silent no-op into a
  // failure. A failed ASSERT leaves only this helper; the calling test carries on.
  void Trigger(const char* Name) {
    QAction* a = Form->CommandNamed(QString::fromLatin1(Name));
    ASSERT_NE(a, nullptr) << Name;
    ASSERT_TRUE(a->isEnabled()) << Name;
    a->trigger();
  }
  // ActListUpdate comes first because the enabled state of the undo command may still be that from
  // before the last change.
  void Undo() {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(TCommand::ActEdit_Undo)->isEnabled());
    Form->Action(TCommand::ActEdit_Undo)->trigger();
  }
};

// Lists what a cell draws in the fixed order L, T, R, B, \, / so that one string compare checks
// all six flags. An empty string means nothing is drawn.
QString Borders(const TDrawGridCell* C) {
  QString s;
  if (C->FrameIsL) s += u'L';
  if (C->FrameIsT) s += u'T';
  if (C->FrameIsR) s += u'R';
  if (C->FrameIsB) s += u'B';
  if (C->DiagonalLeft) s += u'\\';
  if (C->DiagonalRight) s += u'/';
  return s;
}

} // namespace

TEST_F(TTableWindow, BorderCommandsSetTheirPartsOfTheSelectedCells) {
  TDrawGrid* g = Table();
  g->GetCell(0, 0)->SetDiagonalLeft(true);
  Trigger("ActFrame_AllNull"); // checked: every border and both diagonals go
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(Borders(g->GetCell(r, c)), QString()) << r << c;
  EXPECT_TRUE(Form->Action(TCommand::ActFrame_AllNull)->isChecked());

  // "Inner vertical border" is bit 32: the line between the columns, and its mark follows it.
  Trigger("ActFrame_HorzCenter");
  // The line between the columns belongs to the cells on both sides of it: the right side of
  // column 0 and the left side of column 1.
  EXPECT_EQ(Borders(g->GetCell(0, 0)), QStringLiteral("R"));
  EXPECT_EQ(Borders(g->GetCell(1, 1)), QStringLiteral("L"));
  EXPECT_TRUE(Form->Action(TCommand::ActFrame_HorzCenter)->isChecked());
  EXPECT_FALSE(Form->Action(TCommand::ActFrame_VertCenter)->isChecked());
  Trigger("ActFrame_VertCenter");
  EXPECT_EQ(Borders(g->GetCell(0, 0)), QStringLiteral("RB"));
  Trigger("ActFrame_ToRightTop");
  // The marks add up over the commands: T comes from the inner horizontal line, R from the inner
  // vertical one, and / from the diagonal just set.
  EXPECT_EQ(Borders(g->GetCell(1, 0)), QStringLiteral("TR/"));

  // Clicking the checked "no border" again draws the outer and inner borders (not the diagonals).
  Trigger("ActFrame_AllNull");
  // The first click clears the borders and checks the command; this second one unchecks it and
  // draws them. The Undo() below takes back only the second, which leaves the cell empty again.
  Trigger("ActFrame_AllNull");
  EXPECT_FALSE(Form->Action(TCommand::ActFrame_AllNull)->isChecked());
  EXPECT_EQ(Borders(g->GetCell(0, 0)), QStringLiteral("LTRB"));
  EXPECT_TRUE(Form->Action(TCommand::ActFrame_AllFrame)->isChecked());
  Undo();
  EXPECT_EQ(Borders(g->GetCell(0, 0)), QString());
}

TEST_F(TTableWindow, LineWidthMenuSetsFramesLinesAndCellSides) {
  // Pixels at 96 dpi for each item; "3 mm" is three millimetres.
  const int pixels[] = {1, 1, 2, 2, 3, 4, 8, 11, 15, 19};
  // The array index is the menu item's tag. For tag 7, 3 mm at 96 dpi is 3 / 25.4 * 96 = 11.3, so
  // 11 pixels.
  for (int tag = 0; tag < 10; ++tag)
    EXPECT_EQ(TMainForm::LineWidthPixels(tag, 96), pixels[tag]) << tag;

  TdCustomFrame* f = Frame();
  TDrawGrid* g = Table();
  // Sides are numbered left 0, top 1, right 2, bottom 3, so this hides the right side, whose pen
  // is checked further down.
  g->GetCell(1, 1)->SetFrameIs(2, false); // a side not drawn keeps its width
  const int before = g->GetCell(0, 0)->FrameLLPen.Width;
  Trigger("ActGrid_LW30");
  EXPECT_EQ(f->Frame->GetWidth(), 11);
  // GetMilli and the cells' PenW fields hold the menu tag, not a length: tag 7 goes with a width
  // of 11 pixels.
  EXPECT_EQ(f->Frame->GetMilli(), 7);
  EXPECT_EQ(g->GetCell(0, 0)->FrameLLPenW, 7);
  EXPECT_EQ(g->GetCell(1, 1)->FrameLBPenW, 7);
  EXPECT_EQ(g->GetCell(1, 1)->FrameLRPen.Width, before);
  EXPECT_EQ(Form->btnLWTag, 7);

  // The button applies the current width again; one undo takes back each command over both.
  Form->btnLWTag = 2;
  QTest::mouseClick(Form->btnLW, Qt::LeftButton, {}, QPoint(4, Form->btnLW->height() / 2));
  EXPECT_EQ(f->Frame->GetWidth(), 2);
  EXPECT_EQ(g->GetCell(0, 0)->FrameLLPenW, 2);
  // The steps come off in reverse: the frame goes from 2 to 11 to 1 pixels, and the cell from tag
  // 2 to 7 and then to its first width.
  Undo();
  EXPECT_EQ(g->GetCell(0, 0)->FrameLLPenW, 7);
  EXPECT_EQ(f->Frame->GetWidth(), 11);
  Undo();
  EXPECT_EQ(g->GetCell(0, 0)->FrameLLPen.Width, before);
  EXPECT_EQ(f->Frame->GetWidth(), 1);
}

TEST_F(TTableWindow, LineStyleNoneHidesAFrameBorderButGivesALineItsStyle) {
  TdCustomFrame* f = Frame();
  Trigger("ActGrid_LSDash");
  EXPECT_EQ(f->Frame->GetStyle(), ffsDash);
  // For a frame "none" is not stored as a style: it only clears Visible and leaves the dash.
  // Choosing a style later sets both.
  Trigger("ActGrid_LSNull");
  EXPECT_FALSE(f->Frame->GetVisible());
  EXPECT_EQ(f->Frame->GetStyle(), ffsDash); // comes back with the border
  Trigger("ActGrid_LSDot");
  EXPECT_TRUE(f->Frame->GetVisible());
  EXPECT_EQ(f->Frame->GetStyle(), ffsDot);

  Surface->UnselectAll();
  TDrawGrid* g = Table();
  Trigger("ActGrid_LS6");
  EXPECT_EQ(g->GetCell(0, 1)->FrameST, 6);
  Undo(); // the cells' styles are one step of the table
  EXPECT_EQ(g->GetCell(0, 1)->FrameST, 0);

  // A table without selected cells is left alone.
  g->ClearSelection(nullptr);
  // The command states are not refreshed after the cells are cleared, so the command still runs
  // and has to pass over the table by itself.
  Trigger("ActGrid_LS9");
  EXPECT_EQ(g->GetCell(0, 1)->FrameST, 0);
}

TEST_F(TTableWindow, GradientStartsFromTheComplementAndSkipsBarcodes) {
  TdCustomFrame* f = Frame();
  TdCustomFrame* bar = Frame();
  bar->Barcode->SetVisible(true);
  // Both buttons hold the same colour, which would give a gradient with no change in it. The start
  // becomes the complement, 0xFFFFFF - 0x00FF00 = 0xFF00FF, and the end stays as chosen.
  Form->btnSColor->SetColor(0x00FF00);
  Form->btnEColor->SetColor(0x00FF00);
  Trigger("ActGrid_LG2"); // top to bottom, Tag 3
  EXPECT_TRUE(f->Gradient->GetVisible());
  EXPECT_EQ(f->Gradient->GetGDirection(), grTopBottom);
  EXPECT_EQ(f->Gradient->GetBeginColor(), TColor(0xFF00FF));
  EXPECT_EQ(f->Gradient->GetEndColor(), TColor(0x00FF00));
  // Holds both when the barcode frame has no gradient and when it has one that is not visible; the
  // second half runs only if Made() is true.
  EXPECT_FALSE(bar->Gradient.Made() && bar->Gradient->GetVisible());
  // The picture number of the switch shows its state: 166 while the gradient is on, 113 while it
  // is off.
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insGradient), 166);
  EXPECT_TRUE(Form->pmGDirection->actions()[3]->isChecked());

  // The switch turns it off, and on again; "None" switches it off.
  Trigger("ActInsert_insGradient");
  EXPECT_FALSE(f->Gradient->GetVisible());
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insGradient), 113);
  Undo();
  EXPECT_TRUE(f->Gradient->GetVisible());
  Trigger("ActGrid_LG0");
  EXPECT_FALSE(f->Gradient->GetVisible());

  // A cell with no gradient and the direction "None" is switched on from left to right.
  Surface->UnselectAll();
  TDrawGrid* g = Table();
  Trigger("ActInsert_insGradient");
  EXPECT_TRUE(g->GetCell(1, 0)->GradiIs);
  EXPECT_EQ(g->GetCell(1, 0)->GradiDirection, Byte(grLeftRight));
  // A cell keeps the gradient's start colour in its own Color, so the complement lands there.
  EXPECT_EQ(g->GetCell(1, 0)->Color, TColor(0xFF00FF));
}

TEST_F(TTableWindow, EqualRowsAndWidthsInOneUndoStep) {
  TDrawGrid* g = Table();
  Trigger("ActGrid_AvgRow");
  // The total is shared out: (40 + 80) / 2 = 60 for the rows, and below (100 + 60) / 2 = 80 for
  // the columns. The outer edges stay at 220 and 260.
  EXPECT_EQ(g->GetCell(0, 0)->Height(), 60);
  EXPECT_EQ(g->GetCell(1, 1)->Height(), 60);
  EXPECT_EQ(g->GetCell(1, 1)->Bottom, 220); // the table keeps its height
  Trigger("ActGrid_AvgCol");
  EXPECT_EQ(g->GetCell(0, 0)->Width(), 80);
  EXPECT_EQ(g->GetCell(1, 1)->Width(), 80);
  EXPECT_EQ(g->GetCell(1, 1)->Right, 260);
  Undo();
  EXPECT_EQ(g->GetCell(0, 0)->Width(), 100);
  Undo();
  EXPECT_EQ(g->GetCell(0, 0)->Height(), 40);
  EXPECT_EQ(g->GetCell(1, 0)->Height(), 80);
}

TEST_F(TTableWindow, PropertyBarShowsTheSelectedCell) {
  TDrawGrid* g = Table();
  g->ClearSelection(nullptr);
  TDrawGridCell* c = g->GetCell(0, 1);
  c->SetSelected(true);
  // With the left side hidden, the style menu is expected to show the top side's style, while the
  // width menu still shows the code 4 given to the left side.
  c->SetFrameIs(0, false);
  c->SetFrameStyleOf(1, 2); // top: dot
  c->SetFrameWidthCode(0, 4);
  c->SetGradiIs(true);
  c->SetGradiDirection(7);
  c->SetAlHorzPos(tpqCenter);
  c->SetAlVertPos(tlBottom);
  // The font is changed in a copy and handed back through SetFont, so the cell takes it by its
  // setter.
  TFont bold = *c->Font;
  bold.Style = fsBold;
  c->SetFont(bold);
  c->SetColor(0x123456);
  Form->ShowProperty();
  EXPECT_TRUE(Form->pmLSPopup->actions()[3]->isChecked()); // dot: the item after "none", solid, dash
  // Width codes match the menu position, 4 to 4, whereas style code 2 sits at position 3 because
  // "none" comes first.
  EXPECT_TRUE(Form->pmLWPopup->actions()[4]->isChecked());
  EXPECT_TRUE(Form->pmGDirection->actions()[7]->isChecked());
  EXPECT_EQ(Form->btnSColor->Color(), TColor(0x123456));
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insGradient), 166);
  EXPECT_EQ(Form->Action(TCommand::ActInsert_insImage)->toolTip(), QStringLiteral("셀에 그림을 삽입"));
  EXPECT_TRUE(SurfaceMainLink().GetButtonDown(TCommand::btnBold));
  EXPECT_TRUE(Form->Action(TCommand::ActFormat_AlignC)->isChecked());
  EXPECT_TRUE(Form->Action(TCommand::ActFormat_AlignB)->isChecked());

  // Two cells: the style and alignment buttons all go up.
  g->GetCell(1, 1)->SetSelected(true);
  Form->ShowProperty();
  // The first cell is still bold, centred and at the bottom; the buttons go up because more than
  // one cell is selected.
  EXPECT_FALSE(SurfaceMainLink().GetButtonDown(TCommand::btnBold));
  EXPECT_FALSE(Form->Action(TCommand::ActFormat_AlignC)->isChecked());
  EXPECT_FALSE(Form->Action(TCommand::ActFormat_AlignB)->isChecked());
}

TEST_F(TTableWindow, LineToolsReachEveryTableOfThePage) {
  TDrawGrid* a = Table();
  Surface->UnselectAll();
  TDrawGrid* b = Table();
  // Neither table is selected now, so the tool has to reach them through the page and not through
  // the selection.
  b->SetSelected(false);
  Trigger("ActTool_Erasure");
  EXPECT_EQ(a->DrawGridTool, prdtErasure);
  EXPECT_EQ(b->DrawGridTool, prdtErasure);
  Form->Action(TCommand::ActTool_None)->trigger();
  EXPECT_EQ(a->DrawGridTool, prdtNone);
}

TEST_F(TTableWindow, CellPropertyCommandOpensTheCellDialogForTheSelectedCells) {
  TDrawGrid* g = Table();
  // Only the first cell: a new painting order is then visible.
  for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}})
    g->GetCell(r, c)->SetSelected(false);
  // Reads each cell's place in the painting order, row by row, so two snapshots can be compared as
  // a whole.
  auto order = [&] {
    std::vector<int> o;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        o.push_back(g->GetCell(r, c)->CellIndex);
    return o;
  };
  auto wraps = [&] {
    std::vector<bool> w;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        w.push_back(g->GetCell(r, c)->WordWrap);
    return w;
  };
  const std::vector<int> order0 = order();
  // If the first cell were already painted last, moving it to the end would change nothing and the
  // later checks would prove nothing.
  ASSERT_NE(order0[0], g->CellCount() - 1);
  bool ok = false;
  int shown = 0;
  // The hook answers the dialog while Trigger() is running. It holds ok and shown by reference, so
  // one hook cancels the first time and confirms the second, and it must be replaced before these
  // locals go. The reference cast throws if some other dialog opens.
  const TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
    auto& f = dynamic_cast<TfrmDrawGridCellSetup&>(D);
    ++shown;
    // The box is clicked in both runs, so the cancelled one shows that a change made in the dialog
    // is dropped.
    f.chkWordwrap->click(); // on the alignment page, not the one in front
    QTest::mouseClick(ok ? static_cast<QWidget*>(f.btnOk) : static_cast<QWidget*>(f.btnCancel),
                      Qt::LeftButton);
  }));
  Trigger("ActGrid_CellProperty"); // cancelled: nothing changes, not even the painting order
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(g->GetCell(0, 0)->WordWrap);
  EXPECT_EQ(order(), order0);
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 0);
  ok = true;
  Trigger("ActGrid_CellProperty");
  SetModalHook(previous);
  EXPECT_FALSE(g->GetCell(0, 0)->WordWrap);
  EXPECT_TRUE(g->GetCell(1, 1)->WordWrap);
  // The selected cell is painted last; setting and order are one undo step.
  EXPECT_EQ(g->GetCell(0, 0)->CellIndex, g->CellCount() - 1);
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 1);
  const std::vector<bool> wraps1 = wraps();
  const std::vector<int> order1 = order();
  Undo();
  EXPECT_EQ(order(), order0);
  EXPECT_TRUE(g->GetCell(0, 0)->WordWrap);
  // Refreshes the redo command after the undo; while disabled it would ignore trigger().
  Form->ActListUpdate();
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  EXPECT_EQ(order(), order1);
  EXPECT_EQ(wraps(), wraps1);
}

TEST_F(TTableWindow, ToolBarsFitA1400PixelWindowInBothLanguages) {
  for (bool english : {false, true}) {
    if (english) Form->mnuEnglishClick();
    // Set again after the language switch so that both languages are measured at the same width;
    // the events are run so the layout is done before positions are read.
    Form->resize(1400, 900);
    QApplication::processEvents();
    for (QToolBar* bar : {Form->tbGridTool, Form->tbSetupTool, Form->tbProperty})
      for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        QWidget* w = bar->widgetForAction(a);
        ASSERT_NE(w, nullptr);
        // A command pushed into the tool bar's overflow menu is hidden in its bar.
        EXPECT_TRUE(w->isVisible() && bar->rect().contains(w->geometry()))
            << bar->objectName().toStdString() << " " << a->objectName().toStdString()
            << (english ? " en" : " ko");
      }
    // Pictures are saved only when this variable names a folder; an ordinary run skips the block.
    if (const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR"); !dir.isEmpty()) {
      TDrawGrid* g = Table();
      g->ClearSelection(g->GetCell(0, 0));
      Form->ShowProperty();
      QApplication::processEvents();
      QTest::qWait(100);
      Form->grab().save(dir + QStringLiteral("/toolbars-%1.png").arg(english ? "en" : "ko"));
      for (QMenu* m :
           {Form->pmLWPopup, Form->pmLSPopup, Form->pmGDirection, Form->pmFramePopup, Form->pmTextMethod}) {
        // popup() returns at once, unlike exec(), so the menu can be given time to paint, then
        // grabbed and closed.
        m->popup(Form->mapToGlobal(QPoint(300, 200)));
        QTest::qWait(50);
        m->grab().save(dir + QStringLiteral("/%1-%2.png").arg(m->objectName(), english ? "en" : "ko"));
        m->close();
      }
      // Leaves no selection behind for the English round, which makes its own table.
      Surface->UnselectAll();
    }
  }
}

TEST_F(TTableWindow, DeleteTableFromTheTableMenuIsOneUndoStepPerTable) {
  TDrawGrid* g = Table();
  g->GetCell(0, 1)->SetText(QStringLiteral("서울시 강남구"));
  g->GetCell(1, 0)->SetText(QStringLiteral("06236"));
  TdCustomFrame* f = Frame();
  // Both snapshots are taken with the table and the frame unselected, so that the selection cannot
  // make the bytes differ.
  for (TPqControl* o : {static_cast<TPqControl*>(g), static_cast<TPqControl*>(f)})
    o->SetSelected(false);
  // The saved bytes stand for the whole document, so comparing them also covers the cell texts and
  // the order of the objects.
  auto document = [this] {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  };
  const QByteArray before = document();
  QAction* del = Form->Action(TCommand::ActGrid_DeleteGrid);
  Surface->UpdatePopupMenu(0);
  EXPECT_FALSE(del->isEnabled());

  // A click inside the table selects it, and that offers the command.
  const TPoint at = Surface->ClientToCanvas(TPoint(150, 120));
  QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
  ASSERT_EQ(Page->SelectedCount(), 1);
  ASSERT_EQ(Page->GetSelectedObject(0), g);
  ASSERT_TRUE(del->isEnabled());
  f->SetSelected(true); // a frame selected beside the table stays

  // The table's context menu offers it.
  auto* menu = Form->findChild<QMenu*>(QStringLiteral("pmReport"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->actions().contains(del));
  menu->popup(Form->mapToGlobal(QPoint(100, 100)));
  // The menu has to be on screen before the item's place in it is used for the click.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(del).center());
  QApplication::processEvents();
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(Page->GetObj(0), f);
  EXPECT_FALSE(del->isEnabled());

  // The shortcut of a disabled action does not fire, so the undo command is refreshed before
  // Ctrl+Z is sent.
  Form->ActListUpdate();
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Page->Count(), 2);
  for (int i = 0; i < Page->Count(); ++i)
    Page->GetObj(i)->SetSelected(false);
  EXPECT_EQ(document(), before);

  Form->ActListUpdate();
  ASSERT_TRUE(Form->Action(TCommand::ActEdit_Redo)->isEnabled());
  Form->Action(TCommand::ActEdit_Redo)->trigger();
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(Page->GetObj(0), f);
}

TEST_F(TTableWindow, DeleteTableRemovesEverySelectedTableButLockedOnes) {
  Table();
  Surface->Document().Store->StopStore = true;
  // Two positions each way make a table of a single cell. With the one from Table(), three tables
  // are on the page and all are selected.
  TDrawGrid* b = TDrawGrid::CreateDrawGrid(Page, std::vector<int>{300, 360}, std::vector<int>{300, 340});
  TDrawGrid* locked = TDrawGrid::CreateDrawGrid(Page, std::vector<int>{400, 460}, std::vector<int>{400, 440});
  Surface->Document().Store->StopStore = false;
  // crNoDelete is a bit number, not a mask, hence the shift.
  locked->Restrictions = TfrxRestrictions(1 << crNoDelete);
  for (TDrawGrid* g : {b, locked})
    g->SetSelected(true);
  Surface->UpdatePopupMenu(4);
  Trigger("ActGrid_DeleteGrid");
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(Page->GetObj(0), locked);
  // Both tables went in one step: one undo brings them back.
  Undo();
  EXPECT_EQ(Page->Count(), 3);
}

TEST_F(TTableWindow, DeleteKeyOnATableIsUndoneInItsDrawingPlace) {
  TDrawGrid* g = Table();
  g->ClearSelection(nullptr);
  // The frame is added after the table, so the table comes first on the page. Had the undo put it
  // back at the end, the byte compare would fail.
  Frame()->SetSelected(false);
  auto document = [this] {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  };
  const QByteArray before = document();
  g->SetSelected(true);
  // The Delete key is handled by the surface here, not by a menu command, so the surface takes the
  // focus first.
  Surface->setFocus();
  QTest::keyClick(Surface, Qt::Key_Delete);
  ASSERT_EQ(Page->Count(), 1);
  Undo();
  ASSERT_EQ(Page->Count(), 2);
  for (int i = 0; i < Page->Count(); ++i)
    Page->GetObj(i)->SetSelected(false);
  EXPECT_EQ(document(), before);
}
