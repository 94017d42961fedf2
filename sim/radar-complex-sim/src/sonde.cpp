#include "radarsim/sonde.h"

#include <algorithm>
#include <cmath>

namespace radarsim {

LaunchPointSonde::LaunchPointSonde() {
  view_.rangeKm = 0.12;
  view_.azimuthDeg = 35.0;
  view_.elevationDeg = 1.5;
  view_.temperatureC = 15.0;
  view_.humidityPct = 65.0;
  view_.channel = 7;
  view_.heightM = 120.0 * std::sin(1.5 * M_PI / 180.0);
}

SondeView LaunchPointSonde::at(double) const {
  return view_;
}

FlightSonde::FlightSonde(const flightmodel::FlightSettings &settings, double speed, double releaseAfter,
                         std::optional<SunSite> sun)
    : flight_(settings), speed_(speed), releasedAt_(releaseAfter), sun_(sun) {}

void FlightSonde::release(double seconds) {
  double expected = releasedAt_.load();
  while (seconds < expected && !releasedAt_.compare_exchange_weak(expected, seconds)) {
  }
}

SondeView FlightSonde::at(double seconds) const {
  const double flightTime = std::max(0.0, (seconds - releasedAt_.load()) * speed_);
  const flightmodel::SondeState s = flight_.at(flightTime);
  constexpr double kDeg = 180.0 / M_PI;
  SondeView v;
  v.rangeKm = s.radar.slantRange / 1000.0;
  v.azimuthDeg = s.radar.azimuth * kDeg;
  v.elevationDeg = s.radar.elevation * kDeg;
  v.temperatureC = s.temperature;
  if (sun_) {
    // The sensor reads the air plus the sun's heating at the simulated moment.
    const double utc = sun_->calendarAtStart + seconds * speed_;
    v.temperatureC +=
        flightmodel::sensorHeating(s.height, flightmodel::sunElevation(utc, sun_->latitude, sun_->longitude));
  }
  v.humidityPct = s.humidity;
  v.heightM = s.height - flight_.settings().stationHeight;
  v.flightSeconds = flightTime;
  return v;
}

namespace {
// The telemetry module's reference period; small enough that the longest
// temperature period of a cold flight still fits 16-bit counts.
constexpr double kRefPeriodUs = 8000.0;

uint16_t countOf(double periodUs) {
  // The station takes trunc(8 c / 10); rounding the count up keeps the period.
  const double c = std::ceil(periodUs * 10.0 / 8.0);
  return static_cast<uint16_t>(std::clamp(c, 0.0, 65535.0));
}
} // namespace

std::array<uint16_t, 4> telemetryCounts(const SondeView &sonde, const SondeCalibration &cal) {
  const double p = flightmodel::temperaturePeriod(sonde.temperatureC, kRefPeriodUs, cal).value_or(0.0);
  const double h = flightmodel::humidityPeriod(sonde.humidityPct, kRefPeriodUs, cal, 0).value_or(0.0);
  // The two temperature periods straddle the true one; the station averages them.
  return {countOf(kRefPeriodUs), countOf(p - 8.0), countOf(h), countOf(p + 8.0)};
}

} // namespace radarsim
