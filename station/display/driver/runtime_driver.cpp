/*
 * Pumps the station runtime from one single-shot timer. Each pump rearms the timer for the
 * runtime's next due timer, converted to real time and capped at kLongestWaitMs. The runtime's
 * threads add pumps through queued calls.
 */
#include "runtime_driver.h"

#include "runtime/station_runtime.h"
#include "station/station_clock.h"

#include <algorithm>

namespace station {

RuntimeDriver::RuntimeDriver(StationRuntime &runtime, const StationClock &clock, QObject *parent)
    : QObject(parent), runtime_(runtime), clock_(clock) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &RuntimeDriver::pump);
  // Called on the link's and the background work's threads: only queued.
  runtime_.setNotifier(
      [this] { QMetaObject::invokeMethod(this, &RuntimeDriver::pump, Qt::QueuedConnection); });
  timer_.start(0);
}

RuntimeDriver::~RuntimeDriver() {
  runtime_.setNotifier({});
}

void RuntimeDriver::pump() {
  runtime_.pump();
  const int64_t station = runtime_.untilNextTimerMs();
  // A negative wait means no timer is due. The clamp to 1 << 30 keeps the station ms within int
  // before the clock converts it.
  const int real = station < 0
                       ? kLongestWaitMs
                       : std::min(kLongestWaitMs, clock_.timerMs(int(std::min<int64_t>(station, 1 << 30))));
  timer_.start(std::max(real, 0));
}

} // namespace station
