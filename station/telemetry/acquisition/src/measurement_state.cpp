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

MeasurementState::MeasurementState() {
  Channels[0].set(initialChannel(0));
  Channels[1].set(initialChannel(1));
}

int MeasurementState::secondsSinceFlightStart() const {
  return secondsSinceFlightStart(tickSource_ ? tickSource_() : platform::tickCount());
}

int MeasurementState::secondsSinceFlightStart(uint32_t nowTick) const {
  if (!FlightRunning) {
    return 0;
  }
  // Unsigned difference: right across the tick counter's wrap.
  return int((nowTick - FlightStartTick.load()) / 1000u);
}

double sondeHeightKm(double rangeKm, double elevationDeg) {
  const double e = elevationDeg * M_PI / 180.0;
  const double across = rangeKm * std::cos(e);
  return rangeKm * std::sin(e) + across * across * 5.887e-5;
}

double sondeHeightFlatKm(double rangeKm, double elevationDeg) {
  return rangeKm * std::sin(elevationDeg * M_PI / 180.0);
}

} // namespace telemetry
