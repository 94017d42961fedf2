#pragma once
// The reader of a flight's three record files: ".info" (station and launch
// values), ".tu" (radiosonde samples) and ".crd" (radar samples).
#include <filesystem>
#include <string>
#include <string_view>

namespace zuf {

class FlightDataCollector;
struct FlightInfo;

// Fills the collector; false when a file is missing, cannot be read or is
// larger than 256 MiB, or when the ".info" file has a value that is not a
// number or a launch date or time out of its range. *error, when given, gets
// the reason for all but a missing file.
// A ".tu" or ".crd" line without enough numbers ends that file; what came
// before it is kept.
bool read(FlightDataCollector &collector, const std::filesystem::path &crdName,
          const std::filesystem::path &tuName, const std::filesystem::path &infoName,
          std::string *error = nullptr);

// The same from the three files' contents, bytes as on disk.
bool readFlightTexts(FlightDataCollector &collector, std::string_view info, std::string_view tu,
                     std::string_view crd, std::string *error = nullptr);

// Reads the ".info" words into info; false when the stream fails or a launch
// date or time field is out of range (year 1-9999, month 1-12, day 1-31,
// hour 0-23, minute 0-59).
bool readFlightInfo(std::string_view text, FlightInfo &info);

} // namespace zuf
