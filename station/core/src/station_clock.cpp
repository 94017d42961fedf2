#include "station/station_clock.h"

#include "platform/tick.h"

namespace station {

std::time_t StationClock::now() const {
  return std::time(nullptr);
}

uint32_t StationClock::tickCount() const {
  return platform::tickCount();
}

const StationClock &systemClock() {
  static const StationClock clock;
  return clock;
}

} // namespace station
