#pragma once
// A station clock that moves only when the test moves it: calendar time,
// the tick count and the seconds since its start, all from one count of
// milliseconds.
#include "station/station_clock.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

class ManualStationClock : public station::StationClock {
public:
  explicit ManualStationClock(std::time_t start = 1768435200, uint32_t tick = 4000000000u)
      : start_(start), tick_(tick) {}

  std::time_t now() const override { return start_ + std::time_t(elapsedMs_.load() / 1000); }
  uint32_t tickCount() const override { return tick_ + uint32_t(elapsedMs_.load()); }
  void advance(uint64_t ms) { elapsedMs_ += ms; }
  uint64_t elapsedMs() const { return elapsedMs_.load(); }
  // Seconds since the start, the radar model's time.
  std::function<double()> seconds() const {
    return [this] { return double(elapsedMs_.load()) / 1000.0; };
  }

private:
  std::time_t start_;
  uint32_t tick_;
  std::atomic<uint64_t> elapsedMs_{0};
};
