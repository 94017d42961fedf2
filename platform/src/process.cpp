/*
 * Splits command lines, starts programs and collects their exit codes. splitCommandLine turns a
 * line into argument words under rules for quotes and backslashes. spawnProcess starts argv
 * through the PATH search of posix_spawnp with the current environment, and pollProcessExit,
 * runProcess and terminateProcess reap the child. A child killed by a signal reports 128 plus the
 * signal number.
 */
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

namespace platform {

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) {
        words.push_back(word);
        word.clear();
        inWord = false;
      }
      ++i;
      continue;
    }
    // Set even for a bare pair of quotes, so "" on its own yields an empty word.
    inWord = true;
    // Backslashes are literal unless a quote follows them: 2n backslashes then a quote give n
    // backslashes and a quote that toggles quoting, while 2n+1 give n backslashes and a literal
    // quote. Example: three backslashes and a quote give \".
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') {
        ++n;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        word.append(n / 2, '\\');
        if (n % 2 == 1) {
          word += '"';
          ++i;
        }
      } else {
        word.append(n, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Inside quotes, a doubled quote is one literal quote and quoting goes on.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    word += c;
    ++i;
  }
  if (inWord) {
    words.push_back(word);
  }
  return words;
}

std::optional<pid_t> spawnProcess(const std::vector<std::string> &argv, std::string *error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) {
      *error = "empty command";
    }
    return std::nullopt;
  }
  std::vector<char *> args;
  args.reserve(argv.size() + 1);
  for (const auto &a : argv) {
    args.push_back(const_cast<char *>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    if (error) {
      *error = std::strerror(rc);
    }
    return std::nullopt;
  }
  return pid;
}

std::optional<int> pollProcessExit(pid_t pid) {
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == pid) {
    // Example: exit(3) gives 3, and death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return std::nullopt;
}

std::optional<int> runProcess(const std::vector<std::string> &argv, std::string *error) {
  const auto pid = spawnProcess(argv, error);
  if (!pid) {
    return std::nullopt;
  }
  int status = 0;
  // EINTR restarts the wait; any other failure returns nullopt even though the child was started.
  while (::waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void terminateProcess(pid_t pid, int graceMs) {
  if (pid <= 0) {
    return;
  }
  ::kill(pid, SIGTERM);
  // Checks every 10 ms for up to graceMs before forcing the child with SIGKILL.
  for (int waited = 0; waited < graceMs; waited += 10) {
    if (pollProcessExit(pid)) {
      return;
    }
    timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  // Waiting after SIGKILL reaps the child, so no zombie is left behind.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace platform
