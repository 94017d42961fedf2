#include "ui/os_exception.h"

#include "ui/post_error_text.h"

#include <cinttypes>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <ucontext.h>

namespace zuf {

const char *const kOsExceptionErrorText =
    "Произошла системная ошибка !!!\nИнформация о ней записана в фурнал.\nСвяжитесь с Группой разработчиков "
    "\"Зуф\" и перешлите им фурнал (zufLog.log)!!!";

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr uint64_t kContextAmd64 = 0x100000, kContextControl = 1, kContextInteger = 2, kContextSegments = 4;

// Static thread-local storage: safe to touch inside the signal handler.
struct GuardFrame {
  sigjmp_buf env;
  GuardFrame *prev;
};
__attribute__((tls_model("initial-exec"))) thread_local GuardFrame *tlFrame = nullptr;
thread_local bool tlGuardedThread = false;

struct State {
  bool installed = false;
  LogSink sink;
  struct sigaction previous[4] = {};
  uintptr_t stackLow = 0, stackHigh = 0; // the guarded thread's stack
  stack_t previousAltStack{};
};
State state;

// Filled by the handler, read after the jump back (only guarded code faults
// land here, and only the user-interface thread runs guarded code).
OsExceptionInfo captured;
uint64_t capturedStack[kReportedStackWords];
std::size_t capturedWords = 0;
std::optional<OsExceptionInfo> last;
alignas(16) char altStack[64 * 1024];

std::string hex(uint64_t v, int width = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*" PRIX64, width, v);
  return buf;
}

void chainToPrevious(int sig, siginfo_t *info, void *context) {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) {
      continue;
    }
    const struct sigaction &old = state.previous[i];
    if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) {
      old.sa_sigaction(sig, info, context);
      return;
    }
    if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
      old.sa_handler(sig);
      return;
    }
  }
  // Not ours to survive: the default action ends the program once the handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// Raw stack words, redzones of a sanitized build included: read word by word,
// outside the sanitizer's view.
__attribute__((no_sanitize_address)) void copyStackWords(uintptr_t from, std::size_t count) {
  const volatile uint64_t *words = reinterpret_cast<const volatile uint64_t *>(from);
  for (std::size_t i = 0; i < count; ++i) {
    capturedStack[i] = words[i];
  }
}

void capture(int sig, const siginfo_t *si, const ucontext_t *uc) {
  const greg_t *g = uc->uc_mcontext.gregs;
  OsExceptionInfo &c = captured;
  c = OsExceptionInfo{};
  c.signal = sig;
  c.code = exceptionCodeFor(sig, si->si_code);
  c.address = static_cast<uint64_t>(g[REG_RIP]);
  if (c.code == kAccessViolation) {
    // The page fault's error code: bit 1 a write, bit 4 an instruction fetch.
    const auto err = static_cast<uint64_t>(g[REG_ERR]);
    c.accessType = (err & 0x10) ? 8 : (err & 0x2) ? 1 : 0;
    c.dataAddress = reinterpret_cast<uintptr_t>(si->si_addr);
  }
  c.contextFlags = kContextAmd64 | kContextControl | kContextInteger | kContextSegments;
  const auto csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
  c.segCs = csgsfs & 0xFFFF;
  c.segGs = (csgsfs >> 16) & 0xFFFF;
  c.segFs = (csgsfs >> 32) & 0xFFFF;
  c.segSs = (csgsfs >> 48) & 0xFFFF;
  c.rdi = static_cast<uint64_t>(g[REG_RDI]);
  c.rsi = static_cast<uint64_t>(g[REG_RSI]);
  c.rax = static_cast<uint64_t>(g[REG_RAX]);
  c.rbx = static_cast<uint64_t>(g[REG_RBX]);
  c.rcx = static_cast<uint64_t>(g[REG_RCX]);
  c.rdx = static_cast<uint64_t>(g[REG_RDX]);
  c.rbp = static_cast<uint64_t>(g[REG_RBP]);
  c.rip = static_cast<uint64_t>(g[REG_RIP]);
  c.eflags = static_cast<uint64_t>(g[REG_EFL]);
  c.rsp = static_cast<uint64_t>(g[REG_RSP]);
  const int rn[8] = {REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
  for (int i = 0; i < 8; ++i) {
    c.r[i] = static_cast<uint64_t>(g[rn[i]]);
  }
  capturedWords = 0;
  if (state.stackHigh > state.stackLow) {
    c.stackSize = state.stackHigh - state.stackLow;
    // Only what lies between the stack pointer and the stack's end is read,
    // so the copy itself cannot fault.
    if (c.rsp >= state.stackLow && c.rsp < state.stackHigh) {
      const std::size_t available = (state.stackHigh - c.rsp) / sizeof(uint64_t);
      capturedWords = available < kReportedStackWords ? available : kReportedStackWords;
      copyStackWords(c.rsp, capturedWords);
      c.reachedStackBottom = available < kReportedStackWords;
    }
  }
}

void onFault(int sig, siginfo_t *si, void *context) {
  GuardFrame *frame = tlFrame;
  if (!frame) {
    chainToPrevious(sig, si, context);
    return;
  }
  capture(sig, si, static_cast<const ucontext_t *>(context));
  // The jump leaves the handler for good: let the signal in again first.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  siglongjmp(frame->env, 1);
}

} // namespace

uint32_t exceptionCodeFor(int signal, int siCode) {
  switch (signal) {
  case SIGSEGV:
    return kAccessViolation;
  case SIGBUS:
    return siCode == BUS_ADRALN ? 0x80000002 /* misaligned data */ : 0xC0000006 /* in-page error */;
  case SIGILL:
    return siCode == ILL_PRVOPC ? 0xC0000096 /* privileged instruction */ : 0xC000001D;
  case SIGFPE:
    switch (siCode) {
    case FPE_INTDIV:
      return 0xC0000094;
    case FPE_INTOVF:
      return 0xC0000095;
    case FPE_FLTDIV:
      return 0xC000008E;
    case FPE_FLTOVF:
      return 0xC0000091;
    case FPE_FLTUND:
      return 0xC0000093;
    case FPE_FLTRES:
      return 0xC000008F;
    case FPE_FLTSUB:
      return 0xC000008C;
    default:
      return 0xC0000090; // invalid operation
    }
  default:
    return 0xE0000000u | static_cast<uint32_t>(signal);
  }
}

std::vector<std::string> formatOsExceptionReport(const OsExceptionInfo &c) {
  std::vector<std::string> m;
  m.push_back("OSException description begin");
  const std::string record = "exceptionCode:" + hex(c.code, 8) + "\n exceptionFlags:" + hex(c.flags) +
                             "\n exceptionAddress:" + hex(c.address);
  m.push_back(record);
  m.push_back("\n " + record);
  if (c.code == kAccessViolation) {
    m.push_back(std::string("Access violation info:") + "\n operation type : " +
                (c.accessType == 1 ? "Write" : "Read") + "\n data address   : " + hex(c.dataAddress));
  }
  // The labels are those of the 32-bit report; each carries its 64-bit
  // register, and R8–R15 follow.
  std::string ctx = "\n context:";
  const auto add = [&ctx](const char *label, uint64_t v) {
    ctx += std::string("\n ") + label + ":" + hex(v);
  };
  add("ContextFlags", c.contextFlags);
  const char *dr[] = {"Dr0", "Dr1", "Dr2", "Dr3", "Dr6", "Dr7"};
  for (int i = 0; i < 6; ++i) {
    add(dr[i], c.debug[i]);
  }
  add("SegGs", c.segGs);
  add("SegFs", c.segFs);
  add("SegEs", c.segEs);
  add("SegDs", c.segDs);
  add("Edi", c.rdi);
  add("Esi", c.rsi);
  add("Eax", c.rax);
  add("Ebx", c.rbx);
  add("Ecx", c.rcx);
  add("Edx", c.rdx);
  add("Ebp", c.rbp);
  add("Eip", c.rip);
  add("SegCs", c.segCs);
  add("EFlags", c.eflags);
  add("Esp", c.rsp);
  add("SegSs", c.segSs);
  for (int i = 0; i < 8; ++i) {
    add(("R" + std::to_string(8 + i)).c_str(), c.r[i]);
  }
  m.push_back(ctx);
  m.push_back(c.stackSize ? "Stack (size = " + std::to_string(*c.stackSize) + ") :" : std::string("Stack:"));
  for (uint64_t w : c.stack) {
    m.push_back(hex(w, 16));
  }
  if (c.reachedStackBottom) {
    m.push_back("Reached stack bottom");
  }
  m.push_back("OSException description end");
  return m;
}

namespace detail {

namespace {

void reportCaughtFault() {
  OsExceptionInfo info = captured;
  info.stack.assign(capturedStack, capturedStack + capturedWords);
  last = info;
  if (state.sink) {
    for (const std::string &message : formatOsExceptionReport(info)) {
      state.sink(message);
    }
  }
  postErrorText(kOsExceptionErrorText);
}

} // namespace

bool runGuarded(void (*call)(void *), void *context) {
  if (!tlGuardedThread) {
    call(context); // only the thread that installed the handlers is guarded
    return true;
  }
  GuardFrame frame;
  frame.prev = tlFrame;
  // Also when call throws: no frame of a finished guard may stay current.
  struct Restore {
    GuardFrame *prev;
    ~Restore() { tlFrame = prev; }
  } restore{frame.prev};
  if (sigsetjmp(frame.env, 0) == 0) {
    tlFrame = &frame;
    call(context);
    return true;
  }
  tlFrame = frame.prev;
  reportCaughtFault();
  return false;
}

} // namespace detail

bool OsExceptionGuard::install(LogSink sink) {
  state.sink = std::move(sink);
  if (state.installed) {
    return true;
  }
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void *low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0) {
      state.stackLow = reinterpret_cast<uintptr_t>(low);
      state.stackHigh = state.stackLow + size;
    }
    pthread_attr_destroy(&attr);
  }
  stack_t alt{};
  alt.ss_sp = altStack;
  alt.ss_size = sizeof altStack;
  sigaltstack(&alt, &state.previousAltStack);

  struct sigaction sa {};
  sa.sa_sigaction = onFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (sigaction(kSignals[i], &sa, &state.previous[i]) != 0) {
      return false;
    }
  }
  state.installed = true;
  tlGuardedThread = true;
  return true;
}

void OsExceptionGuard::uninstall() {
  if (!state.installed) {
    return;
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &state.previous[i], nullptr);
  }
  sigaltstack(&state.previousAltStack, nullptr);
  state.installed = false;
  state.sink = nullptr;
  tlGuardedThread = false;
}

bool OsExceptionGuard::installed() {
  return state.installed;
}

bool OsExceptionGuard::insideGuard() {
  return tlFrame != nullptr;
}

std::optional<OsExceptionInfo> OsExceptionGuard::lastFault() {
  return last;
}

} // namespace zuf
