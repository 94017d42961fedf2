#include "platform/row_file.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

RowFileOps systemOps;
std::atomic<RowFileOps *> currentOps{&systemOps};

RowFileOps &ops() {
  return *currentOps.load();
}

} // namespace

ssize_t RowFileOps::write(int fd, const void *data, std::size_t size) {
  return ::write(fd, data, size);
}

int RowFileOps::truncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}

void setRowFileOps(RowFileOps *o) {
  currentOps.store(o ? o : &systemOps);
}

RowFile::~RowFile() {
  close();
}

bool RowFile::open(const std::filesystem::path &path, OpenMode mode, Share share) {
  close();
  path_ = path;
  if (!file_.open(path, mode, share)) {
    return false;
  }
  const off_t end = ::lseek(file_.descriptor(), 0, SEEK_END);
  end_ = end < 0 ? 0 : end;
  tailCut_ = true;
  error_ = 0;
  recovered_ = 0;
  return true;
}

bool RowFile::writeRow(std::string_view bytes) {
  const int fd = file_.descriptor();
  if (!tailCut_) {
    if (ops().truncate(fd, end_) != 0) {
      error_ = errno;
      return false;
    }
    tailCut_ = true;
  }
  // One write for the whole row: a row either lands or is cut away again.
  ssize_t n;
  do {
    n = ops().write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(bytes.size())) {
    end_ += n;
    return true;
  }
  // A short write is the disk filling up under the row.
  error_ = n < 0 ? errno : ENOSPC;
  tailCut_ = ops().truncate(fd, end_) == 0;
  // Files opened without O_APPEND write where the last row ended.
  ::lseek(fd, end_, SEEK_SET);
  return false;
}

bool RowFile::retry() {
  while (!held_.empty()) {
    if (!writeRow(held_.front())) {
      return false;
    }
    heldBytes_ -= held_.front().size();
    held_.pop_front();
    ++recovered_;
  }
  error_ = 0;
  return true;
}

void RowFile::loseOldest() {
  const std::string &row = held_.front();
  if (lost_ == 0) {
    firstLost_ = row;
  }
  lastLost_ = row;
  ++lost_;
  heldBytes_ -= row.size();
  held_.pop_front();
}

bool RowFile::appendRaw(std::string bytes) {
  if (!file_.isOpen()) {
    return false;
  }
  if (held_.empty()) {
    if (writeRow(bytes)) {
      return true;
    }
    recovered_ = 0; // a new fault
  } else if (retry() && writeRow(bytes)) {
    return true;
  }
  heldBytes_ += bytes.size();
  held_.push_back(std::move(bytes));
  while (heldBytes_ > heldLimit_ && held_.size() > 1) {
    loseOldest();
  }
  return false;
}

RowFileStatus RowFile::takeStatus() {
  RowFileStatus s;
  s.path = path_;
  s.error = held_.empty() ? 0 : error_;
  s.held = held_.size();
  s.recovered = recovered_;
  s.lost = lost_;
  s.firstLost = std::move(firstLost_);
  s.lastLost = std::move(lastLost_);
  lost_ = 0;
  firstLost_.clear();
  lastLost_.clear();
  return s;
}

void RowFile::close() {
  while (!held_.empty()) {
    loseOldest();
  }
  heldBytes_ = 0;
  error_ = 0;
  file_.close();
}

} // namespace platform
