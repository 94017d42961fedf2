#include "platform/dde.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::dde {
namespace fs = std::filesystem;

namespace {

bool fillAddress(const fs::path &path, sockaddr_un &addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string s = path.string();
  if (s.size() >= sizeof addr.sun_path) {
    return false;
  }
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

bool writeAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A private directory: ours, a real directory, no access for others.
bool privateDirectory(const fs::path &dir, std::string *error) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) {
      *error = "cannot create " + dir.string() + ": " + std::strerror(errno);
    }
    return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 0077) != 0) {
    if (error) {
      *error = dir.string() + " is not a private directory of this user";
    }
    return false;
  }
  return true;
}

} // namespace

fs::path linkDirectory() {
  if (const char *d = std::getenv("DDE_DIR"); d && *d) {
    return d;
  }
  if (const char *r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
    return fs::path(r) / "dde";
  }
  return fs::path("/tmp") / ("dde-" + std::to_string(::getuid()));
}

fs::path linkPath(std::string_view service, std::string_view topic) {
  std::string name(service);
  name += '.';
  name += topic;
  // Names come from the programs themselves; a separator would leave the directory.
  for (char &c : name) {
    if (c == '/') {
      c = '_';
    }
  }
  return linkDirectory() / name;
}

Client::~Client() {
  disconnect();
}

bool Client::connect(std::string_view service, std::string_view topic) {
  disconnect();
  sockaddr_un addr{};
  if (!fillAddress(linkPath(service, topic), addr)) {
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool Client::execute(std::string_view bytes, int timeoutMs) {
  if (fd_ < 0) {
    return false;
  }
  const auto len = static_cast<uint32_t>(bytes.size());
  const char header[4] = {static_cast<char>(len), static_cast<char>(len >> 8), static_cast<char>(len >> 16),
                          static_cast<char>(len >> 24)};
  if (!writeAll(fd_, header, 4) || !writeAll(fd_, bytes.data(), bytes.size())) {
    disconnect();
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  int rc;
  while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (rc <= 0) {
    return false;
  }
  char reply = 0;
  if (::recv(fd_, &reply, 1, 0) != 1) {
    disconnect();
    return false;
  }
  return reply == 1;
}

void Client::disconnect() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Server::~Server() {
  close();
}

bool Server::listen(std::string_view service, std::string_view topic, std::string *error) {
  close();
  if (!privateDirectory(linkDirectory(), error)) {
    return false;
  }
  path_ = linkPath(service, topic);
  sockaddr_un addr{};
  if (!fillAddress(path_, addr)) {
    if (error) {
      *error = "link path too long: " + path_.string();
    }
    return false;
  }
  ::unlink(path_.c_str()); // a stale link of an earlier run
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(fd_, 8) != 0) {
    if (error) {
      *error = "cannot listen on " + path_.string() + ": " + std::strerror(errno);
    }
    close();
    return false;
  }
  return true;
}

bool Server::serve(Peer &peer, const Handler &handler) {
  char buf[4096];
  const ssize_t n = ::recv(peer.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    return false;
  }
  if (n > 0) {
    peer.buffer.append(buf, static_cast<std::size_t>(n));
  }
  while (peer.buffer.size() >= 4) {
    const auto *h = reinterpret_cast<const unsigned char *>(peer.buffer.data());
    const uint32_t len = h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24);
    if (len > kMaxTransaction) {
      const char refused = 0;
      writeAll(peer.fd, &refused, 1);
      return false;
    }
    if (peer.buffer.size() < 4 + static_cast<std::size_t>(len)) {
      break;
    }
    const std::string text = peer.buffer.substr(4, len);
    peer.buffer.erase(0, 4 + static_cast<std::size_t>(len));
    const char verdict = handler(text) ? 1 : 0;
    if (!writeAll(peer.fd, &verdict, 1)) {
      return false;
    }
  }
  return true;
}

void Server::poll(const Handler &handler, int timeoutMs) {
  if (fd_ < 0) {
    return;
  }
  std::vector<pollfd> fds;
  fds.push_back({fd_, POLLIN, 0});
  for (const Peer &p : peers_) {
    fds.push_back({p.fd, POLLIN, 0});
  }
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) {
    return;
  }
  for (std::size_t i = peers_.size(); i-- > 0;) {
    if (fds[i + 1].revents != 0 && !serve(peers_[i], handler)) {
      ::close(peers_[i].fd);
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (fds[0].revents & POLLIN) {
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) {
      ucred cred{};
      socklen_t len = sizeof cred;
      if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
        ::close(c); // another user's program has no business here
      } else {
        peers_.push_back({c, {}});
      }
    }
  }
}

void Server::close() {
  for (const Peer &p : peers_) {
    ::close(p.fd);
  }
  peers_.clear();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
  }
}

} // namespace platform::dde
