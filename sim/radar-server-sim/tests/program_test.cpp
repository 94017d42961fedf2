// radar-server-sim as a process on a loopback port.
#include "platform/process.h"
#include "testing/tcp.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct SimProcess {
  explicit SimProcess(std::vector<std::string> options) {
    std::vector<std::string> argv = {std::string(AERO_BIN_DIR) + "/radar-server-sim", "--port",
                                     std::to_string(port), "--trace", (dir / "trace.txt").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    pid = platform::spawnProcess(argv);
  }
  ~SimProcess() {
    if (pid) {
      platform::terminateProcess(*pid);
    }
  }
  // Connects within the ceiling, or -1.
  int connect(std::chrono::seconds ceiling = 20s) const {
    const auto end = std::chrono::steady_clock::now() + ceiling;
    while (std::chrono::steady_clock::now() < end) {
      const int fd = connectLocal(port);
      if (fd >= 0) {
        return fd;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  TempDir dir;
  uint16_t port = freeLocalPort();
  std::optional<pid_t> pid;
};

// Reads one whole frame; false at the end of the stream or after the ceiling.
bool readFrame(int fd, std::array<uint8_t, 128> &frame, std::chrono::seconds ceiling = 20s) {
  std::size_t have = 0;
  const auto end = std::chrono::steady_clock::now() + ceiling;
  while (have < frame.size() && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      continue;
    }
    const ssize_t n = ::read(fd, frame.data() + have, frame.size() - have);
    if (n <= 0) {
      return false;
    }
    have += static_cast<std::size_t>(n);
  }
  return have == frame.size();
}

TEST(ServerSimProgram, PushesWholeFramesAndTracesThem) {
  SimProcess sim({"--kind", "2", "--rate", "20"});
  ASSERT_TRUE(sim.pid);
  const int fd = sim.connect();
  ASSERT_GE(fd, 0);
  std::vector<std::string> texts;
  std::array<uint8_t, 128> frame{};
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(readFrame(fd, frame));
    texts.emplace_back(reinterpret_cast<const char *>(frame.data()));
  }
  ::close(fd);
  EXPECT_EQ(texts[0], "TLM CV R1 29.7");
  EXPECT_EQ(texts[7], "TLM CV AM 0.1");
  EXPECT_EQ(texts[8], "TLM T1 15.00");
  EXPECT_EQ(texts[9], "TLM H1 65.0");
  std::ifstream trace(sim.dir / "trace.txt");
  std::string line;
  std::vector<std::string> traced;
  while (std::getline(trace, line) && traced.size() < texts.size()) {
    traced.push_back(line.substr(line.find(' ') + 1));
  }
  ASSERT_EQ(traced.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(traced[i], "frame " + texts[i]);
  }
  // A station that comes back is served again from the start.
  const int again = sim.connect();
  ASSERT_GE(again, 0);
  ASSERT_TRUE(readFrame(again, frame));
  EXPECT_STREQ(reinterpret_cast<const char *>(frame.data()), "TLM CV R1 29.7");
  ::close(again);
}

TEST(ServerSimProgram, ListensLateAndEndsOnTime) {
  const auto started = std::chrono::steady_clock::now();
  SimProcess sim({"--listen-after", "1.5", "--exit-after", "3"});
  ASSERT_TRUE(sim.pid);
  const int fd = sim.connect();
  ASSERT_GE(fd, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1400ms);
  std::array<uint8_t, 128> frame{};
  ASSERT_TRUE(readFrame(fd, frame));
  EXPECT_EQ(frame[0], '1');
  // The server ends by itself and the connection closes with it.
  while (readFrame(fd, frame)) {
  }
  ::close(fd);
  std::optional<int> code;
  for (int i = 0; i < 2000 && !code; ++i) {
    code = platform::pollProcessExit(*sim.pid);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  sim.pid.reset();
}

TEST(ServerSimProgram, RefusesBadOptions) {
  EXPECT_EQ(platform::runProcess({std::string(AERO_BIN_DIR) + "/radar-server-sim", "--kind", "7"}), 2);
}

} // namespace
