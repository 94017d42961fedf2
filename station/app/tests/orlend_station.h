/*
 * Runs the orlend binary as a child process with its own working directory and registry hive,
 * sends its stderr to stderr.txt there, and reads back its work log. Tests call start(), then poll
 * with waitForLog() or waitExit(). logMessages() can be read at any time and is empty until the
 * log file exists.
 */
#pragma once
// The real orlend program in a station directory of its own, for the
// program's tests.
#include "platform/textfile.h"
#include "testing/tempdir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// dir is the child's working directory and holds orlend_log.txt and stderr.txt, while WINREG_DIR
// points at hive. The variables in environment are set after those two, so they can override them.
struct Station {
  TempDir dir;
  TempDir hive;
  std::vector<std::pair<std::string, std::string>> environment;
  // Every question answered with its default; off for a scripted operator
  // that drives the wizards itself.
  bool unattended = true;

  pid_t start(const std::vector<std::string> &extra = {}) {
    const std::string stderrPath = (dir / "stderr.txt").string();
    const pid_t pid = ::fork();
    // On failure the child only calls _exit, so the parent's exit handlers and gtest do not run a
    // second time. Code 127 marks a failed chdir or execv.
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0) {
        _exit(127);
      }
      ::setenv("WINREG_DIR", hive.path().c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      for (const auto &[name, value] : environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
      const int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(fd, 2);
      std::vector<std::string> args = {AERO_BIN_DIR "/orlend"};
      if (unattended) {
        args.push_back("--unattended");
      }
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char *> argv;
      for (auto &a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  std::vector<std::string> logMessages() const {
    std::vector<std::string> out;
    const auto lines = platform::readTextLines(dir / "orlend_log.txt");
    if (!lines) {
      return out;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const std::string &l = (*lines)[i];
      // Every line after the first two loses its first 18 characters, and a shorter line becomes
      // empty.
      out.push_back(i < 2 ? l : l.substr(std::min<std::size_t>(18, l.size())));
    }
    return out;
  }

  // Waits until the log holds a line starting with prefix.
  bool waitForLog(const std::string &prefix, int seconds = 30) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto &m : logMessages()) {
        if (m.rfind(prefix, 0) == 0) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

int waitExit(pid_t pid, int seconds = 30) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      // A normal exit gives its own code, and a death by signal gives 128 plus the signal number.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // After the deadline the child is killed and reaped so that no process is left behind. -1 cannot
  // be confused with an exit status, which is always 0 to 255.
  return -1;
}

} // namespace
