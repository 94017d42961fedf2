#pragma once
// The radar complex model behind a test's own serial link, in the test's own
// process: the link frames, selects and reads exactly the bytes it sends over
// radar-complex-sim's pseudo-terminals, and the model answers at once, at the
// station time of a clock the test moves by hand. A silent module costs no
// real time, and nothing waits on a line's pace.
//
//   ManualStationClock clock;
//   InProcessRadar radar(std::make_unique<radarsim::LaunchPointSonde>(), clock.seconds());
//   link.open(radar.transport());
//   loop.setStepped(true); loop.start();
//   for (...) { clock.advance(500); loop.step(); }
#include "radarsim/complex_model.h"
#include "radarsim/faults.h"
#include "radarsim/sonde.h"
#include "telemetry/line_transport.h"
#include "telemetry/serial_link.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct InProcessRadarOptions {
  std::set<uint8_t> silent; // line addresses of modules that never answer
  radarsim::FaultOptions faults;
  unsigned seed = 1;
  radarsim::SondeCalibration calibration;
  std::optional<std::pair<double, double>> antenna; // azimuth and elevation codes at start
  // radar-complex-sim's truth file: where the sonde really is, a line every
  // 20 ms of requests, stamped with the model's seconds (its time axis).
  std::string truthPath;
};

class InProcessRadar {
public:
  // `seconds` tells the station time since the start, the model's time axis.
  InProcessRadar(std::unique_ptr<radarsim::SondeSource> sonde, std::function<double()> seconds,
                 InProcessRadarOptions options = {});
  ~InProcessRadar();
  InProcessRadar(const InProcessRadar &) = delete;
  InProcessRadar &operator=(const InProcessRadar &) = delete;

  // Lines for SerialLink::open; they refer to this object, which must
  // outlive the link's use of them.
  std::unique_ptr<telemetry::LineTransport> transport();

  // Lets the balloon go now.
  void release();
  // A module (line address) falls silent or answers again.
  void setSilent(uint8_t address, bool silent);
  // Requests that begin with these data bytes, written as the simulator's
  // trace writes them ("41 04 06 82"), to any module or to the one at this
  // line address.
  int requestsSeen(const std::string &hexPrefix, std::optional<uint8_t> address = std::nullopt) const;
  // Every request as the simulator's trace shows it, without the times: one
  // line each, the module's tag and the data bytes ("MSP   <- 22 B1").
  std::string trace() const;
  // The model itself (antenna, modes); only between transactions.
  radarsim::RadarComplex &model() { return complex_; }
  radarsim::SondeView sonde() const;
  double now() const { return seconds_(); }

  // For SerialLink::setLineOpener: every open gets this radar's lines.
  std::function<std::unique_ptr<telemetry::LineTransport>(const std::string &, const std::string &)>
  opener() {
    return [this](const std::string &, const std::string &) { return transport(); };
  }

  // The radar radar-complex-sim's options describe, as the station's tests
  // give them: --silent, --sonde, --antenna, --flight, --speed,
  // --launch-after, --calib, --seed and the fault probabilities. --baud and
  // --trace concern the line and are ignored. Null with the reason in
  // `error` for anything else.
  static std::unique_ptr<InProcessRadar> fromSimOptions(const std::vector<std::string> &options,
                                                        std::function<double()> seconds, std::string &error);
  // The machine's seconds since this call, for a radar behind a loop that
  // runs on its own thread.
  static std::function<double()> realSeconds();

private:
  class Lines;
  void selected(uint8_t address);
  void received(const uint8_t *data, size_t size);
  void discard();
  size_t take(uint8_t *buf, size_t cap);
  void writeTruth(double seconds);

  std::unique_ptr<radarsim::SondeSource> sonde_;
  std::function<double()> seconds_;
  InProcessRadarOptions options_;
  radarsim::RadarComplex complex_;
  radarsim::FaultInjector faults_;

  mutable std::mutex mutex_;
  radarsim::RequestAssembler assembler_;
  uint8_t address_ = 0;
  radarsim::Bytes pending_;                               // the reply not yet read
  std::vector<std::pair<uint8_t, std::string>> requests_; // line address, data bytes
  std::FILE *truth_ = nullptr;
  std::optional<double> lastTruth_; // model seconds of the last truth line
};

// Opens `link` on the radar radar-complex-sim's options describe, on the
// machine's time. The link must be closed before the radar goes.
std::unique_ptr<InProcessRadar> radarBehind(telemetry::SerialLink &link,
                                            const std::vector<std::string> &simOptions = {});
