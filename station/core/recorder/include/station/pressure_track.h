#pragma once
// The pressure at the sonde reckoned on the station: the sondes carry no
// pressure sensor, so it is carried up from the ground observation through
// the temperatures of the climb, layer by layer (the hypsometric equation,
// as the processor computes its levels). The station learns from it when the
// sonde passes a pressure level.
#include <optional>

namespace station {

class PressureTrack {
public:
  // At the release: the ground pressure (hPa) and temperature (°C) at the radar.
  void start(double groundPressure, double groundTemperature);
  // The sonde at heightKm above the radar with its temperature (°C), none
  // when the reading is not valid: then the last valid one, cooled by the
  // standard lapse rate since, stands in. Returns the pressure there (hPa).
  double step(double heightKm, std::optional<double> temperature);
  double pressure() const { return pressure_; }

private:
  double temperatureAt(double heightKm) const;

  double pressure_ = 1013.25;
  double heightKm_ = 0;
  double kelvin_ = 288.15;
  // The last valid reading and where it was taken.
  double validKelvin_ = 288.15;
  double validHeightKm_ = 0;
};

} // namespace station
