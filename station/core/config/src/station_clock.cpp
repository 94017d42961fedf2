/*
 * Supplies wall time, tick count and timer lengths, either from the system or, through
 * ScaledStationClock, running speed times faster from the moment of construction.
 */
#include "station/station_clock.h"

#include "platform/tick.h"

#include <algorithm>
#include <cmath>

namespace station {

std::time_t StationClock::now() const {
  return std::time(nullptr);
}

uint32_t StationClock::tickCount() const {
  return platform::tickCount();
}

int StationClock::timerMs(int stationMs) const {
  const double s = speed();
  // A non-positive, NaN or unit speed leaves intervals unscaled. Otherwise 1000 ms at speed 4
  // becomes 250 ms, kept between 1 ms and the int range.
  if (!(s > 0) || s == 1.0) {
    return std::max(stationMs, 1);
  }
  return static_cast<int>(std::clamp(std::lround(stationMs / s), 1L, 0x7FFFFFFFL));
}

const StationClock &systemClock() {
  static const StationClock clock;
  return clock;
}

ScaledStationClock::ScaledStationClock(double speed)
    : speed_(speed > 0 ? speed : 1.0), origin_(std::chrono::steady_clock::now()),
      originTick_(platform::tickCount()), originTime_(std::time(nullptr)) {}

double ScaledStationClock::elapsedMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count() *
         speed_;
}

std::time_t ScaledStationClock::now() const {
  // Whole scaled seconds only, so time advances in steps of one second.
  return originTime_ + static_cast<std::time_t>(std::floor(elapsedMs() / 1000.0));
}

uint32_t ScaledStationClock::tickCount() const {
  // Wraps at 2^32 like the system's.
  return originTick_ + static_cast<uint32_t>(static_cast<uint64_t>(std::llround(elapsedMs())));
}

} // namespace station
