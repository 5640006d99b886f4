// Every test program runs with a QApplication on the offscreen platform, and with message boxes
// answered by a script, so that no test can wait on a window.
#include "platform/Application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  SetMessageBoxHook([](const TMessageBoxCall& c) {
    unsigned buttons = c.Flags & 0xF;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
  });
  SetModalHook([](QDialog&) { return int(mrCancel); });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
