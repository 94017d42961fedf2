/*
 * Tests splitting a command line by the Windows quoting rules, and spawning, polling, running and
 * ending child processes without a shell.
 */
#include "platform/process.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char *line;
    std::vector<std::string> words;
  };
  // Backslashes are literal unless they come before a quote. Two backslashes before a quote give
  // one backslash, and the quote then opens a group. Inside quotes, a doubled quote gives a
  // literal quote.
  const Case cases[] = {
      {"", {}},
      {"  prog  a   b ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\srv.exe\" -p 5050", {"C:\\Program Files\\srv.exe", "-p", "5050"}},
      {"a\\\\b c", {"a\\\\b", "c"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"x\"y z\"w", {"xy zw"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(platform::splitCommandLine(c.line), c.words) << c.line;
  }
}

TEST(Process, SpawnsWithoutAShellAndTerminates) {
  TempDir dir;
  // The file name contains shell syntax. The file being created under that name, and no file named
  // injected appearing, shows it reached touch as one argument.
  const auto marker = dir / "out; touch injected";
  // A word with shell syntax stays one argument.
  auto pid = platform::spawnProcess({"touch", marker.string()});
  ASSERT_TRUE(pid);
  std::optional<int> status;
  // Polls up to 500 times at 10 ms intervals, about five seconds, until pollProcessExit reports an
  // exit status.
  for (int i = 0; i < 500 && !status; ++i) {
    status = platform::pollProcessExit(*pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists("injected"));

  std::string error;
  EXPECT_FALSE(platform::spawnProcess({"/nonexistent/program"}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(platform::runProcess({"true"}), 0);
  EXPECT_EQ(platform::runProcess({"false"}), 1);
  error.clear();
  // A program that cannot start gives nullopt with a reason, which differs from an exit status of
  // 1.
  EXPECT_EQ(platform::runProcess({"/nonexistent/program"}, &error), std::nullopt);
  EXPECT_FALSE(error.empty());

  auto sleeper = platform::spawnProcess({"sleep", "30"});
  ASSERT_TRUE(sleeper);
  platform::terminateProcess(*sleeper, 1000);
  // kill with signal 0 only checks that the process exists. Its failure means the sleeper is gone
  // and already reaped, since a process that has exited but not been reaped still answers.
  EXPECT_NE(::kill(*sleeper, 0), 0);
}

} // namespace
