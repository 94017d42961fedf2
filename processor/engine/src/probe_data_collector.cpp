#include "engine/probe_data_collector.h"

namespace zuf {

void ProbeDataCollector::addCoordinates(double azimuth, double elevation, double range, double time) {
  notifyCoordinates(azimuth, elevation, range, time);
}

void ProbeDataCollector::addProbeData(double temperature, double humidity, double time) {
  notifyProbeData(temperature, humidity, time);
}

double ProbeDataCollector::getFlightTime(std::uint32_t) const {
  return 0;
}

void ProbeDataCollector::setProbeDataListener(ProbeDataListener listener) {
  std::lock_guard guard(probeDataLock_);
  probeDataListener_ = std::move(listener);
}

void ProbeDataCollector::setCoordinatesListener(CoordinatesListener listener) {
  std::lock_guard guard(coordinatesLock_);
  coordinatesListener_ = std::move(listener);
}

void ProbeDataCollector::notifyProbeData(double temperature, double humidity, double time) {
  std::lock_guard guard(probeDataLock_);
  if (probeDataListener_) {
    probeDataListener_(temperature, humidity, time);
  }
}

void ProbeDataCollector::notifyCoordinates(double azimuth, double elevation, double range, double time) {
  std::lock_guard guard(coordinatesLock_);
  if (coordinatesListener_) {
    coordinatesListener_(azimuth, elevation, range, time);
  }
}

} // namespace zuf
