// The main window's data side: the merge engine over the two surfaces, the data window docked at
// the right, the data-link panel in the bottom-left corner of the report area, the data tab's
// buttons and the side tab change that widens or narrows the data window.
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "mainwindow/SidePanels.h"

#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "datawindow/MergeHost.h"
#include "dialogs/DataLinkPanel.h"
#include "document/DataWindowLink.h"
#include "document/LabelRows.h"
#include "document/pages/Pages.h"
#include "merge/MergeEngine.h"
#include "merge/PrintPreview.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDialog>
#include <QLayout>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// The data tab's buttons that act on the sheet's rows.
constexpr std::initializer_list<TCommand> DataRowCommands = {
    TCommand::btnSelectAllDB, TCommand::btnNonSelectlDB, TCommand::btnSortAsc, TCommand::btnSortDesc};

class TMainMergeEngine : public TPqMergeEngine {
public:
  TMainMergeEngine(TMainForm& Form) : TPqMergeEngine(*Form.drReport(), *Form.VirtualReport()), F(Form) {}
  void UpdateDBPanel() override { F.UpdateDBPanel(); }
  void ActPage_AddExecute(bool Bulk) override {
    TPqMergeEngine::ActPage_AddExecute(Bulk);
    // Sheets added in bulk get their tabs in one update when the merge shows its first sheet.
    if (!Bulk) F.UpdatePageTabs();
  }
  void PagesAdded() override { F.UpdatePageTabs(); }
  // Shown only when adding the sheets takes longer than two seconds.
  bool SheetsProgress(int Done, int Total) override {
    if (Done >= Total) {
      FProgress.reset();
      return true;
    }
    if (!FProgress)
      FProgress =
          F.LongWorkProgress("dlgSheetsProgress", QStringLiteral("연결한 자료의 시트를 만들고 있습니다..."),
                             QStringLiteral("Making the sheets for the linked data..."), Total);
    // A window-modal progress dialog lets its Cancel button be pressed while it is set.
    FProgress->setValue(Done);
    return !FProgress->wasCanceled();
  }
  void PagesChange(int Index) override {
    TPqMergeEngine::PagesChange(Index);
    F.UpdatePageTabs();
  }

private:
  TMainForm& F;
  std::unique_ptr<QProgressDialog> FProgress;
};

class TMainDataHost : public TMergeDataWindowHost {
public:
  TMainDataHost(TMainForm& Form, TPqMergeEngine& Engine) : TMergeDataWindowHost(Engine), F(Form) {}
  bool Wizarding() const override { return F.Wizarding; }
  void ActTool_NoneExecute() override {
    if (QAction* a = F.Action(TCommand::ActTool_None)) a->trigger();
  }
  void ShowExplain(int Index, bool Show) override { F.ShowExplain(Index, Show); }
  void ActEdit_DBExecute() override { F.ActEdit_DBExecute(); }
  bool ShowMessageOption() const override { return F.mnuShowMsg && F.mnuShowMsg->isChecked(); }
  void SheetEdited() override {
    F.ShowWindowCommands(DataRowCommands);
    if (!F.drReport()) return;
    F.drReport()->Store->SetModified(true);
    F.UpdateCaption();
  }
  void RemoveDataLinkedObjects() override {
    TMergeDataWindowHost::RemoveDataLinkedObjects();
    F.RefreshInspector();
  }
  int MainWindowWidth() const override { return F.width(); }
  int MainWindowClientWidth() const override { return F.centralWidget()->width(); }
  // The sheet's own width at its zoom: the view beside the data window may be squeezed narrower.
  int SurfaceWidth() const override {
    return F.scrollReport->widget() ? F.scrollReport->widget()->width() : F.scrollReport->viewport()->width();
  }
  // What stands left of the labels: the tool panel, and the side panels when one shows. Their
  // wanted widths, which hold before the layout has placed them.
  int LeftPanelWidth() const override {
    int w = F.scrLeft ? F.scrLeft->sizeHint().width() : F.pnlLeft->width();
    if (F.pnlSidePanels && !F.pnlSidePanels->isHidden()) w += F.pnlSidePanels->sizeHint().width();
    return w;
  }
  void CloseDataLinkPanel() override { F.CloseDBPanel(); }
  void FocusSurface() override {
    if (F.scrollReport->widget() && F.scrollReport->widget()->isVisible())
      F.scrollReport->widget()->setFocus();
  }
  void DeletePage(int PageIndex) override {
    TMergeDataWindowHost::DeletePage(PageIndex);
    F.UpdatePageTabs();
    F.RefreshInspector();
  }
  QString OpenFileName(const QString& Filter) override {
    QFileDialog d(&F);
    d.setOption(QFileDialog::DontUseNativeDialog);
    FitFileDialog(d);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters(QtNameFilters(Filter));
    StartInFileFolder(d);
    return ShowFileDialog(d) == mrOk && !d.selectedFiles().isEmpty() ? d.selectedFiles().constFirst()
                                                                     : QString();
  }
  QString SaveFileName(const QString& Filter, int& FilterIndex) override {
    QFileDialog d(&F);
    d.setOption(QFileDialog::DontUseNativeDialog);
    FitFileDialog(d);
    d.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = QtNameFilters(Filter);
    d.setNameFilters(filters);
    StartInFileFolder(d);
    if (ShowFileDialog(d) != mrOk || d.selectedFiles().isEmpty()) return QString();
    FilterIndex = std::max(1, static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1);
    return d.selectedFiles().constFirst();
  }

private:
  TMainForm& F;
};

} // namespace

struct TMainFormData {
  std::unique_ptr<TMainMergeEngine> Engine;
  std::unique_ptr<TMainDataHost> Host;
};

void TMainFormDataDeleter::operator()(TMainFormData* Data) const {
  delete Data;
}

void TMainForm::CreateDataSide() {
  FData.reset(new TMainFormData);
  FData->Engine = std::make_unique<TMainMergeEngine>(*this);
  if (auto* surface = ShownSurface()) {
    surface->OnShowPreview = ShowPrintPreview;
    surface->OnSampleLayout = [this](bool IsDM, std::vector<TSampleSlot> Layout) {
      if (!FData || !FData->Engine) return;
      FData->Engine->IsDM = IsDM;
      FData->Engine->SampleSlots = std::move(Layout);
    };
  }
  FData->Host = std::make_unique<TMainDataHost>(*this, *FData->Engine);
}

TPqMergeEngine* TMainForm::MergeEngine() const {
  return FData ? FData->Engine.get() : nullptr;
}

TDataWindowHost& TMainForm::DataWindowHost() {
  return *FData->Host;
}

// The data tab and the data commands reach the data window, which the first resize makes.
void TMainForm::WireDataSide() {
  // Linked state starts off: the panel's button and command are disabled until columns are linked.
  for (TCommand name : {TCommand::ActDB_Send, TCommand::ActOpenDB, TCommand::ActSaveDB, TCommand::ActDB_Link})
    Action(name)->setEnabled(true);
  Action(TCommand::ActView_DBProp)->setCheckable(true);
  Action(TCommand::ActDB_Link)->setCheckable(true);
  ShowWindowCommands({TCommand::ActView_DBProp});
  // A press on the label puts the panel away and leaves the command ticked: the command shows a
  // panel that is away and puts away one that shows, whatever its tick says.
  connect(Action(TCommand::ActView_DBProp), &QAction::triggered, this, [this] {
    SetChecked(TMainControl::btnDBProp, !DBPanel || DBPanel->isHidden());
    btnDBPropClick();
  });

  // The data tab: each button shows the data window's sheet first. Those that act on the sheet's
  // rows wait for rows, and every data command may have brought or taken them.
  auto onData = [this](TCommand Button, std::function<void()> Run, bool ShowFirst = true) {
    auto* b = FindControl<QToolButton>(this, Button);
    if (!b) return;
    if (std::find(DataRowCommands.begin(), DataRowCommands.end(), Button) == DataRowCommands.end())
      b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, [this, Run, ShowFirst] {
      if (ShowFirst) {
        FInspector->Tab->setCurrentIndex(0);
        FInspector->TabChange();
        FInspector->show();
      }
      Run();
      ShowWindowCommands(DataRowCommands);
    });
  };
  auto byAction = [this](TCommand ActionName, std::function<void()> Run) {
    connect(Action(ActionName), &QAction::triggered, this, [this, Run] {
      FInspector->show();
      Run();
      ShowWindowCommands(DataRowCommands);
    });
  };
  byAction(TCommand::ActOpenDB, [this] { FInspector->actOpenSpreadSheetExecute(); });
  byAction(TCommand::ActSaveDB, [this] { FInspector->actSaveSpeadSheetExecute(); });
  byAction(TCommand::ActDB_Send, [this] { FInspector->actSendExecute(); });
  onData(
      TCommand::btnCraeteDB, [this] { FInspector->tbsNewClick(); }, false);
  onData(TCommand::btnSelectAllDB, [this] { FInspector->actSelectAllExecute(); });
  onData(TCommand::btnSelectOpt, [this] { FInspector->actSelectRowExecute(); });
  onData(TCommand::btnNonSelectlDB, [this] { FInspector->NonSelectDB(); });
  onData(TCommand::btnSortAsc, [this] { FInspector->mnuAsc->trigger(); });
  onData(TCommand::btnSortDesc, [this] { FInspector->mnuDesc->trigger(); });
  if (auto* open = FindControl<QToolButton>(this, TCommand::btnOpenDB)) {
    open->setMenu(FInspector->pmResentDBFiles);
    open->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(pgSelect, &QTabWidget::currentChanged, this, [this](int Index) { pgSelectChange(Index); });
  ShowWindowCommands(DataRowCommands);
  WireAddressCommands();
}

void TMainForm::DestroyDataSide() {
  FData.reset();
}

void TMainForm::LoadDBPanel() {
  if (!FData || drReport()->SelRow.empty()) return;
  if (!DBPanel) {
    DBPanel = new TDBPanel(*FData->Engine, pnlReportMain);
    DBPanel->Job = &Job;
    DBPanel->IsLoading = [this] { return IsLoading; };
    DBPanel->ChooseFont = [this](QFont& Font) {
      QFontDialog d(Font, this);
      d.setOption(QFontDialog::DontUseNativeDialog);
      if (ShowModal(d) != mrOk) return false;
      Font = d.selectedFont();
      return true;
    };
    DBPanel->OnPlace = [this] { PlaceDBPanel(); };
    pnlSidePanels->AddPanel(
        DBPanel,
        [] {
          return Application.IsEnglish() ? QStringLiteral("Data link settings")
                                         : QStringLiteral("자료연결 설정");
        },
        DBPanel->btnClose);
    DBPanel->OnClose = [this] {
      SetChecked(TMainControl::mnuDBProp, false);
      if (scrollReport->widget() && scrollReport->widget()->isEnabled()) scrollReport->widget()->setFocus();
    };
  }
  DBPanel->ReadDBPanel();
  DBPanel->UpdateDBPanel();
  PlaceDBPanel();
}

void TMainForm::PlaceDBPanel() {
  // The panel stands in the side column, which sizes itself to the panel's rows.
  if (DBPanel) DBPanel->updateGeometry();
}

void TMainForm::UpdateDBPanel() {
  if (!DBPanel) LoadDBPanel();
  if (!DBPanel) {
    TPqDlgUtils().MsgErr(nullptr,
                         Tr("선택된 자료가 없습니다\r\n자료의 행(들)과 열(들)을 먼저 선택하십시오",
                            "No data is selected.\r\nSelect the rows and columns of the data first."),
                         Tr("자료 선택", "Data selection"), MB_OK | MB_ICONERROR);
    return;
  }
  DBPanel->UpdateDBPanel();
}

void TMainForm::CloseDBPanel() {
  if (DBPanel) DBPanel->CloseDBPanel();
  SetChecked(TMainControl::btnDBProp, false);
  SetChecked(TMainControl::mnuDBProp, false);
}

void TMainForm::ResetMergeState(bool DropLinks) {
  FData->Engine->SheetLinkTop = 0;
  FData->Engine->oldSelCol.clear();
  if (DBPanel) DBPanel->setVisible(false);
  ShowWindowCommands({TCommand::ActView_DBProp});
  SetChecked(TMainControl::btnDBProp, false);
  SetChecked(TMainControl::mnuDBProp, false);
  if (!DropLinks) return;
  drReport()->SelCol.clear();
  SetLabelRows(*drReport(), {});
  drReport()->ZipCol = 0;
  drReport()->HonorCol = 0;
  drReport()->BarCol = 0;
  drReport()->HonorTitle.clear();
  drReport()->ZipBar = false;
  drReport()->FromLabel = 1;
  drReport()->Bar = false;
  if (!FInspector) return;
  if (TSheet* sheet = FInspector->cxSpreadBook->ActiveSheet()) {
    sheet->FSelColList.Clear();
    sheet->FSelRowList.Clear();
  }
  if (TSheetTableView* v = FInspector->cxSpreadBook->ActiveView()) v->RepaintSheet();
  FInspector->ShowLinkState(false);
}

void TMainForm::btnDBPropClick() {
  auto* button = FindControl<QToolButton>(this, TCommand::btnDBProp);
  const bool down = button && button->isChecked();
  if (down && !DBPanel) LoadDBPanel();
  if (DBPanel) {
    PlaceDBPanel();
    DBPanel->setVisible(down);
  }
  Action(TCommand::ActView_DBProp)->setChecked(down);
}

void TMainForm::pgSelectChange(int Index) {
  if (!FInspector) return;
  ShowWindowCommands(DataRowCommands);
  if (Index == 1) {
    // The data tab: the design tool bars give way and the sheet takes the width.
    for (QToolBar* bar : {tbGridTool, tbSetupTool, tbProperty})
      bar->hide();
    FInspector->FLarge = false;
    FInspector->Tab->setCurrentIndex(0);
    FInspector->show();
    FInspector->btnResizeClick();
  } else {
    for (QToolBar* bar : {tbGridTool, tbSetupTool, tbProperty})
      bar->show();
    FInspector->FLarge = true;
    if (FInspector->isVisible()) FInspector->btnResizeClick();
  }
  // The data window's new width lays the report area out at once, in the middle of the pass that
  // gives it the room of the hidden or shown bars; that pass then ends with the old height and
  // would keep it. The next pass lays the area out anew.
  if (QLayout* area = pnlReportMain->layout()) area->invalidate();
}
