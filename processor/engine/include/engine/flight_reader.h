#pragma once
// The reader of a flight's three record files: ".info" (station and launch
// values), ".tu" (radiosonde samples) and ".crd" (radar samples).
#include <filesystem>
#include <string_view>

namespace zuf {

class FlightDataCollector;
struct FlightInfo;

// Fills the collector; false when a file cannot be opened or the ".info" file
// has a value that is not a number. A ".tu" or ".crd" line without enough
// numbers ends that file; what came before it is kept.
bool read(FlightDataCollector &collector, const std::filesystem::path &crdName,
          const std::filesystem::path &tuName, const std::filesystem::path &infoName);

// The same from the three files' contents, bytes as on disk.
bool readFlightTexts(FlightDataCollector &collector, std::string_view info, std::string_view tu,
                     std::string_view crd);

// Reads the ".info" words into info; false when the stream fails.
bool readFlightInfo(std::string_view text, FlightInfo &info);

} // namespace zuf
