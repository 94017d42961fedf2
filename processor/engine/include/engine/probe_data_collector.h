#pragma once
// The receiver of a flight's samples: radar coordinates and radiosonde data.
#include <cstdint>
#include <functional>
#include <mutex>

namespace zuf {

class ProbeDataCollector {
public:
  using ProbeDataListener = std::function<void(double temperature, double humidity, double time)>;
  using CoordinatesListener =
      std::function<void(double azimuth, double elevation, double range, double time)>;

  ProbeDataCollector() = default;
  // Listeners and their locks belong to one object and are not copied.
  ProbeDataCollector(const ProbeDataCollector &) {}
  ProbeDataCollector &operator=(const ProbeDataCollector &) = delete;
  virtual ~ProbeDataCollector() = default;

  // Radians, radians, metres, seconds from launch.
  virtual void addCoordinates(double azimuth, double elevation, double range, double time);
  // °C, %, seconds from launch.
  virtual void addProbeData(double temperature, double humidity, double time);
  // Marks the end of the samples; nothing needs it so far.
  virtual void finish() {}
  // Seconds of flight at a system tick.
  virtual double getFlightTime(std::uint32_t tick) const;

  // Replaceable from any thread while samples arrive.
  void setProbeDataListener(ProbeDataListener listener);
  void setCoordinatesListener(CoordinatesListener listener);

protected:
  void notifyProbeData(double temperature, double humidity, double time);
  void notifyCoordinates(double azimuth, double elevation, double range, double time);

private:
  ProbeDataListener probeDataListener_;
  std::mutex probeDataLock_;
  CoordinatesListener coordinatesListener_;
  std::mutex coordinatesLock_;
};

} // namespace zuf
