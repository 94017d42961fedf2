#pragma once
// The lines of a flight's record files as the processor and the archive viewer
// read them. "\n" ends a line; the text-mode writer puts CRLF on disk.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace station {

// Written for a telemetry value that is not to be trusted.
inline constexpr double kInvalidTelemetry = 999.9;
// The station's own factor for degrees to radians; files written with it must
// stay comparable with those of older stations.
inline constexpr double kStationPi = 3.1415927;

inline double stationRadians(double degrees) {
  return degrees * kStationPi / 180;
}

// A ".crd" row: "%u\t%.0f\t%.5f\t%.5f\n", slant range in metres, azimuth and
// elevation in radians.
std::string crdLine(unsigned time, double rangeMetres, double azimuthRadians, double elevationRadians);
// A ".tu"/".tu1"/".tu2" row: "%u\t%.2f\t%.2f\n", °C and %.
std::string tuLine(unsigned time, double temperature, double humidity);

// The values of the ".info" file.
struct FlightInfo {
  unsigned stationIndex = 0;
  int longitude = 0;
  int latitude = 0;
  int altitude = 0;
  double groundPressure = 0;
  double groundWindDirection = 0;
  double groundWindSpeed = 0;
  double humidityError = 0;
  double temperatureError = 0;
  std::optional<std::tm> start; // the Start lines, already in universal or local time
  std::string cloud;            // right-aligned in five characters
  std::string fmCode;           // right-aligned in two characters
};

std::string infoText(const FlightInfo &info);

// printf's "%Ns" counted in characters rather than UTF-8 bytes, so that a
// text with Cyrillic pads as it does in the file's single-byte code page.
std::string padLeft(std::string_view text, std::size_t width);

} // namespace station
