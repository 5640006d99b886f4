// The main window's dock site with the data window, the panel of the font boxes, the explanation
// window, and keeping the data window's property grid in step with the visible surface.
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include "base/Localization.h"
#include "base/MsgTexts.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "datawindow/DockSite.h"
#include "datawindow/FloatForm.h"
#include "document/DataWindowLink.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/SidePanels.h"
#include "platform/Application.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The row of widgets in Panel's layout that holds Widget, or the child of Panel that holds it.
QBoxLayout* RowOf(QWidget* Panel, QWidget* Widget) {
  // The scroll box may stand inside a frame of its own (the rulers'): the row holds that frame.
  while (Widget && Widget->parentWidget() != Panel)
    Widget = Widget->parentWidget();
  if (!Widget) return nullptr;
  std::vector<QLayout*> pending{Panel->layout()};
  while (!pending.empty()) {
    QLayout* l = pending.back();
    pending.pop_back();
    if (!l) continue;
    if (l->indexOf(Widget) >= 0) return qobject_cast<QBoxLayout*>(l);
    for (int i = 0; i < l->count(); ++i)
      if (QLayout* inner = l->itemAt(i)->layout()) pending.push_back(inner);
  }
  return nullptr;
}

} // namespace

void TMainForm::CreateFontPanel() {
  FontPanel = new TfrxTBPanel(tbSetupTool);
  FontPanel->setObjectName(QStringLiteral("FontPanel"));
  FontPanel->setFixedWidth(200);
  auto* row = new QHBoxLayout(FontPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const QList<QAction*> actions = tbSetupTool->actions();
  tbSetupTool->insertWidget(actions.isEmpty() ? nullptr : actions.first(), FontPanel);
  // The font-name box moves onto the panel, which lines it up at the start of the tool bar.
  if (auto* cboFN = FindControl<QComboBox>(tbSetupTool, TCommand::cboFN)) {
    for (QAction* a : actions)
      if (tbSetupTool->widgetForAction(a) == cboFN) {
        tbSetupTool->removeAction(a);
        break;
      }
    cboFN->setParent(FontPanel);
    row->addWidget(cboFN, 1);
    cboFN->show();
  }
  FontPanel->show();
}

void TMainForm::CreateExplainWindow() {
  if (!QFileInfo::exists(ProgramPath(QStringLiteral("Explain.ini")))) return;
  if (QAction* a = Action(TCommand::ActView_Explain)) a->setEnabled(true);
  if (mnuExplain) mnuExplain->setChecked(false);
  // The application owns the window: it is a window of its own, never a child of this one.
  Explain = new TFloatForm(this);
  Explain->hide();
}

void TMainForm::ShowExplain(int Idx, bool IsDefault) {
  if (!IsDefault && !(mnuExplain && mnuExplain->isChecked())) return;
  if (!Explain) return;
  if (Idx == -1) {
    Explain->ExplainList.Clear();
    return;
  }
  QString text;
  ExplainText(QString::number(Idx) + (Application.IsEnglish() ? QStringLiteral("E") : QString()), text);
  Explain->ExplainList.SetText(text);
  if (Explain->ExplainList.Count() != 1) {
    Explain->Timer1->setInterval(100);
    Explain->Timer1->start();
    Explain->ExNum = 1;
    Explain->IsDefault = IsDefault;
  }
}

void TMainForm::ShareKeysWithDataWindow() {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) { GiveKeysTo(Now); });
}

void TMainForm::GiveKeysTo(QWidget* Focus) {
  // Both parts' commands match a key pressed in the docked data window, and Qt fires neither of
  // two matching commands: the main window's step aside while the data window has the focus.
  const bool data = FInspector && Focus && (Focus == FInspector || FInspector->isAncestorOf(Focus));
  if (data == !FLentKeys.empty()) return;
  if (!data) {
    for (auto& [action, keys] : FLentKeys)
      action->setShortcut(keys);
    FLentKeys.clear();
    return;
  }
  for (QAction* own : FInspector->actions()) {
    if (own->shortcut().isEmpty()) continue;
    for (auto& [name, action] : FActions)
      if (action->shortcut() == own->shortcut()) {
        FLentKeys.emplace_back(action, action->shortcut());
        action->setShortcut(QKeySequence());
      }
  }
}

void TMainForm::CreateDataWindow() {
  LeftDockSite1 = new TfrxDockSite(pnlReportMain);
  LeftDockSite1->setObjectName(QStringLiteral("LeftDockSite1"));
  LeftDockSite1->SetAlign(alRight);
  LeftDockSite1->SetParent(pnlReportMain, RowOf(pnlReportMain, scrollReport));

  FInspector = new TfrxObjectInspector(DataWindowHost(), this);
  FInspector->setFont(font());
  FInspector->FDesigner = drReport();
  FInspector->FOnModify = [this](TObject* Sender, TChange Kind) { OnModify(Sender, Kind); };
  FInspector->FOnSelectionChanged = [this](TObject* Sender) { DataSelectionChanged(Sender); };
  LeftDockSite1->ManualDock(FInspector);
  FInspector->hide();
  // The data window's view command is ticked while the window shows, and its object list is built
  // when it comes into view.
  FInspector->installEventFilter(this);
  connect(FInspector->Tab, &QTabBar::currentChanged, this, [this](int Index) {
    if (Index == 0) RefreshInspector();
  });
  ShareKeysWithDataWindow();
  RefreshInspector();
  if (auto* btnOpenDB = FindControl<QToolButton>(this, TCommand::btnOpenDB)) {
    btnOpenDB->setMenu(FInspector->pmResentDBFiles);
    btnOpenDB->setPopupMode(QToolButton::MenuButtonPopup);
  }
  FInspector->LoadRecentFile();
  WireDataSide();
  // A side panel that comes takes its room from the labels, not below their usable width.
  connect(pnlSidePanels, &TSidePanels::Shown, this, [this] {
    if (FInspector) FInspector->KeepLabelsUsable();
  });

  // The grid and the bar follow the selection, the grid the objects an undo step brings or takes,
  // and both the page.
  if (auto* surface = ShownSurface()) {
    auto previous = surface->OnSelectionChanged;
    surface->OnSelectionChanged = [this, previous](TObject* Sender) {
      if (previous) previous(Sender);
      FollowShownSelection();
    };
  }
  {
    auto previous = drReport()->OnRemoveDControl;
    drReport()->OnRemoveDControl = [this, previous](TObject* Sender, TPqPage* APage, TPqControl* ADControl) {
      if (previous) previous(Sender, APage, ADControl);
      if (FInspector) FInspector->ObjectRemoved(ADControl);
    };
  }
  {
    auto previous = drReport()->OnInsertDControl;
    drReport()->OnInsertDControl = [this, previous](TObject* Sender, TPqControl* ADControl) {
      if (previous) previous(Sender, ADControl);
      if (ADControl && ADControl->Diagram == drReport()->GetSelectedPage()) RefreshInspector();
    };
  }
  for (TCommand name : {TCommand::ActEdit_Undo, TCommand::ActEdit_Redo})
    connect(Action(name), &QAction::triggered, this, [this] { RefreshInspector(); });
}

TDataWindowLink& TMainForm::DataWindow() const {
  if (FInspector) return *FInspector;
  return TMainWindowLink::DataWindow();
}

void TMainForm::LocalizeDockParts() {
  if (FInspector) FInspector->UpdateProperties();
  if (Explain) GetResources().LocalizeForm(Explain);
}

void TMainForm::DestroyDockParts() {
  // The surfaces outlive this object's own part of the destruction; what they report then must
  // not reach it.
  if (FInspector && drReport()) {
    drReport()->OnRemoveDControl = nullptr;
    drReport()->OnInsertDControl = nullptr;
    if (auto* surface = ShownSurface()) surface->OnSelectionChanged = nullptr;
  }
  if (FInspector) {
    delete FInspector;
    FInspector = nullptr;
  }
  delete Explain;
  Explain = nullptr;
}

bool TMainForm::InspectorListShown() const {
  return FInspector && FInspector->isVisible() && FInspector->Tab && FInspector->Tab->currentIndex() == 0;
}

void TMainForm::RefreshInspector() {
  if (!FInspector || !drReport()) return;
  TPqPage* page = drReport()->GetSelectedPage();
  std::vector<TObject*> objects, selected;
  if (page)
    for (int i = 0; i < page->SelectedCount(); ++i)
      selected.push_back(page->GetSelectedObject(i));
  // The list of every object of the sheet, sorted by name, is built only for the grid that shows
  // it: on a sheet of many objects each paste rebuilt it for nobody. A hidden list is emptied, so
  // that it holds no object that may go meanwhile; showing the grid builds it again.
  if (InspectorListShown()) {
    if (page)
      for (int i = 0; i < page->Count(); ++i)
        objects.push_back(page->GetObj(i));
    FInspector->SetObjects(objects);
  } else if (!FInspector->ObjectsCB().empty()) {
    FInspector->SetObjects(objects);
  }
  FInspector->SetSelectedObjects(selected);
}

void TMainForm::RefreshDataWindow(TPqPage* Page) {
  if (drReport() && Page == drReport()->GetSelectedPage()) RefreshInspector();
}

void TMainForm::SelectPageTab(int PageIndex) {
  if (tabPages && PageIndex >= 0 && PageIndex < tabPages->count()) {
    const QSignalBlocker quiet(tabPages);
    tabPages->setCurrentIndex(PageIndex);
  }
  FollowShownSelection();
}
