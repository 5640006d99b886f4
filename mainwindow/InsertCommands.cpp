// The insertion commands and tools of the main window: each one sets the design surface's tool,
// presses its button and asks the surface for a pending object of a registered kind; the surface
// places it on the next click or drag.
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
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

namespace {

// The buttons of the insertion toolbar: one of them is down at a time.
const char* const InsertionButtons[] = {"btnLabel", "btnRTF",     "btnImage",       "btnBarcode", "btnSerial",
                                        "btnGrid",  "btnZipcode", "btnSelectShape", "btnNone"};

// A button of the left panel and the command of the tool bars that stands for the same tool.
const std::pair<const char*, const char*> ToolOfButton[] = {
    {"btnLabel", "ActInsert_Label"},   {"btnRTF", "ActInsert_RTF"},
    {"btnImage", "ActInsert_Image"},   {"btnBarcode", "ActInsert_Barcode"},
    {"btnSerial", "ActInsert_Serial"}, {"btnGrid", "ActTool_DrawLine"},
    {"btnZipcode", nullptr},           {"btnSelectShape", "ActInsert_Line"}};

// The insertion and tool commands: one of them is the tool at a time.
const char* const ToolCommands[] = {
    "ActTool_None",     "ActTool_Hand",    "ActTool_DrawLine", "ActTool_Erasure", "ActTool_ShowLine",
    "ActTool_HideLine", "ActInsert_Label", "ActInsert_RTF",    "ActInsert_Image", "ActInsert_Barcode",
    "ActInsert_Serial", "ActInsert_Line",  "ActInsert_Grid"};

// Tools that work on what is on the sheet and need no button of the left panel.
const char* const SheetTools[] = {"ActTool_None", "ActTool_Hand", "ActTool_Erasure", "ActTool_ShowLine",
                                  "ActTool_HideLine"};

} // namespace

void TMainForm::GroupTools() {
  FToolGroup = new QActionGroup(this);
  // The left panel's insertion tools have no place on the table bar: then none of its tools is down.
  FToolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const char* name : ToolCommands)
    if (QAction* a = Action(QString::fromLatin1(name))) {
      a->setCheckable(true);
      FToolGroup->addAction(a);
      connect(a, &QAction::toggled, this, &TMainForm::ScheduleToolSync);
    }
  // Opening the editor is no tool: it does not stay down.
  if (QAction* a = Action(QStringLiteral("ActInsert_insText"))) a->setCheckable(false);
  // A tool the person picks on the table bar, or by its key, replaces the left panel's tool. The
  // surface runs the selection tool itself between placing an object and filling it, and reads
  // the left panel's button then: that path goes past the trigger.
  for (const char* name : SheetTools)
    if (QAction* a = Action(QString::fromLatin1(name)))
      connect(a, &QAction::triggered, this, [this] { SetButtonDown(QStringLiteral("btnNone"), true); });
  for (const auto& [button, command] : ToolOfButton)
    if (auto* b = findChild<QToolButton*>(QString::fromLatin1(button)))
      connect(b, &QToolButton::toggled, this, &TMainForm::ScheduleToolSync);
  if (auto* none = findChild<QToolButton*>(QStringLiteral("btnNone")))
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
    if (!ButtonDown(QString::fromLatin1(button))) continue;
    if (QAction* a = command ? Action(QString::fromLatin1(command)) : nullptr)
      a->setChecked(true);
    else if (QAction* c = FToolGroup->checkedAction())
      c->setChecked(false);
    return;
  }
  // No insertion tool is down: the tool bar shows a tool that works on the sheet.
  QAction* checked = FToolGroup->checkedAction();
  const bool sheetTool =
      checked && std::any_of(std::begin(SheetTools), std::end(SheetTools),
                             [&](const char* n) { return checked->objectName() == QLatin1String(n); });
  if (!sheetTool)
    if (QAction* none = Action(QStringLiteral("ActTool_None"))) none->setChecked(true);
}

void TMainForm::SetUpInsertion() {
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // The selection tool's button is not shown; it is the group's "nothing down".
  auto* none = new QToolButton(this);
  none->setObjectName(QStringLiteral("btnNone"));
  none->hide();
  for (const char* name : InsertionButtons)
    if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name))) {
      b->setCheckable(true);
      group->addButton(b);
    }
  none->setChecked(true);
  auto* repeat = new QToolButton(this);
  repeat->setObjectName(QStringLiteral("btnOn"));
  repeat->setCheckable(true);
  repeat->setText(QStringLiteral("반복"));
  repeat->setToolTip(QStringLiteral("동일한 개체 반복 그리기"));
  if (tbGridTool) tbGridTool->addWidget(repeat);
  connect(repeat, &QToolButton::clicked, this, [this] { btnOnClick(); });

  const std::pair<const char*, void (TMainForm::*)()> commands[] = {
      {"ActInsert_Label", &TMainForm::ActInsert_LabelExecute},
      {"ActInsert_RTF", &TMainForm::ActInsert_RTFExecute},
      {"ActInsert_Barcode", &TMainForm::ActInsert_BarcodeExecute},
      {"ActInsert_Line", &TMainForm::ActInsert_LineExecute},
      {"ActInsert_Grid", &TMainForm::ActTool_DrawLineExecute},
      {"ActInsert_insText", &TMainForm::ActInsert_insTextExecute},
      {"ActTool_None", &TMainForm::ActTool_NoneExecute},
      {"ActTool_DrawLine", &TMainForm::ActTool_DrawLineExecute},
      {"ActTool_Erasure", &TMainForm::ActTool_ErasureExecute},
      {"ActTool_ShowLine", &TMainForm::ActTool_ShowLineExecute},
      {"ActTool_HideLine", &TMainForm::ActTool_HideLineExecute},
      {"ActTool_Hand", &TMainForm::ActTool_HandExecute},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(QString::fromLatin1(name));
    if (!a) continue;
    a->setEnabled(true);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, handler);
  }
  pnlShape = InstallShapePalette(*this);
  for (const char* name : {"btnLabel", "btnRTF", "btnBarcode", "btnGrid", "btnSelectShape"})
    if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name))) b->setEnabled(true);
}

void TMainForm::PressButton(const QString& Name) {
  SetButtonDown(Name, true);
}

void TMainForm::StartBoxInsertion(const char* Button, const char* ActionName, int Tool, bool NeedsStock) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  TPqPage* page = s->Document().GetSelectedPage();
  const bool ready = page && (!NeedsStock || page->GetLabelSize());
  if (ready || (QLatin1String(Button) != QLatin1String("btnLabel") &&
                QLatin1String(Button) != QLatin1String("btnRTF")))
    PressButton(QString::fromLatin1(Button));
  s->ReportPenState = prpsNone;
  s->InsertStyle = isInsert;
  s->Tool = static_cast<TfrxDesignTool>(Tool);
  if (!ready) return;
  Action(QString::fromLatin1(ActionName))->setChecked(true);
  s->StartInsertingControl(QStringLiteral("TSquare"));
}

void TMainForm::ActInsert_LabelExecute() {
  StartBoxInsertion("btnLabel", "ActInsert_Label", dtText, true);
}

void TMainForm::ActInsert_RTFExecute() {
  StartBoxInsertion("btnRTF", "ActInsert_RTF", dtRTF, false);
}

void TMainForm::ActInsert_BarcodeExecute() {
  StartBoxInsertion("btnBarcode", "ActInsert_Barcode", dtBarcode, false);
}

void TMainForm::ActInsert_LineExecute() {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  s->SetCursorNumber(crDefault);
  if (!s->Document().GetSelectedPage()) return;
  Action(QStringLiteral("ActInsert_Line"))->setChecked(true);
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
  auto* sizeBox = findChild<QComboBox*>(QStringLiteral("cmbFS"));
  for (TPqControl* obj : selected) {
    // Table cells are the table's own business.
    if (IsTable(obj)) continue;
    SetCommandEnabled(QStringLiteral("ActEdit_Delete"), false);
    SetCommandEnabled(QStringLiteral("btnDel"), false);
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

void TMainForm::SetTableTool(int Tool, int PenState, bool CheckSelf, const char* ActionName) {
  TPqReportPmm* s = Surface(*this);
  if (!s) return;
  if (TPqControl* pending = s->InsertDControl(); pending) s->EndInserting(0, 0, true);
  s->Tool = static_cast<TfrxDesignTool>(Tool);
  s->ReportPenState = static_cast<TPqReportPenState>(PenState);
  if (CheckSelf) Action(QString::fromLatin1(ActionName))->setChecked(true);
}

void TMainForm::ActTool_NoneExecute() {
  // The insertion button stays down: the surface reads it for the follow-up and the repeat.
  SetTableTool(dtSelect, prpsNone, true, "ActTool_None");
  ApplyDrawGridTool(prdtNone);
  if (TPqReportPmm* s = Surface(*this)) s->SetCursorNumber(crDefault);
}

void TMainForm::ActTool_DrawLineExecute() {
  SetTableTool(dtGrid, prpsDrawGrid, true, "ActTool_DrawLine");
  ApplyDrawGridTool(prdtDrawLine);
  if (TPqReportPmm* s = Surface(*this)) s->InsertStyle = isInsert;
  PressButton(QStringLiteral("btnGrid"));
}

void TMainForm::ActTool_ErasureExecute() {
  SetTableTool(dtEraser, prpsNone, true, "ActTool_Erasure");
  ApplyDrawGridTool(prdtErasure);
}

void TMainForm::ActTool_ShowLineExecute() {
  SetTableTool(dtRepen, prpsNone, true, "ActTool_ShowLine");
  ApplyDrawGridTool(prdtShowLine);
}

void TMainForm::ActTool_HideLineExecute() {
  SetTableTool(dtErpen, prpsNone, true, "ActTool_HideLine");
  ApplyDrawGridTool(prdtHideLine);
}

void TMainForm::ActTool_HandExecute() {
  SetTableTool(dtHand, prpsNone, false, "ActTool_Hand");
  ApplyDrawGridTool(prdtNone);
  Action(QStringLiteral("ActTool_None"))->setChecked(true);
}

void TMainForm::btnOnClick() {
  PressButton(QStringLiteral("btnNone"));
  ActTool_NoneExecute();
}
