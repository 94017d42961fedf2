#pragma once
// The processor's diagnostic log "zufLog.log" with its 30 rotated predecessors,
// and the named groups that decide which messages are written.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace zuf {

class TDiagGroup {
public:
  TDiagGroup(std::string name, bool enabled, int level);

  const std::string &name() const { return name_; }
  bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
  void setEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
  int level() const { return level_.load(std::memory_order_relaxed); }
  // Levels run from 0 to 127.
  void setLevel(int level);
  // A message with this threshold is composed and written.
  bool wants(int threshold) const { return enabled() && level() >= threshold; }

  // The processor's three groups, created on first use.
  static TDiagGroup &profilesAnalyser();  // "ProfilesAnalyser", off, level 3
  static TDiagGroup &coordinatesThread(); // "CoordinatesThread", off, level 10
  static TDiagGroup &osExceptions();      // "OSExceptions", on, level 10

private:
  std::string name_;
  std::atomic<bool> enabled_;
  std::atomic<int> level_;
};

class DebugOutput {
public:
  // A log larger than this is rotated when it is opened.
  static constexpr std::uintmax_t kRotationSize = 1048576;
  // How many rotated logs are kept ("zufLog0.log" … "zufLog29.log").
  static constexpr int kRotatedLogs = 30;

  // Rotates and opens "zufLog.log" in dir (the current directory when empty) and
  // writes the start line. Without a successful open every write is dropped.
  static void open(const std::filesystem::path &dir = {});
  static void close();
  static bool isOpen();
  // One line: "[hh:nn:ss] kind file:line [group]\ttext".
  static void write(const TDiagGroup &group, std::string_view kind, std::string_view text,
                    std::string_view sourcePath, int line);
  // For the fault reporter, which may take no lock: the open log's file
  // descriptor (-1 when closed), and whether this thread is inside a write.
  static int descriptor();
  static bool writingOnThisThread();
};

} // namespace zuf

// Composes and writes a trace message only when the group asks for the threshold.
#define ZUF_TRACE(group, threshold, message)                                                                 \
  do {                                                                                                       \
    if ((group).wants(threshold)) {                                                                          \
      std::ostringstream zufTraceText_;                                                                      \
      zufTraceText_ << message;                                                                              \
      ::zuf::DebugOutput::write((group), "Trace", zufTraceText_.str(), __FILE__, __LINE__);                  \
    }                                                                                                        \
  } while (false)
