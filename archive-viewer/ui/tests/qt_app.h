#pragma once
// One QApplication for the whole test program (offscreen, set by the test
// helper). It is never destroyed: tearing it down among the other statics at
// exit crashes inside Qt after every test has passed.
#include <QApplication>

inline QApplication &qtApp() {
  static int argc = 1;
  static char name[] = "viewer_ui_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  return *app;
}
