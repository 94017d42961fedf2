#include "platform/readfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileRead failed(FileRead::Status status, const std::string &error) {
  FileRead r;
  r.status = status;
  r.error = error;
  return r;
}

std::string tooLarge(const std::filesystem::path &path, std::uintmax_t limit) {
  return path.string() + ": file larger than " + std::to_string(limit >> 20) + " MiB";
}

} // namespace

FileRead readWholeFile(const std::filesystem::path &path, std::uintmax_t limit) {
  // Non-blocking open, so that a FIFO under the name cannot hold the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    return failed(err == ENOENT ? FileRead::Status::Missing : FileRead::Status::Unreadable,
                  path.string() + ": " + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return failed(FileRead::Status::Unreadable, path.string() + ": " + std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed(FileRead::Status::Unreadable,
                  path.string() + (S_ISDIR(st.st_mode) ? ": is a directory" : ": not a regular file"));
  }
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    ::close(fd);
    return failed(FileRead::Status::TooLarge, tooLarge(path, limit));
  }
  FileRead r;
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      // The file may grow while it is read.
      if (r.bytes.size() + static_cast<std::size_t>(n) > limit) {
        ::close(fd);
        return failed(FileRead::Status::TooLarge, tooLarge(path, limit));
      }
      r.bytes.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return failed(FileRead::Status::Unreadable, path.string() + ": " + std::strerror(err));
    }
    break;
  }
  ::close(fd);
  r.status = FileRead::Status::Ok;
  return r;
}

} // namespace platform
