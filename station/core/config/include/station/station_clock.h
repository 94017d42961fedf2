#pragma once
// The station's sense of time: calendar time for protocol entries and file
// names, a millisecond tick for intervals, and the periods of its timers.
// Everything that stamps or measures time takes it from the one StationClock
// it is given, never from the system directly, so that a run can be clocked
// differently as a whole.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace station {

class StationClock {
public:
  virtual ~StationClock() = default;
  virtual std::time_t now() const;
  // Milliseconds, wrapping at 2^32 like the system tick count.
  virtual uint32_t tickCount() const;
  // Station seconds per real second: 1 on hardware.
  virtual double speed() const { return 1.0; }
  // The real period of a timer that fires every `stationMs` of station time
  // (never below 1 ms).
  int timerMs(int stationMs) const;
};

// The wall clock of the machine.
const StationClock &systemClock();

// Training mode's clock: from its creation on, calendar time and ticks run
// `speed` times faster than the machine's, together with the simulators.
class ScaledStationClock : public StationClock {
public:
  explicit ScaledStationClock(double speed);
  std::time_t now() const override;
  uint32_t tickCount() const override;
  double speed() const override { return speed_; }

private:
  double elapsedMs() const;

  double speed_;
  std::chrono::steady_clock::time_point origin_;
  uint32_t originTick_;
  std::time_t originTime_;
};

} // namespace station
