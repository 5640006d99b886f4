#include "mainwindow/SelectionCommands.h"

#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"

#include <QAction>
#include <QClipboard>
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
    {"ActClear", ".++++.+.++.+"},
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
  if (Name == QLatin1String("mnuCharBox"))
    if (QAction* a = Action(QStringLiteral("ActInsWord"))) a->setEnabled(Value);
  // So is the edit menu's clear item.
  if (Name == QLatin1String("ActClear"))
    if (QAction* a = Action(QStringLiteral("ActEdit_Clear"))) a->setEnabled(Value);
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
  for (const TCommandState& s : CommandStates(State))
    SetCommandEnabled(s.Component, SwitchedOn(s.Switch, State, clipboardCanPaste));
  ShowShapeTextSwitch(false);
}

void TMainForm::ShowShapeTextSwitch(bool Switched) {
  // The scanner and the barcode fill the shape; 3D is for text only.
  const bool text = TextMode();
  if (Switched || !text) SetCommandEnabled(QStringLiteral("btn3D"), text);
  if (text) {
    for (const char* name : {"ActIns_Twain", "ActInsert_insBarcode"})
      SetCommandEnabled(QString::fromLatin1(name), false);
    return;
  }
  if (!Switched) return;
  // Back to the shape: the two are as the selection has them.
  for (const TCommandState& s : CommandStates(FSelectionState))
    if (s.Component == QLatin1String("ActIns_Twain") || s.Component == QLatin1String("ActInsert_insBarcode"))
      SetCommandEnabled(s.Component, SwitchedOn(s.Switch, FSelectionState, [] { return false; }));
}
