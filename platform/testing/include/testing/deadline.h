#pragma once
// Runs a piece of work in a child process and waits for its answer up to a
// deadline: a reader that hangs or goes quadratic on hostile input fails its
// own case, within a bounded time, instead of stalling the whole suite.
// The deadline is the child's processor time, so a busy machine does not fail
// a reader that is fast enough; a child that waits without working is still
// stopped after a wall-clock bound many times longer.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The text work returned, or nothing when the child used up its processor
// time (the kernel then ends it), gave no answer within the wall-clock bound
// (it is then killed) or died before answering.
inline std::optional<std::string> runWithDeadline(const std::function<std::string()> &work,
                                                  std::chrono::milliseconds deadline) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(deadline).count();
    const rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // A marker first, so that an empty answer differs from a child that died.
    const std::string reply = "+" + work();
    std::size_t done = 0;
    while (done < reply.size()) {
      const ssize_t n = ::write(fds[1], reply.data() + done, reply.size() - done);
      if (n <= 0) {
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string reply;
  bool finished = false;
  const auto end =
      std::chrono::steady_clock::now() + std::max(20 * deadline, std::chrono::milliseconds(60000));
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    char buffer[65536];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      finished = true;
      break;
    }
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!finished || reply.empty()) {
    return std::nullopt;
  }
  return reply.substr(1);
}
