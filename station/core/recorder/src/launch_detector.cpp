/*
 * Watches the sonde's height for the rise that marks the release. Each tick adds a height to a
 * nine-value window whose average is kept, and once the window is full a sample of the fix and
 * both channels is stored in the measurement state. Two consecutive averages are compared: a rise
 * collects heights until one passes the threshold, and anything else starts over with the
 * threshold set from the newest average.
 */
#include "station/launch_detector.h"

#include "station/flight_record_format.h"
#include "station/flight_recorder.h"
#include "station/server_channel.h"
#include "station/station_config.h"
#include "station/strformat.h"
#include "telemetry/measurement_state.h"

#include <numeric>

namespace station {

LaunchDetector::LaunchDetector(const StationConfig &config, telemetry::MeasurementState &state,
                               platform::TextFileWriter &trace, FlightClock clock)
    : config_(config), state_(state), trace_(trace), clock_(std::move(clock)) {
  state_.PreLaunchSamples.set({});
  state_.PreLaunchTimes.set({});
}

void LaunchDetector::arm() {
  rising_.clear();
  state_.PreLaunchSamples.set({});
  state_.PreLaunchTimes.set({});
  const std::time_t now = clock_.now();
  state_.FlightStartTime.set(now);
  state_.FlightBase.set(FlightFileNames::detectionBase(now));
  // A trace without a file only loses its lines; the detection runs the same.
  trace_.open(FlightFileNames::basePath(config_.ArchiveFileDir, state_.FlightBase.get()) +
                  FlightFileNames::kLaunchTrace,
              platform::OpenMode::Truncate, platform::Share::DenyWrite);
}

void LaunchDetector::disarm() {
  rising_.clear();
  state_.PreLaunchSamples.set({});
  state_.PreLaunchTimes.set({});
  trace_.close();
}

void LaunchDetector::traceLine(const std::string &text) {
  trace_.write(text);
}

// The fix height is in kilometres; the detector works in metres, so kRise and the threshold are
// metres.
bool LaunchDetector::tick() {
  return tick(1000.0 * state_.Fix.get().Height);
}

// Channel 0 gets the same second-invalid-tick rule as a running record, channel 1 is invalid at
// once, so the kept samples read like recorded rows.
void LaunchDetector::takeSample() {
  state_.PreLaunchTimes.update([&](std::vector<int32_t> &t) { t.push_back(timeCounter_); });
  telemetry::LaunchSample s;
  const telemetry::SondeFix fix = state_.Fix.get();
  s.azimuth = stationRadians(fix.Azimuth);
  s.range = fix.Range * 1000;
  s.elevation = stationRadians(fix.Elevation);
  state_.Channels[0].update([&](telemetry::TelemetryChannel &ch) {
    s.temperature0 = ch.TempInvalid && ch.TempInvalidBefore ? kInvalidTelemetry : ch.Temperature;
    s.humidity0 = ch.HumInvalid && ch.HumInvalidBefore ? kInvalidTelemetry : ch.Humidity;
    ch.TempInvalidBefore = ch.TempInvalid;
    ch.HumInvalidBefore = ch.HumInvalid;
  });
  state_.Channels[1].read([&](const telemetry::TelemetryChannel &ch) {
    s.temperature1 = ch.TempInvalid ? kInvalidTelemetry : ch.Temperature;
    s.humidity1 = ch.HumInvalid ? kInvalidTelemetry : ch.Humidity;
    return 0;
  });
  state_.PreLaunchSamples.update([&](std::vector<telemetry::LaunchSample> &v) { v.push_back(s); });

  // Channel 1 ages during the wait by the recording period; arriving data do
  // not reset these ages.
  temperatureAge_ += int(config_.ProtocolDelay);
  humidityAge_ += int(config_.ProtocolDelay);
  // Nothing in this class lowers the ages, so once an age reaches its limit the flag is set again
  // at every later sample.
  const bool tempStale = temperatureAge_ >= int(kServerTemperatureStaleMs);
  const bool humStale = humidityAge_ >= int(kServerHumidityStaleMs);
  if (tempStale || humStale) {
    state_.Channels[1].update([&](telemetry::TelemetryChannel &ch) {
      ch.TempInvalid = tempStale ? 1 : ch.TempInvalid;
      ch.HumInvalid = humStale ? 1 : ch.HumInvalid;
    });
  }
}

bool LaunchDetector::tick(double height) {
  heights_.push_back(height);
  if (heights_.size() < kWindow) {
    return false;
  }
  // The deque holds exactly kWindow heights here, since one is dropped after each full tick; the
  // sum covers all of them.
  const double average = std::accumulate(heights_.end() - kWindow, heights_.end(), 0.0) / double(kWindow);
  averages_.push_back(average);

  // The trace shows the window as its oldest height with the average, then the middle heights,
  // then the newest with a blank line.
  std::string window = strprintf("%lf\t%lf\n", heights_.front(), average);
  for (std::size_t i = 1; i + 1 < heights_.size(); ++i) {
    window += strprintf("%lf\n", heights_[i]);
  }
  window += strprintf("%lf\t\n\n", heights_.back());
  traceLine(window);

  heights_.pop_front();
  takeSample();

  if (averages_.size() < 2) {
    return false;
  }
  timeCounter_ += 2;
  bool released = false;
  // averages_ holds only the previous and the newest average here, as the front is dropped at the
  // end of each tick.
  if (averages_.back() > averages_.front()) {
    if (rising_.empty()) {
      // On the first rising tick the height before the newest is taken as the start of the climb.
      timeCounter_ += 2;
      rising_.push_back(heights_[heights_.size() - 2]);
    }
    rising_.push_back(heights_.back());
    // With a plateau average of 100 m the threshold is 140 m: rising heights 105, 120 and 145
    // release at 145.
    if (heights_.back() > threshold_) {
      traceLine(strprintf("%lf\n\n", rising_.back()));
      for (const double h : rising_) {
        traceLine(strprintf("%lf\n", h));
      }
      // A plateau clears only the times, not the samples, so the list is cut to its newest
      // entries, one per rising height.
      const std::size_t keep = rising_.size();
      state_.PreLaunchSamples.update([&](std::vector<telemetry::LaunchSample> &v) {
        if (v.size() > keep) {
          v.erase(v.begin(), v.end() - std::ptrdiff_t(keep));
        }
      });
      released = true;
    }
  } else {
    // A non-rise starts over: the counter, the rising heights and the times are cleared and the
    // threshold moves to the newest average plus kRise.
    timeCounter_ = 0;
    rising_.clear();
    state_.PreLaunchTimes.set({});
    threshold_ = averages_.back() + kRise;
  }
  averages_.pop_front();
  return released;
}

} // namespace station
