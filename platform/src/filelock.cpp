/*
 * Holds an exclusive flock on a file, created with mode 0644 if missing, for as long as the object
 * keeps the descriptor; acquire fails at once instead of waiting when someone else holds the lock.
 */
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() {
  release();
}

bool FileLock::acquire(const std::filesystem::path &path) {
  // A lock this object already holds is dropped first.
  release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FileLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

} // namespace platform
