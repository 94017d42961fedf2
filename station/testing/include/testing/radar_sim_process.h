#pragma once
// Starts radar-complex-sim in a temporary directory for one test and stops it
// afterwards; the link then opens DIR/data and DIR/selector like a station.
#include "platform/process.h"
#include "telemetry/serial_link.h"
#include "testing/tempdir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

class RadarSimProcess {
public:
  explicit RadarSimProcess(std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {std::string(AERO_BIN_DIR) + "/radar-complex-sim", "--link",
                                     dir_.path().string(), "--trace", trace().string()};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = platform::spawnProcess(argv, &error_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ && std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(dir_ / "data") && std::filesystem::exists(dir_ / "selector")) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RadarSimProcess() { stop(); }

  void stop() {
    if (pid_) {
      platform::terminateProcess(*pid_);
      pid_.reset();
    }
  }
  bool ready() const { return ready_; }
  void signal(int sig) const {
    if (pid_) {
      ::kill(*pid_, sig);
    }
  }
  const std::string &error() const { return error_; }
  std::string lineComm(const std::string &settings = "baud=9600 parity=n data=8 stop=1") const {
    return (dir_ / "data").string() + ":" + settings;
  }
  std::string lineSel() const { return (dir_ / "selector").string(); }
  std::filesystem::path trace() const { return dir_ / "trace.txt"; }
  const std::filesystem::path &dir() const { return dir_.path(); }

private:
  TempDir dir_;
  std::optional<pid_t> pid_;
  std::string error_;
  bool ready_ = false;
};

// Waits for the simulator and opens the link to it.
inline void connectLink(const RadarSimProcess &sim, telemetry::SerialLink &link,
                        const std::string &settings = "baud=9600 parity=n data=8 stop=1") {
  ASSERT_TRUE(sim.ready()) << sim.error();
  ASSERT_EQ(link.open(sim.lineComm(settings), sim.lineSel()), telemetry::kLinkOk);
}
