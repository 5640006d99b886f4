// Program entry: the program folder, the splash with the update check, then the main window.
#include "document/ObjectKinds.h"
#include "document/objects/Registry.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramFolder.h"
#include "mainwindow/Splash.h"
#include "platform/Application.h"
#include "platform/BusProbe.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// With TW_STARTUP_TRACE set, the start prints the wall-clock times (milliseconds since the epoch)
// of its steps on standard error, so that it can be timed from outside against the moment the
// process was started. Unset, nothing is watched.
void TraceStartup(const char* Step) {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  std::fprintf(stderr, "tw-startup %s %.3f\n", Step, t.tv_sec * 1e3 + t.tv_nsec / 1e6);
  std::fflush(stderr);
}

// The first paint of anything in a window named Name (the splash), or else in Window; the time is
// taken once that round of painting and its flush to the window system are over.
class TFirstPaintTrace : public QObject {
public:
  TFirstPaintTrace(const char* Step, QWidget* Window, const QString& Name = QString())
      : FStep(Step), FWindow(Window), FName(Name) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!FSeen && Event->type() == QEvent::Paint && Watched->isWidgetType()) {
      const QWidget* window = static_cast<QWidget*>(Watched)->window();
      if (FWindow ? window == FWindow : window->objectName() == FName) {
        FSeen = true;
        QTimer::singleShot(0, [Step = FStep] { TraceStartup(Step); });
      }
    }
    return false;
  }

private:
  const char* FStep;
  QWidget* FWindow;
  QString FName;
  bool FSeen = false;
};

} // namespace

int main(int argc, char** argv) {
  const bool trace = qEnvironmentVariableIsSet("TW_STARTUP_TRACE");
  if (trace) TraceStartup("main");
  // Qt connects to the session bus and, when the first window shows, to the accessibility bus on
  // this thread, and would wait for a silent one for ever. They are asked while the start goes on.
  TStartBusProbes buses(StartBusProbeMs);
  QApplication app(argc, argv);
  if (trace) TraceStartup("app");
  buses.AskAccessibilityBusOfX();
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setApplicationName(QStringLiteral("Tagweller"));
  UseUsersProgramFolder(QCoreApplication::applicationDirPath());
  InstallUiFont();
  // Shapes and tables make their classes known before the one kind table gives them their places.
  RegisterShapeClasses();
  RegisterTableClasses();
  RegisterDocumentKinds();
  // Before anything shows: the update check may ask its question before the splash.
  if (trace) TraceStartup("buses-asked");
  buses.SetAsideSilentBuses();
  if (trace) TraceStartup("buses-known");

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  std::unique_ptr<TFirstPaintTrace> splashPaint;
  if (trace) {
    TraceStartup("splash");
    splashPaint = std::make_unique<TFirstPaintTrace>("splash-painted", nullptr, QStringLiteral("SplashForm"));
    app.installEventFilter(splashPaint.get());
  }
  std::unique_ptr<TSplashForm> splash = TSplashForm::Execute(arguments);
  if (splashPaint) app.removeEventFilter(splashPaint.get());
  // The updater took over.
  if (splash->Terminate) return 0;
  Application.Title = QStringLiteral("Tagweller");
  // The splash goes once the window is built, also when building it failed.
  if (trace) TraceStartup("splash-done");
  auto window = std::make_unique<TMainForm>();
  if (trace) TraceStartup("built");
  splash.reset();
  std::unique_ptr<TFirstPaintTrace> firstPaint;
  if (trace) {
    firstPaint = std::make_unique<TFirstPaintTrace>("painted", window.get());
    app.installEventFilter(firstPaint.get());
    TraceStartup("show");
  }
  window->show();
  if (trace) TraceStartup("shown");
  const int result = app.exec();
  if (firstPaint) app.removeEventFilter(firstPaint.get());
  window.reset();
  return result;
}
