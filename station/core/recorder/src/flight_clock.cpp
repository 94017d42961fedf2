/*
 * Builds the two clocks a flight can run on: the system's own, and a scaled one whose tick count
 * and wall time both run speed times as fast from one shared origin.
 */
#include "station/flight_clock.h"

#include "platform/tick.h"

#include <chrono>
#include <cmath>

namespace station {

FlightClock FlightClock::system() {
  return {platform::tickCount, [] { return std::time(nullptr); }};
}

FlightClock FlightClock::scaled(double speed, std::time_t start) {
  using Steady = std::chrono::steady_clock;
  const Steady::time_point origin = Steady::now();
  const uint32_t originTick = platform::tickCount();
  const std::time_t originTime = start != 0 ? start : std::time(nullptr);
  auto elapsedMs = [origin, speed] {
    return std::chrono::duration<double, std::milli>(Steady::now() - origin).count() * speed;
  };
  // At speed 10, 1.5 s after the call the tick is originTick + 15000 and the time originTime + 15;
  // the tick wraps as a uint32 would.
  return {[=] { return uint32_t(originTick + uint64_t(std::llround(elapsedMs()))); },
          [=] { return originTime + std::time_t(std::floor(elapsedMs() / 1000.0)); }};
}

} // namespace station
