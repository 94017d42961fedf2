#pragma once
#include <array>
#include <cstdint>
#include <memory>

namespace radarsim {

// What the radar complex can see of the sonde at one moment.
struct SondeView {
  double rangeKm = 0;      // slant range from the antenna
  double azimuthDeg = 0;   // 0..360
  double elevationDeg = 0; // above the horizon
  double temperatureC = 0;
  double humidityPct = 0;
  int channel = 7; // receiver channel 0..20 the sonde transmits on
};

// The sonde as the simulator sees it over time (seconds since start).
class SondeSource {
public:
  virtual ~SondeSource() = default;
  virtual SondeView at(double seconds) const = 0;
};

// A sonde standing at the launch point, next to the radar, before release.
class LaunchPointSonde : public SondeSource {
public:
  SondeView at(double seconds) const override;
};

// Calibration printed on the sonde, the values the station's operator types.
struct SondeCalibration {
  double A = 0.1, B = 4000.0, C = 100.0, R01 = 29.7, R02 = 29.7, K = 100.0, N = -5.0, M = 0.1;
};

// The telemetry module's four counts (0.8 us units): reference, temperature
// 1, humidity, temperature 2, chosen so that the station's conversion gives
// the sonde's temperature and humidity back.
std::array<uint16_t, 4> telemetryCounts(const SondeView &sonde, const SondeCalibration &cal);

} // namespace radarsim
