#pragma once
#include "flightmodel/flightmodel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace radarsim {

// What the radar complex can see of the sonde at one moment.
struct SondeView {
  double rangeKm = 0;      // slant range from the antenna
  double azimuthDeg = 0;   // 0..360
  double elevationDeg = 0; // above the horizon
  double temperatureC = 0;
  double humidityPct = 0;
  int channel = 7;          // receiver channel 0..20 the sonde transmits on
  double heightM = 0;       // above the radar
  double flightSeconds = 0; // since the release; 0 on the ground
};

// The sonde as the simulator sees it over time (seconds since start).
class SondeSource {
public:
  virtual ~SondeSource() = default;
  virtual SondeView at(double seconds) const = 0;
  // Lets the balloon go now (no effect on a sonde that cannot fly).
  virtual void release(double) {}
};

// A sonde standing at the launch point, next to the radar, never released;
// or, given a view, standing wherever that view puts it.
class LaunchPointSonde : public SondeSource {
public:
  LaunchPointSonde();
  explicit LaunchPointSonde(const SondeView &view) : view_(view) {}
  SondeView at(double seconds) const override;

private:
  SondeView view_;
};

// The launch site under the sun: where it is and the simulated calendar time
// (UTC) as the simulator starts; that calendar runs as fast as the flight.
struct SunSite {
  double latitude = 0;        // degrees north
  double longitude = 0;       // degrees east
  double calendarAtStart = 0; // seconds since 1970
};

// A sonde flying the flight model's sounding: at the launch point until it
// is released, then along the flight, `speed` simulated seconds per second.
// Given a site, the sun there heats its temperature sensor by day.
class FlightSonde : public SondeSource {
public:
  FlightSonde(const flightmodel::FlightSettings &settings, double speed, double releaseAfter,
              std::optional<SunSite> sun = std::nullopt);
  SondeView at(double seconds) const override;
  void release(double seconds) override;

private:
  flightmodel::Flight flight_;
  double speed_;
  std::atomic<double> releasedAt_;
  std::optional<SunSite> sun_;
};

// The sonde's calibration as printed on its label.
using SondeCalibration = flightmodel::Calibration;

// The telemetry module's four counts (0.8 us units): reference, temperature
// 1, humidity, temperature 2, chosen so that the station's conversion gives
// the sonde's temperature and humidity back.
std::array<uint16_t, 4> telemetryCounts(const SondeView &sonde, const SondeCalibration &cal);

} // namespace radarsim
