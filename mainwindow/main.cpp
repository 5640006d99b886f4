// Program entry: the language and the interface font from the user's settings, then the main
// window.
#include "base/PqIni.h"
#include "document/objects/Registry.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setApplicationName(QStringLiteral("Tagweller"));
  InstallUiFont();
  // Shapes and tables make their classes known before the one kind table gives them their places.
  RegisterShapeClasses();
  RegisterTableClasses();
  RegisterDocumentKinds();
  const QString language =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language")).trimmed();
  // Exactly "Korean" is Korean; anything else the user wrote there means English.
  Application.SetLanguage(language.isEmpty() || language == QLatin1String("Korean") ? 0 : 1);
  TMainForm window;
  // Without a window manager maximising does nothing; the screen's work area is the same size.
  if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  return app.exec();
}
