// Program entry: the program folder, the splash with the update check, then the main window.
#include "document/ObjectKinds.h"
#include "document/objects/Registry.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramFolder.h"
#include "mainwindow/Splash.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setApplicationName(QStringLiteral("Tagweller"));
  if (qEnvironmentVariableIsEmpty("TW_PROGRAM_FOLDER"))
    Application.SetProgramFolder(
        ChooseProgramFolder(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/tagweller")));
  InstallUiFont();
  // Shapes and tables make their classes known before the one kind table gives them their places.
  RegisterShapeClasses();
  RegisterTableClasses();
  RegisterDocumentKinds();

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  std::unique_ptr<TSplashForm> splash = TSplashForm::Execute(arguments);
  // The updater took over.
  if (splash->Terminate) return 0;
  Application.Title = QStringLiteral("Tagweller");
  // The splash goes once the window is built, also when building it failed.
  auto window = std::make_unique<TMainForm>();
  splash.reset();
  window->show();
  const int result = app.exec();
  window.reset();
  return result;
}
