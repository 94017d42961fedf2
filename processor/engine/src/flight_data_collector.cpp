#include "engine/flight_data_collector.h"

#include "engine/debug_output.h"
#include "engine/meteo.h"
#include "engine/series.h"
#include "platform/tick.h"

#include <cmath>

namespace zuf {

FlightDataCollector::FlightDataCollector(TickSource tick) : tick_(std::move(tick)) {
  startTick_ = now();
}

FlightDataCollector::FlightDataCollector(const FlightDataCollector &other)
    : ProbeDataCollector(other), tick_(other.tick_), temperatures_(other.temperatures_),
      humidities_(other.humidities_), probeTimes_(other.probeTimes_), azimuths_(other.azimuths_),
      elevations_(other.elevations_), ranges_(other.ranges_), coordinateTimes_(other.coordinateTimes_),
      startTick_(other.startTick_), info_(other.info_) {}

std::uint32_t FlightDataCollector::now() const {
  return tick_ ? tick_() : platform::tickCount();
}

double FlightDataCollector::getFlightTime(std::uint32_t tick) const {
  return roundTo(static_cast<std::uint32_t>(tick - startTick_) * 0.001, -2);
}

void FlightDataCollector::addProbeData(double temperature, double humidity, double time) {
  notifyProbeData(temperature, humidity, time);
  if (!probeTimes_.empty() && probeTimes_.back() >= time) {
    return;
  }
  temperatures_.push_back(static_cast<float>(temperature));
  humidities_.push_back(static_cast<float>(humidity));
  probeTimes_.push_back(static_cast<float>(time));
}

void FlightDataCollector::addCoordinates(double azimuth, double elevation, double range, double time) {
  if (!coordinateTimes_.empty() && coordinateTimes_.back() >= time) {
    return;
  }
  updateHeightIndicator(elevation, range, time);
  azimuths_.push_back(static_cast<float>(azimuth));
  elevations_.push_back(static_cast<float>(elevation));
  ranges_.push_back(static_cast<float>(range));
  coordinateTimes_.push_back(static_cast<float>(time));

  const double height = approximateHeight(range, elevation);
  recentHeights_.push({height, time});
  checkDescent();
  checkAscent(height, time);
  notifyCoordinates(azimuth, elevation, range, time);
}

// A running height estimate for a display: extrapolated by the last known
// vertical rate between reference points taken at least 30 s apart.
void FlightDataCollector::updateHeightIndicator(double elevation, double range, double time) {
  auto &ind = indicator_;
  const double height = heightFromSlantRange(range, 0, elevation);
  const std::uint32_t tick = now();
  double dt = 0;
  if (!ind.firstSample) {
    dt = std::trunc(time - ind.referenceTime);
    const std::uint32_t elapsed = tick - ind.referenceTick;
    if (elapsed > 1000) {
      currentHeight_ = ind.rateKnown ? ind.referenceHeight + ind.rate * dt : height;
      if (publishHeight_) {
        publishHeight_(currentHeight_);
      }
      ZUF_TRACE(TDiagGroup::coordinatesThread(), 12, "Indicating height:" << height);
      ind.referenceTick = tick;
    }
    if (dt > 60) {
      ind.firstSample = true;
      ind.rateKnown = false;
    }
  }
  if (ind.firstSample || dt > 30) {
    ind.referenceTick = tick;
    ind.referenceTime = time;
    if (!ind.firstSample) {
      ind.rate = (height - ind.referenceHeight) / dt;
      ind.rateKnown = true;
    }
    ind.referenceHeight = height;
    ind.firstSample = false;
  }
}

// A least-squares descent of more than 5 m/s over at least the last minute
// (at most the last two minutes) of heights means the balloon has burst.
void FlightDataCollector::checkDescent() {
  auto &ring = recentHeights_;
  if (ring.count() < 2) {
    return;
  }
  const double newest = ring.get(0).time;
  auto &heights = descentHeights_;
  auto &times = descentTimes_;
  heights.clear();
  times.clear();
  std::size_t walked = 0;
  for (; walked < ring.count(); ++walked) {
    const auto &pair = ring.get(walked);
    if (newest - pair.time > 120) {
      break;
    }
    heights.push_back(pair.height);
    times.push_back(pair.time);
  }
  ring.keep(walked);
  if (times.size() < 2 || newest - times.back() < 60) {
    return;
  }
  LineFit fit;
  if (fitLine(times, heights, fit) && fit.b < -5 && descent_) {
    descent_();
  }
}

void FlightDataCollector::checkAscent(double height, double time) {
  const double dt = time - lastAcceptedTime_;
  if (!(dt > 0)) {
    return;
  }
  const double rate = (height - lastAcceptedHeight_) / dt;
  if (rate >= 0 && rate <= 10) {
    ascentLost_ = false;
    lastAcceptedHeight_ = static_cast<float>(height);
    lastAcceptedTime_ = static_cast<float>(time);
    return;
  }
  if (dt > 100 && outOfRange100_) {
    outOfRange100_();
  }
  if (dt > 30) {
    ascentLost_ = true;
    if (outOfRange30_) {
      outOfRange30_();
    }
  } else {
    ascentLost_ = false;
  }
}

} // namespace zuf
