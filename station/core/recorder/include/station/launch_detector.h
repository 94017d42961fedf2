#pragma once
// Detecting the release of the balloon from the rising height of the tracked
// sonde. While it waits it keeps taking samples, so that the flight can start
// at the true moment of release: the samples of the early ascent become the
// first rows of the flight files.
//
//   LaunchDetector detector(config, state, recorder.launchTrace(), clock);
//   detector.arm();                  // "Автопуск" ticked: start a 2 s timer
//   if (detector.tick()) { ... }     // every 2 s: true once released
//   detector.disarm();               // box cleared
#include "platform/textfile.h"
#include "station/flight_clock.h"

#include <deque>
#include <vector>

namespace telemetry {
class MeasurementState;
}

namespace station {

class StationConfig;

class LaunchDetector {
public:
  // Clears the pre-launch samples and times: samples left by a cancelled
  // earlier detection must not become rows of a flight started by hand.
  LaunchDetector(const StationConfig &config, telemetry::MeasurementState &state,
                 platform::TextFileWriter &trace, FlightClock clock = FlightClock::system());

  // "Автопуск" ticked: clears the rising heights and the pre-launch lists,
  // names the detection after now ("/%Y%m%d-%H%M%S" in FlightBase) and
  // creates its trace file in the archive directory.
  void arm();
  // Box cleared: clears the rising heights and the pre-launch lists and
  // closes the trace.
  void disarm();

  // One detection step with the height above the radar of the sonde's
  // current fix.
  bool tick();
  // The same with a given height in metres. True when the release is
  // detected; the kept samples are then in the measurement state.
  bool tick(double heightMetres);

  double threshold() const { return threshold_; }
  int timeCounter() const { return timeCounter_; }
  const std::vector<double> &risingHeights() const { return rising_; }

  static constexpr int kPeriodMs = 2000;
  static constexpr std::size_t kWindow = 9;
  static constexpr double kRise = 40.0; // m above the last plateau

private:
  void takeSample();
  void traceLine(const std::string &text);

  const StationConfig &config_;
  telemetry::MeasurementState &state_;
  platform::TextFileWriter &trace_;
  FlightClock clock_;

  std::deque<double> heights_;
  std::deque<double> averages_;
  std::vector<double> rising_;
  double threshold_ = kRise;
  int timeCounter_ = 0;
  int temperatureAge_ = 0;
  int humidityAge_ = 0;
};

} // namespace station
