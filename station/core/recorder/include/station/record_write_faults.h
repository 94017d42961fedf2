#pragma once
// The write faults of a flight's record files and of the raw data file, told
// once each way: the first file the disk refuses names the fault in the work
// log and on the screen, and the log says when every refused file is written
// again. Rows that had to be given up are named in the log with their file.
// Owner's thread only; the raw data file's news reach it from there.
#include "platform/row_file.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace station {

class WorkLog;

// "Нет места на диске: <file>" for a full disk; other errors say so with the
// system's reason.
std::string writeFaultText(const std::filesystem::path &file, int error);

class RecordWriteFaults {
public:
  explicit RecordWriteFaults(WorkLog &log) : log_(log) {}

  // Gets the fault's text when one begins and "" when it is over.
  void setHandler(std::function<void(const std::string &)> handler) { handler_ = std::move(handler); }
  // A file's status after its writes.
  void note(const platform::RowFileStatus &status);
  // The fault while it lasts, "" otherwise.
  const std::string &current() const { return current_; }

private:
  WorkLog &log_;
  std::function<void(const std::string &)> handler_;
  std::vector<std::filesystem::path> refused_;
  std::size_t recovered_ = 0;
  std::string current_;
};

} // namespace station
