#pragma once
// A record file appended a row at a time, so that each row reaches the disk
// whole or not at all. A row the disk refuses (full, failing) is kept in
// memory and the file is cut back to its last whole row; the rows kept go
// out in order, before any newer one, at the next append or retry(). Nothing
// here waits: a refused write returns at once and is tried again later.
#include "platform/textfile.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The two system calls of an append. Tests that make the disk fail put their
// own in place with setRowFileOps().
class RowFileOps {
public:
  virtual ~RowFileOps() = default;
  virtual ssize_t write(int fd, const void *data, std::size_t size);
  virtual int truncate(int fd, off_t length);
};
// Process-wide, for every RowFile; null brings back the system's.
void setRowFileOps(RowFileOps *ops);

// Where a row file stands, for its fault report.
struct RowFileStatus {
  std::filesystem::path path;
  int error = 0;                   // errno of the refused write; 0 when nothing is held
  std::size_t held = 0;            // rows kept in memory
  std::size_t recovered = 0;       // rows written from memory since the last fault began
  std::size_t lost = 0;            // rows dropped since the last status (memory bound, close)
  std::string firstLost, lastLost; // the first and last of them, in file form
};

class RowFile {
public:
  RowFile() = default;
  ~RowFile();
  RowFile(const RowFile &) = delete;
  RowFile &operator=(const RowFile &) = delete;

  // As TextFileWriter::open; anything still held from before is lost.
  bool open(const std::filesystem::path &path, OpenMode mode, Share share = Share::DenyNone);
  bool isOpen() const { return file_.isOpen(); }
  const std::filesystem::path &path() const { return path_; }

  // Appends one row already in its file form. False when it, or a row before
  // it, is held. Nothing happens on a closed file.
  bool appendRaw(std::string bytes);
  // The same for UTF-8 text (CP1251, CRLF on disk).
  bool append(std::string_view utf8) { return appendRaw(toTextFileForm(utf8)); }
  // Writes what is held; true when nothing is left.
  bool retry();
  std::size_t held() const { return held_.size(); }
  int error() const { return error_; }

  // The status; the count of lost rows starts again from zero.
  RowFileStatus takeStatus();

  // Closes the file; rows still held count as lost.
  void close();

  // Held rows beyond this many bytes push out the oldest, which are lost.
  void setHeldLimit(std::size_t bytes) { heldLimit_ = bytes; }
  static constexpr std::size_t kDefaultHeldLimit = std::size_t(4) << 20;

private:
  bool writeRow(std::string_view bytes);
  void loseOldest();

  TextFileWriter file_;
  std::filesystem::path path_;
  off_t end_ = 0;       // where the last whole row ends
  bool tailCut_ = true; // false while a failed write's remains may follow end_
  std::deque<std::string> held_;
  std::size_t heldBytes_ = 0;
  std::size_t heldLimit_ = kDefaultHeldLimit;
  int error_ = 0;
  std::size_t recovered_ = 0;
  std::size_t lost_ = 0;
  std::string firstLost_, lastLost_;
};

} // namespace platform
