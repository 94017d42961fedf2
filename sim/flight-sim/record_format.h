#pragma once
// The lines of the station's flight record files, byte for byte: C formatting
// with a decimal point, CRLF line ends (the station writes in text mode).
#include <ctime>
#include <optional>
#include <string>

namespace flightsim {

// Written for a telemetry value the station holds as not valid.
inline constexpr double kInvalidTelemetry = 999.9;

// A ".crd" row from the station's live values: range in km, angles in degrees.
// The file holds metres and radians ("%u\t%.0f\t%.5f\t%.5f").
std::string crdLine(unsigned time, double rangeKm, double azimuthDeg, double elevationDeg);

// A ".tu"/".tu1"/".tu2" row ("%u\t%.2f\t%.2f"): temperature °C, humidity %.
std::string tuLine(unsigned time, double temperature, double humidity);

// The station and launch values of the ".info" file. The ground values are the
// station's single-precision settings.
struct InfoValues {
  unsigned stationIndex = 0;
  int longitude = 0;
  int latitude = 0;
  int altitude = 0;
  float groundPressure = 0;
  float groundWindDirection = 0;
  float groundWindSpeed = 0;
  float humidityError = 0;
  float temperatureError = 0;
  std::optional<std::tm> start; // the Start lines, already in UTC or local time
  std::string cloud;
  std::string fmCode;
};

std::string infoText(const InfoValues &info);

} // namespace flightsim
