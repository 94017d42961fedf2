// The flight-sim program as an operator runs it.
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Result runProgram(const TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), std::string(AERO_BIN_DIR) + "/flight-sim");
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string outPath = (dir / "stdout").string();
  std::string errPath = (dir / "stderr").string();
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  Result r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = readBytes(outPath);
  r.err = readBytes(errPath);
  return r;
}

} // namespace

TEST(Program, BadOptionsExitWithTwoAndSayWhy) {
  TempDir dir;
  Result r = runProgram(dir, {"--out", (dir / "x").string(), "--atmosphere", "venus"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "flight-sim: --atmosphere must be isa, isa-dry, midlatitude, polar-winter, jet or tropical, "
            "or a readable sounding file, not \"venus\"\n"
            "Try 'flight-sim --help' for the options.\n");
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Program, HelpListsTheOptions) {
  TempDir dir;
  Result r = runProgram(dir, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char *option : {"--out", "--base", "--launch", "--atmosphere", "--step", "--ascent", "--burst",
                             "--descent", "--station-index", "--lat", "--lon", "--alt", "--ground-wind",
                             "--cloud", "--seed", "--noise", "--dropouts", "--truth"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(Program, WritesTheFilesAndNamesThem) {
  TempDir dir;
  Result r = runProgram(dir, {"--out", (dir / "2026" / "January").string(), "--launch", "2026-01-15 06:00",
                              "--base", "flight", "--burst", "2000", "--atmosphere", "midlatitude"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, (dir / "2026/January/flight.crd").string() + "\n" +
                       (dir / "2026/January/flight.info").string() + "\n" +
                       (dir / "2026/January/flight.tu").string() + "\n");
}

TEST(Program, UnwritableOutputExitsWithOne) {
  TempDir dir;
  writeBytes(dir / "file", "x");
  Result r = runProgram(dir, {"--out", (dir / "file").string(), "--burst", "500"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("flight-sim: cannot create directory"), std::string::npos) << r.err;
  Result t = runProgram(
      dir, {"--out", dir.path().string(), "--burst", "500", "--truth", (dir / "missing" / "t.csv").string()});
  EXPECT_EQ(t.exitCode, 1);
  EXPECT_NE(t.err.find("cannot create"), std::string::npos) << t.err;
}
