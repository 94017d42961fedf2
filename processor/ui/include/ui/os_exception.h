#pragma once
// Faults of the processor (invalid memory access, division by zero, illegal
// instruction, bus error) are caught through POSIX signals. The handler
// records the signal context in a record set aside beforehand and writes the
// report to the diagnostic log with write(2) alone: no allocation, no lock
// that the faulting code might hold. A fault inside a guarded region of the
// program's own code then jumps back to the guard, which posts an error text
// for the error window and lets the program go on. Any other fault (outside a
// guard, on another thread, inside a library such as the C library's
// allocator, or while the log's lock is held) ends the program once reported.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace zuf {

inline constexpr uint32_t kAccessViolation = 0xC0000005;
inline constexpr int kReportedStackWords = 1024;
// The error text posted after every report.
extern const char *const kOsExceptionErrorText;

// What a report says about one fault, in the terms of the report.
struct OsExceptionInfo {
  int signal = 0;
  uint32_t code = 0;        // the exception code the signal stands for
  uint32_t flags = 0;       // 0: the program may go on
  uint64_t address = 0;     // instruction that faulted
  uint64_t accessType = 0;  // access violations: 0 read, 1 write, 8 instruction fetch
  uint64_t dataAddress = 0; // access violations: the address touched
  uint64_t contextFlags = 0;
  uint64_t debug[6] = {}; // Dr0–Dr3, Dr6, Dr7: not visible to a program, 0
  uint64_t segGs = 0, segFs = 0, segEs = 0, segDs = 0;
  uint64_t rdi = 0, rsi = 0, rax = 0, rbx = 0, rcx = 0, rdx = 0, rbp = 0, rip = 0;
  uint64_t segCs = 0, eflags = 0, rsp = 0, segSs = 0;
  uint64_t r[8] = {}; // R8–R15
  std::optional<uint64_t> stackSize;
  std::vector<uint64_t> stack; // from the stack pointer upward
  bool reachedStackBottom = false;
};

// The exception code for a signal and its si_code.
uint32_t exceptionCodeFor(int signal, int siCode);

// The report's messages, one log message each, from "OSException description
// begin" to "OSException description end".
std::vector<std::string> formatOsExceptionReport(const OsExceptionInfo &info);

namespace detail {
// Runs call(context) under a fault guard; false when it faulted (the fault
// has been reported then).
bool runGuarded(void (*call)(void *), void *context);
} // namespace detail

class OsExceptionGuard {
public:
  // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE and SIGILL (on an
  // alternate stack, so that a stack overflow is reported too) and notes the
  // calling thread's stack, the one guarded code runs on. Reports go to the
  // diagnostic log while it is open and its "OSExceptions" group wants them.
  static bool install();
  static void uninstall();
  static bool installed();
  // True while guarded code runs on this thread.
  static bool insideGuard();
  // The last fault reported (for tests and the curious).
  static std::optional<OsExceptionInfo> lastFault();

  // Runs f, the guarded region around engine code; when it faults, reports
  // the fault and returns onFault instead. Objects that f created on its stack
  // are not destroyed after a fault. Only the thread that installed the
  // handlers is guarded; elsewhere, and before install(), f simply runs.
  template <class F, class R> static R run(F &&f, R onFault) {
    struct Call {
      std::remove_reference_t<F> *f;
      R result;
    } call{&f, onFault};
    const bool completed = detail::runGuarded(
        [](void *p) {
          auto *c = static_cast<Call *>(p);
          c->result = (*c->f)();
        },
        &call);
    return completed ? call.result : onFault;
  }
};

// A slot guarded on its own: a fault inside it is reported and the program
// goes on after the slot. Connect handlers that run the engine's code through
// it: connect(button, &QPushButton::clicked, this, guardedSlot([this] { … })).
template <class F> auto guardedSlot(F f) {
  return [f = std::move(f)]() {
    OsExceptionGuard::run(
        [&f] {
          f();
          return true;
        },
        false);
  };
}

} // namespace zuf
