#include "server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serversim {

namespace {

using Clock = std::chrono::steady_clock;

class Trace {
public:
  explicit Trace(const std::string &path) : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {}
  ~Trace() {
    if (file_) {
      std::fclose(file_);
    }
  }
  void line(double t, const std::string &tag, const std::string &text) {
    if (file_) {
      std::fprintf(file_, "%.3f %s %s\n", t, tag.c_str(), text.c_str());
      std::fflush(file_);
    }
  }

private:
  std::FILE *file_;
};

int listenOn(uint16_t port, std::string &error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const uint8_t *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

int serve(const ServerSimOptions &options, const std::atomic<bool> &stop, int wakeFd, std::string &error) {
  const Clock::time_point start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  auto msUntil = [&](double t) {
    const double left = (t - seconds()) * 1000.0;
    return left <= 0 ? 0 : static_cast<int>(std::min(left + 1.0, 3600000.0));
  };
  const double exitAt = options.exitAfter.value_or(1e18);
  auto waitUntil = [&](double t) {
    while (!stop && seconds() < t && seconds() < exitAt) {
      pollfd w{wakeFd, POLLIN, 0};
      ::poll(&w, wakeFd >= 0 ? 1 : 0, std::min(msUntil(t), msUntil(exitAt)));
    }
  };

  waitUntil(options.listenAfter);
  if (stop || seconds() >= exitAt) {
    return 0;
  }
  const int listener = listenOn(options.port, error);
  if (listener < 0) {
    return 1;
  }
  std::cout << "radar-server-sim: listening on port " << options.port << std::endl;

  MessageSource source(options);
  Trace trace(options.tracePath);
  const double period = 1.0 / options.rate;
  int client = -1;
  double nextFrame = 0;
  auto drop = [&] {
    ::close(client);
    client = -1;
  };
  auto push = [&](const Frame &f) {
    trace.line(seconds(), f.tag, f.text);
    if (!sendAll(client, f.bytes.data(), f.bytes.size())) {
      drop();
    }
  };

  while (!stop && seconds() < exitAt) {
    pollfd fds[3] = {{listener, POLLIN, 0}, {client, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int timeout = client >= 0 ? std::min(msUntil(nextFrame), msUntil(exitAt)) : msUntil(exitAt);
    if (::poll(fds, 3, timeout) < 0 && errno != EINTR) {
      break;
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        // One station at a time: one that connects anew has left the old connection behind.
        if (client >= 0) {
          drop();
        }
        client = fd;
        for (const Frame &f : source.opening()) {
          if (client >= 0) {
            push(f);
          }
        }
        nextFrame = seconds();
      }
    }
    if (client >= 0 && fds[1].fd == client && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      // The station never sends; readable means it has gone.
      char buf[256];
      const ssize_t n = ::recv(client, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        drop();
      }
    }
    if (client >= 0 && seconds() >= nextFrame) {
      push(source.next(seconds()));
      // After a stall (a stopped process) the pace resumes instead of a burst.
      nextFrame = std::max(nextFrame + period, seconds());
    }
  }
  if (client >= 0) {
    drop();
  }
  ::close(listener);
  return 0;
}

} // namespace serversim
