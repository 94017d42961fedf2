#pragma once
#include <filesystem>

namespace platform {

// An exclusive, non-blocking flock held for the object's life.
class FileLock {
public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock &) = delete;
  FileLock &operator=(const FileLock &) = delete;
  // False when another open file description holds the lock.
  bool acquire(const std::filesystem::path &path);
  void release();
  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

} // namespace platform
