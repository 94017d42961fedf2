/*
 * Tests OsExceptionGuard, which turns fault signals into report messages in the diagnostic log.
 * formatOsExceptionReport builds those messages from an OsExceptionInfo, and exceptionCodeFor maps
 * a signal and its code to the code they print. run() calls a callable and, when a fault hits
 * inside it, returns the given fallback; guardedSlot wraps a Qt slot the same way. A caught fault
 * also posts an error text, which a TimerHandlerClass shows in a TErrorMessageForm on its tick.
 * Faults outside a guard, on a thread other than the installing one, or inside the C allocator
 * still end the process; the tests check this with death tests or in a forked child whose log is
 * read afterwards.
 */
#include "engine/debug_output.h"
#include "qt_app.h"
#include "testing/tempdir.h"
#include "ui/error_message_form.h"
#include "ui/os_exception.h"
#include "ui/timer_handler.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zuf;

namespace {

// Deliberate faults; the addresses go through volatiles so that the compiler
// cannot see what is coming.
volatile uintptr_t badAddress = 0x10;
// Read through volatile, so the division must happen at run time.
volatile int zero = 0;
volatile int seven = 7;
// Writes to badAddress, which the report shows as data address 10.
void invalidWrite() {
  *reinterpret_cast<volatile int *>(badAddress) = 1;
}
// Reads 8 bytes past badAddress, which the report shows as data address 18.
int invalidRead() {
  return *reinterpret_cast<volatile int *>(badAddress + 8);
}
// The fault itself is the point here, not a sanitizer's report of it.
__attribute__((no_sanitize_undefined)) int divideByZero() {
  return seven / zero;
}

// The report's messages as they stand in a diagnostic log: one log line each,
// its line ends those of a text file.
std::vector<std::string> reportMessages(const std::string &logBytes) {
  // Each message runs from just after one marker to the next marker. The following line's prefix
  // is cut at the last "\r\n[" before that marker. For the last message, only the final two bytes,
  // its line end, are dropped. Each "\r\n" inside a message then becomes "\n".
  std::vector<std::string> messages;
  const std::string marker = " [OSExceptions]\t";
  std::size_t at = logBytes.find(marker);
  while (at != std::string::npos) {
    const std::size_t start = at + marker.size();
    const std::size_t next = logBytes.find(marker, start);
    std::string text = logBytes.substr(start, next == std::string::npos ? std::string::npos : next - start);
    // Up to the next line's "[hh:nn:ss] Trace ..." prefix.
    if (next != std::string::npos) {
      // For example, "A\r\n B\r\n[..] Trace x [OSExceptions]\tC\r\n" yields "A\n B" and "C".
      text.erase(text.rfind("\r\n["));
    } else if (text.size() >= 2) {
      text.erase(text.size() - 2);
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
        plain += text[i];
      }
    }
    messages.push_back(plain);
    at = next;
  }
  return messages;
}

struct GuardFixture : ::testing::Test {
  // The log is opened before the guard is installed, and TearDown undoes both in reverse order.
  void SetUp() override {
    DebugOutput::open(dir.path());
    ASSERT_TRUE(OsExceptionGuard::install());
  }
  void TearDown() override {
    OsExceptionGuard::uninstall();
    DebugOutput::close();
  }
  std::vector<std::string> log() const { return reportMessages(readBytes(dir / "zufLog.log")); }
  bool logHas(const std::string &m) const {
    const auto l = log();
    return std::find(l.begin(), l.end(), m) != l.end();
  }
  // The log is closed before the file is removed, so reopening starts an empty file and log() sees
  // only the messages that follow.
  void clearLog() {
    DebugOutput::close();
    std::filesystem::remove(dir / "zufLog.log");
    DebugOutput::open(dir.path());
  }
  TempDir dir;
};

// Runs body in a child process and tells how it ended, or nullopt when it
// was still running after a generous ceiling (then it is killed).
std::optional<int> endOfChild(const std::function<void()> &body) {
  // The child runs body and leaves with _exit(0), so a child that went on past a fault reports
  // 1000.
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  // Polls every 20 ms for up to 30 s. A child still running then is killed and reaped before
  // nullopt is returned.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A signal number is returned as is; an exit status is offset by 1000 to keep the two apart.
  return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

TEST(OsExceptionReport, MessagesInTheReportFormat) {
  OsExceptionInfo info;
  info.code = kAccessViolation;
  info.address = 0x401A2B;
  info.accessType = 1;
  info.dataAddress = 0x10;
  info.rax = 0xDEADBEEF;
  info.rsp = 0x7FFC0000;
  info.stackSize = 8388608;
  info.stack = {0x1, 0xABCDEF0123456789};
  info.reachedStackBottom = true;
  const auto m = formatOsExceptionReport(info);
  // Ten messages: begin, the code block, the same block led by a newline, the access-violation
  // block, the register context, the stack header, two stack words, the bottom note and end.
  ASSERT_EQ(m.size(), 10u);
  EXPECT_EQ(m[0], "OSException description begin");
  // Addresses print in upper-case hex without padding, so 0x401A2B appears as 401A2B.
  EXPECT_EQ(m[1], "exceptionCode:C0000005\n exceptionFlags:0\n exceptionAddress:401A2B");
  EXPECT_EQ(m[2], "\n exceptionCode:C0000005\n exceptionFlags:0\n exceptionAddress:401A2B");
  EXPECT_EQ(m[3], "Access violation info:\n operation type : Write\n data address   : 10");
  EXPECT_EQ(
      m[4].rfind("\n context:\n ContextFlags:0\n Dr0:0\n Dr1:0\n Dr2:0\n Dr3:0\n Dr6:0\n Dr7:0\n SegGs:0", 0),
      0u);
  // rax and rsp appear under the names Eax and Esp.
  EXPECT_NE(m[4].find("\n Eax:DEADBEEF\n"), std::string::npos);
  EXPECT_NE(m[4].find("\n Esp:7FFC0000\n SegSs:0\n R8:0"), std::string::npos);
  EXPECT_EQ(m[5], "Stack (size = 8388608) :");
  // Stack words are printed as 16 upper-case hex digits, zero-padded, one word per message.
  EXPECT_EQ(m[6], "0000000000000001");
  EXPECT_EQ(m[7], "ABCDEF0123456789");
  EXPECT_EQ(m[8], "Reached stack bottom");
  EXPECT_EQ(m[9], "OSException description end");

  // With this code, no stack size, no stack words and no bottom note, six messages remain. There
  // is no access-violation block, and the stack header reads just "Stack:".
  info.code = 0xC0000094;
  info.stackSize.reset();
  info.stack.clear();
  info.reachedStackBottom = false;
  const auto d = formatOsExceptionReport(info);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[1].substr(0, 22), "exceptionCode:C0000094");
  EXPECT_EQ(d[3].substr(0, 10), "\n context:");
  EXPECT_EQ(d[4], "Stack:");
}

TEST(OsExceptionReport, SignalsBecomeExceptionCodes) {
  const std::tuple<int, int, uint32_t> cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005}, {SIGSEGV, SEGV_ACCERR, 0xC0000005},
      {SIGFPE, FPE_INTDIV, 0xC0000094},   {SIGFPE, FPE_FLTDIV, 0xC000008E},
      {SIGILL, ILL_ILLOPC, 0xC000001D},   {SIGBUS, BUS_ADRALN, 0x80000002},
      {SIGBUS, BUS_ADRERR, 0xC0000006},
  };
  for (auto [sig, code, expected] : cases) {
    EXPECT_EQ(exceptionCodeFor(sig, code), expected) << sig << " " << code;
  }
}

TEST_F(GuardFixture, FaultsInGuardedCodeAreReportedAndTheProgramGoesOn) {
  // With no fault, run returns the callable's result and writes no report.
  EXPECT_EQ(OsExceptionGuard::run([] { return 1; }, -1), 1);
  EXPECT_TRUE(log().empty());

  EXPECT_EQ(OsExceptionGuard::run(
                [] {
                  invalidWrite();
                  return 1;
                },
                -1),
            -1);
  auto messages = log();
  ASSERT_GE(messages.size(), 7u);
  EXPECT_EQ(messages.front(), "OSException description begin");
  EXPECT_EQ(messages.back(), "OSException description end");
  EXPECT_TRUE(logHas("Access violation info:\n operation type : Write\n data address   : 10"));
  auto fault = OsExceptionGuard::lastFault();
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->signal, SIGSEGV);
  EXPECT_NE(fault->rip, 0u);
  // For this fault, the reported rip and exception address are the same value.
  EXPECT_EQ(fault->rip, fault->address);
  ASSERT_TRUE(fault->stackSize);
  EXPECT_GT(fault->stack.size(), 8u);
  EXPECT_LE(fault->stack.size(), static_cast<std::size_t>(kReportedStackWords));
  EXPECT_TRUE(logHas("Stack (size = " + std::to_string(*fault->stackSize) + ") :"));

  // The messages are lines of the diagnostic log.
  const std::string bytes = readBytes(dir / "zufLog.log");
  // Each message is a log line whose prefix carries the source location, and whose own line ends
  // are stored as "\r\n".
  EXPECT_NE(bytes.find(" Trace os_exception.cpp:"), std::string::npos);
  EXPECT_NE(bytes.find("[OSExceptions]\tAccess violation info:\r\n operation type : Write\r\n"),
            std::string::npos);

  clearLog();
  EXPECT_EQ(OsExceptionGuard::run([] { return invalidRead(); }, -2), -2);
  EXPECT_TRUE(logHas("Access violation info:\n operation type : Read\n data address   : 18"));

  clearLog();
  EXPECT_EQ(OsExceptionGuard::run([] { return divideByZero(); }, -3), -3);
  EXPECT_EQ(OsExceptionGuard::lastFault()->signal, SIGFPE);
  messages = log();
  EXPECT_EQ(messages.at(1).substr(0, 22), "exceptionCode:C0000094");
  // A divide fault prints its own exception code and no access-violation block.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string &m) { return m.rfind("Access violation", 0) == 0; }),
            0);
}

TEST_F(GuardFixture, TheInnermostGuardCatchesAndTheOuterGoesOn) {
  int after = 0;
  const int outer = OsExceptionGuard::run(
      [&] {
        const int inner = OsExceptionGuard::run(
            [] {
              invalidWrite();
              return 1;
            },
            7);
        // Only reached because the inner guard returned its fallback 7. The outer call then
        // completes normally with 2, and a single report is written.
        after = inner;
        return 2;
      },
      -1);
  EXPECT_EQ(after, 7);
  EXPECT_EQ(outer, 2);
  const auto messages = log();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "OSException description begin"), 1);
}

TEST_F(GuardFixture, AnExceptionThroughTheGuardLeavesNoStaleGuard) {
  EXPECT_FALSE(OsExceptionGuard::insideGuard());
  EXPECT_TRUE(OsExceptionGuard::run([] { return OsExceptionGuard::insideGuard(); }, false));
  // A C++ exception passes through run unchanged, and the guard state is reset afterwards: a later
  // fault is still caught, and the fallback 5 is returned.
  EXPECT_THROW(OsExceptionGuard::run([]() -> int { throw std::runtime_error("x"); }, 0), std::runtime_error);
  EXPECT_FALSE(OsExceptionGuard::insideGuard());
  EXPECT_EQ(OsExceptionGuard::run(
                [] {
                  invalidWrite();
                  return 1;
                },
                5),
            5);
}

TEST(OsExceptionGuardDeath, FaultsOutsideAGuardStillEndTheProgram) {
  // The threadsafe style runs each death statement in a fresh process, which is why the guard is
  // installed inside the statement. The empty pattern accepts any output.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // (Killed by the signal; under a sanitizer, by its report.)
  EXPECT_DEATH(
      {
        OsExceptionGuard::install();
        invalidWrite();
      },
      "");
  // A guard on another thread than the installing one does not hold either.
  EXPECT_DEATH(
      {
        OsExceptionGuard::install();
        std::thread other([] { OsExceptionGuard::run([] { return invalidRead(); }, 0); });
        other.join();
      },
      "");
}

// Outside the guarded regions the program cannot safely go on, but the fault
// is in the log before it ends: written by the handler itself.
TEST(OsExceptionGuardEnd, AFaultOutsideTheGuardsIsLoggedBeforeTheProgramEnds) {
  TempDir dir;
  // A forked child, so its log file can be read after the fault has ended it.
  const auto end = endOfChild([&] {
    DebugOutput::open(dir.path());
    OsExceptionGuard::install();
    invalidWrite();
  });
  ASSERT_TRUE(end.has_value()) << "hung instead of ending";
  EXPECT_NE(*end, 1000) << "ended normally";
  const auto messages = reportMessages(readBytes(dir / "zufLog.log"));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "OSException description begin");
  EXPECT_EQ(messages.back(), "OSException description end");
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Access violation info:\n operation type : Write\n data address   : 10"),
            messages.end());
}

// A fault inside the C library (here its allocator) may leave that library's
// locks held: even inside a guard it is reported and the program ends, where
// it used to jump back and go on into the next allocation.
TEST(OsExceptionGuardEnd, AFaultInsideTheAllocatorIsLoggedAndEndsTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reports the bad free itself";
#else
  TempDir dir;
  // The free of a bad address faults inside the allocator even though the call runs under a guard.
  // The log line after run must never be written.
  const auto end = endOfChild([&] {
    DebugOutput::open(dir.path());
    OsExceptionGuard::install();
    OsExceptionGuard::run(
        [] {
          std::free(reinterpret_cast<void *>(badAddress)); // NOLINT: the fault is the point
          return true;
        },
        false);
    DebugOutput::write(TDiagGroup::osExceptions(), "Trace", "went on", __FILE__, __LINE__);
  });
  ASSERT_TRUE(end.has_value()) << "hung instead of ending";
  EXPECT_NE(*end, 1000) << "went on after a fault in the allocator";
  const std::string log = readBytes(dir / "zufLog.log");
  EXPECT_NE(log.find("OSException description end"), std::string::npos);
  EXPECT_EQ(log.find("went on"), std::string::npos);
#endif
}

TEST(ErrorPostBox, TheLastTextPostedIsShownAtTheTick) {
  zuftest::app();
  // With no error window yet, this text is discarded: the box created below starts empty, and its
  // first tick shows nothing.
  postErrorText("before any box: dropped");
  TErrorMessageForm window;
  EXPECT_EQ(window.message(), "No error");
  EXPECT_EQ(window.windowTitle(), "Ошибка в работе АП.");
  EXPECT_EQ(window.size(), QSize(369, 133));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  TimerHandlerClass box(window, 1000000); // ticks by hand here
  EXPECT_FALSE(box.pending());
  box.tick();
  EXPECT_FALSE(window.isVisible());

  // Posting works from any thread, and only the last text before a tick is shown: "second"
  // replaces "first".
  std::thread other([] { postErrorText("first"); });
  other.join();
  postErrorText("second");
  EXPECT_TRUE(box.pending());
  box.tick();
  EXPECT_FALSE(box.pending());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.message(), "second");
  QTest::mouseClick(window.okButton(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

// A window whose button makes an invalid memory access, and another that still works.
TEST_F(GuardFixture, InvalidAccessInAClickIsLoggedShownAndTheWindowStaysUsable) {
  zuftest::app();
  TErrorMessageForm errorWindow;
  TimerHandlerClass box(errorWindow);
  auto window = std::make_unique<QWidget>();
  window->resize(300, 100);
  auto *faulty = new QPushButton("Сбой", window.get());
  faulty->setGeometry(10, 10, 120, 30);
  auto *fine = new QPushButton("Работает", window.get());
  fine->setGeometry(150, 10, 120, 30);
  int clicks = 0;
  // guardedSlot runs the lambda under the guard, so the fault is reported and the click returns
  // normally.
  QObject::connect(faulty, &QPushButton::clicked, faulty, guardedSlot([] { invalidWrite(); }));
  QObject::connect(fine, &QPushButton::clicked, [&clicks] { ++clicks; });
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

  QTest::mouseClick(faulty, Qt::LeftButton);
  EXPECT_EQ(log().front(), "OSException description begin");
  EXPECT_EQ(log().back(), "OSException description end");
  EXPECT_TRUE(logHas("Access violation info:\n operation type : Write\n data address   : 10"));
  // The error text is posted at once, but the window only appears on the box's tick, which waitFor
  // gives 2500 ms to arrive.
  EXPECT_TRUE(box.pending());
  // The post box's one-second tick brings the error window up.
  EXPECT_TRUE(zuftest::waitFor([&] { return errorWindow.isVisible(); }, 2500));
  EXPECT_EQ(errorWindow.message().toStdString(), kOsExceptionErrorText);
  EXPECT_TRUE(errorWindow.grab().save(zuftest::artifactPath("error-window.png")));

  QTest::mouseClick(fine, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(errorWindow.okButton(), Qt::LeftButton);
  EXPECT_FALSE(errorWindow.isVisible());
  clearLog();
  // A second fault in the same slot is caught again and writes exactly one new report, and the
  // other button keeps working.
  QTest::mouseClick(faulty, Qt::LeftButton);
  const auto messages = log();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "OSException description begin"), 1);
  QTest::mouseClick(fine, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  window.reset(); // the window and its buttons go cleanly
}

} // namespace
