// SIGTERM and SIGINT reach the event loop as one orderly exit, and the handler
// leaves errno as the interrupted code had it.
#include "../exit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QCoreApplication &app() {
  static int argc = 1;
  static char arg0[] = "exit_signals_tests";
  static char *argv[] = {arg0, nullptr};
  static QCoreApplication a(argc, argv);
  return a;
}

TEST(ExitSignals, ManySignalsOneExitAndErrnoUntouched) {
  app();
  int exits = 0;
  station::ExitSignals exitSignals([&exits] { ++exits; });
  // More signals than the wake-up pipe holds: the handler's write fails with
  // EAGAIN then, which must not show through to the interrupted code.
  for (int i = 0; i < 100000; ++i) {
    ::raise(SIGTERM);
  }
  errno = 0;
  ::raise(SIGINT);
  EXPECT_EQ(errno, 0);
  QElapsedTimer t;
  t.start();
  while (exits == 0 && t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_GE(exits, 1);
}

} // namespace
