#include "ui/os_exception.h"

#include "engine/debug_output.h"
#include "ui/post_error_text.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <ctime>
#include <link.h>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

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

// The program's own machine code: the executable's loaded segments. A fault
// anywhere else (the C library's allocator, the window toolkit) may have left
// that library's locks held, so the program does not go on after it.
struct CodeRange {
  uintptr_t low, high;
};

struct State {
  bool installed = false;
  struct sigaction previous[4] = {};
  uintptr_t stackLow = 0, stackHigh = 0; // the guarded thread's stack
  stack_t previousAltStack{};
  long utcOffset = 0; // seconds east of UTC at install, for the report's time stamps
  const TDiagGroup *group = nullptr;
  CodeRange ownCode[8] = {};
  int ownCodeRanges = 0;
};
State state;

// Filled by the handler, read after the jump back (only guarded code faults
// land here, and only the user-interface thread runs guarded code). Set aside
// beforehand: the handler allocates nothing.
OsExceptionInfo captured;
uint64_t capturedStack[kReportedStackWords];
std::size_t capturedWords = 0;
std::optional<OsExceptionInfo> last;
alignas(16) char altStack[64 * 1024];

// A text built in a fixed buffer, for use inside the signal handler: no
// allocation, no locale, no lock. What does not fit is cut off.
class FixedText {
public:
  void add(const char *s) {
    while (*s) {
      put(*s++);
    }
  }
  void add(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      put(s[i]);
    }
  }
  void hex(uint64_t v, int width = 0) {
    char digits[16];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    } while (v != 0);
    for (int i = n; i < width; ++i) {
      put('0');
    }
    while (n > 0) {
      put(digits[--n]);
    }
  }
  void decimal(uint64_t v, int width = 0) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (int i = n; i < width; ++i) {
      put('0');
    }
    while (n > 0) {
      put(digits[--n]);
    }
  }
  const char *data() const { return buf_; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

private:
  void put(char c) {
    if (size_ < sizeof buf_) {
      buf_[size_++] = c;
    }
  }
  char buf_[4096];
  std::size_t size_ = 0;
};

using MessageFn = void (*)(void *context, const FixedText &message);

// The report's messages, from "OSException description begin" to its end;
// safe inside the signal handler.
void emitReport(const OsExceptionInfo &c, const uint64_t *stack, std::size_t words, MessageFn emit,
                void *context) {
  FixedText m;
  auto send = [&] {
    emit(context, m);
    m.clear();
  };
  m.add("OSException description begin");
  send();
  for (const char *first : {"exceptionCode:", "\n exceptionCode:"}) {
    m.add(first);
    m.hex(c.code, 8);
    m.add("\n exceptionFlags:");
    m.hex(c.flags);
    m.add("\n exceptionAddress:");
    m.hex(c.address);
    send();
  }
  if (c.code == kAccessViolation) {
    m.add("Access violation info:\n operation type : ");
    m.add(c.accessType == 1 ? "Write" : "Read");
    m.add("\n data address   : ");
    m.hex(c.dataAddress);
    send();
  }
  // The labels are those of the 32-bit report; each carries its 64-bit
  // register, and R8–R15 follow.
  m.add("\n context:");
  const auto reg = [&m](const char *label, uint64_t v) {
    m.add("\n ");
    m.add(label);
    m.add(":");
    m.hex(v);
  };
  reg("ContextFlags", c.contextFlags);
  const char *dr[] = {"Dr0", "Dr1", "Dr2", "Dr3", "Dr6", "Dr7"};
  for (int i = 0; i < 6; ++i) {
    reg(dr[i], c.debug[i]);
  }
  reg("SegGs", c.segGs);
  reg("SegFs", c.segFs);
  reg("SegEs", c.segEs);
  reg("SegDs", c.segDs);
  reg("Edi", c.rdi);
  reg("Esi", c.rsi);
  reg("Eax", c.rax);
  reg("Ebx", c.rbx);
  reg("Ecx", c.rcx);
  reg("Edx", c.rdx);
  reg("Ebp", c.rbp);
  reg("Eip", c.rip);
  reg("SegCs", c.segCs);
  reg("EFlags", c.eflags);
  reg("Esp", c.rsp);
  reg("SegSs", c.segSs);
  const char *rn[] = {"R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"};
  for (int i = 0; i < 8; ++i) {
    reg(rn[i], c.r[i]);
  }
  send();
  if (c.stackSize) {
    m.add("Stack (size = ");
    m.decimal(*c.stackSize);
    m.add(") :");
  } else {
    m.add("Stack:");
  }
  send();
  for (std::size_t i = 0; i < words; ++i) {
    m.hex(stack[i], 16);
    send();
  }
  if (c.reachedStackBottom) {
    m.add("Reached stack bottom");
    send();
  }
  m.add("OSException description end");
  send();
}

bool writeAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One message as a line of the diagnostic log, written straight to its file:
// "[hh:nn:ss] Trace os_exception.cpp:line [OSExceptions]\ttext", text-mode line ends.
void writeLogLine(void *fdPointer, const FixedText &message) {
  const int fd = *static_cast<const int *>(fdPointer);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long local = static_cast<long long>(now.tv_sec) + state.utcOffset;
  const long long secondOfDay = ((local % 86400) + 86400) % 86400;
  static FixedText line;
  line.clear();
  line.add("[");
  line.decimal(static_cast<uint64_t>(secondOfDay / 3600), 2);
  line.add(":");
  line.decimal(static_cast<uint64_t>(secondOfDay / 60 % 60), 2);
  line.add(":");
  line.decimal(static_cast<uint64_t>(secondOfDay % 60), 2);
  line.add("] Trace os_exception.cpp:");
  line.decimal(__LINE__);
  line.add(" [");
  line.add(state.group->name().c_str());
  line.add("]\t");
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message.data()[i] == '\n') {
      line.add("\r\n");
    } else {
      line.add(message.data() + i, 1);
    }
  }
  line.add("\r\n");
  writeAll(fd, line.data(), line.size());
}

void writeReport(const OsExceptionInfo &c, const uint64_t *stack, std::size_t words) {
  int fd = DebugOutput::descriptor();
  if (fd < 0 || !state.group || !state.group->wants(1)) {
    return;
  }
  emitReport(c, stack, words, writeLogLine, &fd);
}

bool inOwnCode(uintptr_t address) {
  for (int i = 0; i < state.ownCodeRanges; ++i) {
    if (address >= state.ownCode[i].low && address < state.ownCode[i].high) {
      return true;
    }
  }
  return false;
}

// The executable segments of the object that holds this very function (the
// program: its libraries of our own are linked in statically).
void noteOwnCode() {
  state.ownCodeRanges = 0;
  dl_iterate_phdr(
      [](dl_phdr_info *info, std::size_t, void *) -> int {
        const auto self = reinterpret_cast<uintptr_t>(&noteOwnCode);
        CodeRange found[8];
        int n = 0;
        bool mine = false;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) {
            continue;
          }
          const uintptr_t low = info->dlpi_addr + ph.p_vaddr;
          const uintptr_t high = low + ph.p_memsz;
          mine = mine || (self >= low && self < high);
          if (n < 8) {
            found[n++] = {low, high};
          }
        }
        if (!mine) {
          return 0;
        }
        for (int i = 0; i < n; ++i) {
          state.ownCode[i] = found[i];
        }
        state.ownCodeRanges = n;
        return 1;
      },
      nullptr);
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
  // Field by field: the record's stack vector stays empty and untouched here.
  c.flags = 0;
  c.accessType = 0;
  c.dataAddress = 0;
  c.segEs = c.segDs = 0;
  for (uint64_t &d : c.debug) {
    d = 0;
  }
  c.stackSize.reset();
  c.reachedStackBottom = false;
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
  const int savedErrno = errno;
  const auto *uc = static_cast<const ucontext_t *>(context);
  capture(sig, si, uc);
  writeReport(captured, capturedStack, capturedWords);
  GuardFrame *frame = tlFrame;
  const bool resumable = frame && inOwnCode(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP])) &&
                         !DebugOutput::writingOnThisThread();
  if (!resumable) {
    // Reported; going on could meet the locks the faulting code held.
    errno = savedErrno;
    chainToPrevious(sig, si, context);
    return;
  }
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
  emitReport(
      c, c.stack.data(), c.stack.size(),
      [](void *out, const FixedText &text) {
        static_cast<std::vector<std::string> *>(out)->emplace_back(text.data(), text.size());
      },
      &m);
  return m;
}

namespace detail {

namespace {

// After the jump back: the report is in the log already.
void noteCaughtFault() {
  OsExceptionInfo info = captured;
  info.stack.assign(capturedStack, capturedStack + capturedWords);
  last = info;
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
  noteCaughtFault();
  return false;
}

} // namespace detail

bool OsExceptionGuard::install() {
  if (state.installed) {
    return true;
  }
  // Both created here, so that the handler meets no first-use initialisation.
  state.group = &TDiagGroup::osExceptions();
  (void)DebugOutput::descriptor();
  {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    state.utcOffset = local.tm_gmtoff;
  }
  noteOwnCode();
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
