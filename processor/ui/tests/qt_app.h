#pragma once
// One application object for every test of the suite, and where screenshots go.
#include "ui/processor_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace zuftest {

// The processor's own application object, as the program has it. It goes when the test run ends, while Qt's
// own globals are still there (static destruction at exit would come too late).
inline QApplication &app() {
  static int argc = 1;
  static char arg0[] = "processor_ui_tests";
  static char *argv[] = {arg0, nullptr};
  static zuf::TProcessorApplication *a = [] {
    struct Teardown : ::testing::Environment {
      void TearDown() override { delete QCoreApplication::instance(); }
    };
    ::testing::AddGlobalTestEnvironment(new Teardown);
    return new zuf::TProcessorApplication(argc, argv);
  }();
  return *a;
}

inline QString artifactPath(const std::string &name) {
  const char *dir = std::getenv("AERO_ARTIFACTS");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(p);
  return QString::fromStdString((p / name).string());
}

// Runs the event loop until done() or the time is up.
inline bool waitFor(const std::function<bool()> &done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

} // namespace zuftest
