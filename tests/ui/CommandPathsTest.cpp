// The main menu is hidden, so a command with code is only worth something when a person can reach
// it: across an empty document, a selected frame and a selected table every such command has a
// shown button, an item of a menu that a shown button or the surface opens, or a key. Each command
// is enabled at least once and every button too. The few left without code are listed, so a new
// one shows.
#include "CommandWindow.h"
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
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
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

// Text layouts the layout hides from the layout button's menu; documents still use them.
const std::set<QString> HiddenByLayout = {"ActEdit_TopDot", "ActEdit_TopEmptyDot", "ActEdit_MidDot",
                                          "ActEdit_IntoCompo"};

// Buttons never enabled here: 3D for text, the copies' apply button and the data-link settings
// while nothing is linked.
const std::set<QString> KnownIdleButtons = {"btn3D", "btnApply2", "btnDBProp"};

// A widget a person can see: nothing between it and the window is hidden, except a page of a tab
// control whose tab is offered, which one click shows.
bool Shown(const QWidget* W, const QWidget* Window) {
  for (const QWidget* w = W; w && w != Window; w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(const_cast<QWidget*>(w)) : -1;
    if (index < 0 || !tabs->isTabVisible(index)) return false;
  }
  return true;
}

// The commands a person reaches in the window as it stands: a shown button or tool bar item
// (its own command, or the one it triggers, named by its "Command" property), an item of a menu
// that a shown button or the design surface opens, and, through them, their submenus; or a key.
std::set<QString> Reachable(QMainWindow& Form, const std::vector<QString>& SurfaceMenus) {
  std::set<QString> reached;
  std::vector<QMenu*> menus;
  auto addMenu = [&](QMenu* M) {
    if (M && std::find(menus.begin(), menus.end(), M) == menus.end()) menus.push_back(M);
  };
  auto reach = [&](QObject* O) {
    if (auto* a = qobject_cast<QAction*>(O)) {
      if (!a->objectName().isEmpty()) reached.insert(a->objectName());
      addMenu(a->menu());
    }
    const QString command = O->property("Command").toString();
    if (!command.isEmpty()) reached.insert(command);
  };
  for (const QString& name : SurfaceMenus)
    addMenu(Form.findChild<QMenu*>(name));
  auto button = [&](QToolButton* B) {
    reach(B);
    if (B->defaultAction()) reach(B->defaultAction());
    addMenu(B->menu());
  };
  for (auto* b : Form.findChildren<QToolButton*>())
    if (Shown(b, &Form)) button(b);
  // What does not fit on a shown tool bar is a click away in its extension menu.
  for (auto* bar : Form.findChildren<QToolBar*>()) {
    if (!Shown(bar, &Form)) continue;
    for (QAction* a : bar->actions()) {
      if (!a->isVisible()) continue;
      reach(a);
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) button(b);
    }
  }
  for (size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions())
      if (a->isVisible()) reach(a);
  for (QAction* a : Form.findChildren<QAction*>())
    if (a->isVisible() && !a->shortcut().isEmpty()) reach(a);
  // A command that only holds a menu is reached where its menu opens.
  for (QAction* a : Form.findChildren<QAction*>())
    if (a->menu() && std::find(menus.begin(), menus.end(), a->menu()) != menus.end()) reach(a);
  return reached;
}

// The walk runs on a real X server when there is one and offscreen otherwise: what is shown
// is the same on both.
struct TPathWalk : TCommandWindow {
  std::set<QString> EverEnabled;
  std::set<QString> Reached;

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
    Reached.merge(
        Reachable(*Form, {QStringLiteral("pmReport"), QStringLiteral("pmLine"), QStringLiteral("pmPage")}));
  }
};

} // namespace

TEST(CommandPaths, EveryCommandWithCodeHasAVisiblePath) {
  TPathWalk w;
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

  // So many sheets that the tab strip scrolls: its arrows work at the end and at the start.
  for (int i = 0; i < 80; ++i)
    w.Form->Action(QStringLiteral("ActPage_Add"))->trigger();
  w.Note();
  if (auto* left = w.Form->tabPages->findChild<QToolButton*>(QStringLiteral("btnTabsLeft")))
    while (left->isVisible() && left->isEnabled())
      left->click();
  w.Note();

  std::set<QString> without, idleCommands, unreachable;
  for (const TMainAction& m : MainActions()) {
    const QString name = QString::fromLatin1(m.Name);
    QAction* a = w.Form->Action(name);
    // Submenu holders open their menu; they have no trigger of their own.
    const bool opensMenu = a->menu() != nullptr;
    if (!opensMenu && OwnReceivers(a) <= 0) {
      without.insert(name);
      continue;
    }
    if (!w.EverEnabled.contains(name)) idleCommands.insert(name);
    if (!w.Reached.contains(name) && !HiddenByLayout.contains(name)) unreachable.insert(name);
  }
  std::set<QString> idle;
  for (auto* b : w.Form->findChildren<QToolButton*>())
    if (!b->objectName().isEmpty() && !w.EverEnabled.contains(b->objectName())) idle.insert(b->objectName());

  auto show = [](const std::set<QString>& s) {
    QStringList l(s.begin(), s.end());
    return l.join(QStringLiteral(", ")).toStdString();
  };
  EXPECT_TRUE(unreachable.empty()) << "commands with code but no visible way in: " << show(unreachable);
  EXPECT_EQ(without, NoCode) << "commands without code: " << show(without);
  EXPECT_EQ(idleCommands, EnabledElsewhere) << "commands never enabled: " << show(idleCommands);
  EXPECT_EQ(idle, KnownIdleButtons) << "idle buttons: " << show(idle);
}
