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
#include "datawindow/SpreadSheet.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/SerialSetup.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/MainForm.h"
#include "merge/PrintPreview.h"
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
#include <QElapsedTimer>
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
const std::set<QString> EnabledElsewhere = {"ActCopy_Barcode", "ActSave_Barcode",     "ActEditImage",
                                            "ActEdit_Image",   "ActEdit_TopDot",      "ActEdit_TopEmptyDot",
                                            "ActEdit_MidDot",  "ActEdit_IntoCompo",   "ActInsWord",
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
  // The colours the face colour buttons show, which a click on their own part brings: the bar shows
  // them anew after an undo, so a state whose cells differ from them is set up again.
  QString FaceColours;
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
  QString Data;
  int Tab = 0;
  // The sheet's size, which turns with its orientation.
  QString Sheet;
  // The text in an open editor, its look and where its cursor stands; its look alone.
  QString Editor;
  QString EditorLook;
  // The window's language, and whether it is shown at all.
  int Language = 0;
  bool Visible = true;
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
  // Only menus that open as the window stands count: a disabled button opens none.
  bool UsableOnly = false;
  std::set<QDialog*> Answered;
  // A script of its own for the next dialogs, in place of OK or Cancel.
  std::function<void(QDialog&)> Inside;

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
    if (Inside) {
      const auto script = std::exchange(Inside, nullptr);
      script(D);
      Inside = script;
      if (D.isVisible()) D.reject();
      return;
    }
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
      if (w->isVisible() && w != Form.get() && !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip)
        s.Windows.insert(w);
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
    for (const char* name : {"btnSColor", "btnEColor"})
      if (auto* colour = Form->findChild<TColorButton*>(QString::fromLatin1(name)))
        s.FaceColours += QString::number(colour->Color()) + QLatin1Char(';');
    const TPqStore& store = *Surface->Document().Store;
    s.UndoPointer = store.GetPointer();
    s.CanRedo = store.CanRedo();
    if (TPqPage* p = Page())
      for (int i = 0; i < p->SelectedCount(); ++i) {
        s.SelectedNames += p->GetSelectedObject(i)->GetName() + QLatin1Char(';');
        if (auto* g = dynamic_cast<TDrawGrid*>(p->GetSelectedObject(i)))
          for (int r = 0; r < g->Count(); ++r)
            for (int c = 0; c < g->GetRow(r)->GetCount(); ++c)
              s.SelectedNames += g->GetCell(r, c)->GetSelected() ? QLatin1Char('1') : QLatin1Char('0');
      }
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData())
      s.Clipboard = mime->formats().join(QLatin1Char(',')) + QLatin1Char('|') + mime->text();
    s.Zoom = Surface->Document().GetViewScale();
    if (auto* box = Form->findChild<QComboBox*>(QStringLiteral("cbMovePage"))) s.PageBox = box->currentText();
    for (QWidget* w : Form->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !qobject_cast<QAbstractButton*>(w) && w->isVisible())
        s.ShownParts += w->objectName() + QLatin1Char(';');
    s.Editing = Surface->EditorVisible() ||
                (Surface->InplaceMemoEditor() && Surface->InplaceMemoEditor()->isVisible()) ||
                (Surface->InplaceRTFEditor() && Surface->InplaceRTFEditor()->isVisible());
    s.Tab = Form->pgSelect ? Form->pgSelect->currentIndex() : 0;
    if (TPqPage* p = Page(); p && p->GetLabelSize())
      s.Sheet = QStringLiteral("%1x%2")
                    .arg(p->GetLabelSize()->GetPageWidth())
                    .arg(p->GetLabelSize()->GetPageHeight());
    if (auto* memo = Surface->InplaceMemoEditor(); memo && memo->isVisible()) {
      s.EditorLook = memo->font().toString() +
                     QString::number(int(memo->document()->defaultTextOption().alignment())) +
                     memo->palette().color(QPalette::Text).name();
      s.Editor = memo->toPlainText() + s.EditorLook + QString::number(memo->textCursor().position());
    }
    if (auto* rtf = Surface->InplaceRTFEditor(); rtf && rtf->isVisible())
      s.Editor = rtf->toHtml() + QString::number(rtf->textCursor().position());
    // The data sheet: its book, its size, what it holds and what is selected in it.
    if (TSheetTableView* v = Form->FInspector ? Form->FInspector->cxSpreadBook->ActiveView() : nullptr) {
      const QAbstractItemModel* m = v->model();
      QString cells;
      for (int r = 0; r < std::min(m->rowCount(), 40); ++r)
        for (int c = 0; c < std::min(m->columnCount(), 12); ++c)
          cells += m->index(r, c).data().toString() + m->index(r, c).data(Qt::CheckStateRole).toString() +
                   QLatin1Char('|');
      s.Data = QStringLiteral("%1,%2,%3,%4,%5,%6")
                   .arg(quintptr(v))
                   .arg(m->rowCount())
                   .arg(m->columnCount())
                   .arg(qHash(cells))
                   .arg(v->selectionModel() ? v->selectionModel()->selectedIndexes().size() : 0)
                   .arg(v->currentIndex().row() * 1000 + v->currentIndex().column());
    }
    s.Language = Application.Tag;
    s.Visible = Form->isVisible();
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
      if (!UsableOnly || B->isEnabled()) addMenu(B->menu());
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

// Data linked as a person links it: a text file opened from the data tab, its question answered yes;
// over data linked before, also the questions to open new data and to keep the ticked rows and
// columns.
void LinkFromTheDataTab(TPathWalk& W) {
  const TModalHook walking = SetModalHook(ChooseFile(TestDataPath(QStringLiteral("sheet/addresses.lo.csv"))));
  W.Boxes.Answers = {IDYES, IDYES, IDYES};
  W.Form->pgSelect->setCurrentIndex(1);
  QTest::mouseClick(W.Button("btnOpenDB"), Qt::LeftButton);
  W.Boxes.Answers.clear();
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

// Of the many sizes, styles and gradients of the property bar's menus one each is walked: they
// run one handler with their own value.
const std::set<QString> SampledItems = {"ActGrid_LG1", "ActGrid_LSDash", "ActGrid_LW20"};

// Enabled commands that have nothing to do in some states (every state where none are named), and
// why: the state already is what they make, or they are held for a later action of another part.
struct TNothingToDo {
  const char* Command;
  std::set<QString> States;
  const char* Why;
};
const TNothingToDo NothingToDo[] = {
    {"ActEdit_SelectAll",
     {"text box", "picture", "three boxes", "table", "English at 13 pt", "text, picture and barcode"},
     "everything on the sheet is selected already"},
    {"ActEdit_BringToFront",
     {"text box", "picture", "table", "English at 13 pt", "one table cell", "after the preview"},
     "the one box is in front"},
    {"ActEdit_SendToBack",
     {"text box", "picture", "table", "English at 13 pt", "one table cell", "after the preview"},
     "the one box is at the back"},
    {"ActEdit_SelectAll", {"one table cell", "after the preview"}, "the one box is selected"},
    {"ActEdit_BringToFront", {"after Find"}, "the box found is the front one"},
    {"btnStepFront", {"after Find"}, "the box found is the front one"},
    {"ActFormat_AlignL", {"table"}, "the cells stand left already"},
    {"ActFormat_AlignT", {"table"}, "the cells stand at the top already"},
    {"ActFormat_AlignTL", {"table"}, "the cells stand top-left already"},
    {"ActFormat_AlignR", {"one table cell"}, "the cell stands right already"},
    {"ActFormat_AlignB", {"one table cell"}, "the cell stands at the bottom already"},
    {"ActFormat_AlignBR", {"one table cell"}, "the cell stands bottom-right already"},
    {"btnStepFront",
     {"text box", "picture", "table", "English at 13 pt", "one table cell", "after the preview"},
     "the one box is in front"},
    {"btnStepBack",
     {"text box", "picture", "table", "English at 13 pt", "one table cell", "after the preview"},
     "the one box is at the back"},
    {"btnStepFront",
     {"three boxes", "text, picture and barcode"},
     "every box is selected: their order stays"},
    {"btnStepBack", {"three boxes", "text, picture and barcode"}, "every box is selected: their order stays"},
    {"ActEdit_Clear", {"picture"}, "the picture box holds no text"},
    {"ActDB_Send", {"linked"}, "the ticked rows are linked as they are"},
    {"ActEdit_Delete",
     {"text being typed"},
     "the cursor stands after the last letter: nothing follows to delete"},
    {"ActFormat_AlignC", {"text being typed"}, "the text being typed is centred already"},
    {"FontColor", {"text being typed"}, "the text being typed has the colour the button shows"},
    {"btnShapeText", {"text being typed"}, "the bar acts on the text being typed either way"},
    {"btnCtrl", {}, "a key held down for the next click in the data sheet"},
    {"btnShift", {}, "a key held down for the next click in the data sheet"},
    // The data tab's own buttons act on the data window's sheet, whose commands its own tests walk.
    {"btnSelectAllDB", {}, "acts on the data window's sheet"},
    {"btnNonSelectlDB", {}, "acts on the data window's sheet"},
    {"btnSortAsc", {}, "acts on the data window's sheet"},
    {"btnSortDesc", {}, "acts on the data window's sheet"},
    {"btnReal", {}, "acts on the data window's sheet"},
    {"btnClose", {}, "acts on the data window's sheet"},
};

const char* WhyNothing(const QString& State, const QString& Command) {
  for (const TNothingToDo& n : NothingToDo)
    if (Command == QLatin1String(n.Command) && (n.States.empty() || n.States.contains(State))) return n.Why;
  return nullptr;
}

// What a command changed that a person notices, in words; empty when nothing. The document's
// modified mark alone, the ticks and pictures of the clicked control and the style the bar keeps
// for the next text are not among them: the last is seen on the next text instead.
QString Changed(const TSnapshot& B, const TSnapshot& A) {
  QStringList s;
  if (B.Boxes != A.Boxes) s << QStringLiteral("message");
  if (B.Dialogs != A.Dialogs || B.Windows != A.Windows) s << QStringLiteral("window");
  if (B.Pages != A.Pages || B.PageIndex != A.PageIndex || B.Objects != A.Objects ||
      B.Geometry != A.Geometry || B.Looks != A.Looks || B.Sheet != A.Sheet)
    s << QStringLiteral("document");
  if (B.Selected != A.Selected || B.SelectedNames != A.SelectedNames) s << QStringLiteral("selection");
  if (B.UndoPointer != A.UndoPointer || B.CanRedo != A.CanRedo || B.Entries != A.Entries)
    s << QStringLiteral("undo list");
  if (B.Clipboard != A.Clipboard || B.Copied != A.Copied) s << QStringLiteral("clipboard");
  if (B.Zoom != A.Zoom || B.PageBox != A.PageBox || B.ShownParts != A.ShownParts ||
      B.DataShown != A.DataShown || B.LinkPanelShown != A.LinkPanelShown)
    s << QStringLiteral("view");
  if (B.Editing != A.Editing) s << QStringLiteral("editor");
  if (B.Data != A.Data || B.Tab != A.Tab) s << QStringLiteral("data sheet");
  if (B.Editor != A.Editor) s << QStringLiteral("text being typed");
  if (B.Tool.section(QLatin1Char('|'), 1) != A.Tool.section(QLatin1Char('|'), 1)) s << QStringLiteral("tool");
  if (B.Language != A.Language) s << QStringLiteral("language");
  return s.join(QStringLiteral(", "));
}

// What a state is made of: the walk puts it back after each command, or sets the state up again.
bool SameState(const TSnapshot& B, const TSnapshot& A) {
  return B.Pages == A.Pages && B.PageIndex == A.PageIndex && B.Objects == A.Objects &&
         B.Geometry == A.Geometry && B.Looks == A.Looks && B.SelectedNames == A.SelectedNames &&
         B.Editing == A.Editing && B.Language == A.Language && B.UndoPointer == A.UndoPointer &&
         B.CanRedo == A.CanRedo && B.Visible == A.Visible && B.FaceColours == A.FaceColours;
}

// One state of the window that the walk starts every command from.
struct TWalkState {
  const char* Name;
  std::function<void(TPathWalk&)> SetUp;
  // How many objects the state has selected; -1 where that is not what the state is about.
  int Selected;
  bool English = false;
  // Run once, after the commands: gestures of the state's own (a table's marks dragged).
  std::function<void(TPathWalk&, std::vector<std::string>&)> Gestures = {};
};

// One command or control as the walk clicks it: a command, a button of its own, or an item of a
// colour button's palette.
struct TItem {
  QString Name;
  QAction* Action = nullptr;
  QAbstractButton* Button = nullptr;
};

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

// The window's Exit asks the window to close; the walk sees the close arrive and keeps the window.
class TCloseHeld : public QObject {
public:
  explicit TCloseHeld(QWidget* W) : FWindow(W) { W->installEventFilter(this); }
  ~TCloseHeld() override { FWindow->removeEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (O != FWindow || E->type() != QEvent::Close) return false;
    ++Count;
    E->ignore();
    return true;
  }

private:
  QWidget* FWindow;
};

QPoint OnSheet(TPathWalk& W, int X, int Y) {
  const TPoint p = W.Surface->ClientToCanvas(TPoint(X, Y));
  return QPoint(p.X, p.Y);
}

bool HaveX() {
  return XServerMissing().empty() && HaveProgram("xdotool");
}

// Walks the states of one window in turn: every command and button a person sees there, clicked
// where it shows, must change something the person notices. The window is kept from state to
// state; a command whose change undo does not take back sets the state up again.
class TWalk {
public:
  std::unique_ptr<TPathWalk> W = std::make_unique<TPathWalk>();
  std::vector<std::string> Faults;

  // The window as large as the X server's screen, where every click lands on what it aims at.
  TWalk() {
    W->UsableOnly = true;
    W->Form->resize(1366, 740);
    QApplication::processEvents();
  }

  void Walk(const TWalkState& S) {
    QElapsedTimer clock;
    clock.start();
    FState = &S;
    FName = QString::fromLatin1(S.Name);
    FSetUps = 0;
    Enter();
    if (S.Selected >= 0 && W->Page()->SelectedCount() != S.Selected)
      Fault(QStringLiteral("the state has %1 selected, not %2")
                .arg(W->Page()->SelectedCount())
                .arg(S.Selected));
    W->Reached.clear();
    W->Note(FName);
    const std::vector<TItem> items = Items();
    QStringList idle, listed, skipped;
    std::vector<std::pair<qint64, QString>> slow;
    int clicked = 0;
    for (const TItem& item : items) {
      if (!Usable(item)) {
        idle << item.Name;
        continue;
      }
      if (const char* why = NothingNow(item)) {
        listed << item.Name + QStringLiteral(" (") + QString::fromLatin1(why) + QLatin1Char(')');
        continue;
      }
      if (FAnswered.contains(item.Name)) {
        skipped << item.Name;
        continue;
      }
      QElapsedTimer one;
      one.start();
      ++clicked;
      try {
        Try(item);
      } catch (const std::exception& e) {
        Fault(item.Name + QStringLiteral(" ends in an exception: ") + QString::fromUtf8(e.what()));
        Enter();
      }
      slow.emplace_back(one.elapsed(), item.Name);
    }
    if (S.Gestures && HaveX()) {
      Enter();
      S.Gestures(*W, Faults);
    }
    if (HaveX()) MenuByX();
    for (const std::string& f : W->Faults)
      Faults.push_back(f);
    W->Faults.clear();
    std::sort(slow.rbegin(), slow.rend());
    QStringList slowest;
    for (size_t i = 0; i < std::min<size_t>(5, slow.size()); ++i)
      slowest << QStringLiteral("%1 %2 ms").arg(slow[i].second).arg(slow[i].first);
    std::cout << S.Name << ": " << clicked << " clicked, " << idle.size() << " not usable, " << FSetUps
              << " set-ups, " << clock.elapsed() << " ms; slowest: " << slowest.join(", ").toStdString()
              << "\n"
              << S.Name << ": nothing to do here: " << listed.join(", ").toStdString() << "\n"
              << S.Name << ": dialogs answered in an earlier state: " << skipped.join(' ').toStdString()
              << "\n";
  }

private:
  const TWalkState* FState = nullptr;
  QString FName;
  TSnapshot FBaseline;
  // The colour the next text takes, kept in the user's settings: a colour picked in a walk stays
  // there for every text after it, so it is put back with the rest of the state.
  QString FBaselineColour;
  int FSetUps = 0;
  int FRotation = 0;
  // Commands whose dialogs were answered with Cancel and with OK in an earlier state: a dialog is
  // the expensive part of a walk, and it is the same dialog in every state.
  std::set<QString> FAnswered;

  void Fault(const QString& Text) { Faults.push_back((FName + QStringLiteral(": ") + Text).toStdString()); }

  // Every window but the main one closed, and every menu.
  void CloseWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != W->Form.get() && !(w->windowType() == Qt::ToolTip)) w->close();
    QApplication::processEvents();
  }

  // The state set up on an empty document in the state's language.
  void Enter() {
    ++FSetUps;
    CloseWindows();
    W->Surface->CloseEditor(false);
    W->Surface->CloseRTFEditor(false);
    W->Surface->HideEditor();
    if (Application.IsEnglish() != FState->English)
      (FState->English ? W->Form->mnuEnglish : W->Form->mnuKorean)->trigger();
    W->Surface->UnselectAll();
    auto& doc = W->Surface->Document();
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      doc.Store->ClearEntries();
      TPqPages* pages = doc.GetPages();
      while (pages->Count() > 1)
        pages->Delete(pages->Count() - 1);
      pages->GetPage(0)->Clear();
      doc.SetPageIndex(0);
    }
    doc.Store->ClearEntries();
    doc.Store->SetModified(false);
    W->Form->UpdatePageTabsAndControls();
    W->Form->ShowStartUpCommands();
    W->Form->Action(TCommand::ActTool_None)->trigger();
    QFile::remove(CopyBufferFileName());
    QGuiApplication::clipboard()->clear();
    QApplication::processEvents();
    FState->SetUp(*W);
    QApplication::processEvents();
    FBaseline = W->Take();
    FBaselineColour = ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color"));
  }

  // Back to the state after a command: windows closed, a toggle untoggled, its steps undone, the
  // clipboard emptied, no tool up; set up again where that is not enough.
  void Restore(const TItem& Item, bool WasChecked) {
    CloseWindows();
    if (!W->Form->isVisible()) W->Form->show();
    if (Item.Button && Item.Button->isCheckable() && Item.Button->isChecked() != WasChecked &&
        Item.Button->isEnabled())
      Item.Button->click();
    else if (Item.Action && Item.Action->isCheckable() && Item.Action->isChecked() != WasChecked &&
             Item.Action->isEnabled() && !Item.Action->actionGroup())
      Item.Action->trigger();
    CloseWindows();
    // The alignment panel and the data sheet shown over the page go as a person sends them away.
    if (auto* align = W->Form->findChild<QFrame*>(QStringLiteral("pnlAlign")); align && align->isVisible())
      W->Form->HideAlignPanel();
    if (W->Form->pgSelect->currentIndex() != FBaseline.Tab) W->Form->pgSelect->setCurrentIndex(FBaseline.Tab);
    if (W->Take().DataShown != FBaseline.DataShown) W->Form->Action(TCommand::ActView_Data)->trigger();
    if (const QString sheet = W->Take().Sheet; sheet != FBaseline.Sheet && !sheet.isEmpty()) {
      const QStringList was = FBaseline.Sheet.split(QLatin1Char('x'));
      if (was.size() == 2 && was[0].toDouble() <= was[1].toDouble())
        W->Form->ActPage_PortraitExecute();
      else
        W->Form->ActPage_LandscapeExecute();
    }
    TPqStore& store = *W->Surface->Document().Store;
    for (int guard = 0; guard < 50 && store.GetPointer() > FBaseline.UndoPointer && store.CanUndo(); ++guard)
      W->Form->ActEdit_UndoExecute();
    for (int guard = 0; guard < 50 && store.GetPointer() < FBaseline.UndoPointer && store.CanRedo(); ++guard)
      W->Form->ActEdit_RedoExecute();
    if (FBaseline.Entries == 0 && store.EntryCount() > 0) store.ClearEntries();
    if (Application.IsEnglish() != FState->English)
      (FState->English ? W->Form->mnuEnglish : W->Form->mnuKorean)->trigger();
    QFile::remove(CopyBufferFileName());
    QGuiApplication::clipboard()->clear();
    if (ReadIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color")) !=
        FBaselineColour) {
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Font"), QStringLiteral("Color"), FBaselineColour);
      if (W->Form->FontColor) W->Form->FontColor->SetColor(TColor(FBaselineColour.toInt()));
    }
    if (W->Take().Tool.section(QLatin1Char('|'), 1) != FBaseline.Tool.section(QLatin1Char('|'), 1))
      W->Form->Action(TCommand::ActTool_None)->trigger();
    QApplication::processEvents();
    if (!SameState(FBaseline, W->Take())) Enter();
  }

  // The commands a person reaches in this state, the buttons that run none of the window's commands
  // (they act on the selection or set what the next text takes), and one colour of each colour
  // button's palette that looks other than the one it shows (black is no new colour for a text in
  // the window's text colour).
  std::vector<TItem> Items() const {
    std::vector<TItem> items;
    static const QRegularExpression barMenus(QStringLiteral("^ActGrid_L[GSW].+"));
    for (const QString& command : W->Reached) {
      QAction* a = W->Form->CommandNamed(command);
      if (!a || a->menu() || NoCode.contains(command) || OwnReceivers(a) <= 0) continue;
      if (command.contains(barMenus) && !SampledItems.contains(command)) continue;
      items.push_back({command, a, nullptr});
    }
    for (auto* b : W->Form->findChildren<QToolButton*>()) {
      const QString name = b->objectName();
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || b->defaultAction() ||
          !b->property("Command").toString().isEmpty() || W->Form->CommandNamed(name) ||
          !Shown(b, W->Form.get()))
        continue;
      items.push_back({name, nullptr, b});
      if (auto* colour = qobject_cast<TColorButton*>(b); colour && colour->menu())
        for (QAction* a : colour->menu()->actions())
          if (const QColor c(a->text()); c.isValid() && c != ToQColor(colour->Color())) {
            items.push_back({name + QStringLiteral("'s palette"), a, nullptr});
            break;
          }
    }
    return items;
  }

  bool Usable(const TItem& Item) const {
    if (Item.Button) return Item.Button->isEnabled();
    if (Item.Action->actionGroup() && Item.Action->isChecked()) return false;
    if (auto* menu = qobject_cast<QMenu*>(Item.Action->parent()); menu && !Item.Action->isEnabled())
      return false;
    return Item.Action->isEnabled() &&
           (!qobject_cast<QMenu*>(Item.Action->parent()) ||
            static_cast<QWidget*>(Item.Action->parent())->parentWidget()->isEnabled());
  }

  // Why an enabled command has nothing to do as the window stands, or nullptr.
  const char* NothingNow(const TItem& Item) const {
    if (const char* why = WhyNothing(FName, Item.Name)) return why;
    const QString& c = Item.Name;
    if (c == QLatin1String("FontColor") && W->Page()->SelectedCount() == 0 && !W->Take().Editing)
      return "nothing is selected to take the colour the button shows";
    if (c == QLatin1String("btnShapeText") && W->Page()->SelectedCount() == 0)
      return "nothing is selected for the bar to act on";
    if (const TIndexLabelSize* size = W->Page()->GetLabelSize();
        size && (c == QLatin1String("ActPage_Portrait") || c == QLatin1String("ActPage_Landscape")) &&
        (size->GetPageWidth() <= size->GetPageHeight()) == (c == QLatin1String("ActPage_Portrait")))
      return "the sheet is turned that way already";
    static const std::set<QString> dataButtons = {"btnCraeteDB", "btnSelectAllDB", "btnNonSelectlDB",
                                                  "btnSortAsc", "btnSortDesc"};
    if (dataButtons.contains(c) && W->Surface->Document().SelRow.empty())
      return "no data is linked: the data sheet is empty";
    if (c == QLatin1String("ActFile_CloseFile") && !W->Surface->Document().Store->GetModified() &&
        W->Page()->Count() == 0 && W->Surface->Document().GetPages()->Count() == 1)
      return "closing the untouched empty document leaves the same empty sheet";
    return nullptr;
  }

  // Clicks the item as a person reaches it: its shown button at its centre, else its menu item.
  void Click(const TItem& Item) {
    TWindowCloser closer(W->Dialogs, W->Answered);
    if (Item.Button) {
      if (Item.Button->isVisible() && !Uncovered(Item.Button))
        Fault(Item.Name + QStringLiteral(" is enabled and covered by ") +
              Over(Item.Button, Item.Button->rect().center()));
      if (Item.Button->isVisible())
        ClickCentre(Item.Button);
      else
        Item.Button->click();
    } else {
      QToolButton* button = nullptr;
      for (auto* b : W->Form->findChildren<QToolButton*>())
        if ((b->defaultAction() == Item.Action || b->property("Command").toString() == Item.Name) &&
            b->isEnabled() && b->isVisible() && Shown(b, W->Form.get()) && Uncovered(b)) {
          button = b;
          break;
        }
      if (button)
        ClickCentre(button);
      else
        Item.Action->trigger();
    }
    QApplication::processEvents();
  }

  // What shows at At of W on the screen.
  static QString Over(QWidget* W, QPoint At) {
    const QPoint g = W->mapToGlobal(At);
    QWidget* top = QApplication::widgetAt(g);
    return top ? QStringLiteral("%1 %2 at %3,%4 (window %5x%6)")
                     .arg(QString::fromLatin1(top->metaObject()->className()), top->objectName())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(W->window()->width())
                     .arg(W->window()->height())
               : QStringLiteral("nothing at %1,%2").arg(g.x()).arg(g.y());
  }

  bool Checked(const TItem& Item) const {
    return Item.Button ? Item.Button->isChecked() : Item.Action->isChecked();
  }

  void Try(const TItem& Item) {
    const bool wasChecked = Checked(Item);
    const TSnapshot before = W->Take();
    const int dialogs = W->Dialogs;
    QString changed;
    {
      TCloseHeld held(W->Form.get());
      Click(Item);
      changed = held.Count > 0 ? QStringLiteral("window closing") : Changed(before, W->Take());
    }
    Judge(Item, wasChecked, before, dialogs, changed, true);
  }

  // Whether the click on Item, which changed what Changed says, did something a person notices;
  // the window is then put back. A dialog it opened is answered with OK too, once, where Ok says.
  void Judge(const TItem& Item, bool wasChecked, const TSnapshot& before, int dialogs, QString changed,
             bool Ok) {
    const bool dialog = W->Dialogs > dialogs;
    if (dialog) W->Note(FName + QStringLiteral(" after ") + Item.Name + QStringLiteral(" was cancelled"));
    if (const TSnapshot after = W->Take();
        changed == QLatin1String("text being typed") && after.EditorLook != before.EditorLook) {
      // A format the editor shows is seen on the text once typing ends, against the text ended
      // without it; what the bar keeps of it for the next text, on the next text.
      const bool forNext = after.NextText != before.NextText;
      EndTyping();
      const QString with = W->Take().Looks;
      const TFont nextWith = forNext ? NextFont() : TFont();
      Restore(Item, wasChecked);
      EndTyping();
      const QString without = W->Take().Looks;
      const TFont nextWithout = forNext ? NextFont() : TFont();
      if (with == without)
        Fault(Item.Name + QStringLiteral(" is usable and the text typed does not keep it"));
      if (forNext && SameLook(nextWith, nextWithout))
        Fault(Item.Name + QStringLiteral(" is usable and the next text typed does not take it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (changed.isEmpty() && W->Take().NextText != before.NextText && !NextAction(Item.Name)) {
      // What the bar keeps for the next text is seen on the next text, against one typed without it.
      // A switch of what the bar shows (the shape's or the text's format) is judged by what it
      // switches: a new text takes the format chosen for it, not the selected box's.
      const TFont next = NextFont();
      Restore(Item, wasChecked);
      const TFont plain = NextFont();
      if (!SameLook(next, plain))
        changed = QStringLiteral("next text");
      else
        Fault(Item.Name + QStringLiteral(" is usable and the next text typed does not take it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (const auto next = NextAction(Item.Name); changed.isEmpty() && next) {
      // A switch held for the person's next action: that action, with the switch and without it.
      const QString with = next();
      Restore(Item, wasChecked);
      const QString without = next();
      if (with == without)
        Fault(Item.Name + QStringLiteral(" is usable and the next action shows nothing of it"));
      Restore(Item, Checked(Item));
      return;
    }
    if (changed.isEmpty() && !dialog) {
      // A view switch shows on the sheet: drawn with it and without it.
      const QImage with = W->Surface->grab().toImage();
      Restore(Item, wasChecked);
      if (with == W->Surface->grab().toImage())
        Fault(Item.Name + QStringLiteral(" is usable and does nothing"));
      return;
    }
    if (changed.isEmpty()) Fault(Item.Name + QStringLiteral(" is usable and does nothing"));
    Restore(Item, wasChecked);
    if (!Ok || !dialog || FAnswered.contains(Item.Name) || !Usable(Item)) return;
    // Answered with OK too; the window is checked in the state that leaves.
    FAnswered.insert(Item.Name);
    const bool was = Checked(Item);
    W->AnswerOk = true;
    {
      TCloseHeld held(W->Form.get());
      Click(Item);
    }
    W->AnswerOk = false;
    W->Note(FName + QStringLiteral(" after ") + Item.Name + QStringLiteral(" was answered with OK"));
    Restore(Item, was);
  }

  // Switches whose effect shows on the person's next action: that action, and what it shows.
  std::function<QString()> NextAction(const QString& Name) {
    if (Name == QLatin1String("btnOn"))
      // With repeat on, the tool stays taken after a box is drawn.
      return [this] {
        NextFont();
        return W->Take().Tool.section(QLatin1Char('|'), 1);
      };
    if (Name == QLatin1String("btnShapeText"))
      // The bar offers the shape's commands or the text's, and its line colour goes to the shape or
      // to the text.
      return [this]() -> QString {
        QString offered;
        for (auto* b : W->Form->tbProperty->findChildren<QToolButton*>())
          if (b->objectName() != QLatin1String("btnShapeText")) offered += b->isEnabled() ? u'1' : u'0';
        auto* line = W->Form->findChild<TColorButton*>(QStringLiteral("LineColorBtn"));
        if (!line || !line->menu() || !line->isEnabled()) return QStringLiteral("no line colour");
        for (QAction* a : line->menu()->actions())
          if (const QColor c(a->text()); c.isValid() && FromQColor(c) != line->Color()) {
            a->trigger();
            break;
          }
        QApplication::processEvents();
        return offered + W->Take().Looks;
      };
    if (Name == QLatin1String("ActiHelp_ShowMsg"))
      // The preview's print tells about printing first while help messages are on.
      return [this] {
        const size_t messages = W->Boxes.Calls.size();
        W->Inside = [](QDialog& D) {
          if (auto* preview = dynamic_cast<TfrmPqReportPmmPreview*>(&D)) preview->ActPrintExecute();
        };
        {
          TWindowCloser closer(W->Dialogs, W->Answered);
          W->Form->Action(TCommand::ActFile_Preview)->trigger();
          QApplication::processEvents();
        }
        W->Inside = nullptr;
        return QString::number(W->Boxes.Calls.size() - messages);
      };
    return {};
  }

  // A free part of the sheet, Width by Height, in document pixels; invalid when there is none.
  TRect FreeSpot(int Width, int Height) const {
    TPqPage* p = W->Page();
    for (int y = 40; y < 900; y += 40)
      for (int x = 40; x < 600; x += 40) {
        const TRect r(x, y, x + Width, y + Height);
        bool free = true;
        for (int i = 0; free && i < p->Count(); ++i) {
          const TRect o = p->GetDControls(i)->SurroundRect();
          free = o.Right + 10 < r.Left || r.Right + 10 < o.Left || o.Bottom + 10 < r.Top ||
                 r.Bottom + 10 < o.Top;
        }
        if (free) return r;
      }
    return TRect();
  }

  static bool SameLook(const TFont& A, const TFont& B) {
    return A.Name == B.Name && A.GetSize() == B.GetSize() && A.Style == B.Style && A.Color == B.Color;
  }

  // A text being typed ended as a person ends it: a click on the sheet beside it.
  void EndTyping() {
    if (!W->Take().Editing) return;
    const TRect r = FreeSpot(160, 120);
    if (r.Width() <= 0) {
      Fault(QStringLiteral("no room on the sheet to click beside the text"));
      return;
    }
    QTest::mouseClick(W->Surface, Qt::LeftButton, {}, OnSheet(*W, r.Left + 20, r.Bottom - 10));
    QApplication::processEvents();
  }

  // The font a new text box takes: the text tool, a box drawn on a free part of the sheet, a
  // letter typed into it and a click beside it. A text being typed is ended first.
  TFont NextFont() {
    TFont none;
    none.Name = QStringLiteral("(no new text)");
    EndTyping();
    const TRect r = FreeSpot(160, 120);
    if (r.Width() <= 0) {
      Fault(QStringLiteral("no room on the sheet for a new text"));
      return none;
    }
    const int count = W->Page()->Count();
    QToolButton* tool = W->Button("btnLabel");
    if (tool && tool->isVisible())
      ClickCentre(tool);
    else
      W->Form->Action(TCommand::ActInsert_Label)->trigger();
    const QPoint from = OnSheet(*W, r.Left, r.Top), to = OnSheet(*W, r.Right, r.Top + 60);
    QTest::mousePress(W->Surface, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), W->Surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W->Surface, &move);
    QTest::mouseRelease(W->Surface, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    TDiagramMemo* memo = W->Surface->InplaceMemoEditor();
    if (!memo || !memo->isVisible()) return none;
    QTest::keyClicks(memo, QStringLiteral("A"));
    QTest::mouseClick(W->Surface, Qt::LeftButton, {}, OnSheet(*W, r.Left + 20, r.Bottom - 10));
    QApplication::processEvents();
    if (W->Page()->Count() != count + 1) return none;
    return W->Page()->GetObj(count)->FirstTextCell()->GetFont();
  }

  // A menu opened with the X server's pointer, at At of Widget with Button, and one of its usable
  // items clicked (a different one each time): it must do something.
  void PickByX(QWidget* Widget, QPoint At, int Button, const QString& What) {
    if (QWidget* there = QApplication::widgetAt(Widget->mapToGlobal(At));
        !there || (there != Widget && !Widget->isAncestorOf(there))) {
      Fault(What + QStringLiteral(" is covered where a person clicks, by ") + Over(Widget, At));
      return;
    }
    bool opened = false, triggered = false, wasChecked = false;
    // The picked item's trigger is heard only while this runs: its menu outlives the flag.
    struct THeard {
      QMetaObject::Connection Connection;
      ~THeard() { QObject::disconnect(Connection); }
    } heard;
    TItem picked;
    TSnapshot before;
    int dialogs = 0;
    std::unique_ptr<TWindowCloser> closer;
    // A menu may run its own loop from the press that opens it: the item is picked from inside.
    TMenuShown shown([&](QMenu& M) {
      if (opened) return;
      opened = true;
      std::vector<QAction*> usable;
      for (QAction* a : M.actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() &&
            !FAnswered.contains(a->objectName()) && !WhyNothing(FName, a->objectName()) &&
            !(a->actionGroup() && a->isChecked()))
          usable.push_back(a);
      if (usable.empty()) {
        M.close();
        return;
      }
      QAction* a = usable[size_t(FRotation++) % usable.size()];
      picked = {(a->objectName().isEmpty() ? a->text() : a->objectName()) + QStringLiteral(" of ") + What +
                    QStringLiteral(", clicked with the X server's pointer,"),
                a, nullptr};
      wasChecked = a->isChecked();
      before = W->Take();
      dialogs = W->Dialogs;
      heard.Connection = QObject::connect(a, &QAction::triggered, &M, [&triggered] { triggered = true; });
      const QPoint item = M.actionGeometry(a).center();
      // The click lands once the menu's window stands under the pointer's place.
      QPointer<QMenu> menu(&M);
      xinput::WaitFor([&] { return !menu || QApplication::widgetAt(menu->mapToGlobal(item)) == menu; },
                      10000);
      if (!menu) return;
      // What the item opens is closed as it shows: its own menus, and dialogs not answered inside.
      closer = std::make_unique<TWindowCloser>(W->Dialogs, W->Answered);
      xinput::Xdotool(xinput::MoveArgs(menu, item) << QStringLiteral("click") << QStringLiteral("1"));
    });
    if (!xinput::Xdotool(xinput::MoveArgs(Widget, At) << QStringLiteral("click") << QString::number(Button)))
      return;
    xinput::WaitFor([&] { return opened && (triggered || !QApplication::activePopupWidget()); }, 15000);
    xinput::WaitFor([&] { return !QApplication::activePopupWidget(); }, 10000);
    QApplication::processEvents();
    closer.reset();
    if (!opened) {
      Fault(What + QStringLiteral(" opened no menu by the X server's pointer"));
    } else if (picked.Action && !triggered) {
      Fault(picked.Name + QStringLiteral(" was not reached"));
    } else if (picked.Action) {
      Judge(picked, wasChecked, before, dialogs, Changed(before, W->Take()), false);
      return;
    }
    if (auto* popup = QApplication::activePopupWidget()) popup->close();
    Restore(TItem{}, false);
  }

  // A sample of menus opened and their items clicked with the X server's pointer: the right-click
  // menu where the state's person works, and the menu of one of the shown buttons that have one.
  void MenuByX() {
    if (!QTest::qWaitForWindowActive(W->Form.get(), xinput::Patience)) return;
    if (W->Surface->EditorVisible()) {
      QWidget* editor = W->Surface->InplaceMemoEditor();
      if (!editor || !editor->isVisible()) editor = W->Surface->InplaceRTFEditor();
      PickByX(editor, editor->rect().center(), 3, QStringLiteral("the editor's right click"));
    } else if (W->Page()->SelectedCount() > 0) {
      const TRect r = W->Page()->GetSelectedObject(0)->SurroundRect();
      PickByX(W->Surface, OnSheet(*W, r.Left + 10, r.Top + 10), 3, QStringLiteral("the box's right click"));
    } else if (const TRect r = FreeSpot(40, 40); r.Width() > 0) {
      PickByX(W->Surface, OnSheet(*W, r.Left + 20, r.Top + 20), 3, QStringLiteral("the sheet's right click"));
    }
    std::vector<QToolButton*> menus;
    for (auto* b : W->Form->findChildren<QToolButton*>())
      if (b->menu() && b->isVisible() && b->isEnabled() && Shown(b, W->Form.get()) && Uncovered(b))
        menus.push_back(b);
    if (menus.empty()) return;
    QToolButton* b = menus[size_t(FRotation) % menus.size()];
    const QPoint at = b->popupMode() == QToolButton::MenuButtonPopup ? QPoint(b->width() - 4, b->height() / 2)
                                                                     : b->rect().center();
    PickByX(b, at, 1, b->objectName() + QStringLiteral("'s menu"));
  }
};

// The walk of some states in one window; what it finds is one failure.
void WalkStates(std::initializer_list<TWalkState> States) {
  ConfigureTestScanner("");
  TWalk walk;
  for (const TWalkState& s : States)
    walk.Walk(s);
  EXPECT_TRUE(walk.Faults.empty()) << Join(walk.Faults);
}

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
  EXPECT_FALSE(W.Surface->Document().Store->CanRedo()) << "the link left the undone run to be redone";
}

QString Cells(TDrawGrid* G) {
  QString s;
  for (int r = 0; r < G->Count(); ++r)
    for (int c = 0; c < G->GetRow(r)->GetCount(); ++c) {
      const TDrawGridCell* cell = G->GetCell(r, c);
      s += QStringLiteral("%1,%2,%3,%4;").arg(cell->Left).arg(cell->Top).arg(cell->Right).arg(cell->Bottom);
    }
  return s;
}

// A 2x2 table whose cells stand off centre, so that the centring commands have something to do.
// The two table states stand their cells in opposite corners: each position command then moves the
// cells in at least one of them.
TDrawGrid* WalkTable(TPathWalk& W, TPqAlignment Horizontal, TTextLayout Vertical) {
  W.Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(W.Page(), 300, 300, 160, 80, 2, 2, Horizontal, Vertical);
  W.Surface->Document().Store->StopStore = false;
  return g;
}

// Tints the cells after the bar has shown them: the colour buttons still show the colours the
// cells had, so that a click on their own part has a colour to bring.
void TintCells(TPathWalk& W) {
  auto* g = dynamic_cast<TDrawGrid*>(W.Page()->GetObj(0));
  ASSERT_NE(g, nullptr);
  W.Surface->Document().Store->StopStore = true;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      g->GetCell(r, c)->SetColor(0xC0F0FF);
      g->GetCell(r, c)->SetEColor(0xFFD0C0);
    }
  W.Surface->Document().Store->StopStore = false;
}

// The selected table's position and size marks, pressed and dragged with the X server's pointer:
// each moves or sizes the table, and the undo button takes it back.
void DragTheMarks(TPathWalk& W, std::vector<std::string>& Faults) {
  if (!QTest::qWaitForWindowActive(W.Form.get(), xinput::Patience)) return;
  auto* g = dynamic_cast<TDrawGrid*>(W.Page()->Count() > 0 ? W.Page()->GetObj(0) : nullptr);
  if (!g) return;
  QToolButton* undo = W.Button("btnUndo");
  for (const bool moves : {true, false}) {
    const std::string mark = moves ? "table: its position mark" : "table: its size mark";
    const TRect before = g->GetBoundsRect();
    const QString cells = Cells(g);
    xinput::MoveTo(W.Surface, OnSheet(W, before.Left + 30, before.Top + 30));
    if (!xinput::WaitFor([&] { return g->IsDragPaneShown(); }, 10000)) {
      Faults.push_back("table: the pointer over the table shows no marks");
      return;
    }
    const TRect r = moves ? g->GetPositionMarkRect() : g->GetSizeMarkRect();
    const QPoint grab((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    xinput::DragOn(W.Surface, grab, grab + QPoint(40, 30));
    const TRect after = g->GetBoundsRect();
    const bool right = moves ? after.Width() == before.Width() && after.Left > before.Left
                             : after.TopLeft() == before.TopLeft() && after.Width() > before.Width();
    if (!right) Faults.push_back(mark + " dragged does not " + (moves ? "move" : "size") + " the table");
    if (after != before) {
      if (!undo || !undo->isEnabled() || !xinput::ClickAt(undo, undo->rect().center()) ||
          g->GetBoundsRect() != before || Cells(g) != cells)
        Faults.push_back(mark + ": one undo does not bring the table back");
    }
    xinput::MoveTo(W.Surface, OnSheet(W, before.Left + 400, before.Top + 200));
  }
}

} // namespace

// The walk a person takes through the window: from the empty start-up page and with boxes, a table
// and a picture clicked on, every command and button the window offers, clicked where it is shown.
// A command that is usable there must do something the person notices.
TEST(CommandPathsPlain, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({
      {"empty start-up page", [](TPathWalk&) {}, 0},
      {"text box",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
       },
       1},
      {"three boxes",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.Frame(400, 200);
         W.Frame(560, 100);
         W.BandSelect(380, 80, 700, 280);
       },
       3},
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
      {"table",
       [](TPathWalk& W) {
         WalkTable(W, tpqLeftJustify, tlTop);
         W.ClickSheet(320, 320);
         TintCells(W);
       },
       1, false, DragTheMarks},
      {"closed document",
       [](TPathWalk& W) {
         W.Frame(400, 100);
         W.ClickSheet(420, 120);
         W.Boxes.Answers = {IDNO};
         W.Form->Action(TCommand::ActFile_CloseFile)->trigger();
         W.Boxes.Answers.clear();
         QApplication::processEvents();
       },
       0},
  });
}

// The states a person reaches beside the plain ones: a mixed selection, one table cell, a text
// being typed, and what a cancelled new box, Find and the preview leave behind.
TEST(CommandPathsMixed, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({
      {"text, picture and barcode", MixedBoxes, 3},
      {"one table cell",
       [](TPathWalk& W) {
         TDrawGrid* g = WalkTable(W, tpqRightJustify, tlBottom);
         W.Select(g);
         g->ClearSelection(nullptr);
         g->GetCell(0, 0)->SetSelected(true);
         W.Surface->UpdatePopupMenu(4);
         TintCells(W);
       },
       1},
      {"text being typed",
       [](TPathWalk& W) {
         TdCustomFrame* f = W.Frame(400, 100);
         W.ClickSheet(420, 120);
         f->EditText();
         QApplication::processEvents();
         ASSERT_TRUE(W.Surface->InplaceMemoEditor() && W.Surface->InplaceMemoEditor()->isVisible());
       },
       1},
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
  });
}

// Linked data, its second sheet reached by the next-sheet button, and a redo that a link ended.
TEST(CommandPathsLinked, EveryOfferedCommandThatIsUsableDoesSomething) {
  WalkStates({
      {"linked",
       [](TPathWalk& W) {
         LinkFromTheDataTab(W);
         ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
         // A click on the sheet's corner sends the link panel away; its command brings it back.
         W.ClickSheet(2, 2);
         ASSERT_TRUE(W.Form->DBPanel && W.Form->DBPanel->isHidden());
       },
       0},
      {"second sheet by next",
       [](TPathWalk& W) {
         LinkFromTheDataTab(W);
         ASSERT_FALSE(W.Surface->Document().SelRow.empty()) << "nothing was linked";
         if (W.Surface->Document().GetPages()->Count() < 2) W.Form->Action(TCommand::ActPage_Add)->trigger();
         NextSheetByItsButton(W);
         ASSERT_EQ(W.Surface->Document().GetPageIndex(), 1);
       },
       0},
      {"redo after a link", RedoAfterALink, -1},
  });
}

// The English window on a desktop whose font is 13 points.
TEST(CommandPathsEnglishLarge, EveryOfferedCommandThatIsUsableDoesSomething) {
  const QFont font = QApplication::font();
  struct TPutBack {
    QFont Font;
    ~TPutBack() { QApplication::setFont(Font); }
  } putBack{font};
  QFont large = font;
  large.setPointSize(13);
  QApplication::setFont(large);
  WalkStates({{"English at 13 pt",
               [](TPathWalk& W) {
                 W.Frame(400, 100);
                 W.ClickSheet(420, 120);
               },
               1, true}});
}
