#include "pty_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace radarsim {

PtyLine::~PtyLine() {
  removeLink();
  if (slave_ >= 0) {
    ::close(slave_);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
}

bool PtyLine::create(const std::filesystem::path &link, std::string &error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char *name = ::ptsname(master_);
  if (!name) {
    error = "no name for the pseudo-terminal";
    return false;
  }
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
    return false;
  }
  // Raw from the start: no echo of requests, no line editing, 8 bits through.
  termios tio{};
  if (::tcgetattr(slave_, &tio) == 0) {
    cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  // Replace only a stale symbolic link; never remove anything else.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec))) {
    std::filesystem::remove(link, ec);
  }
  std::filesystem::create_symlink(slavePath_, link, ec);
  if (ec) {
    error = "cannot create link " + link.string() + ": " + ec.message();
    return false;
  }
  link_ = link;
  return true;
}

void PtyLine::removeLink() {
  if (!link_.empty()) {
    std::error_code ec;
    std::filesystem::remove(link_, ec);
    link_.clear();
  }
}

} // namespace radarsim
