#pragma once
#include "pty_line.h"
#include "radarsim/complex_model.h"
#include "radarsim/faults.h"
#include "radarsim/modules.h"
#include "radarsim/sonde.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace radarsim {

struct SimConfig {
  std::filesystem::path linkDir;
  int baud = 9600;
  unsigned seed = 1;
  std::set<uint8_t> silent; // module addresses that never answer
  FaultOptions faults;
  std::string tracePath;
  // The truth: where the sonde really is and what it measures, one line
  // every 20 ms of requests, stamped with the monotonic clock.
  std::string truthPath;
  SondeCalibration calibration;
  std::optional<std::pair<double, double>> antenna; // azimuth and elevation codes at start
};

// The line side of the radar complex: reads requests from the data line,
// follows the selector, answers with paced, possibly faulty frames.
class Simulator {
public:
  Simulator(SimConfig config, SondeSource &sonde);
  ~Simulator();

  // Creates both pseudo-terminals and their links.
  bool start(std::string &error);
  // Serves until `stop` is set; wakeFd (may be -1) interrupts the wait.
  // Setting `release` lets the balloon go at that moment.
  void run(const std::atomic<bool> &stop, int wakeFd, std::atomic<bool> *release = nullptr);
  void removeLinks();

private:
  using Clock = std::chrono::steady_clock;
  void drainSelector();
  void handle(const RequestAssembler::Request &request, Clock::time_point arrived);
  void send(const Bytes &wire);
  double now() const;
  void trace(const char *direction, const Bytes &bytes, const std::string &note);
  void writeTruth();

  SimConfig config_;
  SondeSource &sonde_;
  RadarComplex complex_;
  FaultInjector faults_;
  PtyLine data_;
  PtyLine selector_;
  RequestAssembler assembler_;
  uint8_t address_ = 0;
  bool addressFresh_ = false; // a selector byte came since the last request
  Clock::time_point start_;
  std::chrono::nanoseconds byteTime_;
  std::FILE *trace_ = nullptr;
  std::FILE *truth_ = nullptr;
  Clock::time_point lastTruth_{};
};

} // namespace radarsim
