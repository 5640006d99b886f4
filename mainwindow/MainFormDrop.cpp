// Files dropped on the main window go to the drop desk, at the point of the surface they fell on.
#include "mainwindow/DropDesk.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void TMainForm::dropEvent(QDropEvent* Event) {
  QStringList files;
  for (const QUrl& url : Event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  Event->acceptProposedAction();
  QWidget* surface = ShownSurface();
  const QPoint at = surface ? surface->mapFromGlobal(mapToGlobal(Event->position().toPoint())) : QPoint();
  FDropDesk->Drop(files, at);
}
