// Every command of the main window has code behind it: across an empty document, a selected frame
// and a selected table each command is enabled at least once and something answers its trigger;
// every button is enabled at least once. The few left without code are listed, so a new one shows.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

namespace {

// receivers() is protected; a pointer to it taken through a derived class reaches it legally.
struct TReceiversPeek : QObject {
  static int Count(const QObject* O, const char* Signal) { return (O->*&TReceiversPeek::receivers)(Signal); }
};

// Menus and tool buttons (a tool bar's own included) listen to their actions' triggers themselves; only the
// program's own receivers count. What a container adds is measured on a fresh action.
int ContainerReceivers(QObject* Container) {
  QAction probe;
  if (qobject_cast<QMenu*>(Container)) {
    QMenu menu;
    menu.addAction(&probe);
    return TReceiversPeek::Count(&probe, SIGNAL(triggered(bool)));
  }
  if (qobject_cast<QToolButton*>(Container)) {
    QToolButton button;
    button.setDefaultAction(&probe);
    return TReceiversPeek::Count(&probe, SIGNAL(triggered(bool)));
  }
  return 0;
}

int OwnReceivers(QAction* A) {
  int n = TReceiversPeek::Count(A, SIGNAL(triggered(bool)));
  for (QObject* o : A->associatedObjects())
    n -= ContainerReceivers(o);
  if (A->actionGroup()) --n;
  return n;
}

// Commands shown without code behind them: nothing answers their trigger.
const std::set<QString> NoCode = {"ActDB_Link",
                                  "ActEditDB",
                                  "ActEdit_FindNext",
                                  "ActFile_ToExcel",
                                  "ActFile_ToWord",
                                  "ActFormat_Align",
                                  "ActFormat_AlignImage",
                                  "ActFormat_AlignImageAuto",
                                  "ActFormat_AlignImageClient",
                                  "ActFormat_AlignImageNone",
                                  "ActFormat_BackColor",
                                  "ActFormat_Image",
                                  "ActGrid_MergeCell",
                                  "ActGrid_SelectGrid",
                                  "ActGrid_UnmergeCell",
                                  "ActHelp_About",
                                  "ActIns_File",
                                  "ActInsert_InsRTF",
                                  "ActInsert_InsertPopup",
                                  "ActPage_GotoPage",
                                  "ActPage_PageProperty",
                                  "ActSample_Delete",
                                  "ActTool_HideLineColor",
                                  "ActTool_ShowLineColor",
                                  "ActView_Explain",
                                  "ActView_Property",
                                  "ActView_ShowScale"};
// Commands with code that these selections never enable: they wait for a barcode, a picture,
// linked data or the text editor, the external picture editor is off on Linux and four text layouts
// are hidden.
const std::set<QString> EnabledElsewhere = {"ActCopy_Barcode",     "ActSave_Barcode", "ActEditImage",
                                            "ActEdit_Image",       "ActEdit_Text",    "ActEdit_TopDot",
                                            "ActEdit_TopEmptyDot", "ActEdit_MidDot",  "ActEdit_IntoCompo",
                                            "ActInsWord",          "ActView_DBProp"};

// Buttons never enabled here: 3D for text, the copies' apply button, the data-link settings
// while nothing is linked, and the real-size button, which has no command.
const std::set<QString> KnownIdleButtons = {"btn3D", "btnApply2", "btnDBProp", "btnReal"};

struct TCommandWindow {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  std::set<QString> EverEnabled;

  TCommandWindow() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  TPqPage* Page() const { return Surface->GetSelectedPage(); }
  TdCustomFrame* Frame(int X, int Y) {
    Surface->Store->StopStore = true;
    auto* f = new TdCustomFrame(Page());
    Page()->AddObject(f);
    f->SetDiagram(Page());
    f->SetName(Page()->NewDefaultName(QStringLiteral("Square")));
    f->SetBounds(X, Y, 120, 60);
    f->FirstTextCell()->SetText(QStringLiteral("Text"));
    Surface->Store->StopStore = false;
    return f;
  }
  void Select(TPqControl* O) {
    Surface->UnselectAll();
    O->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
  // Kind is the surface's kind of the selection: 1 a text box, 4 a table.
  void Note(int Kind = 1) {
    Surface->UpdatePopupMenu(Kind);
    Form->ActListUpdate();
    QApplication::processEvents();
    for (const TMainAction& m : MainActions())
      if (Form->Action(QString::fromLatin1(m.Name))->isEnabled())
        EverEnabled.insert(QString::fromLatin1(m.Name));
    for (auto* b : Form->findChildren<QToolButton*>())
      if (b->isEnabled() && !b->objectName().isEmpty()) EverEnabled.insert(b->objectName());
  }
};

} // namespace

TEST(MainFormCommands, EveryCommandAndButtonHasCode) {
  TCommandWindow w;
  w.Note();

  TdCustomFrame* f = w.Frame(400, 100);
  w.Select(f);
  w.Note();
  // Something to undo, then to redo, something to paste and a second page.
  w.Form->Action(QStringLiteral("ActEdit_LayText"))->trigger();
  w.Note();
  w.Form->Action(QStringLiteral("ActEdit_Undo"))->trigger();
  w.Select(f);
  w.Form->Action(QStringLiteral("ActEdit_Copy"))->trigger();
  w.Note();
  w.Form->Action(QStringLiteral("ActPage_Add"))->trigger();
  w.Note();
  w.Form->Action(QStringLiteral("ActView_BPage"))->trigger();
  w.Select(f);
  w.Note();

  w.Surface->Store->StopStore = true;
  TDrawGrid* g =
      TDrawGrid::CreateDrawGrid(w.Page(), std::vector<int>{100, 200, 260}, std::vector<int>{300, 340, 420});
  w.Surface->Store->StopStore = false;
  w.Select(g);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      g->GetCell(r, c)->SetSelected(true);
  w.Note(4);

  std::set<QString> without, idleCommands;
  for (const TMainAction& m : MainActions()) {
    const QString name = QString::fromLatin1(m.Name);
    QAction* a = w.Form->Action(name);
    // Submenu holders open their menu; they have no trigger of their own.
    const bool opensMenu = a->menu() != nullptr;
    if (!opensMenu && OwnReceivers(a) <= 0)
      without.insert(name);
    else if (!w.EverEnabled.contains(name))
      idleCommands.insert(name);
  }
  std::set<QString> idle;
  for (auto* b : w.Form->findChildren<QToolButton*>())
    if (!b->objectName().isEmpty() && !w.EverEnabled.contains(b->objectName())) idle.insert(b->objectName());

  auto show = [](const std::set<QString>& s) {
    QStringList l(s.begin(), s.end());
    return l.join(QStringLiteral(", ")).toStdString();
  };
  EXPECT_EQ(without, NoCode) << "commands without code: " << show(without);
  EXPECT_EQ(idleCommands, EnabledElsewhere) << "commands never enabled: " << show(idleCommands);
  EXPECT_EQ(idle, KnownIdleButtons) << "idle buttons: " << show(idle);
}

// The drawing-order buttons of the side panel follow their commands once these are set up.
TEST(MainFormCommands, SidePanelOrderButtonsReorder) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  TdCustomFrame* b = w.Frame(20, 20);
  w.Select(a);
  auto* front = w.Form->findChild<QToolButton*>(QStringLiteral("btnFront"));
  auto* back = w.Form->findChild<QToolButton*>(QStringLiteral("btnBack"));
  ASSERT_TRUE(front && back);
  ASSERT_TRUE(front->isEnabled());
  QTest::mouseClick(front, Qt::LeftButton);
  EXPECT_EQ(w.Page()->GetObj(1), a);
  w.Select(a);
  ASSERT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(w.Page()->GetObj(0), a);
  EXPECT_EQ(w.Page()->GetObj(1), b);
}

// Vertical writing from the object menu: every selected box turns, tables stay, one undo step
// per box puts it back.
TEST(MainFormCommands, VerticalWritingFromTheObjectMenu) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  TdCustomFrame* b = w.Frame(200, 10);
  w.Surface->UnselectAll();
  a->SetSelected(true);
  b->SetSelected(true);
  w.Surface->UpdatePopupMenu(1);
  auto* menu = w.Form->findChild<QMenu*>(QStringLiteral("pmReport"));
  ASSERT_NE(menu, nullptr);
  QAction* lay = nullptr;
  for (QAction* m : menu->actions())
    if (m->objectName() == QStringLiteral("ActEdit_LayText")) lay = m;
  ASSERT_NE(lay, nullptr);
  ASSERT_TRUE(lay->isEnabled());
  ASSERT_FALSE(lay->isChecked());
  lay->trigger();
  EXPECT_TRUE(a->GetLayText());
  EXPECT_TRUE(b->GetLayText());
  EXPECT_TRUE(w.Form->isWindowModified());

  w.Select(a);
  EXPECT_TRUE(lay->isChecked());
  lay->trigger();
  EXPECT_FALSE(a->GetLayText());
  EXPECT_TRUE(b->GetLayText());

  w.Form->ActListUpdate();
  QAction* undo = w.Form->Action(QStringLiteral("ActEdit_Undo"));
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_TRUE(a->GetLayText());
}

// Clear is enabled for a selected text box and empties it; paste-at follows paste.
TEST(MainFormCommands, ClearAndPasteAtFollowTheSelection) {
  TCommandWindow w;
  TdCustomFrame* a = w.Frame(10, 10);
  QAction* clear = w.Form->Action(QStringLiteral("ActEdit_Clear"));
  QAction* paste = w.Form->Action(QStringLiteral("ActEdit_Paste"));
  QAction* pasteAt = w.Form->Action(QStringLiteral("ActEdit_PasteAt"));
  w.Select(a);
  ASSERT_TRUE(clear->isEnabled());
  EXPECT_EQ(pasteAt->isEnabled(), paste->isEnabled());
  w.Form->Action(QStringLiteral("ActEdit_Copy"))->trigger();
  w.Select(a);
  ASSERT_TRUE(paste->isEnabled());
  EXPECT_TRUE(pasteAt->isEnabled());
  const int before = w.Page()->Count();
  pasteAt->trigger();
  EXPECT_EQ(w.Page()->Count(), before + 1);

  w.Select(a);
  clear->trigger();
  EXPECT_TRUE(a->FirstTextCell()->GetText().isEmpty());
}
