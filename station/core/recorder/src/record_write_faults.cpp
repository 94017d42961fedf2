/*
 * Tracks which record files the disk refuses: the first refusal opens a fault, logged and passed
 * to the handler, and further refused files only join the list. A file written again leaves the
 * list, and when the list empties the fault closes with its count of held rows.
 */
#include "station/record_write_faults.h"

#include "station/work_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace station {

namespace {

// A row as the log shows it: without its line ends.
std::string rowText(std::string row) {
  std::erase_if(row, [](char c) { return c == '\r' || c == '\n'; });
  return row;
}

} // namespace

std::string writeFaultText(const std::filesystem::path &file, int error) {
  // A full disk, an exhausted quota and a too-large file are all told as lack of space.
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    return "Нет места на диске: " + file.string();
  }
  return "Ошибка записи на диск: " + file.string() + " (" + std::strerror(error) + ")";
}

void RecordWriteFaults::note(const platform::RowFileStatus &s) {
  if (s.lost > 0) {
    log_.writef("*Rows lost: \"%s\", %zu rows from \"%s\" to \"%s\"", s.path.c_str(), s.lost,
                rowText(s.firstLost).c_str(), rowText(s.lastLost).c_str());
  }
  const auto it = std::find(refused_.begin(), refused_.end(), s.path);
  if (s.error != 0) {
    if (it != refused_.end()) {
      return;
    }
    refused_.push_back(s.path);
    if (refused_.size() == 1) {
      recovered_ = 0;
      current_ = writeFaultText(s.path, s.error);
      log_.write("*" + current_);
      if (handler_) {
        handler_(current_);
      }
    }
    return;
  }
  if (it == refused_.end()) {
    return;
  }
  refused_.erase(it);
  // Rows recovered are summed across the whole fault, from its first refused file to its last.
  recovered_ += s.recovered;
  if (refused_.empty()) {
    log_.writef("Disk write fault over: %zu held rows written", recovered_);
    current_.clear();
    if (handler_) {
      handler_(current_);
    }
  }
}

} // namespace station
