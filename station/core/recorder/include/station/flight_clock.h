#pragma once
// Where the flight recording takes its time from: the tick count for the
// seconds written into the files and the calendar time for the names and
// entries. On hardware this is the system clock; a simulated sounding runs
// both faster together with the simulators.
#include <cstdint>
#include <ctime>
#include <functional>

#include "station/station_clock.h"

namespace station {

struct FlightClock {
  std::function<uint32_t()> tickCount; // milliseconds, wrapping at 2^32
  std::function<std::time_t()> now;    // calendar time in seconds

  // The system's monotonic tick count and calendar time.
  static FlightClock system();
  // The station's clock (which must outlive the result).
  static FlightClock of(const StationClock &clock) {
    return {[&clock] { return clock.tickCount(); }, [&clock] { return clock.now(); }};
  }
  // Both running `speed` times faster than the system's from this moment on
  // (calendar time starts at `start`, the current time when 0).
  static FlightClock scaled(double speed, std::time_t start = 0);
};

} // namespace station
