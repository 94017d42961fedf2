// A fault in guarded code of the processor lands in its diagnostic log and,
// through the post box, in the error window.
#include "app/processor_entry.h"
#include "qt_app.h"
#include "testing/tempdir.h"
#include "ui/error_message_form.h"
#include "ui/os_exception.h"
#include "ui/timer_handler.h"

#include <gtest/gtest.h>

using namespace zuf;

namespace {

volatile uintptr_t badAddress = 0x10;

TEST(ProcessorDiagnostics, AFaultIsWrittenToTheLogAndShownInTheErrorWindow) {
  QApplication &app = zuftest::app();
  (void)app;
  TempDir dir;
  TErrorMessageForm window("No error");
  TimerHandlerClass postBox(window, 100);
  openDiagnostics(dir.path());
  const bool went = OsExceptionGuard::run(
      [] {
        *reinterpret_cast<volatile int *>(badAddress) = 1;
        return true;
      },
      false);
  closeDiagnostics();
  EXPECT_FALSE(went);
  const std::string log = readBytes(dir / "zufLog.log");
  for (const char *text : {"OSException description begin", "Access violation info:",
                           "operation type : Write", "[OSExceptions]", "OSException description end"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text;
  }
  EXPECT_TRUE(zuftest::waitFor([&] { return window.isVisible(); }, 2000));
  EXPECT_EQ(window.message().toStdString(), kOsExceptionErrorText);
}

} // namespace
