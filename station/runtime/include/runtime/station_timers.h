#pragma once
// The station's timers on its own clock. A timer fires every `period` of
// station time; pump() fires whatever has come due, so the owner decides on
// which thread they run (the station's event loop, or a test that has moved
// its clock by hand) and nothing here sleeps.
#include "station/station_clock.h"

#include <cstdint>
#include <functional>
#include <map>

namespace station {

class StationTimers {
public:
  explicit StationTimers(const StationClock &clock) : clock_(clock) {}

  // (Re)starts a timer: it first fires one period from now. A period below
  // 1 ms is taken as 1 ms.
  void start(int id, int periodMs, std::function<void()> fire);
  void stop(int id);
  bool active(int id) const;
  int periodMs(int id) const; // 0 when not active

  // Fires every timer that is due on the station clock, earliest first. A
  // timer that fell behind by several periods (a busy machine) fires once
  // and keeps its rhythm; what it does takes its time from the clock, not
  // from the count of firings. A timer may start or stop timers, itself too.
  void pump();
  // Station milliseconds until the next timer is due (0 when one is due,
  // -1 when none is active).
  int64_t untilNextMs() const;

private:
  struct Timer {
    int periodMs;
    uint32_t due;
    std::function<void()> fire;
  };
  const StationClock &clock_;
  std::map<int, Timer> timers_;
};

} // namespace station
