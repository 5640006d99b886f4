// The options command, which the options desk carries out, and the command that empties the data
// window's clip strip.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OptionsDesk.h"

#include <QAction>

namespace {

// Key is read as Latin-1, so only Latin-1 entry names can be looked up with it.
QString Environ(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key));
}

} // namespace

void TMainForm::ActFile_EnvironExecute() {
  FOptionsDesk->Run();
}

void TMainForm::ActEdit_ClearClipExecute() {
  // The flag is cleared before the command is refreshed and before the early return, so both
  // happen even when there is no data window.
  FCopyBoardFilled = false;
  ShowWindowCommands({TCommand::ActEdit_ClearClip});
  if (!FInspector) return;
  for (QWidget* w : FInspector->CopyBoard)
    delete w;
  // The deleted widgets' pointers are still in the list; clearing it keeps a later pass from
  // deleting them twice.
  FInspector->CopyBoard.clear();
}

// Call once, after FOptionsDesk exists: a second call would connect the lambdas again and run each
// command twice per trigger.
void TMainForm::SetUpOptionsCommands() {
  if (QAction* a = Action(TCommand::ActFile_Environ)) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { ActFile_EnvironExecute(); });
  }
  if (QAction* a = Action(TCommand::ActEdit_ClearClip))
    connect(a, &QAction::triggered, this, [this] { ActEdit_ClearClipExecute(); });
  FOptionsDesk->ShowFontPreviews(PqSys.Str().StrToBool(Environ("ShowFontName")));
}
