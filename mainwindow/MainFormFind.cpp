// The character map command: the choice goes into whichever in-place editor is open; the
// surface enables it while one is.
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QAction>

void TMainForm::ConnectCharMap() {
  QAction* a = Action(QStringLiteral("ActInsWord"));
  if (!a) return;
  connect(a, &QAction::triggered, this, [this] {
    if (auto* s = dynamic_cast<TPqReportPmm*>(drReport)) s->InsertChar();
  });
}
