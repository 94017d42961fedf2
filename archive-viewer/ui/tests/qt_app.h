#pragma once
// One QApplication for the whole test program (offscreen, set by the test helper).
#include <QApplication>

inline QApplication &qtApp() {
  static int argc = 1;
  static char name[] = "viewer_ui_tests";
  static char *argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}
