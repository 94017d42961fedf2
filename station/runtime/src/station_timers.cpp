#include "runtime/station_timers.h"

#include <algorithm>

namespace station {

namespace {
// Signed distance between two wrapping tick counts.
int64_t ahead(uint32_t tick, uint32_t now) {
  return int32_t(tick - now);
}
} // namespace

void StationTimers::start(int id, int periodMs, std::function<void()> fire) {
  const int period = std::max(periodMs, 1);
  timers_[id] = Timer{period, clock_.tickCount() + uint32_t(period), std::move(fire)};
}

void StationTimers::stop(int id) {
  timers_.erase(id);
}

bool StationTimers::active(int id) const {
  return timers_.count(id) != 0;
}

int StationTimers::periodMs(int id) const {
  const auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.periodMs;
}

void StationTimers::pump() {
  for (;;) {
    const uint32_t now = clock_.tickCount();
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (ahead(it->second.due, now) <= 0 &&
          (next == timers_.end() || ahead(it->second.due, next->second.due) < 0)) {
        next = it;
      }
    }
    if (next == timers_.end()) {
      return;
    }
    Timer &t = next->second;
    // The next firing keeps the rhythm, past the periods already missed.
    do {
      t.due += uint32_t(t.periodMs);
    } while (ahead(t.due, now) <= 0);
    // A copy: the callback may stop or restart its own timer.
    const std::function<void()> fire = t.fire;
    fire();
  }
}

int64_t StationTimers::untilNextMs() const {
  const uint32_t now = clock_.tickCount();
  int64_t best = -1;
  for (const auto &[id, t] : timers_) {
    const int64_t left = std::max<int64_t>(0, ahead(t.due, now));
    best = best < 0 ? left : std::min(best, left);
  }
  return best;
}

} // namespace station
