// Program entry. Until the main window exists, this shows a plain window that says so.
#include "mainwindow/MainWindowLink.h"
#include "platform/Application.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setApplicationName(QStringLiteral("Tagweller"));
  TMainWindowLink link;
  SetMainFormLink(&link);
  QLabel window(QStringLiteral("Tagweller\n\n레이블 편집 창은 아직 만들어지지 않았습니다.\n"
                               "The label designer window is not built yet."));
  window.setAlignment(Qt::AlignCenter);
  window.setWindowTitle(Application.Title);
  window.resize(480, 240);
  window.show();
  return app.exec();
}
