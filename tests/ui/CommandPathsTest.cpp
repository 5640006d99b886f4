// The main menu is hidden, so a command is only worth something when a person can reach it and it
// does what its button promises. Across the states a person meets (the empty start-up page, a
// click on an empty page, a text box, several boxes caught by a rubber band, a table, the
// shape/text switch, a closed document, linked data, a second sheet reached by the next-sheet
// button, the English window) the walk checks that every command with code has a control the
// person can see, that a button is exactly as usable as its command, and that a usable command,
// clicked where it shows and not covered there, does something the person notices: a change of the
// document, the selection, the undo list, a window or message shown, the clipboard, the view or
// the style the next text takes; never only the pixels of the clicked control. Keys alone are no
// way in: nobody presses a key they were never shown. Dialogs run their own exec() and are
// answered from inside it, once with Cancel and once with OK; menus that open are closed by the
// events that show them. On a real X server a sample of menus is opened and their items clicked
// with the X server's pointer. Nothing here waits on a clock.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "XInput.h"
#include "XServer.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "jobs/DataLinkPanel.h"
#include "jobs/SerialSetup.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "surface/CopyBuffer.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "tables/DesignFindReplace.h"
#include "tables/DrawGrid.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>

// Names in failure messages as text.
static void PrintTo(const QString& S, std::ostream* Out) {
  *Out << '"' << S.toStdString() << '"';
}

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
// Commands that lead only to the data window's clipboard and sample strips, which are never shown:
// the window keeps their code for its own use but offers them nowhere.
const std::set<QString> NotOffered = {"ActView_Clip", "ActView_Sample", "ActEdit_ClearClip", "ActRegUser"};
// Commands with code that these selections never enable: they wait for a barcode, a picture, a
// numbered box, an address box or the text editor, the external picture editor is off
// on Linux and four text layouts are hidden.
const std::set<QString> EnabledElsewhere = {
    "ActCopy_Barcode", "ActSave_Barcode",     "ActEditImage",   "ActEdit_Image",     "ActEdit_Text",
    "ActEdit_TopDot",  "ActEdit_TopEmptyDot", "ActEdit_MidDot", "ActEdit_IntoCompo", "ActInsWord",
    "ActEdit_Serial",  "ActInsert_InsSerial", "ActEdit_Zipcode"};

// Text layouts the layout hides from the layout button's menu; documents still use them.
const std::set<QString> HiddenByLayout = {"ActEdit_TopDot", "ActEdit_TopEmptyDot", "ActEdit_MidDot",
                                          "ActEdit_IntoCompo"};

// Buttons never enabled here: the copies' apply button, and the justification button, which the
// layout hides with its command.
const std::set<QString> KnownIdleButtons = {"btnApply2", "btnSame"};

// A widget a person can see: nothing between it and the window is hidden, except a page of a tab
// control whose tab is offered, which one click shows; where it is shown, it lies inside the
// window and inside the view of every scroll box around it.
bool Shown(const QWidget* W, const QWidget* Window) {
  bool onShownPage = true;
  for (const QWidget* w = W; w && w != Window; w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(const_cast<QWidget*>(w)) : -1;
    if (index < 0 || !tabs->isTabVisible(index)) return false;
    onShownPage = false;
  }
  if (!onShownPage) return true;
  if (!Window->rect().intersects(QRect(W->mapTo(Window, QPoint(0, 0)), W->size()))) return false;
  for (const QWidget* w = W->parentWidget(); w && w != Window; w = w->parentWidget()) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    if (area && area->viewport() == w && !w->rect().intersects(QRect(W->mapTo(w, QPoint(0, 0)), W->size())))
      return false;
  }
  return true;
}

// Where W shows, its centre is W's own: no panel, window or other control lies over it.
bool Uncovered(QWidget* W) {
  const QPoint centre = W->mapToGlobal(W->rect().center());
  QWidget* top = QApplication::widgetAt(centre);
  if (!top) {
    QWidget* window = W->window();
    top = window->childAt(window->mapFromGlobal(centre));
    if (!top && window->rect().contains(window->mapFromGlobal(centre))) top = window;
  }
  return top == W || (top && W->isAncestorOf(top));
}

// Closes every dialog and menu that shows while it lives, counting each, through the event that
// shows it: a dialog or menu running its own loop gets its close from that loop.
class TWindowCloser : public QObject {
public:
  // Answered: the dialogs running their exec() under the walk's own answer, which are left to it.
  TWindowCloser(int& Count, const std::set<QDialog*>& Answered) : FCount(Count), FAnswered(Answered) {
    qApp->installEventFilter(this);
  }
  ~TWindowCloser() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() != QEvent::Show) return false;
    if (auto* menu = qobject_cast<QMenu*>(O)) {
      ++FCount;
      QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QDialog*>(O);
               dialog && dialog->isWindow() && !FAnswered.contains(dialog)) {
      ++FCount;
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }

private:
  int& FCount;
  const std::set<QDialog*>& FAnswered;
};

// A person's click at the centre of W, where it shows on the screen.
void ClickCentre(QWidget* W) {
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center());
}

// The menu a right click on W opens, or nullptr.
QMenu* ContextMenuOf(QWidget* W, QPoint At) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, At, W->mapToGlobal(At));
  QApplication::sendEvent(W, &event);
  QApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu) menu->close();
  return menu;
}

// What a person can notice after a click: a message, a dialog, a window, a change of the document,
// the selection, the page, the tool or the style the next text is typed in.
struct TSnapshot {
  size_t Boxes = 0;
  int Dialogs = 0;
  int Entries = 0;
  bool Modified = false;
  int Pages = 0, PageIndex = 0, Objects = 0, Selected = 0;
  QString Geometry;
  // What each object looks like beyond its place: the undo store's length says nothing once a new
  // step has replaced one that was undone.
  QString Looks;
  QString NewTextStyle;
  std::set<QWidget*> Windows;
  bool DataShown = false;
  bool LinkPanelShown = false;
  bool Copied = false;
  QString Tool;
  // The undo list: where it stands and whether a step waits to be redone.
  int UndoPointer = -1;
  bool CanRedo = false;
  // Which objects are selected, by name; the clipboard's formats and text.
  QString SelectedNames;
  QString Clipboard;
  // The view: zoom, the sheet the page box names, the window's shown panels and bars, an open editor.
  int Zoom = 0;
  QString PageBox;
  QString ShownParts;
  bool Editing = false;
  // The style, face and size the next text takes.
  QString NextText;
  bool operator==(const TSnapshot&) const = default;
};

// The walk runs on a real X server when there is one and offscreen otherwise.
struct TPathWalk : TCommandWindow {
  std::set<QString> EverEnabled;
  std::set<QString> Reached;
  std::vector<std::string> Faults;
  int Dialogs = 0;
  TModalHook Previous;
  // Menus that a right click on a shown control opens.
  std::vector<QString> ContextMenus;

  // Dialogs are answered with OK instead of Cancel.
  bool AnswerOk = false;
  std::set<QDialog*> Answered;

  TPathWalk() {
    const TModalHook inside = AnswerInside([this](QDialog& D) { Answer(D); });
    Previous = SetModalHook([this, inside](QDialog& D) {
      ++Dialogs;
      Answered.insert(&D);
      const int result = inside(D);
      Answered.erase(&D);
      return result;
    });
    if (QMenu* m = ContextMenuOf(Form->tabPages, Form->tabPages->tabRect(0).center()))
      ContextMenus.push_back(m->objectName());
  }
  ~TPathWalk() { SetModalHook(Previous); }

  QWidget* SurfaceWidget() const { return Surface; }

  // A person's answer from inside the dialog: its OK button, or Cancel. A file dialog has no file
  // to open or save here, and a dialog that refuses its OK is cancelled after all.
  void Answer(QDialog& D) {
    if (AnswerOk && !qobject_cast<QFileDialog*>(&D)) {
      QPushButton* ok = nullptr;
      if (auto* box = D.findChild<QDialogButtonBox*>()) ok = box->button(QDialogButtonBox::Ok);
      for (auto* b : D.findChildren<QPushButton*>())
        if (!ok && b->isDefault() && b->isVisible() && b->isEnabled()) ok = b;
      if (ok && ok->isVisible() && ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
      if (!D.isVisible()) return;
    }
    D.reject();
  }

  TSnapshot Take() const {
    TSnapshot s;
    s.Boxes = Boxes.Calls.size();
    s.Dialogs = Dialogs;
    s.Entries = Surface->Document().Store->EntryCount();
    s.Modified = Surface->Document().Store->GetModified();
    s.Pages = Surface->Document().GetPages()->Count();
    s.PageIndex = Surface->Document().GetPageIndex();
    if (TPqPage* p = Page()) {
      s.Objects = p->Count();
      s.Selected = p->SelectedCount();
      for (int i = 0; i < p->Count(); ++i) {
        const TRect r = p->GetDControls(i)->SurroundRect();
        s.Geometry += QStringLiteral("%1,%2,%3,%4;").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
        TPqControl* o = p->GetDControls(i);
        s.Looks += QStringLiteral("%1,%2").arg(int(o->Font->Style)).arg(int(o->GetRestrictions()));
        if (auto* f = dynamic_cast<TdCustomFrame*>(o))
          s.Looks += QStringLiteral(",%1,%2,%3")
                         .arg(f->GetTransparent())
                         .arg(f->GetAngle())
                         .arg(f->HasTextCells() ? f->FirstTextCell()->GetText() : QString());
        // Everything the object stores of itself: its art text, gradient, barcode, layout ...
        TPqStoreMgr record;
        {
          TEditScope quiet(Surface->Document(), TEditMode::Quiet);
          Surface->Document().StoreData(record, QStringLiteral("Update"), 0, true, o, false);
        }
        if (record.UndoData)
          s.Looks += QLatin1Char(',') + QString::number(qHash(record.UndoData->Stream.Bytes()));
        s.Looks += QLatin1Char(';');
      }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != Form.get() && !qobject_cast<QMenu*>(w)) s.Windows.insert(w);
    for (const char* key : {"Bold", "Italic", "Underline"})
      s.NewTextStyle +=
          ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QString::fromLatin1(key));
    s.DataShown = Form->FInspector && !Form->FInspector->isHidden();
    s.LinkPanelShown = Form->DBPanel && !Form->DBPanel->isHidden();
    s.Copied = QFileInfo::exists(CopyBufferFileName());
    if (Form->FToolGroup && Form->FToolGroup->checkedAction())
      s.Tool = Form->FToolGroup->checkedAction()->objectName();
    s.Tool +=
        QLatin1Char('|') + QString::number(int(Surface->Tool)) + QString::number(int(Surface->MouseState));
    const TPqStore& store = *Surface->Document().Store;
    s.UndoPointer = store.GetPointer();
    s.CanRedo = store.CanRedo();
    if (TPqPage* p = Page())
      for (int i = 0; i < p->SelectedCount(); ++i)
        s.SelectedNames += p->GetSelectedObject(i)->GetName() + QLatin1Char(';');
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
      s.Clipboard = mime->formats().join(QLatin1Char(',')) + QLatin1Char('|') + mime->text();
    s.Zoom = Surface->Document().GetViewScale();
    if (auto* box = Form->findChild<QComboBox*>(QStringLiteral("cbMovePage"))) s.PageBox = box->currentText();
    for (QWidget* w : Form->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !qobject_cast<QAbstractButton*>(w) && w->isVisible())
        s.ShownParts += w->objectName() + QLatin1Char(';');
    s.Editing = Surface->EditorVisible();
    TFont next;
    Form->ToolbarFont(next);
    s.NextText = QStringLiteral("%1,%2,%3,%4")
                     .arg(next.Name)
                     .arg(next.GetSize())
                     .arg(int(next.Style))
                     .arg(quint32(next.Color));
    return s;
  }

  void Fault(const QString& State, const QString& Text) {
    Faults.push_back((State + ": " + Text).toStdString());
  }

  // The buttons against their commands, and what is reached and enabled in this state.
  void Note(const QString& State) {
    QApplication::processEvents();
    for (auto* b : Form->findChildren<QAbstractButton*>()) {
      const QString command = b->property("Command").toString();
      QAction* a = command.isEmpty() ? nullptr : Form->CommandNamed(command);
      if (a && b->isEnabled() != a->isEnabled())
        Fault(State, b->objectName() + (b->isEnabled() ? " is enabled, " : " is disabled, ") + command +
                         (a->isEnabled() ? " is enabled" : " is disabled"));
    }
    for (const TMainAction& m : MainActions())
      if (Form->CommandNamed(QString::fromLatin1(m.Name))->isEnabled())
        EverEnabled.insert(QString::fromLatin1(m.Name));
    for (auto* b : Form->findChildren<QToolButton*>())
      if (b->isEnabled() && !b->objectName().isEmpty()) EverEnabled.insert(b->objectName());
    std::vector<QString> menus = ContextMenus;
    if (QMenu* m = Form->SurfaceMenu(Surface->PopupMenuKind)) menus.push_back(m->objectName());
    Reached.merge(Reachable(menus));
  }

  // The commands a person reaches in the window as it stands: a shown button or tool bar item (its
  // own command, or the one it triggers, named by its "Command" property), an item of a menu that
  // a shown button or a right click opens, and, through them, their submenus.
  std::set<QString> Reachable(const std::vector<QString>& OpenedMenus) {
    QMainWindow& form = *Form;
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
    for (const QString& name : OpenedMenus)
      addMenu(form.findChild<QMenu*>(name));
    auto button = [&](QToolButton* B) {
      reach(B);
      if (B->defaultAction()) reach(B->defaultAction());
      addMenu(B->menu());
    };
    for (auto* b : form.findChildren<QToolButton*>())
      if (Shown(b, &form)) button(b);
    // What does not fit on a shown tool bar is a click away in its extension menu.
    for (auto* bar : form.findChildren<QToolBar*>()) {
      if (!Shown(bar, &form)) continue;
      for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        reach(a);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) button(b);
      }
    }
    for (size_t i = 0; i < menus.size(); ++i)
      for (QAction* a : menus[i]->actions())
        if (a->isVisible()) reach(a);
    // A command that only holds a menu is reached where its menu opens.
    for (QAction* a : form.findChildren<QAction*>())
      if (a->menu() && std::find(menus.begin(), menus.end(), a->menu()) != menus.end()) reach(a);
    return reached;
  }

  // A person's click on the sheet at a document point.
  void ClickSheet(int X, int Y) {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    QTest::mouseClick(Surface, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    QApplication::processEvents();
  }

  QToolButton* Button(const char* Name) const {
    return Form->findChild<QToolButton*>(QString::fromLatin1(Name));
  }

  // Clicks every enabled, shown button of Names and expects each to be noticed; Restore puts the
  // state back after one that changed the document. Returns how many it clicked.
  int ClickEach(const QString& State, std::initializer_list<const char*> Names,
                const std::function<void()>& Restore) {
    int clicked = 0;
    for (const char* name : Names) {
      QToolButton* b = Button(name);
      if (!b || !b->isEnabled() || !Shown(b, Form.get())) continue;
      if (b->isVisible() && !Uncovered(b)) {
        Fault(State, QString::fromLatin1(name) + " is enabled and covered");
        continue;
      }
      const TSnapshot before = Take();
      if (b->isVisible())
        ClickCentre(b);
      else
        b->click();
      QApplication::processEvents();
      if (Take() == before) Fault(State, QString::fromLatin1(name) + " is enabled and does nothing");
      Restore();
      ++clicked;
    }
    return clicked;
  }

  // Several text boxes caught by a rubber band drawn over the sheet.
  void BandSelect(int Left, int Top, int Right, int Bottom) {
    Surface->UnselectAll();
    const TPoint a = Surface->ClientToCanvas(TPoint(Left, Top));
    const TPoint b = Surface->ClientToCanvas(TPoint(Right, Bottom));
    QTest::mousePress(Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y));
    QMouseEvent move(QEvent::MouseMove, QPointF(b.X, b.Y), Surface->mapToGlobal(QPointF(b.X, b.Y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &move);
    QTest::mouseRelease(Surface, Qt::LeftButton, {}, QPoint(b.X, b.Y));
    QApplication::processEvents();
  }
};

// The buttons whose use the command-state table decides.
#define TABLE_BUTTONS "btnCut", "btnCopy", "btnDel", "btnApply", "btnFitLabel", "btnTwain", "btnInsBarcode"
// Buttons of the property bar that run no command of their own: they change the selected objects.
#define FORMAT_BUTTONS                                                                                       \
  "btnBold", "btnItalic", "btnUnderline", "btnTrans", "btnLock", "BtnRightRotate", "BtnLeftRotate"

// Data linked as a person links it: a text file opened from the data tab, its question answered yes.
void LinkFromTheDataTab(TPathWalk& W) {
  const TModalHook walking = SetModalHook(ChooseFile(TestDataPath(QStringLiteral("sheet/addresses.lo.csv"))));
  W.Boxes.Answers = {IDYES};
  W.Form->pgSelect->setCurrentIndex(1);
  QTest::mouseClick(W.Button("btnOpenDB"), Qt::LeftButton);
  SetModalHook(walking);
  W.Form->pgSelect->setCurrentIndex(0);
  QApplication::processEvents();
}

// From the first sheet to the second with the next-sheet button, clicked where it shows; its tab of
// the side panel is clicked first when another tab shows.
void NextSheetByItsButton(TPathWalk& W) {
  W.Form->btnFirstClick();
  QApplication::processEvents();
  QToolButton* next = W.Button("btnNPage");
  ASSERT_NE(next, nullptr);
  for (QWidget* p = next; p; p = p->parentWidget())
    if (auto* tabs =
            qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
        tabs && tabs->indexOf(p) >= 0 && tabs->currentIndex() != tabs->indexOf(p)) {
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                        tabs->tabBar()->tabRect(tabs->indexOf(p)).center());
      QApplication::processEvents();
    }
  ASSERT_TRUE(next->isVisible() && Shown(next, W.Form.get()) && Uncovered(next)) << "the next-sheet button";
  ASSERT_TRUE(next->isEnabled());
  ClickCentre(next);
  QApplication::processEvents();
}

std::string Join(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines)
    s += "\n  " + l;
  return s;
}

std::string Join(const std::set<QString>& Names) {
  QStringList l(Names.begin(), Names.end());
  return l.join(QStringLiteral(", ")).toStdString();
}

} // namespace

TEST(CommandPaths, EveryCommandWithCodeHasAVisiblePathAndEveryEnabledButtonWorks) {
  ConfigureTestScanner("");
  TPathWalk w;
  w.Note(QStringLiteral("start-up"));
  w.ClickEach(QStringLiteral("start-up"), {TABLE_BUTTONS}, [] {});

  // A first click on the empty page, then the shape/text switch there and back.
  w.ClickSheet(300, 300);
  w.Note(QStringLiteral("empty page clicked"));
  w.ClickEach(QStringLiteral("empty page clicked"), {TABLE_BUTTONS}, [] {});
  QToolButton* shapeText = w.Button("btnShapeText");
  ASSERT_NE(shapeText, nullptr);
  shapeText->click();
  w.Note(QStringLiteral("text mode, nothing selected"));
  w.ClickEach(QStringLiteral("text mode, nothing selected"), {TABLE_BUTTONS}, [] {});
  shapeText->click();
  w.Note(QStringLiteral("shape mode, nothing selected"));
  w.ClickEach(QStringLiteral("shape mode, nothing selected"), {TABLE_BUTTONS}, [] {});

  // A text box clicked on; each button that works changes what the person sees, then is undone.
  TdCustomFrame* f = w.Frame(400, 100);
  w.ClickSheet(420, 120);
  ASSERT_EQ(w.Page()->SelectedCount(), 1);
  w.Note(QStringLiteral("text box"));
  // Back to the one text box where it was, selected by a click; the copy buffer emptied.
  auto reselect = [&] {
    while (w.Surface->Document().Store->CanUndo())
      w.Form->ActEdit_UndoExecute();
    ASSERT_EQ(w.Page()->Count(), 1);
    f = dynamic_cast<TdCustomFrame*>(w.Page()->GetDControls(0));
    ASSERT_NE(f, nullptr);
    QFile::remove(CopyBufferFileName());
    w.Surface->UnselectAll();
    w.ClickSheet(f->Left + 10, f->Top + 10);
  };
  EXPECT_EQ(w.ClickEach(QStringLiteral("text box"), {TABLE_BUTTONS}, reselect), 7)
      << "every one works on a text box";
  shapeText->click();
  w.Note(QStringLiteral("text box, text mode"));
  shapeText->click();
  w.Note(QStringLiteral("text box, shape mode"));

  // Something to undo, then to redo, something to paste and a second page.
  w.Form->Action(TCommand::ActEdit_LayText)->trigger();
  w.Note(QStringLiteral("after a change"));
  w.Form->Action(TCommand::ActEdit_Undo)->trigger();
  w.Select(f);
  w.Form->Action(TCommand::ActEdit_Copy)->trigger();
  w.Note(QStringLiteral("copied"));
  w.Form->Action(TCommand::ActPage_Add)->trigger();
  w.Note(QStringLiteral("second page"));
  w.Form->Action(TCommand::ActView_BPage)->trigger();
  w.Select(f);
  w.Note(QStringLiteral("back on the first page"));

  w.Surface->Document().Store->StopStore = true;
  TDrawGrid* g =
      TDrawGrid::CreateDrawGrid(w.Page(), std::vector<int>{100, 200, 260}, std::vector<int>{300, 340, 420});
  w.Surface->Document().Store->StopStore = false;
  w.Select(g);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      g->GetCell(r, c)->SetSelected(true);
  w.Surface->UpdatePopupMenu(4);
  w.Note(QStringLiteral("table"));

  // A pasted table is not selected: the commands of what was selected before go.
  w.Form->Action(TCommand::ActEdit_Copy)->trigger();
  w.Form->Action(TCommand::ActEdit_Paste)->trigger();
  w.Note(QStringLiteral("table pasted"));
  w.ClickEach(QStringLiteral("table pasted"), {TABLE_BUTTONS}, [] {});

  // Several text boxes caught by a rubber band: the format buttons act on every one.
  while (w.Surface->Document().Store->CanUndo())
    w.Form->ActEdit_UndoExecute();
  w.Surface->UnselectAll();
  w.Surface->Document().Store->StopStore = true;
  while (w.Page()->Count() > 0)
    w.Page()->Remove(w.Page()->GetObj(0));
  w.Surface->Document().Store->StopStore = false;
  w.Frame(400, 100);
  w.Frame(400, 200);
  w.Frame(560, 100);
  auto band = [&] {
    while (w.Surface->Document().Store->CanUndo())
      w.Form->ActEdit_UndoExecute();
    QFile::remove(CopyBufferFileName());
    w.BandSelect(380, 80, 700, 280);
  };
  band();
  ASSERT_EQ(w.Page()->SelectedCount(), 3);
  w.Note(QStringLiteral("three boxes"));
  w.ClickEach(QStringLiteral("three boxes"), {TABLE_BUTTONS, FORMAT_BUTTONS}, band);

  // The document closed without saving: nothing is left to act on.
  w.Boxes.Answers = {IDNO};
  w.Form->Action(TCommand::ActFile_CloseFile)->trigger();
  QApplication::processEvents();
  w.Note(QStringLiteral("closed"));
  // With nothing selected the style buttons set the style of the next text: each is put back.
  w.ClickEach(QStringLiteral("closed"), {TABLE_BUTTONS, FORMAT_BUTTONS}, [&] {
    for (const char* name : {"btnBold", "btnItalic", "btnUnderline"})
      if (w.Button(name)->isChecked()) w.Button(name)->click();
  });

  // Data linked from the data tab: its settings are offered and their button shows and hides the
  // link panel.
  LinkFromTheDataTab(w);
  ASSERT_FALSE(w.Surface->Document().SelRow.empty()) << "nothing was linked";
  w.Note(QStringLiteral("linked"));
  EXPECT_EQ(w.ClickEach(QStringLiteral("linked"), {"btnDBProp"}, [&] { w.Form->ShowDataLinkState(); }), 1);

  // A second sheet reached with the next-sheet button where it shows.
  w.Form->Action(TCommand::ActPage_Add)->trigger();
  NextSheetByItsButton(w);
  ASSERT_EQ(w.Surface->Document().GetPageIndex(), 1);
  w.Note(QStringLiteral("second sheet by next"));
  w.ClickEach(QStringLiteral("second sheet by next"), {TABLE_BUTTONS}, [] {});

  // The English window.
  w.Form->mnuEnglish->trigger();
  QApplication::processEvents();
  w.Frame(400, 100);
  w.ClickSheet(420, 120);
  w.Note(QStringLiteral("English text box"));
  w.Form->mnuKorean->trigger();
  QApplication::processEvents();

  // So many sheets that the tab strip scrolls: its arrows work at the end and at the start.
  for (int i = 0; i < 80; ++i)
    w.Form->Action(TCommand::ActPage_Add)->trigger();
  w.Note(QStringLiteral("many sheets"));
  if (auto* left = w.Form->tabPages->findChild<QToolButton*>(QStringLiteral("btnTabsLeft")))
    while (left->isVisible() && left->isEnabled())
      left->click();
  w.Note(QStringLiteral("first sheets"));

  std::set<QString> without, idleCommands, unreachable, offered;
  for (const TMainAction& m : MainActions()) {
    const QString name = QString::fromLatin1(m.Name);
    QAction* a = w.Form->CommandNamed(name);
    if (NotOffered.contains(name)) {
      if (w.Reached.contains(name)) offered.insert(name);
      continue;
    }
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

  // A key is shown where its command is: a menu lists it, a tool bar button's tip names it.
  std::set<QString> keysUnseen;
  for (auto* bar : w.Form->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a == w.Form->CommandNamed(a->objectName()) && !a->shortcut().isEmpty() &&
          !a->toolTip().contains(a->shortcut().toString(QKeySequence::NativeText)))
        keysUnseen.insert(a->objectName());
  EXPECT_TRUE(keysUnseen.empty()) << "tool bar commands whose tips hide their keys: " << Join(keysUnseen);

  EXPECT_TRUE(w.Faults.empty()) << Join(w.Faults);
  EXPECT_TRUE(unreachable.empty()) << "commands with code but no visible way in: " << Join(unreachable);
  EXPECT_TRUE(offered.empty()) << "commands of views never shown are offered: " << Join(offered);
  EXPECT_EQ(without, NoCode) << "commands without code: " << Join(without);
  EXPECT_EQ(idleCommands, EnabledElsewhere) << "commands never enabled: " << Join(idleCommands);
  EXPECT_EQ(idle, KnownIdleButtons) << "idle buttons: " << Join(idle);
}

// The menu of the page tabs: a right click on a tab shows that sheet and opens the menu, whose
// commands act on it.
TEST(CommandPaths, ThePageTabMenuWorksOnTheTabClicked) {
  TPathWalk w;
  w.Form->Action(TCommand::ActPage_Add)->trigger();
  w.Form->Action(TCommand::ActPage_Add)->trigger();
  ASSERT_EQ(w.Surface->Document().GetPages()->Count(), 3);
  w.Form->btnFirstClick();
  QMenu* menu = ContextMenuOf(w.Form->tabPages, w.Form->tabPages->tabRect(1).center());
  ASSERT_NE(menu, nullptr) << "a right click on a tab opens a menu";
  EXPECT_EQ(menu->objectName(), QStringLiteral("pmPagePopup"));
  EXPECT_EQ(w.Surface->Document().GetPageIndex(), 1) << "the tab clicked is shown";
  std::set<QString> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.insert(a->objectName());
  for (const char* name :
       {"ActPage_Add", "ActPage_Insert", "ActPage_Delete", "ActPage_Rename", "ActPage_BackColor", "btnFirst",
        "ActView_BPage", "ActView_NPage", "btnLast", "ActPage_Portrait", "ActPage_Landscape"})
    EXPECT_TRUE(items.contains(QString::fromLatin1(name))) << name;

  // Every enabled item is noticed.
  const struct {
    const char* Item;
    std::function<bool(const TSnapshot&, const TSnapshot&)> Seen;
  } cases[] = {
      {"btnLast", [](auto& B, auto& A) { return B.PageIndex == 1 && A.PageIndex == 2; }},
      {"btnFirst", [](auto& B, auto& A) { return B.PageIndex == 2 && A.PageIndex == 0; }},
      {"ActView_NPage", [](auto&, auto& A) { return A.PageIndex == 1; }},
      {"ActView_BPage", [](auto&, auto& A) { return A.PageIndex == 0; }},
      {"ActPage_Insert", [](auto& B, auto& A) { return A.Pages == B.Pages + 1; }},
      {"ActPage_Add", [](auto& B, auto& A) { return A.Pages == B.Pages + 1; }},
      {"ActPage_Delete", [](auto& B, auto& A) { return A.Pages == B.Pages - 1; }},
      {"ActPage_Rename", [](auto& B, auto& A) { return A.Dialogs > B.Dialogs || A.Boxes > B.Boxes; }},
      {"ActPage_BackColor", [](auto& B, auto& A) { return A.Dialogs > B.Dialogs; }},
  };
  for (const auto& c : cases) {
    QAction* item = w.Form->CommandNamed(QString::fromLatin1(c.Item));
    ASSERT_NE(item, nullptr) << c.Item;
    EXPECT_TRUE(item->isEnabled()) << c.Item;
    const TSnapshot before = w.Take();
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(c.Seen(before, w.Take())) << c.Item << " did not do what it says";
  }
}

// One tool is drawn pressed at a time, whichever way it was chosen.
TEST(CommandPaths, OneToolIsDownAtATime) {
  TPathWalk w;
  // The tools drawn pressed; the table button of the left panel and the table bar's drawing tool
  // are one tool.
  auto down = [&] {
    QStringList names;
    for (QToolButton* b : w.Form->pnlLeft->findChildren<QToolButton*>())
      if (b->isVisible() && (b->isChecked() || b->isDown()))
        names << (b->objectName() == QLatin1String("btnGrid") ? QStringLiteral("ActTool_DrawLine")
                                                              : b->objectName());
    for (QAction* a : w.Form->tbGridTool->actions())
      if (a->isVisible() && a->isChecked() && a->objectName().startsWith(QLatin1String("ActTool_")))
        names << a->objectName();
    names.removeDuplicates();
    return names;
  };
  auto toolButton = [&](const char* Action) {
    return qobject_cast<QToolButton*>(
        w.Form->tbGridTool->widgetForAction(w.Form->CommandNamed(QString::fromLatin1(Action))));
  };
  const std::vector<std::function<void()>> steps = {
      [&] { w.Button("btnRTF")->click(); },
      [&] { toolButton("ActTool_Erasure")->click(); },
      [&] { w.Button("btnGrid")->click(); },
      [&] { toolButton("ActTool_ShowLine")->click(); },
      [&] { w.Button("btnBarcode")->click(); },
      [&] { toolButton("ActTool_None")->click(); },
      [&] { toolButton("ActTool_DrawLine")->click(); },
      [&] { w.Button("btnLabel")->click(); },
      [&] { toolButton("ActTool_HideLine")->click(); },
      [&] { toolButton("ActTool_Hand")->click(); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    QApplication::processEvents();
    QApplication::processEvents();
    const QStringList d = down();
    EXPECT_EQ(d.size(), 1) << "step " << i << ": " << d.join(QStringLiteral(", ")).toStdString();
  }
}

// The data window's view command shows and hides the window, and its tick follows the window.
TEST(CommandPaths, TheDataWindowCommandShowsAndHidesIt) {
  TPathWalk w;
  ASSERT_NE(w.Form->FInspector, nullptr);
  QAction* data = w.Form->Action(TCommand::ActView_Data);
  const bool was = !w.Form->FInspector->isHidden();
  EXPECT_EQ(data->isChecked(), was);
  data->trigger();
  QApplication::processEvents();
  EXPECT_EQ(!w.Form->FInspector->isHidden(), !was)
      << "the data window command did not show or hide the window";
  EXPECT_EQ(data->isChecked(), !was) << "the data window command's tick does not follow the window";
  if (!was) {
    EXPECT_GT(w.Form->FInspector->width(), 20);
  }
  data->trigger();
  QApplication::processEvents();
  EXPECT_EQ(!w.Form->FInspector->isHidden(), was);
  // The data tab shows the window: the tick follows.
  w.Form->pgSelect->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(data->isChecked()) << "the data tab showed the window, the command is not ticked";
  w.Form->pgSelect->setCurrentIndex(0);
}

namespace {

// What the person sees of the window beyond the document: its language, its title and the ticks
// of its commands.
QString Ticks(TMainForm& Form) {
  QString s;
  for (const TMainAction& m : MainActions())
    if (QAction* a = Form.CommandNamed(QString::fromLatin1(m.Name)); a && a->isCheckable())
      s += a->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

// The one item of each property bar menu that the walk clicks.
const std::set<QString> SampledItems = {"ActGrid_LG1", "ActGrid_LSDash", "ActGrid_LW20"};
// State and command where the command sets what the state already has: the table's cells are
// centred, each state's box is the only object (already in front and at the back, and all there is
// to select), the three boxes are all selected, the picture box holds no text to clear and the
// linked rows are linked again as they are ticked (on the first sheet, which linking shows).
const std::set<QString> AlreadySo = {"linked:ActDB_Send",
                                     "table:ActFormat_AlignCC",
                                     "text box:ActEdit_SelectAll",
                                     "English text box:ActEdit_SelectAll",
                                     "picture:ActEdit_SelectAll",
                                     "three boxes:ActEdit_SelectAll",
                                     "text box:ActEdit_BringToFront",
                                     "English text box:ActEdit_BringToFront",
                                     "English text box:ActEdit_SendToBack",
                                     "text box:ActEdit_SendToBack",
                                     "table:ActEdit_BringToFront",
                                     "table:ActEdit_SendToBack",
                                     "picture:ActEdit_BringToFront",
                                     "picture:ActEdit_SendToBack",
                                     "picture:ActEdit_Clear"};

// One state of the window that the walk starts every command from.
struct TWalkState {
  const char* Name;
  std::function<void(TPathWalk&)> SetUp;
  // How many objects the state has selected; -1 where that is not what the state is about.
  int Selected;
};

// The walk of one state: a fresh window set up for it, rebuilt whenever a command left it changed.
struct TStateWalk {
  const TWalkState& State;
  std::unique_ptr<TPathWalk> W;
  TSnapshot Baseline;
  QString BaselineFrame;
  int Rebuilt = 0;

  explicit TStateWalk(const TWalkState& S) : State(S) { Fresh(); }

  void Fresh() {
    W.reset();
    W = std::make_unique<TPathWalk>();
    State.SetUp(*W);
    // Painted once, so that what the first paint settles is part of the state.
    (void)W->Form->grab();
    QApplication::processEvents();
    Baseline = Steady();
    BaselineFrame = Frame();
  }

  // The parts of a snapshot that stay once a command is undone and its windows closed.
  TSnapshot Steady() const {
    TSnapshot s = W->Take();
    s.Boxes = 0;
    s.Dialogs = 0;
    s.Windows.clear();
    s.Copied = false;
    s.Modified = false;
    // Settling drops the undo list.
    s.UndoPointer = -1;
    s.CanRedo = false;
    // The tool itself, whichever command shows it.
    s.Tool = s.Tool.section(QLatin1Char('|'), 1);
    return s;
  }
  QString Look() const { return Frame() + W->Form->windowTitle() + Ticks(*W->Form); }
  // What a later command depends on: the window shown, in its language.
  QString Frame() const { return QString::number(Application.Tag) + QString::number(W->Form->isVisible()); }

  // Clicks the command as a person reaches it: its shown button, or its menu item. A dialog that
  // runs its own loop, and a menu, is closed as soon as it shows.
  void Click(QAction* A) {
    QToolButton* button = nullptr;
    for (auto* b : W->Form->findChildren<QToolButton*>())
      if ((b->defaultAction() == A || b->property("Command").toString() == A->objectName()) &&
          b->isEnabled() && b->isVisible() && Shown(b, W->Form.get()) && Uncovered(b)) {
        button = b;
        break;
      }
    // A menu or dialog that opened is what the click did.
    TWindowCloser closer(W->Dialogs, W->Answered);
    if (button)
      ClickCentre(button);
    else
      A->trigger();
    QApplication::processEvents();
  }

  // Back to the state: windows closed, changes undone, ticks put back; a fresh window where that
  // is not enough.
  void Settle(QAction* A, bool WasChecked) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != W->Form.get() && !qobject_cast<QMenu*>(w)) w->close();
    QApplication::processEvents();
    if (A->isCheckable() && A->isChecked() != WasChecked && A->isEnabled()) Click(A);
    while (W->Form->isVisible() && W->Surface->Document().Store->CanUndo())
      W->Form->ActEdit_UndoExecute();
    if (W->Form->isVisible()) W->Surface->Document().Store->ClearEntries();
    QFile::remove(CopyBufferFileName());
    QGuiApplication::clipboard()->clear();
    if (W->Form->isVisible() && Steady().Tool != Baseline.Tool)
      W->Form->Action(TCommand::ActTool_None)->trigger();
    QApplication::processEvents();
    if (!(Steady() == Baseline) || Frame() != BaselineFrame) {
      ++Rebuilt;
      Fresh();
    }
  }
};

// Walks every command offered in one state, adding what it finds to Faults.
void WalkState(const TWalkState& State, std::vector<std::string>& Faults) {
  TStateWalk walk(State);
  if (State.Selected >= 0) {
    ASSERT_EQ(walk.W->Page()->SelectedCount(), State.Selected) << State.Name;
  }
  const QString name = QString::fromLatin1(State.Name);
  walk.W->Note(name);
  for (const std::string& f : walk.W->Faults)
    Faults.push_back(f);
  const std::set<QString> offered = walk.W->Reached;
  QStringList used, idle;
  int answeredOk = 0;
  for (const QString& command : offered) {
    QAction* a = walk.W->Form->CommandNamed(command);
    if (!a || a->menu() || NoCode.contains(command) || OwnReceivers(a) <= 0) continue;
    // Of the many sizes, styles and gradients of the property bar's menus one each is walked: they
    // run one handler with their own value.
    if (command.contains(QRegularExpression(QStringLiteral("^ActGrid_L[GSW].+"))) &&
        !SampledItems.contains(command))
      continue;
    // Commands that set what these fixtures already have.
    if (AlreadySo.contains(name + QLatin1Char(':') + command)) continue;
    // A tool already chosen stays chosen.
    if (a->actionGroup() && a->isChecked()) continue;
    // A sheet already turned the asked way stays as it is; its button shows it pressed.
    if ((command == QLatin1String("ActPage_Portrait") || command == QLatin1String("ActPage_Landscape")) &&
        walk.W->Button(command == QLatin1String("ActPage_Portrait") ? "btnPortrait" : "btnLandscape")
            ->isChecked())
      continue;
    // Closing the untouched start-up document leaves the same empty sheet it closes.
    if (command == QLatin1String("ActFile_CloseFile") && State.Selected == 0) continue;
    if (!a->isEnabled()) {
      idle << command;
      continue;
    }
    used << command;
    const bool checked = a->isChecked();
    const TSnapshot before = walk.W->Take();
    const QString look = walk.Look();
    walk.Click(a);
    if (walk.W->Take() == before && walk.Look() == look)
      Faults.push_back((name + QStringLiteral(": ") + command + QStringLiteral(" is usable and does nothing"))
                           .toStdString());
    const bool dialog = walk.W->Dialogs > before.Dialogs;
    walk.Settle(a, checked);
    // A command that asked in a dialog is taken again with OK; the walk goes on from what that
    // leaves.
    // The window may have been rebuilt: the command is looked up again.
    if (QAction* again = walk.W->Form->CommandNamed(command); dialog && again && again->isEnabled()) {
      ++answeredOk;
      const bool was = again->isChecked();
      walk.W->AnswerOk = true;
      walk.Click(again);
      walk.W->AnswerOk = false;
      walk.Settle(again, was);
    }
  }
  std::cout << State.Name << ": " << used.size()
            << " usable, clicked: " << used.join(QLatin1Char(' ')).toStdString() << "\n"
            << State.Name << ": " << idle.size()
            << " not usable: " << idle.join(QLatin1Char(' ')).toStdString() << "\n"
            << State.Name << ": " << answeredOk << " dialogs answered OK\n"
            << State.Name << ": window rebuilt " << walk.Rebuilt << " times\n";
}

} // namespace

// The walk a person takes through the window: from the empty start-up page and with a text box,
// a table and a picture clicked on, every command the window offers, clicked where it is shown.
// A command that is usable there must do something the person notices.
TEST(CommandPaths, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const TWalkState states[] = {
      {"empty start-up page", [](TPathWalk&) {}, 0},
      {"closed document",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
         W.Boxes.Answers = {IDNO};
         W.Form->Action(TCommand::ActFile_CloseFile)->trigger();
         QApplication::processEvents();
       },
       0},
      {"three boxes",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.Frame(400, 200);
         W.Frame(560, 100);
         W.BandSelect(380, 80, 700, 280);
       },
       3},
      {"English text box",
       [](TPathWalk& W) {
         W.Form->mnuEnglish->trigger();
         QApplication::processEvents();
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
       },
       1},
      {"text box",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
       },
       1},
      {"table",
       [](TPathWalk& W) {
         W.Surface->Document().Store->StopStore = true;
         TDrawGrid::CreateDrawGrid(W.Page(), 300, 300, 160, 80, 2, 2, tpqCenter, tlCenter);
         W.Surface->Document().Store->StopStore = false;
         W.ClickSheet(320, 320);
       },
       1},
      {"picture",
       [](TPathWalk& W) {
         QImage red(40, 30, QImage::Format_RGB32);
         red.fill(Qt::red);
         const QString file = W.Folder.Path(QStringLiteral("red.png"));
         red.save(file);
         W.Surface->Document().Store->StopStore = true;
         TdCustomFrame* f = W.Frame(200, 200);
         f->FirstTextCell()->SetText(QString());
         f->GetPicture()->LoadFromFile(file);
         W.Surface->Document().Store->StopStore = false;
         W.ClickSheet(230, 230);
       },
       1},
  };
  std::vector<std::string> faults;
  for (const TWalkState& state : states)
    WalkState(state, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The walk over linked data and over its second sheet, each its own test so that they run beside
// the others: every state of the walk starts a fresh window, and linking reads the file again.
TEST(CommandPathsLinked, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const TWalkState linked{"linked",
                          [](TPathWalk& W) {
                            LinkFromTheDataTab(W);
                            ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
                          },
                          0};
  std::vector<std::string> faults;
  WalkState(linked, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

TEST(CommandPathsSecondSheet, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const TWalkState second{"second sheet by next",
                          [](TPathWalk& W) {
                            LinkFromTheDataTab(W);
                            ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
                            if (W.Surface->Document().GetPages()->Count() < 2)
                              W.Form->Action(TCommand::ActPage_Add)->trigger();
                            NextSheetByItsButton(W);
                            ASSERT_EQ(W.Surface->Document().GetPageIndex(), 1);
                          },
                          0};
  std::vector<std::string> faults;
  WalkState(second, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

namespace {

// Boxes of a text, a picture and a barcode, caught together by a rubber band.
void MixedBoxes(TPathWalk& W) {
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString file = W.Folder.Path(QStringLiteral("mixed.png"));
  red.save(file);
  W.Surface->Document().Store->StopStore = true;
  W.Frame(400, 100);
  TdCustomFrame* picture = W.Frame(400, 200);
  picture->FirstTextCell()->SetText(QString());
  picture->GetPicture()->LoadFromFile(file);
  TdCustomFrame* barcode = W.Frame(560, 100);
  barcode->Barcode->SetText(QStringLiteral("12345"));
  barcode->Barcode->SetBarCodeType(bcCode128A);
  barcode->Barcode->SetVisible(true);
  W.Surface->Document().Store->StopStore = false;
  W.BandSelect(380, 80, 700, 280);
}

// A numbering run drawn in the first label and undone, then data linked: the run waits to be
// redone no more.
void RedoAfterALink(TPathWalk& W) {
  double x = 0, y = 0;
  ASSERT_TRUE(LabelCellPosition(&W.Surface->Document(), 0, 0, 0, 0, x, y));
  const TModalHook walking = SetModalHook(AnswerInside([](QDialog& D) {
    if (auto* serial = dynamic_cast<TfrmSerialSetup*>(&D))
      QTest::mouseClick(serial->Button3, Qt::LeftButton);
    else
      D.reject();
  }));
  W.Button("btnSerial")->click();
  W.BandSelect(int(x) + 20, int(y) + 30, int(x) + 160, int(y) + 80);
  SetModalHook(walking);
  ASSERT_TRUE(W.Surface->Document().Store->CanUndo()) << "no numbering run";
  W.Form->ActEdit_UndoExecute();
  LinkFromTheDataTab(W);
  ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
}

} // namespace

// The states a person reaches beside the plain ones: a mixed selection, one table cell, a text
// being typed, and what a cancelled new box, Find, the preview and a link leave behind.
TEST(CommandPathsMixed, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const TWalkState states[] = {
      {"text, picture and barcode", MixedBoxes, 3},
      {"one table cell",
       [](TPathWalk& W) {
         W.Surface->Document().Store->StopStore = true;
         TDrawGrid* g = TDrawGrid::CreateDrawGrid(W.Page(), 300, 300, 160, 80, 2, 2, tpqCenter, tlCenter);
         W.Surface->Document().Store->StopStore = false;
         W.Select(g);
         g->ClearSelection(nullptr);
         g->GetCell(0, 0)->SetSelected(true);
         W.Surface->UpdatePopupMenu(4);
       },
       1},
      {"text being typed",
       [](TPathWalk& W) {
         TdCustomFrame* f = W.Frame(400, 100);
         W.ClickSheet(420, 120);
         f->EditText();
         QApplication::processEvents();
         ASSERT_TRUE(W.Surface->EditorVisible());
       },
       1},
  };
  std::vector<std::string> faults;
  for (const TWalkState& state : states)
    WalkState(state, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

TEST(CommandPathsAfter, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const TWalkState states[] = {
      {"after a cancelled new barcode box",
       [](TPathWalk& W) {
         W.Button("btnBarcode")->click();
         W.BandSelect(300, 300, 450, 360);
         ASSERT_EQ(W.Page()->Count(), 0);
       },
       0},
      {"after Find",
       [](TPathWalk& W) {
         W.Frame(400, 100)->FirstTextCell()->SetText(QStringLiteral("사과"));
         W.Frame(400, 200)->FirstTextCell()->SetText(QStringLiteral("찾을말"));
         W.ClickSheet(300, 500);
         W.Form->Action(TCommand::ActEdit_Find)->trigger();
         TfrmDrawReportDesignFindReplace* find = DesignFindReplaceWindow();
         ASSERT_NE(find, nullptr);
         find->cboFindText->setEditText(QStringLiteral("찾을말"));
         QTest::mouseClick(find->btnOk, Qt::LeftButton);
         delete find;
         QApplication::processEvents();
       },
       1},
      {"after the preview",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
         W.Form->Action(TCommand::ActFile_Preview)->trigger();
         QApplication::processEvents();
       },
       -1},
      {"redo after a link", RedoAfterALink, -1},
  };
  std::vector<std::string> faults;
  for (const TWalkState& state : states)
    WalkState(state, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The English window on a desktop whose font is 13 points.
TEST(CommandPathsEnglishLarge, EveryOfferedCommandThatIsUsableDoesSomething) {
  ConfigureTestScanner("");
  const QFont font = QApplication::font();
  struct TPutBack {
    QFont Font;
    ~TPutBack() { QApplication::setFont(Font); }
  } putBack{font};
  QFont large = font;
  large.setPointSize(13);
  QApplication::setFont(large);
  const TWalkState english{"English at 13 pt",
                           [](TPathWalk& W) {
                             W.Form->mnuEnglish->trigger();
                             QApplication::processEvents();
                             W.Frame(400, 100);
                             W.ClickSheet(420, 120);
                           },
                           1};
  std::vector<std::string> faults;
  WalkState(english, faults);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

namespace {

// Calls Pick with each menu as soon as it shows, from inside the loop that runs it.
class TMenuShown : public QObject {
public:
  explicit TMenuShown(std::function<void(QMenu&)> Pick) : FPick(std::move(Pick)) {
    qApp->installEventFilter(this);
  }
  ~TMenuShown() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() == QEvent::Show)
      if (auto* menu = qobject_cast<QMenu*>(O)) {
        QPointer<QMenu> shown(menu);
        QMetaObject::invokeMethod(
            menu,
            [this, shown] {
              if (shown) FPick(*shown);
            },
            Qt::QueuedConnection);
      }
    return false;
  }

private:
  std::function<void(QMenu&)> FPick;
};

// Open's X input opens a menu; Item is clicked in it with the X server's pointer, where it shows.
// False when no menu opened or the item is not offered there (the menu is then closed).
bool PickByX(const std::function<bool()>& Open, QAction* Item) {
  bool opened = false, offered = false;
  TMenuShown shown([&](QMenu& M) {
    if (opened) return;
    opened = true;
    const QRect r = M.actionGeometry(Item);
    offered = M.actions().contains(Item) && Item->isVisible() && Item->isEnabled() && r.isValid();
    if (!offered) {
      M.close();
      return;
    }
    xinput::Xdotool(xinput::MoveArgs(&M, r.center()) << QStringLiteral("click") << QStringLiteral("1"));
  });
  if (!Open()) return false;
  xinput::WaitFor([&] { return opened && !QApplication::activePopupWidget(); });
  QApplication::processEvents();
  return opened && offered;
}

QPoint OnSheet(TPathWalk& W, int X, int Y) {
  const TPoint p = W.Surface->ClientToCanvas(TPoint(X, Y));
  return QPoint(p.X, p.Y);
}

} // namespace

// A sample of the walk with the X server's pointer: menus opened by a click on their button and by
// a right click on the page, their items clicked, and the buttons of the undo list.
TEST(CommandPathsByX, MenusOpenAndTheirItemsActWhereAPersonClicks) {
  REQUIRE_X_SERVER();
  if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  ConfigureTestScanner("");
  {
    TPathWalk w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.Form.get(), xinput::Patience));
    MixedBoxes(w);
    ASSERT_EQ(w.Page()->SelectedCount(), 3);
    auto* text = dynamic_cast<TdCustomFrame*>(w.Page()->GetObj(0));
    ASSERT_NE(text, nullptr);
    QToolButton* method = w.Button("btnTextMethod");
    ASSERT_TRUE(method && Shown(method, w.Form.get()) && method->isEnabled());
    EXPECT_TRUE(PickByX([&] { return xinput::ClickAt(method, method->rect().center()); },
                        w.Form->Action(TCommand::ActEdit_TopOut)));
    EXPECT_EQ(text->Reserve, srEllipseTopOut) << "the layout menu's item left the text as it was";
    QToolButton* undo = w.Button("btnUndo");
    ASSERT_TRUE(undo && undo->isEnabled());
    ASSERT_TRUE(xinput::ClickAt(undo, undo->rect().center()));
    EXPECT_EQ(text->Reserve, srNone) << "one undo did not take the layout back";
    // The box menu of a right click on the text box.
    EXPECT_TRUE(PickByX([&] { return xinput::ClickAt(w.Surface, OnSheet(w, 420, 120), 3); },
                        w.Form->Action(TCommand::ActEdit_LayText)));
    EXPECT_TRUE(text->GetLayText()) << "the box menu's vertical writing left the text as it was";
  }
  {
    // After a link the redo button stays up: a click on it changes nothing.
    TPathWalk w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.Form.get(), xinput::Patience));
    RedoAfterALink(w);
    QToolButton* redo = w.Button("btnRedo");
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(redo->isEnabled());
    const TSnapshot before = w.Take();
    ASSERT_TRUE(xinput::ClickAt(redo, redo->rect().center()));
    EXPECT_EQ(w.Take().Pages, before.Pages);
    EXPECT_EQ(w.Take().Objects, before.Objects);
  }
}
