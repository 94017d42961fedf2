#include "station/pressure_track.h"

#include <algorithm>
#include <cmath>

namespace station {

namespace {

constexpr double kZeroCelsius = 273.15;
constexpr double kGravity = 9.80665;         // m/s²
constexpr double kDryAirConstant = 287.05;   // J/(kg K)
constexpr double kLapseRate = 6.5;           // K/km, the standard troposphere's
constexpr double kTropopauseKelvin = 216.65; // where the standard lapse ends

} // namespace

void PressureTrack::start(double groundPressure, double groundTemperature) {
  pressure_ = groundPressure;
  heightKm_ = 0;
  kelvin_ = groundTemperature + kZeroCelsius;
  validKelvin_ = kelvin_;
  validHeightKm_ = 0;
}

double PressureTrack::temperatureAt(double heightKm) const {
  return std::max(validKelvin_ - kLapseRate * (heightKm - validHeightKm_), kTropopauseKelvin);
}

double PressureTrack::step(double heightKm, std::optional<double> temperature) {
  // A reading outside what a sonde can meet is as good as none.
  if (temperature && *temperature > -120 && *temperature < 70) {
    validKelvin_ = *temperature + kZeroCelsius;
    validHeightKm_ = heightKm;
  }
  const double kelvin = temperatureAt(heightKm);
  const double layerKelvin = (kelvin + kelvin_) / 2;
  pressure_ *= std::exp(-kGravity * (heightKm - heightKm_) * 1000 / (kDryAirConstant * layerKelvin));
  heightKm_ = heightKm;
  kelvin_ = kelvin;
  return pressure_;
}

} // namespace station
