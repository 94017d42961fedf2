// The simulators end with the program that started them, also when it is
// killed with SIGKILL, so a dead station leaves no simulator behind.
#include "platform/process.h"
#include "testing/tcp.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct SimCase {
  const char *name;
  std::vector<std::string> (*argv)(const TempDir &dir, uint16_t port);
};

void PrintTo(const SimCase &c, std::ostream *out) {
  *out << c.name;
}

std::vector<std::string> complexSim(const TempDir &dir, uint16_t) {
  return {std::string(AERO_BIN_DIR) + "/radar-complex-sim",
          "--link",
          dir.path().string(),
          "--flight",
          "isa",
          "--speed",
          "10"};
}

std::vector<std::string> serverSim(const TempDir &, uint16_t port) {
  return {std::string(AERO_BIN_DIR) + "/radar-server-sim", "--port", std::to_string(port), "--flight", "isa"};
}

bool ready(const SimCase &c, const TempDir &dir, uint16_t port) {
  if (std::string(c.name) == "complex") {
    return std::filesystem::exists(dir / "data") && std::filesystem::exists(dir / "selector");
  }
  const int fd = connectLocal(port);
  if (fd >= 0) {
    ::close(fd);
  }
  return fd >= 0;
}

// Waits for a child of ours to end; its wait status, or -1 after the ceiling.
int waitEnded(pid_t pid, std::chrono::seconds ceiling = 30s) {
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return status;
    }
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

class ParentWatch : public ::testing::TestWithParam<SimCase> {
protected:
  // Orphans come to this process instead of init, so the test can reap them
  // and read their exit status.
  void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

TEST_P(ParentWatch, SimulatorEndsWhenItsParentIsKilled) {
  TempDir dir;
  const uint16_t port = freeLocalPort();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The stand-in station: starts the simulator directly, without a shell,
  // tells us its pid and waits to be killed.
  const pid_t station = ::fork();
  ASSERT_GE(station, 0);
  if (station == 0) {
    ::close(fds[0]);
    auto argv = GetParam().argv(dir, port);
    argv.insert(argv.end(), {"--exit-with-parent", std::to_string(::getpid())});
    const auto sim = platform::spawnProcess(argv);
    const pid_t pid = sim ? *sim : -1;
    (void)!::write(fds[1], &pid, sizeof pid);
    for (;;) {
      ::pause();
    }
  }
  ::close(fds[1]);
  pid_t sim = -1;
  ASSERT_EQ(::read(fds[0], &sim, sizeof sim), static_cast<ssize_t>(sizeof sim));
  ::close(fds[0]);
  ASSERT_GT(sim, 0);

  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!ready(GetParam(), dir, port) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(ready(GetParam(), dir, port));
  ASSERT_TRUE(std::filesystem::exists("/proc/" + std::to_string(sim)));

  ::kill(station, SIGKILL);
  ASSERT_NE(waitEnded(station), -1);
  const int status = waitEnded(sim);
  ASSERT_NE(status, -1) << "the simulator outlived its killed parent";
  // SIGTERM runs the simulator's orderly stop: it exits normally and cleans up.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(sim)));
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST_P(ParentWatch, SimulatorWhoseParentIsAlreadyGoneEndsAtOnce) {
  TempDir dir;
  auto argv = GetParam().argv(dir, freeLocalPort());
  // Our own parent is not the simulator's parent: as if the station had died
  // before the simulator asked to follow it.
  argv.insert(argv.end(), {"--exit-with-parent", std::to_string(::getppid() > 1 ? ::getppid() : 2)});
  EXPECT_EQ(platform::runProcess(argv), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST_P(ParentWatch, RefusesABadProcessId) {
  TempDir dir;
  for (const char *bad : {"", "0", "1", "-5", "12x", "99999999999"}) {
    auto argv = GetParam().argv(dir, freeLocalPort());
    argv.insert(argv.end(), {"--exit-with-parent", bad});
    EXPECT_EQ(platform::runProcess(argv), 2) << bad;
  }
}

INSTANTIATE_TEST_SUITE_P(Simulators, ParentWatch,
                         ::testing::Values(SimCase{"complex", complexSim}, SimCase{"server", serverSim}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
