#pragma once
// Every level of a sounding as comma-separated text: a header line, then one
// line per level, numbers with a decimal point whatever the locale, an empty
// field where a value is not known, flags as 0 or 1.
#include <string>
#include <vector>

namespace thermo {

// Missing values are NaN.
struct CsvLevel {
  double time;        // s since launch
  double height;      // m above sea level
  double pressure;    // hPa
  double temperature; // °C
  double humidity;    // %
  double dewPoint;    // °C
  double direction;   // degrees, where the wind comes from
  double speed;       // m/s
  double east;        // m east of the launch point
  double north;       // m north of the launch point
  bool standard = false, significant = false, tropopause = false, maximumWind = false;
};

inline constexpr const char *kCsvHeader =
    "time_s,height_m,pressure_hPa,temperature_C,humidity_percent,dew_point_C,"
    "wind_direction_deg,wind_speed_m_s,east_m,north_m,standard,significant,tropopause,max_wind";

// The header line and one line per level (no line ends).
std::vector<std::string> csvLines(const std::vector<CsvLevel> &levels);

} // namespace thermo
