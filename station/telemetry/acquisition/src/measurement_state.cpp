#include "telemetry/measurement_state.h"

#include "platform/tick.h"

#include <cmath>

namespace telemetry {

std::array<uint16_t, 4> trackSignals(const TrackRecord &record) {
  std::array<uint16_t, 4> s{};
  for (size_t i = 0; i < 4; ++i) {
    s[i] = uint16_t(record[4 + 2 * i] | (record[5 + 2 * i] << 8));
  }
  return s;
}

void setTrackSignals(TrackRecord &record, const std::array<uint16_t, 4> &signals) {
  for (size_t i = 0; i < 4; ++i) {
    record[4 + 2 * i] = uint8_t(signals[i] & 0xFF);
    record[5 + 2 * i] = uint8_t(signals[i] >> 8);
  }
}

MeasurementState::MeasurementState() : tickOrigin_(platform::tickCount()) {
  Channels[0].set(initialChannel(0));
  Channels[1].set(initialChannel(1));
}

uint32_t MeasurementState::tickNow() const {
  return tickSource_ ? tickSource_() : platform::tickCount();
}

std::time_t MeasurementState::calendarNow() const {
  return calendarSource_ ? calendarSource_() : std::time(nullptr);
}

int MeasurementState::secondsSinceFlightStart() const {
  return secondsSinceFlightStart(tickNow());
}

int MeasurementState::secondsSinceFlightStart(uint32_t nowTick) const {
  if (!FlightRunning) {
    return 0;
  }
  // Unsigned difference: right across the tick counter's wrap.
  return int((nowTick - FlightStartTick.load()) / 1000u);
}

namespace {
// The processor's effective earth radius, km.
constexpr double kEffectiveEarthRadiusKm = 6371.0 * 8.0 / 7.0;
} // namespace

double sondeHeightKm(double rangeKm, double elevationDeg) {
  // sqrt(D^2 + R^2 + 2 D R sin e) - R, written so that nothing cancels near the radar.
  const double r = kEffectiveEarthRadiusKm;
  const double d = rangeKm;
  const double lift = d * d + 2 * d * r * std::sin(elevationDeg * M_PI / 180.0);
  return lift / (std::sqrt(r * r + lift) + r);
}

SondeFix SondeFix::at(double rangeKm, double azimuthDeg, double elevationDeg, uint32_t tick) {
  SondeFix f;
  f.Range = rangeKm;
  f.Azimuth = azimuthDeg;
  f.Elevation = elevationDeg;
  f.Height = sondeHeightKm(rangeKm, elevationDeg);
  f.Tick = tick;
  f.RangeValid = true;
  f.ElevationValid = true;
  return f;
}

double SondeFix::groundDistanceKm() const {
  return Range * std::cos(Elevation * M_PI / 180.0);
}

} // namespace telemetry
