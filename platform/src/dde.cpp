/*
 * Carries length-prefixed messages between processes of the same user over Unix stream sockets in
 * a per-user directory, named by service and topic. Each message is a 4-byte little-endian length
 * followed by its bytes; the answer is one byte, 1 for success. Client::connect and then execute
 * send one message and wait for the byte under a deadline. Server::listen creates the socket, and
 * repeated Server::poll calls accept peers, gather input in each peer's TransactionReader, call
 * the handler once per complete message and queue the replies, dropping peers that stop making
 * progress. Both sides check the directory's owner and mode and the peer's uid.
 */
#include "platform/dde.h"

#include <algorithm>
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
  // sun_path must hold the name plus its terminating zero, so a name of exactly sizeof sun_path
  // bytes is refused too.
  if (s.size() >= sizeof addr.sun_path) {
    return false;
  }
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A passed deadline gives 0, so poll returns at once; a negative timeout would wait forever.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, remainingMs(deadline));
    // A signal restarts the wait with only the time still left, not the full timeout.
    if (rc < 0 && errno == EINTR) {
      continue;
    }
    // POLLHUP and POLLERR count as ready, so the caller's next send or recv reports the failure
    // instead of waiting out the deadline.
    return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

// Sends everything on a non-blocking socket before the deadline.
bool sendAll(int fd, const char *data, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; it shows up as a send error instead.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline)) {
      continue;
    }
    return false;
  }
  return true;
}

bool privateTo(const struct stat &st) {
  // Mode bits 0077 cover group and others; any of them set, or a different owner, makes the
  // directory unfit.
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

bool peerIsThisUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// A private directory: ours, a real directory, no access for others.
bool privateDirectory(const fs::path &dir, std::string *error) {
  // EEXIST is accepted here because the lstat below decides whether the existing entry will do.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) {
      *error = "cannot create " + dir.string() + ": " + std::strerror(errno);
    }
    return false;
  }
  struct stat st {};
  // lstat, not stat: a symbolic link to a directory is not itself a directory and fails privateTo.
  if (::lstat(dir.c_str(), &st) != 0 || !privateTo(st)) {
    if (error) {
      *error = dir.string() + " is not a private directory of this user";
    }
    return false;
  }
  return true;
}

} // namespace

// Order of preference: DDE_DIR, then "dde" under XDG_RUNTIME_DIR, then /tmp/dde-<uid>; an empty
// variable counts as unset.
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

TransactionReader::Status TransactionReader::next(std::string &transaction) {
  if (buffer_.size() < 4) {
    return Status::NeedMore;
  }
  const auto *h = reinterpret_cast<const unsigned char *>(buffer_.data());
  // Little-endian, the same byte order Client::execute writes.
  const uint32_t len = h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<uint32_t>(h[3]) << 24);
  // Checked before waiting for the body, so an oversized header is refused without buffering its
  // bytes.
  if (len > kMaxTransaction) {
    return Status::TooLarge;
  }
  if (buffer_.size() < 4 + static_cast<std::size_t>(len)) {
    return Status::NeedMore;
  }
  // Only a complete message leaves the buffer; the bytes of the next one stay for the following
  // call.
  transaction.assign(buffer_, 4, len);
  buffer_.erase(0, 4 + static_cast<std::size_t>(len));
  return Status::Complete;
}

Client::~Client() {
  disconnect();
}

bool Client::connect(std::string_view service, std::string_view topic) {
  disconnect();
  // Whoever could put a socket into a shared directory could pose as the
  // server and take the telegrams.
  struct stat st {};
  // The directory is only checked, never created here; a client finds nothing until a server has
  // made it.
  if (::lstat(linkDirectory().c_str(), &st) != 0 || !privateTo(st)) {
    return false;
  }
  sockaddr_un addr{};
  if (!fillAddress(linkPath(service, topic), addr)) {
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  // Non-blocking: a server too busy to take connections counts as absent
  // instead of holding the caller.
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || !peerIsThisUser(fd)) {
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
  // The length must fit the 32-bit header.
  if (bytes.size() > 0xFFFFFFFFu) {
    return false;
  }
  // One deadline covers the header, the body and the reply. Example: with a 1000 ms timeout, 600
  // ms spent sending leaves only 400 ms for the answer.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto len = static_cast<uint32_t>(bytes.size());
  const char header[4] = {static_cast<char>(len), static_cast<char>(len >> 8), static_cast<char>(len >> 16),
                          static_cast<char>(len >> 24)};
  char reply = 0;
  bool answered = false;
  if (sendAll(fd_, header, 4, deadline) && sendAll(fd_, bytes.data(), bytes.size(), deadline)) {
    while (!answered) {
      const ssize_t n = ::recv(fd_, &reply, 1, MSG_DONTWAIT);
      if (n == 1) {
        answered = true;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLIN, deadline)) {
        continue;
      } else {
        break;
      }
    }
  }
  if (!answered) {
    // The server may still answer this request; a later one must not read it.
    disconnect();
    return false;
  }
  // Any reply other than 1, including the 0 the server sends for an oversized message, is a
  // failure.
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
    // Releases a socket that was created but could not be bound or put to listening.
    close();
    return false;
  }
  return true;
}

bool Server::flush(Peer &peer) {
  while (!peer.output.empty()) {
    const ssize_t n = ::send(peer.fd, peer.output.data(), peer.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      peer.output.erase(0, static_cast<std::size_t>(n));
      peer.lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A full socket (EAGAIN) keeps the peer, with the rest queued for a later POLLOUT; any other
    // error drops it.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

bool Server::serve(Peer &peer, const Handler &handler) {
  // Read what has come (a bounded amount per round, so that one busy client
  // does not starve the others).
  bool hungUp = false;
  char buf[4096];
  // At most 64 reads of 4096 bytes (256 KiB) per call; anything more stays in the socket and wakes
  // the next poll.
  for (int round = 0; round < 64; ++round) {
    const ssize_t n = ::recv(peer.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      peer.reader.append(std::string_view(buf, static_cast<std::size_t>(n)));
      peer.lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // n == 0 is end of file: the client has closed its end.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      hungUp = true;
    }
    break;
  }
  std::string text;
  for (;;) {
    const auto status = peer.reader.next(text);
    if (status == TransactionReader::Status::NeedMore) {
      break;
    }
    if (status == TransactionReader::Status::TooLarge) {
      // One 0 reply, then false so that poll closes the peer; the reader never consumes the bad
      // header, so every later call would report TooLarge again.
      peer.output.push_back(0);
      flush(peer);
      return false;
    }
    if (hungUp) {
      continue; // the client gave up waiting; it will ask again if it still wants to
    }
    peer.output.push_back(handler(text) ? 1 : 0);
  }
  // The peer is kept only if its replies went out or wait after EAGAIN, and it has not hung up.
  return flush(peer) && !hungUp;
}

void Server::accept() {
  const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (c < 0) {
    return;
  }
  // Connections beyond kMaxPeers are closed at once, which keeps peers_ and the pollfd array
  // bounded.
  if (!peerIsThisUser(c) || peers_.size() >= kMaxPeers) {
    ::close(c); // another user's program has no business here
    return;
  }
  peers_.push_back({c, {}, {}, Clock::now()});
}

void Server::poll(const Handler &handler, int timeoutMs) {
  if (fd_ < 0) {
    return;
  }
  std::vector<pollfd> fds;
  // fds[0] is the listening socket and fds[i + 1] belongs to peers_[i]; the loop below relies on
  // this, which is why accept runs only after it.
  fds.push_back({fd_, POLLIN, 0});
  for (const Peer &p : peers_) {
    fds.push_back({p.fd, static_cast<short>(POLLIN | (p.output.empty() ? 0 : POLLOUT)), 0});
  }
  // Wake up in time to drop a peer that has stopped moving.
  int wait = timeoutMs;
  const auto now = Clock::now();
  for (const Peer &p : peers_) {
    const auto due =
        std::chrono::duration_cast<std::chrono::milliseconds>(p.lastProgress + peerTimeout_ - now);
    // Example: with timeoutMs 1000 and a peer due in 200 ms, wait becomes 201; an overdue peer
    // makes it 1.
    wait = std::min(wait, static_cast<int>(std::max<long long>(due.count(), 0)) + 1);
  }
  const int rc = ::poll(fds.data(), fds.size(), std::max(wait, 0));
  if (rc < 0) {
    return;
  }
  // Walks backwards so that erasing peers_[i] leaves the indexes of peers not yet visited, and
  // their fds entries, unchanged.
  for (std::size_t i = peers_.size(); i-- > 0;) {
    Peer &p = peers_[i];
    bool keep = true;
    if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
      keep = serve(p, handler);
    } else if (fds[i + 1].revents & POLLOUT) {
      keep = flush(p);
    }
    // Also drops a peer that has sent and received nothing for peerTimeout_, even one with no
    // events this round.
    if (keep && Clock::now() - p.lastProgress > peerTimeout_) {
      keep = false;
    }
    if (!keep) {
      ::close(p.fd);
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (fds[0].revents & POLLIN) {
    // Takes at most one new connection per poll; others wait in the backlog for the next call.
    accept();
  }
}

bool Server::clientWaiting(int timeoutMs) {
  return fd_ >= 0 && waitFor(fd_, POLLIN, Clock::now() + std::chrono::milliseconds(timeoutMs));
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
