// The insertion commands and tools of the main window: each one sets the design surface's tool,
// presses its button and asks the surface for a pending object of a registered kind; the surface
// places it on the next click or drag.
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The buttons of the insertion toolbar: one of them is down at a time.
const TCommand InsertionButtons[] = {TCommand::btnLabel,   TCommand::btnRTF,         TCommand::btnImage,
                                     TCommand::btnBarcode, TCommand::btnSerial,      TCommand::btnGrid,
                                     TCommand::btnZipcode, TCommand::btnSelectShape, TCommand::btnNone};

// A button of the left panel and the command of the tool bars that stands for the same tool.
const std::pair<TCommand, std::optional<TCommand>> ToolOfButton[] = {
    {TCommand::btnLabel, TCommand::ActInsert_Label},
    {TCommand::btnRTF, TCommand::ActInsert_RTF},
    {TCommand::btnImage, TCommand::ActInsert_Image},
    {TCommand::btnBarcode, TCommand::ActInsert_Barcode},
    {TCommand::btnSerial, TCommand::ActInsert_Serial},
    {TCommand::btnGrid, TCommand::ActTool_DrawLine},
    {TCommand::btnZipcode, std::nullopt},
    {TCommand::btnSelectShape, TCommand::ActInsert_Line}};

// The insertion and tool commands: one of them is the tool at a time.
const TCommand ToolCommands[] = {
    TCommand::ActTool_None,      TCommand::ActTool_Hand,     TCommand::ActTool_DrawLine,
    TCommand::ActTool_Erasure,   TCommand::ActTool_ShowLine, TCommand::ActTool_HideLine,
    TCommand::ActInsert_Label,   TCommand::ActInsert_RTF,    TCommand::ActInsert_Image,
    TCommand::ActInsert_Barcode, TCommand::ActInsert_Serial, TCommand::ActInsert_Line,
    TCommand::ActInsert_Grid};

// Tools that work on what is on the sheet and need no button of the left panel.
const TCommand SheetTools[] = {TCommand::ActTool_None, TCommand::ActTool_Hand, TCommand::ActTool_Erasure,
                               TCommand::ActTool_ShowLine, TCommand::ActTool_HideLine};

} // namespace

void TMainForm::GroupTools() {
  FToolGroup = new QActionGroup(this);
  // The left panel's insertion tools have no place on the table bar: then none of its tools is down.
  FToolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (TCommand name : ToolCommands)
    if (QAction* a = Action(name)) {
      a->setCheckable(true);
      FToolGroup->addAction(a);
      connect(a, &QAction::toggled, this, &TMainForm::ScheduleToolSync);
    }
  // Opening the editor is no tool: it does not stay down.
  if (QAction* a = Action(TCommand::ActInsert_insText)) a->setCheckable(false);
  // A tool the person picks on the table bar, or by its key, replaces the left panel's tool. The
  // surface runs the selection tool itself between placing an object and filling it, and reads
  // the left panel's button then: that path goes past the trigger.
  for (TCommand name : SheetTools)
    if (QAction* a = Action(name))
      connect(a, &QAction::triggered, this, [this] { SetButtonDown(TCommand::btnNone, true); });
  for (const auto& [button, command] : ToolOfButton)
    if (auto* b = FindControl<QToolButton>(this, button))
      connect(b, &QToolButton::toggled, this, &TMainForm::ScheduleToolSync);
  if (auto* none = FindControl<QToolButton>(this, TCommand::btnNone))
    connect(none, &QToolButton::toggled, this, &TMainForm::ScheduleToolSync);
}

void TMainForm::ScheduleToolSync() {
  // Once the command that changed the tool has run to its end: on the way the surface passes
  // through the selection tool with the insertion button still down.
  if (FToolSyncPending) return;
  FToolSyncPending = true;
  QTimer::singleShot(0, this, [this] {
    FToolSyncPending = false;
    SyncToolButtons();
  });
}

void TMainForm::SyncToolButtons() {
  if (!FToolGroup) return;
  for (const auto& [button, command] : ToolOfButton) {
    if (!ButtonDown(button)) continue;
    if (QAction* a = command ? Action(*command) : nullptr)
      a->setChecked(true);
    else if (QAction* c = FToolGroup->checkedAction())
      c->setChecked(false);
    return;
  }
  // No insertion tool is down: the tool bar shows a tool that works on the sheet.
  QAction* checked = FToolGroup->checkedAction();
  const bool sheetTool = checked && std::any_of(std::begin(SheetTools), std::end(SheetTools),
                                                [&](TCommand n) { return checked == Action(n); });
  if (!sheetTool)
    if (QAction* none = Action(TCommand::ActTool_None)) none->setChecked(true);
}

void TMainForm::SetUpInsertion() {
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // The selection tool's button is not shown; it is the group's "nothing down".
  auto* none = new QToolButton(this);
  none->setObjectName(NameOf(TCommand::btnNone));
  none->hide();
  for (TCommand name : InsertionButtons)
    if (auto* b = FindControl<QToolButton>(this, name)) {
      b->setCheckable(true);
      group->addButton(b);
    }
  none->setChecked(true);
  auto* repeat = new QToolButton(this);
  repeat->setObjectName(NameOf(TCommand::btnOn));
  repeat->setCheckable(true);
  repeat->setText(QStringLiteral("반복"));
  repeat->setToolTip(QStringLiteral("동일한 개체 반복 그리기"));
  if (tbGridTool) tbGridTool->addWidget(repeat);
  connect(repeat, &QToolButton::clicked, this, [this] { btnOnClick(); });

  const std::pair<TCommand, void (TMainForm::*)()> commands[] = {
      {TCommand::ActInsert_Label, &TMainForm::ActInsert_LabelExecute},
      {TCommand::ActInsert_RTF, &TMainForm::ActInsert_RTFExecute},
      {TCommand::ActInsert_Barcode, &TMainForm::ActInsert_BarcodeExecute},
      {TCommand::ActInsert_Line, &TMainForm::ActInsert_LineExecute},
      {TCommand::ActInsert_Grid, &TMainForm::ActTool_DrawLineExecute},
      {TCommand::ActInsert_insText, &TMainForm::ActInsert_insTextExecute},
      {TCommand::ActTool_None, &TMainForm::ActTool_NoneExecute},
      {TCommand::ActTool_DrawLine, &TMainForm::ActTool_DrawLineExecute},
      {TCommand::ActTool_Erasure, &TMainForm::ActTool_ErasureExecute},
      {TCommand::ActTool_ShowLine, &TMainForm::ActTool_ShowLineExecute},
      {TCommand::ActTool_HideLine, &TMainForm::ActTool_HideLineExecute},
      {TCommand::ActTool_Hand, &TMainForm::ActTool_HandExecute},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    if (!a) continue;
    a->setEnabled(true);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, handler);
  }
  pnlShape = InstallShapePalette(*this);
  for (TCommand name : {TCommand::btnLabel, TCommand::btnRTF, TCommand::btnBarcode, TCommand::btnGrid,
                        TCommand::btnSelectShape})
    if (auto* b = FindControl<QToolButton>(this, name)) b->setEnabled(true);
}

void TMainForm::PressButton(TCommand Name) {
  SetButtonDown(Name, true);
}

void TMainForm::StartBoxInsertion(TCommand Button, TCommand ActionName, int Tool, bool NeedsStock) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  TPqPage* page = s->Document().GetSelectedPage();
  const bool ready = page && (!NeedsStock || page->GetLabelSize());
  if (ready || (Button != TCommand::btnLabel && Button != TCommand::btnRTF)) PressButton(Button);
  s->ReportPenState = prpsNone;
  s->InsertStyle = isInsert;
  s->Tool = static_cast<TfrxDesignTool>(Tool);
  if (!ready) return;
  Action(ActionName)->setChecked(true);
  s->StartInsertingControl(QStringLiteral("TSquare"));
}

void TMainForm::ActInsert_LabelExecute() {
  StartBoxInsertion(TCommand::btnLabel, TCommand::ActInsert_Label, dtText, true);
}

void TMainForm::ActInsert_RTFExecute() {
  StartBoxInsertion(TCommand::btnRTF, TCommand::ActInsert_RTF, dtRTF, false);
}

void TMainForm::ActInsert_BarcodeExecute() {
  StartBoxInsertion(TCommand::btnBarcode, TCommand::ActInsert_Barcode, dtBarcode, false);
}

void TMainForm::ActInsert_LineExecute() {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  s->SetCursorNumber(crDefault);
  if (!s->Document().GetSelectedPage()) return;
  Action(TCommand::ActInsert_Line)->setChecked(true);
  s->StartInsertingControl(QStringLiteral("TBezier"));
  s->ReportPenState = prpsLine;
  s->InsertStyle = isInsert;
  if (s->Document().DHandles) s->Document().DHandles->Clear();
}

void TMainForm::ActInsert_insTextExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page) return;
  std::vector<TPqControl*> selected;
  for (int i = 0; i < page->SelectedCount(); ++i)
    selected.push_back(page->GetSelectedObject(i));
  auto* sizeBox = FindControl<QComboBox>(this, TCommand::cmbFS);
  for (TPqControl* obj : selected) {
    // Table cells are the table's own business.
    if (IsTable(obj)) continue;
    SetCommandEnabled(TCommand::ActEdit_Delete, false);
    SetCommandEnabled(TCommand::btnDel, false);
    bool ok = false;
    // A size box that holds no whole number leaves the object's size as it is.
    if (const int size = sizeBox ? sizeBox->currentText().toInt(&ok) : 0; ok && size > 0) {
      TFont f = *obj->Font;
      f.SetSize(size);
      if (f.Height != obj->Font->Height) obj->ChangeFont(f);
    }
    obj->EditText();
  }
}

void TMainForm::SetTableTool(int Tool, int PenState, bool CheckSelf, TCommand ActionName) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  if (TPqControl* pending = s->InsertDControl(); pending) s->EndInserting(0, 0, true);
  s->Tool = static_cast<TfrxDesignTool>(Tool);
  s->ReportPenState = static_cast<TPqReportPenState>(PenState);
  if (CheckSelf) Action(ActionName)->setChecked(true);
}

void TMainForm::ActTool_NoneExecute() {
  // The insertion button stays down: the surface reads it for the follow-up and the repeat.
  SetTableTool(dtSelect, prpsNone, true, TCommand::ActTool_None);
  ApplyDrawGridTool(prdtNone);
  if (TPqReportPmm* s = Surface(*this)) s->SetCursorNumber(crDefault);
}

void TMainForm::ActTool_DrawLineExecute() {
  SetTableTool(dtGrid, prpsDrawGrid, true, TCommand::ActTool_DrawLine);
  ApplyDrawGridTool(prdtDrawLine);
  if (TPqReportPmm* s = Surface(*this)) s->InsertStyle = isInsert;
  PressButton(TCommand::btnGrid);
}

void TMainForm::ActTool_ErasureExecute() {
  SetTableTool(dtEraser, prpsNone, true, TCommand::ActTool_Erasure);
  ApplyDrawGridTool(prdtErasure);
}

void TMainForm::ActTool_ShowLineExecute() {
  SetTableTool(dtRepen, prpsNone, true, TCommand::ActTool_ShowLine);
  ApplyDrawGridTool(prdtShowLine);
}

void TMainForm::ActTool_HideLineExecute() {
  SetTableTool(dtErpen, prpsNone, true, TCommand::ActTool_HideLine);
  ApplyDrawGridTool(prdtHideLine);
}

void TMainForm::ActTool_HandExecute() {
  SetTableTool(dtHand, prpsNone, false, TCommand::ActTool_Hand);
  ApplyDrawGridTool(prdtNone);
  Action(TCommand::ActTool_None)->setChecked(true);
}

void TMainForm::btnOnClick() {
  PressButton(TCommand::btnNone);
  ActTool_NoneExecute();
}
