#pragma once
// The main window set up for driving its commands: object kinds registered, a temporary program
// folder, scripted message boxes, and boxes placed on the page without an undo step.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <memory>

inline void RegisterWindowObjectKinds() {
  static const bool registered = [] {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
    return true;
  }();
  (void)registered;
}

// A text box on the surface's selected page, placed as a loaded document holds it: no undo step.
inline TdCustomFrame* AddTextBox(TPqReportPmm& Surface, int X, int Y, int Width, int Height) {
  TPqPage* page = Surface.Document().GetSelectedPage();
  Surface.Document().Store->StopStore = true;
  auto* f = new TdCustomFrame(page);
  page->AddObject(f);
  f->SetDiagram(page);
  f->SetName(page->NewDefaultName(QStringLiteral("Square")));
  f->SetBounds(X, Y, Width, Height);
  f->FirstTextCell()->SetText(QStringLiteral("Text"));
  Surface.Document().Store->StopStore = false;
  return f;
}

// The window shown with undo on, its surface and page at hand.
struct TCommandWindow {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;

  TCommandWindow() {
    RegisterWindowObjectKinds();
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Form = std::make_unique<TMainForm>();
    Form->resize(1400, 900);
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
  }
  TPqPage* Page() const { return Surface->Document().GetSelectedPage(); }
  TdCustomFrame* Frame(int X, int Y) { return AddTextBox(*Surface, X, Y, 120, 60); }
  // Selects O alone, as a click on it does, and sets the commands for a plain frame.
  void Select(TPqControl* O) {
    Surface->UnselectAll();
    O->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
};
