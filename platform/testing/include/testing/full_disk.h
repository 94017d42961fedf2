#pragma once
// A disk that fills up, for the row files of a test: while it is "full" a
// write puts down only what still fits (a short write, as a real file system
// does) and the next one fails with ENOSPC; truncating gives the space back.
// Installed for its lifetime in place of the system calls.
#include "platform/row_file.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

class FullDisk : public platform::RowFileOps {
public:
  FullDisk() { platform::setRowFileOps(this); }
  ~FullDisk() override { platform::setRowFileOps(nullptr); }
  FullDisk(const FullDisk &) = delete;
  FullDisk &operator=(const FullDisk &) = delete;

  // From now on only `bytes` more fit; fail() without an argument: none.
  void fill(long bytes = 0) { free_ = bytes; }
  // Room without limit again.
  void clear() { free_ = kUnlimited; }
  bool full() const { return free_.load() != kUnlimited; }
  // An error other than a full disk (EIO) for every write while set.
  void setError(int error) { error_ = error; }
  // Writes refused or cut short so far.
  long refused() const { return refused_; }

  ssize_t write(int fd, const void *data, std::size_t size) override {
    if (const int e = error_.load()) {
      ++refused_;
      errno = e;
      return -1;
    }
    long room = free_.load();
    if (room == kUnlimited || room >= long(size)) {
      if (room != kUnlimited) {
        free_ -= long(size);
      }
      return ::write(fd, data, size);
    }
    ++refused_;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    free_ = 0;
    return ::write(fd, data, std::size_t(room));
  }

  int truncate(int fd, off_t length) override {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > length && free_.load() != kUnlimited) {
      free_ += long(st.st_size - length);
    }
    return ::ftruncate(fd, length);
  }

private:
  static constexpr long kUnlimited = -1;
  std::atomic<long> free_{kUnlimited};
  std::atomic<int> error_{0};
  std::atomic<long> refused_{0};
};
