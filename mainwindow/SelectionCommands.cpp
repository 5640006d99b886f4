#include "mainwindow/SelectionCommands.h"

#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "surface/CommandState.h"
#include "surface/CopyBuffer.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QToolButton>
#include <functional>

namespace {

// Columns: kinds 0 1 6 7 2 3 4 5, then the editing columns 1E 2E 3E 4E.
// + on, - off, . left as it was, P pasting possible (copy buffer file or clipboard), A clipboard
// only, c the first selected frame holds a picture.
struct TSwitchRow {
  const char* Components;
  const char* Switches;
};
const TSwitchRow SwitchRows[] = {
    {"ActEditImage", "------------"},
    {"ActEdit_SelectAll", "+++++++-----"},
    {"btnBold btnItalic btnUnderline FontColor", "+++-++++++++"},
    {"ActFormat_AlignL ActFormat_AlignC ActFormat_AlignR", "++++++++----"},
    {"ActFormat_AlignSame", "+++-+++-----"},
    {"ActFormat_AlignT ActFormat_AlignM ActFormat_AlignB", "++--+++-----"},
    {"ActEdit_LayText btnTextMethod", "-+--+---++--"},
    {"ActEdit_Paste", "PPPPAPP+++.+"},
    {"ActRegUser mnuInsCompo", "-+++-++-----"},
    {"btnFitLabel ActEdit_FullLabel", "-+++----+---"},
    {"D1", "-++++++-++++"},
    {"ActEdit_Cut btnCut ActEdit_Copy btnCopy", "-+++-+++++++"},
    {"ActEdit_Delete btnDel", "-+++++-+-+++"},
    {"ActEdit_BringToFront btnStepFront btnStepBack ActEdit_SendToBack btnLock btnAlign btnLS btnLW "
     "LineColorBtn ActInsert_insText btnAlignment",
     "-++++++-----"},
    {"btnTrans btnSColor btnEColor", "-++++-+-----"},
    {"btnGrade ActInsert_insGradient ActInsert_insImage mnuAlignPic", "-+++--+-----"},
    {"ActEdit_Apply btnApply", "-++++++--+--"},
    {"ActInsert_insBarcode ActEdit_Barcode", "-++++----+--"},
    {"ActInsert_insShadow", "-+++--------"},
    // A scan goes into the selected boxes and table cells, so it waits for one; the table left it
    // as it was, and a click on an empty page then turned the scanner off for good.
    {"ActIns_Twain btnTwain", "-++++-+-----"},
    {"btn3D", "-.......-..."},
    {"BtnRightRotate BtnLeftRotate btnAngle spnAngle", "-+--+-------"},
    {"btnGab spnGab", "-+--++------"},
    {"btnCGab btnCharScale spnCharScale spnCGab", "-+--++.----."},
    {"mnuAlignText", "-+--+++-----"},
    {"mnuMergeCell mnuSplitCell mnuCellEHeight mnuCellEWidth mnuGridFrame ActGrid_CellProperty btnCellEWidth "
     "btnCellEHeight btnGridFrame",
     "------+-----"},
    {"ActGrid_DeleteGrid", "------+-----"},
    {"mnuOriSize", ".ccc....-..."},
    // Left as it was when nothing is selected, Clear stayed usable after its box went and cleared
    // nothing.
    {"ActClear", "-++++.+.++.+"},
    {"ActSerial ActZipcode", ".+++-.-.--.-"},
    {"ActFront", ".+++........"},
    {"MenuG3 MenuG4 MenuG31 MenuG32", ".-----+.----"},
    {"pmClear", ".....++...++"},
    {"ActSave_Barcode ActCopy_Barcode btnInsBarcode", ".....-....-."},
    {"pmBack", ".....++...--"},
    {"btnPaste", "..........+."},
};

int ColumnOfKind(int Kind) {
  switch (Kind) {
  case 0:
    return 0;
  case 1:
    return 1;
  case 6:
    return 2;
  case 7:
    return 3;
  case 2:
    return 4;
  case 3:
    return 5;
  case 4:
    return 6;
  case 5:
    return 7;
  }
  return -1;
}

} // namespace

std::vector<TCommandState> CommandStates(const TSelectionState& In) {
  std::vector<TCommandState> out;
  auto add = [&](const char* Components, char Switch) {
    if (Switch == '.') return;
    for (const QString& c : QString::fromLatin1(Components).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      out.push_back({c, static_cast<TCommandSwitch>(Switch)});
  };
  int column = ColumnOfKind(In.Kind);
  if (column < 0) {
    // Other kinds get only the common settings.
    add("ActEditImage", '-');
    for (const char* c :
         {"btnBold btnItalic btnUnderline FontColor", "ActFormat_AlignL ActFormat_AlignC ActFormat_AlignR",
          "ActFormat_AlignSame", "ActFormat_AlignT ActFormat_AlignM ActFormat_AlignB", "ActEdit_SelectAll"})
      add(c, '+');
    return out;
  }
  // While the memo shows, kinds 1, 2, 3, 6 and 7 take the editing columns; kind 4 while the edit
  // box shows.
  bool rich = false;
  if (In.MemoShowing) {
    if (In.Kind == 1 || In.Kind == 6 || In.Kind == 7) column = 8, rich = In.Kind != 1;
    if (In.Kind == 2) column = 9;
    if (In.Kind == 3) column = 10;
  }
  if (In.Kind == 4 && In.EditBoxShowing) column = 11;
  for (const TSwitchRow& row : SwitchRows) {
    char sw = row.Switches[column];
    const QString components = QString::fromLatin1(row.Components);
    if (rich && (components.startsWith(QLatin1String("ActEdit_LayText")))) sw = '-';
    if (rich && In.Kind == 7 && components.startsWith(QLatin1String("btnBold"))) sw = '-';
    // Before the first plain-text edit two cells of the table read otherwise.
    if (!In.MemoCreated && !In.MemoShowing) {
      if (In.Kind == 7 && (components.startsWith(QLatin1String("ActFormat_AlignT")) ||
                           components.startsWith(QLatin1String("BtnRightRotate"))))
        sw = '+';
      if (In.Kind == 2 && components == QLatin1String("ActEdit_Paste")) sw = 'P';
      if ((In.Kind == 1 || In.Kind == 6 || In.Kind == 7) && components == QLatin1String("ActFront")) sw = '.';
    }
    if (components == QLatin1String("ActEdit_SelectAll") && !In.PageHasObjects) sw = '-';
    add(row.Components, sw);
  }
  return out;
}

bool TMainForm::ButtonDown(const QString& Button) const {
  if (auto* b = findChild<QToolButton*>(Button)) return b->isDown() || b->isChecked();
  return FButtonsDown.count(Button) > 0;
}

void TMainForm::SetButtonDown(const QString& Button, bool Down) {
  if (Down)
    FButtonsDown.insert(Button);
  else
    FButtonsDown.erase(Button);
  if (auto* b = findChild<QToolButton*>(Button)) {
    if (b->isCheckable())
      b->setChecked(Down);
    else
      b->setDown(Down);
  }
}

void TMainForm::SetCommandEnabled(const QString& Name, bool Value) {
  QWidget* w = Action(Name) ? nullptr : findChild<QWidget*>(Name);
  // A button that runs a command is as usable as its command: switching the button alone left
  // buttons that looked usable and did nothing.
  const QString command = w ? w->property("Command").toString() : QString();
  if (QAction* a = Action(command.isEmpty() ? Name : command))
    a->setEnabled(Value);
  else if (w && !w->isWindow())
    w->setEnabled(Value); // buttons and boxes of the tool bars without a command of their own
  // The menu item of the character map is the command itself.
  if (Name == QLatin1String(NameOf(TCommand::mnuCharBox)))
    if (QAction* a = Action(TCommand::ActInsWord)) a->setEnabled(Value);
  // So is the edit menu's clear item.
  if (Name == QLatin1String(NameOf(TCommand::ActClear)))
    if (QAction* a = Action(TCommand::ActEdit_Clear)) a->setEnabled(Value);
}

void TMainForm::SetCommandChecked(const QString& Name, bool Value) {
  if (QAction* a = Action(Name)) {
    a->setCheckable(true);
    a->setChecked(Value);
  }
}

int TMainForm::CommandImage(const QString& Name) const {
  const auto it = FCommandImages.find(Name);
  return it == FCommandImages.end() ? -1 : it->second;
}

void TMainForm::SetCommandImage(const QString& Name, int Index) {
  FCommandImages[Name] = Index;
  if (QAction* a = Action(Name); a && Index >= 0) a->setIcon(MainImage(Index));
}

namespace {

bool SwitchedOn(TCommandSwitch Switch, const TSelectionState& State, const std::function<bool()>& CanPaste) {
  switch (Switch) {
  case TCommandSwitch::On:
    return true;
  case TCommandSwitch::Off:
  case TCommandSwitch::Keep:
    return false;
  case TCommandSwitch::Paste:
    return State.CopyBufferFilled || CanPaste();
  case TCommandSwitch::PasteTest:
    return CanPaste();
  case TCommandSwitch::Picture:
    return State.PictureInFirstFrame;
  }
  return false;
}

} // namespace

void TMainForm::ShowSelectionState(const TSelectionState& State) {
  FSelectionState = State;
  // The clipboard is asked once, and only when a command depends on it.
  bool canPaste = false, asked = false;
  auto clipboardCanPaste = [&] {
    if (!asked) {
      const QClipboard* clip = QGuiApplication::clipboard();
      const QMimeData* mime = clip ? clip->mimeData() : nullptr;
      canPaste = mime && (mime->hasText() || mime->hasImage());
      asked = true;
    }
    return canPaste;
  };
  for (const TCommandState& s : WindowCommandStates(WindowState()))
    SetCommandEnabled(s.Component, SwitchedOn(s.Switch, State, clipboardCanPaste));
}

namespace {

// Commands that change what is selected and nothing else: with nothing selected a click on them
// went unnoticed. The text positions, alignments and the font dialog wait for a selection.
const char* const SelectionOnly[] = {
    NameOf(TCommand::ActFormat_AlignL),    NameOf(TCommand::ActFormat_AlignC),
    NameOf(TCommand::ActFormat_AlignR),    NameOf(TCommand::ActFormat_AlignT),
    NameOf(TCommand::ActFormat_AlignM),    NameOf(TCommand::ActFormat_AlignB),
    NameOf(TCommand::ActFormat_AlignSame), NameOf(TCommand::ActFormat_AlignTL),
    NameOf(TCommand::ActFormat_AlignTC),   NameOf(TCommand::ActFormat_AlignTR),
    NameOf(TCommand::ActFormat_AlignCL),   NameOf(TCommand::ActFormat_AlignCC),
    NameOf(TCommand::ActFormat_AlignCR),   NameOf(TCommand::ActFormat_AlignBL),
    NameOf(TCommand::ActFormat_AlignBC),   NameOf(TCommand::ActFormat_AlignBR),
    NameOf(TCommand::ActFormat_FontSet)};
// The nine text positions have no row of their own in the table: they follow the selection.
const char* const TextPositions[] = {
    NameOf(TCommand::ActFormat_AlignTL), NameOf(TCommand::ActFormat_AlignTC),
    NameOf(TCommand::ActFormat_AlignTR), NameOf(TCommand::ActFormat_AlignCL),
    NameOf(TCommand::ActFormat_AlignCC), NameOf(TCommand::ActFormat_AlignCR),
    NameOf(TCommand::ActFormat_AlignBL), NameOf(TCommand::ActFormat_AlignBC),
    NameOf(TCommand::ActFormat_AlignBR), NameOf(TCommand::ActFormat_FontSet)};
// The borders of the border menu are those of table cells.
const char* const CellBorders[] = {
    NameOf(TCommand::ActFrame_AllFrame),   NameOf(TCommand::ActFrame_AllNull),
    NameOf(TCommand::ActFrame_Outer),      NameOf(TCommand::ActFrame_Cross),
    NameOf(TCommand::ActFrame_Left),       NameOf(TCommand::ActFrame_HorzCenter),
    NameOf(TCommand::ActFrame_Right),      NameOf(TCommand::ActFrame_Top),
    NameOf(TCommand::ActFrame_VertCenter), NameOf(TCommand::ActFrame_Bottom),
    NameOf(TCommand::ActFrame_ToLeftTop),  NameOf(TCommand::ActFrame_ToRightTop)};
// The drawing order moves the first selected object only, and the text command opens one box's
// editor: with several selected they would leave the others as they were.
const char* const OneObjectOnly[] = {NameOf(TCommand::ActSerial), NameOf(TCommand::ActEdit_BringToFront),
                                     NameOf(TCommand::ActEdit_SendToBack),
                                     NameOf(TCommand::ActInsert_insText)};
// The scanner and the barcode fill the shape; 3D is for text only.
const char* const ShapeOnly[] = {NameOf(TCommand::ActIns_Twain), NameOf(TCommand::ActInsert_insBarcode)};
// Saving and copying draw the one selected box's barcode.
const char* const BarcodeExports[] = {NameOf(TCommand::ActSave_Barcode), NameOf(TCommand::ActCopy_Barcode)};
// Line gap, character gap and character width; the buttons only show their boxes.
const char* const Spacing[] = {NameOf(TCommand::btnGab),       "spnGab",       NameOf(TCommand::btnCGab),
                               NameOf(TCommand::btnCharScale), "spnCharScale", "spnCGab"};

} // namespace

bool FollowsSelectedObject(const QString& Component) {
  if (Component == QLatin1String("ActEditImage") || Component == QLatin1String("ActInsert_insImage"))
    return true;
  for (const char* c : BarcodeExports)
    if (Component == QLatin1String(c)) return true;
  for (const char* c : Spacing)
    if (Component == QLatin1String(c)) return true;
  return false;
}

bool FollowsShapeTextSwitch(const QString& Component) {
  if (Component == QLatin1String(NameOf(TCommand::btn3D))) return true;
  for (const char* c : ShapeOnly)
    if (Component == QLatin1String(c)) return true;
  return false;
}

std::vector<TCommandState> WindowCommandStates(const TWindowState& In) {
  // Later rules win over the table; the order of first appearance is kept.
  std::vector<TCommandState> out;
  auto set = [&](const QString& Component, TCommandSwitch Switch) {
    for (TCommandState& s : out)
      if (s.Component == Component) {
        s.Switch = Switch;
        return;
      }
    out.push_back({Component, Switch});
  };
  auto onOff = [](bool On) { return On ? TCommandSwitch::On : TCommandSwitch::Off; };
  TCommandSwitch threeD = TCommandSwitch::Keep;
  for (const TCommandState& s : CommandStates(In.Selection)) {
    if (s.Component == QLatin1String(NameOf(TCommand::btn3D))) threeD = s.Switch;
    set(s.Component, s.Switch);
  }
  const int kind = In.Selection.Kind;
  if (kind == 0) {
    for (const char* name : SelectionOnly)
      set(QString::fromLatin1(name), TCommandSwitch::Off);
  } else {
    for (const char* name : TextPositions)
      set(QString::fromLatin1(name), TCommandSwitch::On);
  }
  // A table's cells are edited in the table: the box text switch, the outline text and the
  // picture's own size have nothing to act on there.
  if (kind == 4)
    for (const char* name :
         {NameOf(TCommand::ActInsert_insText), NameOf(TCommand::mnuLineText), NameOf(TCommand::mnuOriSize)})
      set(QString::fromLatin1(name), TCommandSwitch::Off);
  for (const char* name : CellBorders)
    set(QString::fromLatin1(name), onOff(kind == 4));
  if (In.Selected >= 2)
    for (const char* name : OneObjectOnly)
      set(QString::fromLatin1(name), TCommandSwitch::Off);
  // Editing a box's numbering or its address is offered for such a box only: on any other box the
  // menu items did nothing.
  for (const char* name : {NameOf(TCommand::ActEdit_Serial), NameOf(TCommand::ActInsert_InsSerial)})
    set(QString::fromLatin1(name), onOff(In.Numbered));
  set(NameOf(TCommand::ActEdit_Zipcode), onOff(In.ZipBox));
  set(NameOf(TCommand::ActView_DBProp), onOff(In.Linked));
  // 3D works on the text of what the table offers it for; the scanner and the barcode wait for the
  // shape.
  set(NameOf(TCommand::btn3D), onOff(In.TextMode && threeD != TCommandSwitch::Off && kind != 0));
  if (In.TextMode)
    for (const char* name : ShapeOnly)
      set(QString::fromLatin1(name), TCommandSwitch::Off);
  // Saving and copying a barcode need one box that shows one, in either mode. Left as they were,
  // they stayed usable after a click on the empty page or beside a second box, and did nothing.
  for (const char* name : BarcodeExports)
    set(QString::fromLatin1(name), onOff(In.OneBox && In.BoxBarcode));
  // The picture editor takes the one selected box's picture while no text of it is being typed. A
  // table cell's picture is not the editor's to take: offered there, it did nothing.
  set(QStringLiteral("ActEditImage"), onOff(In.OneBox && In.BoxPicture && !In.Selection.MemoShowing &&
                                            (kind == 1 || kind == 2 || kind == 6 || kind == 7)));
  // A picture goes into a table's one selected cell, also while its text is being typed.
  if (In.OneCell) set(QStringLiteral("ActInsert_insImage"), TCommandSwitch::On);
  // One box's spacing is its text's unless the text is rich, which carries its own. Tables take no
  // spacing: left on from a box clicked before, the boxes changed nothing.
  for (const char* name : Spacing) {
    if (In.OneBox)
      set(QString::fromLatin1(name), onOff(!In.BoxRichText));
    else if (kind == 4)
      set(QString::fromLatin1(name), TCommandSwitch::Off);
  }
  return out;
}

void TMainForm::ShowStartUpCommands() {
  // Nothing is selected yet: the window offers what a click on the empty page offers. Set apart,
  // the start-up list missed buttons that then only pressed themselves.
  TSelectionState nothing;
  nothing.CopyBufferFilled = QFileInfo::exists(CopyBufferFileName());
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  nothing.PageHasObjects = page && page->Count() > 0;
  // The context menu too: left as it was, a closed document's box menu still opened on the empty
  // page, with items that had nothing to act on.
  if (s) s->PopupMenuKind = PopupMenuForKind(0);
  ShowSelectionState(nothing);
}

TWindowState TMainForm::WindowState() const {
  TWindowState state;
  state.Selection = FSelectionState;
  state.TextMode = TextMode();
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  state.Selected = page ? page->SelectedCount() : 0;
  // The link panel is made only for linked rows, and the wizard takes the link over while it runs.
  state.Linked = s && !s->Document().SelCol.empty() && !s->Document().SelRow.empty() && !Wizarding;
  auto* frame =
      page && page->SelectedCount() > 0 ? dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)) : nullptr;
  state.Numbered = frame && (frame->IsSerialNum || frame->IsSerialBarcode);
  // Editing an address takes the first address box among the selected.
  for (int i = 0; page && i < page->SelectedCount() && !state.ZipBox; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i)))
      state.ZipBox = f->GetIndexName().contains(QLatin1String("Zipcode"));
  if (auto* grid = state.Selected == 1 ? dynamic_cast<TDrawGrid*>(page->GetSelectedObject(0)) : nullptr)
    state.OneCell = grid->SelectedCells.Count() == 1;
  if (frame && state.Selected == 1) {
    state.OneBox = true;
    state.BoxBarcode = frame->Barcode.Made() && frame->Barcode->GetVisible();
    // A picture part never made holds no picture; asking must not make it.
    state.BoxPicture = frame->Image.Made() && !frame->GetPicture()->Empty();
    state.BoxRichText =
        frame->HasTextCells() && frame->FirstTextCell()->GetText().contains(QLatin1String("{\\rtf1\\ansi\\"));
  }
  return state;
}

void TMainForm::ShowSelectedObjectCommands() {
  const TWindowState state = WindowState();
  for (const TCommandState& s : WindowCommandStates(state))
    if (FollowsSelectedObject(s.Component))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, state.Selection, [] { return false; }));
}

void TMainForm::ShowShapeTextSwitch() {
  // Only what the switch decides: the rest was set for the selection and may since have been
  // narrowed by a handler (a select-all turns off what acts on one box only).
  const TWindowState state = WindowState();
  for (const TCommandState& s : WindowCommandStates(state))
    if (FollowsShapeTextSwitch(s.Component))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, state.Selection, [] { return false; }));
}
