#pragma once
// A real sounding as the widely used text list gives it:
//
//   -----------------------------------------------------------------------------
//      PRES   HGHT   TEMP   DWPT   RELH   MIXR   DRCT   SKNT   THTA   THTE   THTV
//       hPa     m      C      C      %    g/kg    deg   knot     K      K      K
//   -----------------------------------------------------------------------------
//    1000.0     36
//     966.0    345   22.2   21.0     93  16.50    180      7  298.3  346.4  301.2
//
// Each column ends where its name ends in the header; a blank field is a
// missing value. Lines before the first rule (a title) are ignored; the table
// ends at the first line after it that is not a level (blank or text).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flightmodel {

struct SoundingLevel {
  double pressure = 0;               // hPa
  std::optional<double> height;      // m above sea level
  std::optional<double> temperature; // °C
  std::optional<double> dewPoint;    // °C
  std::optional<double> humidity;    // %
  std::optional<double> direction;   // degrees, where the wind comes from
  std::optional<double> speed;       // m/s (the file gives knots)
};

class ObservedSounding {
public:
  // The levels from the ground up; the first has a temperature and a height
  // (levels below it, under the ground, are dropped). Throws
  // std::invalid_argument with the line and what is wrong with it.
  static ObservedSounding parse(std::string_view text);
  // Reads and parses a file; a file that cannot be read throws std::runtime_error.
  static ObservedSounding load(const std::filesystem::path &path);

  const std::vector<SoundingLevel> &levels() const { return levels_; }
  double stationHeight() const { return *levels_.front().height; }
  double stationPressure() const { return levels_.front().pressure; }

private:
  std::vector<SoundingLevel> levels_;
};

} // namespace flightmodel
