#pragma once
// Upper-air soundings from BUFR files (TEMP with time and position for each
// level: WMO templates 3 09 052 and 3 09 057), decoded by ecCodes, and what
// the viewer draws of them.
#include "arcdata/flight_plot.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace arcdata {

// A value the report leaves missing.
inline constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
inline bool known(double v) {
  return !std::isnan(v);
}

// Extended vertical sounding significance of a level (18-bit flag table).
enum BufrLevelFlag : std::uint32_t {
  kBufrSurface = 1u << 17,
  kBufrStandard = 1u << 16,
  kBufrTropopause = 1u << 15,
  kBufrMaximumWind = 1u << 14,
  kBufrSignificantTemperature = 1u << 13,
  kBufrSignificantHumidity = 1u << 12,
  kBufrSignificantWind = 1u << 11,
};

struct BufrLevel {
  double time = kUnknown;        // s since launch
  std::uint32_t flags = 0;       // 0 when missing
  double pressure = kUnknown;    // hPa
  double height = kUnknown;      // geopotential m
  double north = kUnknown;       // latitude displacement, degrees
  double east = kUnknown;        // longitude displacement, degrees
  double temperature = kUnknown; // °C
  double dewPoint = kUnknown;    // °C
  double direction = kUnknown;   // degrees
  double speed = kUnknown;       // m/s
};

struct BufrSounding {
  int descriptor = 0; // 309052 or 309057
  int block = -1, station = -1;
  int year = -1, month = -1, day = -1, hour = -1, minute = -1;
  double latitude = kUnknown, longitude = kUnknown, stationHeight = kUnknown;
  std::vector<BufrLevel> levels;

  // "27612 03.07.2026 11:30", with what is known of it.
  std::string name() const;
};

struct BufrFile {
  std::vector<BufrSounding> soundings;
  // The operator's text ("!!!...") for messages that are damaged or no TEMP
  // soundings; the soundings read from the others are kept.
  std::string error;
};

// Every TEMP sounding of the file's messages. Other bytes between messages
// (bulletin headings) are skipped.
BufrFile readBufrSoundings(std::string_view bytes);
// The same in a child process, so that a fault, a leak or a runaway decode in
// the decoding library stays out of the viewer; given up after the timeout.
BufrFile readBufrSoundingsApart(std::string_view bytes,
                                std::chrono::milliseconds timeout = std::chrono::seconds(120));
// A file's soundings, decoded apart; a file that cannot be read gives the error.
BufrFile readBufrFile(const std::filesystem::path &path);

// Relative humidity (%) over water from temperature and dew point (°C).
double relativeHumidity(double temperature, double dewPoint);

// The soundings into the plot: the first as the flight, the others drawn over
// it; the list gets a summary of each and its reported levels.
void plotBufrSoundings(const std::vector<BufrSounding> &soundings, FlightPlot &plot);

} // namespace arcdata
