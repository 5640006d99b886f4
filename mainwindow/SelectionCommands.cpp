#include "mainwindow/SelectionCommands.h"

#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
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
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>

namespace {

// Columns: kinds 0 1 6 7 2 3 4 5, then the editing columns 1E 2E 3E 4E.
// + on, - off, . left as it was, P pasting possible (copy buffer file or clipboard), A clipboard
// only, c the first selected frame holds a picture.
struct TSwitchRow {
  std::vector<TCommand> Components;
  const char* Switches;
};
const std::vector<TSwitchRow>& SwitchRows() {
  using enum TCommand;
  static const std::vector<TSwitchRow> Rows = {
      {{ActEditImage}, "------------"},
      {{ActEdit_SelectAll}, "+++++++-----"},
      {{btnBold, btnItalic, btnUnderline, FontColor}, "+++-++++++++"},
      {{ActFormat_AlignL, ActFormat_AlignC, ActFormat_AlignR}, "++++++++----"},
      {{ActFormat_AlignSame}, "+++-+++-----"},
      {{ActFormat_AlignT, ActFormat_AlignM, ActFormat_AlignB}, "++--+++-----"},
      {{ActEdit_LayText, btnTextMethod}, "-+--+---++--"},
      // An open editor pastes the clipboard's text: with nothing there the command has nothing to do.
      {{ActEdit_Paste}, "PPPPAPPAAA.A"},
      {{ActRegUser, mnuInsCompo}, "-+++-++-----"},
      {{btnFitLabel, ActEdit_FullLabel}, "-+++----+---"},
      {{D1}, "-++++++-++++"},
      {{ActEdit_Cut, btnCut, ActEdit_Copy, btnCopy}, "-+++-+++++++"},
      {{ActEdit_Delete, btnDel}, "-+++++-+-+++"},
      {{ActEdit_BringToFront, btnStepFront, btnStepBack, ActEdit_SendToBack, btnLock, btnAlign, btnLS, btnLW,
        LineColorBtn, ActInsert_insText, btnAlignment},
       "-++++++-----"},
      {{btnTrans, btnSColor, btnEColor}, "-++++-+-----"},
      {{btnGrade, ActInsert_insGradient, ActInsert_insImage, mnuAlignPic}, "-+++--+-----"},
      {{ActEdit_Apply, btnApply}, "-++++++--+--"},
      {{ActInsert_insBarcode, ActEdit_Barcode}, "-++++----+--"},
      {{ActInsert_insShadow}, "-+++--------"},
      // A scan goes into the selected boxes and table cells, so it waits for one; the table left it
      // as it was, and a click on an empty page then turned the scanner off for good.
      {{ActIns_Twain, btnTwain}, "-++++-+-----"},
      {{btn3D}, "-.......-..."},
      {{BtnRightRotate, BtnLeftRotate, btnAngle, spnAngle}, "-+--+-------"},
      {{btnGab, spnGab}, "-+--++------"},
      {{btnCGab, btnCharScale, spnCharScale, spnCGab}, "-+--++.----."},
      {{mnuAlignText}, "-+--+++-----"},
      {{mnuMergeCell, mnuSplitCell, mnuCellEHeight, mnuCellEWidth, mnuGridFrame, ActGrid_CellProperty,
        btnCellEWidth, btnCellEHeight, btnGridFrame},
       "------+-----"},
      {{ActGrid_DeleteGrid}, "------+-----"},
      {{mnuOriSize}, ".ccc....-..."},
      // Left as it was when nothing is selected, Clear stayed usable after its box went and cleared
      // nothing.
      {{ActClear}, "-++++.+.++.+"},
      {{ActSerial, ActZipcode}, ".+++-.-.--.-"},
      {{ActFront}, ".+++........"},
      {{MenuG3, MenuG4, MenuG31, MenuG32}, ".-----+.----"},
      {{pmClear}, ".....++...++"},
      {{ActSave_Barcode, ActCopy_Barcode, btnInsBarcode}, ".....-....-."},
      {{pmBack}, ".....++...--"},
      {{btnPaste}, "..........+."},
  };
  return Rows;
}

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
  auto add = [&](const std::vector<TCommand>& Components, char Switch) {
    if (Switch == '.') return;
    for (TCommand c : Components)
      out.push_back({c, static_cast<TCommandSwitch>(Switch)});
  };
  int column = ColumnOfKind(In.Kind);
  if (column < 0) {
    // Other kinds get only the common settings.
    using enum TCommand;
    add({ActEditImage}, '-');
    add({btnBold, btnItalic, btnUnderline, FontColor, ActFormat_AlignL, ActFormat_AlignC, ActFormat_AlignR,
         ActFormat_AlignSame, ActFormat_AlignT, ActFormat_AlignM, ActFormat_AlignB, ActEdit_SelectAll},
        '+');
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
  for (const TSwitchRow& row : SwitchRows()) {
    char sw = row.Switches[column];
    // A row is told by its first command.
    const TCommand first = row.Components.front();
    if (rich && first == TCommand::ActEdit_LayText) sw = '-';
    if (rich && In.Kind == 7 && first == TCommand::btnBold) sw = '-';
    // Before the first plain-text edit two cells of the table read otherwise.
    if (!In.MemoCreated && !In.MemoShowing) {
      if (In.Kind == 7 && (first == TCommand::ActFormat_AlignT || first == TCommand::BtnRightRotate))
        sw = '+';
      if (In.Kind == 2 && first == TCommand::ActEdit_Paste) sw = 'P';
      if ((In.Kind == 1 || In.Kind == 6 || In.Kind == 7) && first == TCommand::ActFront) sw = '.';
    }
    if (first == TCommand::ActEdit_SelectAll && !In.PageHasObjects) sw = '-';
    add(row.Components, sw);
  }
  return out;
}

bool TMainForm::ButtonDown(TCommand Button) const {
  if (auto* b = FindControl<QToolButton>(this, Button)) return b->isDown() || b->isChecked();
  return FButtonsDown.count(Button) > 0;
}

void TMainForm::SetButtonDown(TCommand Button, bool Down) {
  if (Down)
    FButtonsDown.insert(Button);
  else
    FButtonsDown.erase(Button);
  // The window's widget of that name, known once found: searching the whole window for each of
  // the property bar's buttons cost every open of a document a good part of reading it.
  QWidget* w = CommandWidget(Button);
  auto* b = qobject_cast<QToolButton*>(w);
  if (w && !b) b = FindControl<QToolButton>(this, Button);
  if (b) {
    if (b->isCheckable())
      b->setChecked(Down);
    else
      b->setDown(Down);
  }
}

QWidget* TMainForm::CommandWidget(TCommand Command) {
  // Searching the window's every widget for each command cost each open of a document more than
  // showing its sheets.
  const auto i = static_cast<size_t>(Command);
  if (FCommandWidgets.size() != size_t(CommandCount)) FCommandWidgets.assign(size_t(CommandCount), {});
  TCommandWidget& known = FCommandWidgets[i];
  const QLatin1String name(NameOf(Command));
  if (known.Widget && known.Widget->objectName() == name) return known.Widget;
  // A command without a widget is looked for again until the window is complete and shown.
  if (known.Absent) return nullptr;
  known.Widget = FindControl<QWidget>(this, Command);
  known.Absent = !known.Widget && isVisible();
  return known.Widget;
}

void TMainForm::SetCommandEnabled(TCommand Name, bool Value) {
  QWidget* w = Action(Name) ? nullptr : CommandWidget(Name);
  // A button that runs a command is as usable as its command: switching the button alone left
  // buttons that looked usable and did nothing.
  const QString command = w ? w->property("Command").toString() : QString();
  if (QAction* a = command.isEmpty() ? Action(Name) : Action(command))
    a->setEnabled(Value);
  else if (w && !w->isWindow())
    w->setEnabled(Value); // buttons and boxes of the tool bars without a command of their own
  // Pasting at the menu's point is pasting: apart, each report that switched Paste had to switch it too.
  if (Name == TCommand::ActEdit_Paste)
    if (QAction* a = Action(TCommand::ActEdit_PasteAt)) a->setEnabled(Value);
  // The menu item of the character map is the command itself.
  if (Name == TCommand::mnuCharBox)
    if (QAction* a = Action(TCommand::ActInsWord)) a->setEnabled(Value);
  // So is the edit menu's clear item.
  if (Name == TCommand::ActClear)
    if (QAction* a = Action(TCommand::ActEdit_Clear)) a->setEnabled(Value);
}

void TMainForm::SetCommandChecked(TCommand Name, bool Value) {
  if (QAction* a = Action(Name)) {
    a->setCheckable(true);
    a->setChecked(Value);
  }
}

int TMainForm::CommandImage(TCommand Name) const {
  const auto it = FCommandImages.find(Name);
  return it == FCommandImages.end() ? -1 : it->second;
}

void TMainForm::SetCommandImage(TCommand Name, int Index) {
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

bool ClipboardCanPaste() {
  const QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  return mime && (mime->hasText() || mime->hasImage());
}

} // namespace

void TMainForm::ShowSelectionState(const TSelectionState& State) {
  FSelectionState = State;
  // The clipboard is asked once, and only when a command depends on it.
  bool canPaste = false, asked = false;
  auto clipboardCanPaste = [&] {
    if (!asked) canPaste = ClipboardCanPaste(), asked = true;
    return canPaste;
  };
  for (const TCommandState& s : WindowCommandStates(WindowState()))
    SetCommandEnabled(s.Component, SwitchedOn(s.Switch, State, clipboardCanPaste));
}

namespace {

// Commands that change what is selected and nothing else: with nothing selected a click on them
// went unnoticed. The text positions, alignments and the font dialog wait for a selection.
const TCommand SelectionOnly[] = {
    TCommand::ActFormat_AlignL,    TCommand::ActFormat_AlignC,  TCommand::ActFormat_AlignR,
    TCommand::ActFormat_AlignT,    TCommand::ActFormat_AlignM,  TCommand::ActFormat_AlignB,
    TCommand::ActFormat_AlignSame, TCommand::ActFormat_AlignTL, TCommand::ActFormat_AlignTC,
    TCommand::ActFormat_AlignTR,   TCommand::ActFormat_AlignCL, TCommand::ActFormat_AlignCC,
    TCommand::ActFormat_AlignCR,   TCommand::ActFormat_AlignBL, TCommand::ActFormat_AlignBC,
    TCommand::ActFormat_AlignBR,   TCommand::ActFormat_FontSet};
// The nine text positions have no row of their own in the table: they follow the selection.
const TCommand TextPositions[] = {TCommand::ActFormat_AlignTL, TCommand::ActFormat_AlignTC,
                                  TCommand::ActFormat_AlignTR, TCommand::ActFormat_AlignCL,
                                  TCommand::ActFormat_AlignCC, TCommand::ActFormat_AlignCR,
                                  TCommand::ActFormat_AlignBL, TCommand::ActFormat_AlignBC,
                                  TCommand::ActFormat_AlignBR, TCommand::ActFormat_FontSet};
// The borders of the border menu are those of table cells.
const TCommand CellBorders[] = {
    TCommand::ActFrame_AllFrame, TCommand::ActFrame_AllNull,   TCommand::ActFrame_Outer,
    TCommand::ActFrame_Cross,    TCommand::ActFrame_Left,      TCommand::ActFrame_HorzCenter,
    TCommand::ActFrame_Right,    TCommand::ActFrame_Top,       TCommand::ActFrame_VertCenter,
    TCommand::ActFrame_Bottom,   TCommand::ActFrame_ToLeftTop, TCommand::ActFrame_ToRightTop};
// The drawing order moves the first selected object only, and the text command opens one box's
// editor: with several selected they would leave the others as they were.
const TCommand OneObjectOnly[] = {TCommand::ActSerial, TCommand::ActEdit_BringToFront,
                                  TCommand::ActEdit_SendToBack, TCommand::ActInsert_insText};
// The scanner and the barcode fill the shape; 3D is for text only.
const TCommand ShapeOnly[] = {TCommand::ActIns_Twain, TCommand::ActInsert_insBarcode};
// Saving and copying draw the one selected box's barcode.
const TCommand BarcodeExports[] = {TCommand::ActSave_Barcode, TCommand::ActCopy_Barcode};
// Line gap, character gap and character width; the buttons only show their boxes.
const TCommand Spacing[] = {TCommand::btnGab,       TCommand::spnGab,       TCommand::btnCGab,
                            TCommand::btnCharScale, TCommand::spnCharScale, TCommand::spnCGab};

bool OneOf(TCommand Command, std::initializer_list<TCommand> List) {
  return std::find(List.begin(), List.end(), Command) != List.end();
}
template <std::size_t N> bool OneOf(TCommand Command, const TCommand (&List)[N]) {
  return std::find(std::begin(List), std::end(List), Command) != std::end(List);
}

} // namespace

bool FollowsSelectedObject(TCommand Component) {
  return OneOf(Component, {TCommand::ActEditImage, TCommand::ActInsert_insImage}) ||
         OneOf(Component, BarcodeExports) || OneOf(Component, Spacing);
}

bool FollowsShapeTextSwitch(TCommand Component) {
  return Component == TCommand::btn3D || OneOf(Component, ShapeOnly);
}

std::vector<TCommandState> WindowCommandStates(const TWindowState& In) {
  // Later rules win over the table; the order of first appearance is kept.
  std::vector<TCommandState> out;
  auto set = [&](TCommand Component, TCommandSwitch Switch) {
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
    if (s.Component == TCommand::btn3D) threeD = s.Switch;
    set(s.Component, s.Switch);
  }
  const int kind = In.Selection.Kind;
  if (kind == 0) {
    for (TCommand c : SelectionOnly)
      set(c, TCommandSwitch::Off);
  } else {
    for (TCommand c : TextPositions)
      set(c, TCommandSwitch::On);
  }
  // A table's cells are edited in the table: the box text switch, the outline text, the picture's
  // own size, the line breaking of a box's text and the lock (a table keeps no lock) have nothing
  // to act on there.
  if (kind == 4)
    for (TCommand c : {TCommand::ActInsert_insText, TCommand::mnuLineText, TCommand::mnuOriSize,
                       TCommand::ActEdit_Wordwrap, TCommand::ActEdit_SameText, TCommand::btnLock})
      set(c, TCommandSwitch::Off);
  for (TCommand c : CellBorders)
    set(c, onOff(kind == 4));
  if (In.Selected >= 2)
    for (TCommand c : OneObjectOnly)
      set(c, TCommandSwitch::Off);
  // Editing a box's numbering or its address is offered for such a box only: on any other box the
  // menu items did nothing.
  for (TCommand c : {TCommand::ActEdit_Serial, TCommand::ActInsert_InsSerial})
    set(c, onOff(In.Numbered));
  // The text layouts and vertical writing wait for a box with text among the selected.
  if (In.Selected > 0 && !In.TextBoxes)
    for (TCommand c : {TCommand::ActEdit_LayText, TCommand::btnTextMethod, TCommand::ActEdit_Strait,
                       TCommand::ActEdit_TopOut, TCommand::ActEdit_TopInto, TCommand::ActEdit_BottonInto,
                       TCommand::ActEdit_BottomOut, TCommand::ActEdit_TopDot, TCommand::ActEdit_TopEmptyDot,
                       TCommand::ActEdit_MidDot, TCommand::ActEdit_IntoCompo, TCommand::ActEdit_FitText})
      set(c, TCommandSwitch::Off);
  set(TCommand::ActEdit_Zipcode, onOff(In.ZipBox));
  // Editing the text from the menu does what a double click on the box does; with its editor open
  // there is nothing more to open. Left off, the menu item never did anything.
  const bool typing = In.Selection.MemoShowing || In.Selection.EditBoxShowing || kind == 5 || kind == 6;
  set(TCommand::ActEdit_Text, onOff(In.TextEditable && !typing));
  set(TCommand::ActView_DBProp, onOff(In.Linked));
  for (TCommand c :
       {TCommand::btnSelectAllDB, TCommand::btnNonSelectlDB, TCommand::btnSortAsc, TCommand::btnSortDesc})
    set(c, onOff(In.DataRows));
  set(TCommand::ActPage_BackImage, onOff(!In.BackImage));
  set(TCommand::pmDelBackImage, onOff(In.BackImage));
  set(TCommand::ActView_ZoomIn, onOff(!In.HighestZoom));
  set(TCommand::ActView_ZoomOut, onOff(!In.LowestZoom));
  set(TCommand::ActEdit_Undo, onOff(In.CanUndo));
  set(TCommand::ActEdit_Redo, onOff(In.CanRedo));
  set(TCommand::ActEdit_ClearClip, onOff(In.CopyBoardFilled));
  // Moving between sheets goes where there is a sheet to move to; the one sheet left is not deleted.
  for (TCommand c : {TCommand::ActView_BPage, TCommand::btnFirst})
    set(c, onOff(In.PageIndex > 0));
  for (TCommand c : {TCommand::ActView_NPage, TCommand::btnLast})
    set(c, onOff(In.PageIndex + 1 < In.PageCount));
  set(TCommand::ActPage_Delete, onOff(In.PageCount > 1));
  // 3D works on the text of what the table offers it for; the scanner and the barcode wait for the
  // shape.
  set(TCommand::btn3D, onOff(In.TextMode && threeD != TCommandSwitch::Off && kind != 0));
  if (In.TextMode)
    for (TCommand c : ShapeOnly)
      set(c, TCommandSwitch::Off);
  // Saving and copying a barcode need one box that shows one, in either mode. Left as they were,
  // they stayed usable after a click on the empty page or beside a second box, and did nothing.
  for (TCommand c : BarcodeExports)
    set(c, onOff(In.OneBox && In.BoxBarcode));
  // The picture editor takes the one selected box's picture while no text of it is being typed. A
  // table cell's picture is not the editor's to take: offered there, it did nothing.
  set(TCommand::ActEditImage, onOff(In.OneBox && In.BoxPicture && !In.Selection.MemoShowing &&
                                    (kind == 1 || kind == 2 || kind == 6 || kind == 7)));
  // Evening out one cell, or cells of one row's height, has nothing to even out.
  if (kind == 4) {
    for (TCommand c : {TCommand::ActGrid_AvgCol, TCommand::btnCellEWidth, TCommand::mnuCellEWidth})
      set(c, onOff(In.CellWidthsToEven));
    for (TCommand c : {TCommand::ActGrid_AvgRow, TCommand::btnCellEHeight, TCommand::mnuCellEHeight})
      set(c, onOff(In.CellHeightsToEven));
  }
  // The style buttons and the font colour change a box's font, which a rich text's own styles
  // hide: they are off for one such box, and so for several, where they only squeezed each box to
  // its text and left the text as it was. While its text is being typed they go to the editor.
  if (In.RichTextAmong && kind != 5 && kind != 6 && !In.Selection.MemoShowing)
    for (TCommand c : {TCommand::btnBold, TCommand::btnItalic, TCommand::btnUnderline, TCommand::FontColor})
      set(c, TCommandSwitch::Off);
  // A picture goes into a table's one selected cell, also while its text is being typed.
  if (In.OneCell) set(TCommand::ActInsert_insImage, TCommandSwitch::On);
  // One box's spacing is its text's unless the text is rich, which carries its own. Tables take no
  // spacing: left on from a box clicked before, the boxes changed nothing.
  for (TCommand c : Spacing) {
    if (In.OneBox)
      set(c, onOff(!In.BoxRichText));
    else if (kind == 4)
      set(c, TCommandSwitch::Off);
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

bool HoldsRichText(TdCustomFrame& Frame) {
  return Frame.HasTextCells() && Frame.FirstTextCell()->GetText().contains(QLatin1String("{\\rtf1\\ansi\\"));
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
  state.DataRows = Job.Source().RowCount() > 0;
  auto* frame =
      page && page->SelectedCount() > 0 ? dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)) : nullptr;
  state.Numbered = frame && (frame->IsSerialNum || frame->IsSerialBarcode);
  // The window's link keeps the labels' picture; asking for it changes nothing.
  state.BackImage = !const_cast<TMainForm*>(this)->imgLabel().Picture.Empty();
  state.LowestZoom = LowestZoom();
  state.HighestZoom = HighestZoom();
  state.CanUndo = drReport() && drReport()->Store->CanUndo();
  state.CanRedo = drReport() && drReport()->Store->CanRedo();
  state.CopyBoardFilled = FCopyBoardFilled;
  state.PageIndex = s ? s->Document().GetPageIndex() : 0;
  state.PageCount = s ? s->Document().GetPages()->Count() : 0;
  // Editing an address takes the first address box among the selected.
  for (int i = 0; page && i < page->SelectedCount() && !state.ZipBox; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i)))
      state.ZipBox = f->GetIndexName().contains(QLatin1String("Zipcode"));
  if (auto* grid = state.Selected == 1 ? dynamic_cast<TDrawGrid*>(page->GetSelectedObject(0)) : nullptr)
    state.OneCell = grid->SelectedCells.Count() == 1;
  for (int i = 0; page && i < page->SelectedCount(); ++i) {
    auto* grid = dynamic_cast<TDrawGrid*>(page->GetSelectedObject(i));
    int rows = 0;
    for (int r = 0; grid && r < grid->Count(); ++r) {
      TDrawGridRow* row = grid->GetRow(r);
      int cells = 0;
      for (int c = 0; c < row->GetCount(); ++c)
        cells += row->GetCell(c)->GetSelected();
      rows += cells > 0;
      state.CellWidthsToEven = state.CellWidthsToEven || cells >= 2;
    }
    state.CellHeightsToEven = state.CellHeightsToEven || rows >= 2;
  }
  for (int i = 0; page && i < page->SelectedCount() && !state.TextBoxes; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i)))
      state.TextBoxes = TakesTextLayout(*f);
  if (state.Selected == 1) {
    TPqControl* one = page->GetSelectedObject(0);
    state.TextEditable = (frame || dynamic_cast<TCustomDiagramLine*>(one)) && !IsTable(one) &&
                         TPqReportPmm::TakesTextEditor(one);
  }
  for (int i = 0; page && i < page->SelectedCount() && !state.RichTextAmong; ++i)
    if (auto* f = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(i)); f && !IsTable(f))
      state.RichTextAmong = HoldsRichText(*f);
  if (frame && state.Selected == 1) {
    state.OneBox = true;
    state.BoxBarcode = frame->Barcode.Made() && frame->Barcode->GetVisible();
    // A picture part never made holds no picture; asking must not make it.
    state.BoxPicture = frame->Image.Made() && !frame->GetPicture()->Empty();
    state.BoxRichText = HoldsRichText(*frame);
  }
  return state;
}

void TMainForm::ShowSelectedObjectCommands() {
  const TWindowState state = WindowState();
  for (const TCommandState& s : WindowCommandStates(state))
    if (FollowsSelectedObject(s.Component))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, state.Selection, [] { return false; }));
}

void TMainForm::ShowWindowCommands(std::initializer_list<TCommand> Commands) {
  const TWindowState state = WindowState();
  for (const TCommandState& s : WindowCommandStates(state))
    if (OneOf(s.Component, Commands))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, state.Selection, ClipboardCanPaste));
}

void TMainForm::ShowShapeTextSwitch() {
  // Only what the switch decides: the rest was set for the selection and may since have been
  // narrowed by a handler (a select-all turns off what acts on one box only).
  const TWindowState state = WindowState();
  for (const TCommandState& s : WindowCommandStates(state))
    if (FollowsShapeTextSwitch(s.Component))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, state.Selection, [] { return false; }));
}
