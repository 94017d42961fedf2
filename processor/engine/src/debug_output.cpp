#include "engine/debug_output.h"

#include "platform/c_locale.h"
#include "platform/textfile.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <system_error>

namespace zuf {

TDiagGroup::TDiagGroup(std::string name, bool enabled, int level)
    : name_(std::move(name)), enabled_(enabled), level_(std::clamp(level, 0, 127)) {}

void TDiagGroup::setLevel(int level) {
  level_.store(std::clamp(level, 0, 127), std::memory_order_relaxed);
}

TDiagGroup &TDiagGroup::profilesAnalyser() {
  static TDiagGroup group("ProfilesAnalyser", false, 3);
  return group;
}

TDiagGroup &TDiagGroup::coordinatesThread() {
  static TDiagGroup group("CoordinatesThread", false, 10);
  return group;
}

TDiagGroup &TDiagGroup::osExceptions() {
  static TDiagGroup group("OSExceptions", true, 10);
  return group;
}

namespace {

struct LogState {
  std::mutex lock;
  platform::TextFileWriter file;
  bool open = false;
  std::atomic<int> descriptor{-1};
};

// Set while this thread holds the log's lock: a fault then must not lead back
// into code that takes it again.
__attribute__((tls_model("initial-exec"))) thread_local bool tlWriting = false;

struct Writing {
  Writing() { tlWriting = true; }
  ~Writing() { tlWriting = false; }
};

LogState &state() {
  static LogState s;
  return s;
}

std::string logName(int i) {
  return "zufLog" + std::to_string(i) + ".log";
}

// Shifts zufLog0..28 up by one, dropping zufLog29, and makes the current log zufLog0.
// Only the last rename decides success: a gap in the chain is no failure.
bool rotate(const std::filesystem::path &dir) {
  std::error_code ec;
  std::filesystem::remove(dir / logName(DebugOutput::kRotatedLogs - 1), ec);
  for (int i = DebugOutput::kRotatedLogs - 1; i >= 1; --i) {
    std::filesystem::rename(dir / logName(i - 1), dir / logName(i), ec);
  }
  std::filesystem::rename(dir / "zufLog.log", dir / logName(0), ec);
  return !ec;
}

std::string formatNow(const char *pattern) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return platform::strftimeC(pattern, local); // English month names whatever the locale
}

} // namespace

void DebugOutput::open(const std::filesystem::path &dir) {
  const std::filesystem::path where = dir.empty() ? std::filesystem::path(".") : dir;
  auto &s = state();
  std::lock_guard guard(s.lock);
  Writing writing;
  s.open = false;
  s.descriptor = -1;
  s.file.close();

  const std::filesystem::path log = where / "zufLog.log";
  bool rotationFailed = false;
  std::error_code ec;
  if (std::filesystem::is_regular_file(log, ec)) {
    const auto size = std::filesystem::file_size(log, ec);
    if (!ec && size > kRotationSize) {
      rotationFailed = !rotate(where);
    }
  }
  if (!s.file.open(log, platform::OpenMode::Append)) {
    return;
  }
  // The date reads like "December 13 2026 - 08:05:03".
  s.file.write("\nLog started at " + formatNow("%B %d %Y - %H:%M:%S") + "\n");
  if (rotationFailed) {
    s.file.write("\nError while lotating logs !!!");
  }
  s.open = true;
  s.descriptor = s.file.descriptor();
}

void DebugOutput::close() {
  auto &s = state();
  std::lock_guard guard(s.lock);
  Writing writing;
  s.open = false;
  s.descriptor = -1;
  s.file.close();
}

bool DebugOutput::isOpen() {
  auto &s = state();
  std::lock_guard guard(s.lock);
  return s.open;
}

void DebugOutput::write(const TDiagGroup &group, std::string_view kind, std::string_view text,
                        std::string_view sourcePath, int line) {
  const auto slash = sourcePath.find_last_of("\\/");
  const std::string_view file = slash == std::string_view::npos ? sourcePath : sourcePath.substr(slash + 1);
  std::string out = "[" + formatNow("%H:%M:%S") + "] ";
  out.append(kind).append(" ").append(file).append(":").append(std::to_string(line));
  out.append(" [").append(group.name()).append("]\t").append(text).append("\n");

  auto &s = state();
  std::lock_guard guard(s.lock);
  Writing writing;
  if (s.open) {
    s.file.write(out);
  }
}

int DebugOutput::descriptor() {
  return state().descriptor.load();
}

bool DebugOutput::writingOnThisThread() {
  return tlWriting;
}

} // namespace zuf
