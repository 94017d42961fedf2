/*
 * Replaces a file's contents so that a reader sees either the old file or the whole new one. The
 * bytes go to a uniquely named temporary beside the target, which is locked, given the target's
 * mode, written, synced and then renamed over the target, after which the directory is synced. The
 * lock lets removeStaleTemporaries tell a temporary still being written from one left by a process
 * that died, and every replacement runs that clean-up first.
 */
#include "platform/durable_file.h"

#include "platform/readfile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

// Temporaries are named "<target name>.<token>.tmp". Older versions of the
// programs used "<name>.tmp" and "<name>.<pid>.tmp"; those count too.
bool isTemporaryOf(const std::string &candidate, const std::string &name) {
  const std::string prefix = name + ".";
  const std::string suffix = "tmp";
  if (candidate.size() < prefix.size() + suffix.size() || candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string middle =
      candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
  if (middle.empty()) {
    return true;
  }
  // Examples for target "a.txt": "a.txt.tmp" (empty middle) and "a.txt.123-ab-0.tmp" (middle
  // "123-ab-0.") match; "a.txt.x.y.tmp" fails at the inner point, and "a.txt..tmp" fails because
  // its middle "." is too short.
  if (middle.back() != '.' || middle.size() < 2) {
    return false;
  }
  for (std::size_t i = 0; i + 1 < middle.size(); ++i) {
    const char c = middle[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) {
      return false;
    }
  }
  return true;
}

std::string uniqueToken() {
  static std::atomic<unsigned> counter{0};
  // The pid and the seed set processes apart and the counter sets calls within one process apart;
  // a token has the form "4711-9f3a2c1b-0".
  static const unsigned long long seed = std::random_device{}();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%llx-%x", static_cast<int>(::getpid()), seed & 0xFFFFFFFFull,
                counter.fetch_add(1));
  return buf;
}

bool fail(std::string *error, const std::string &what, int err) {
  if (error) {
    *error = what + ": " + std::strerror(err);
  }
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // write may accept fewer bytes than asked, so the remainder is sent again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void syncDirectory(const fs::path &dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    // The rename is done; a directory that cannot be synced (some file
    // systems refuse) leaves it to the kernel's own write-back.
    ::fsync(dfd);
    ::close(dfd);
  }
}

} // namespace

int removeStaleTemporaries(const fs::path &target) {
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (!isTemporaryOf(candidate, name)) {
      continue;
    }
    // A writer holds its temporary locked until the rename; one nobody holds
    // was left by a run that died.
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      continue;
    }
    struct stat st {};
    // LOCK_NB: a temporary whose writer still holds its lock fails here and is left in place.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::unlink(it->path().c_str()) == 0) {
        ++removed;
      }
    }
    ::close(fd);
  }
  return removed;
}

bool replaceFileDurably(const fs::path &target, std::string_view bytes, std::string *error) {
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  removeStaleTemporaries(target);

  struct stat old {};
  // The old file's mode is carried over to the replacement; a target that did not exist gets 0666
  // less the umask.
  const bool hadTarget = ::stat(target.c_str(), &old) == 0;

  fs::path temporary;
  int fd = -1;
  // O_EXCL refuses an existing name, so a clash only costs a fresh token; after 8 failed tries the
  // call gives up.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = dir / (target.filename().string() + "." + uniqueToken() + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return fail(error, "cannot create " + temporary.string(), errno);
    }
    if (fd < 0) {
      continue;
    }
    // Locked for its whole life, so that another writer's clean-up leaves it
    // alone; a clean-up that came between open and lock took the name away.
    struct stat mine {
    }, named{};
    // Comparing the device and inode of the descriptor with those of the name shows whether the
    // name still leads to this file; if not, the file is closed and another name is tried.
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &mine) != 0 || ::stat(temporary.c_str(), &named) != 0 ||
        mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    // errno may no longer hold the cause here, so the error reports EEXIST.
    return fail(error, "cannot create a temporary file in " + dir.string(), EEXIST);
  }
  auto abandon = [&](const std::string &what) {
    // errno is saved first because unlink and close may change it.
    const int err = errno;
    ::unlink(temporary.c_str());
    ::close(fd);
    return fail(error, what, err);
  };
  if (hadTarget && ::fchmod(fd, old.st_mode & 07777) != 0) {
    return abandon("cannot set the mode of " + temporary.string());
  }
  if (!writeAll(fd, bytes)) {
    return abandon("cannot write " + temporary.string());
  }
  if (::fsync(fd) != 0) {
    return abandon("cannot sync " + temporary.string());
  }
  // rename replaces the target in one step only within a single file system, which is why the
  // temporary is made in the target's own directory.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    return abandon("cannot replace " + target.string());
  }
  ::close(fd); // the lock goes with it
  syncDirectory(dir);
  return true;
}

bool copyFileDurably(const fs::path &source, const fs::path &target, std::string *error) {
  // The whole source is read into memory, so a copy needs as much memory as the file is large.
  FileRead in = readWholeFile(source);
  if (!in) {
    if (error) {
      *error = in.error;
    }
    return false;
  }
  return replaceFileDurably(target, in.bytes, error);
}

} // namespace platform
