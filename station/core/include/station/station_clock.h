#pragma once
// The station's sense of time: calendar time for protocol entries and file
// names, a millisecond tick for intervals. Everything that stamps or measures
// time takes it from the one StationClock it is given, never from the system
// directly, so that a run can be clocked differently as a whole.
#include <cstdint>
#include <ctime>

namespace station {

class StationClock {
public:
  virtual ~StationClock() = default;
  virtual std::time_t now() const;
  // Milliseconds, wrapping at 2^32 like the system tick count.
  virtual uint32_t tickCount() const;
};

// The wall clock of the machine.
const StationClock &systemClock();

} // namespace station
