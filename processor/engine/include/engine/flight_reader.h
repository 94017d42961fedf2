#pragma once
// The reader of a flight's three record files: ".info" (station and launch
// values), ".tu" (radiosonde samples) and ".crd" (radar samples).
#include <filesystem>
#include <string>
#include <string_view>

namespace zuf {

class FlightDataCollector;
struct FlightInfo;

// Missing: one of the three files does not exist (the operator's "input files
// not found"). Bad: a file exists but cannot be read, is larger than 256 MiB,
// or holds a value the processor must not compute with; the error names the
// file, the line and the field.
enum class FlightReadStatus { Ok, Missing, Bad };

// The names the reader's messages give the three files.
struct FlightFileNames {
  std::string info = ".info";
  std::string tu = ".tu";
  std::string crd = ".crd";
};

// Fills the collector from the three files. Every value is checked for
// finiteness and range; the ".info" file must hold the station's index,
// position and height, the ground pressure and the launch date and time.
// A ".tu" or ".crd" line without enough numbers is an error unless it is the
// file's last line, which a crash of the station may have cut: that one is
// dropped.
FlightReadStatus readFlight(FlightDataCollector &collector, const std::filesystem::path &crdName,
                            const std::filesystem::path &tuName, const std::filesystem::path &infoName,
                            std::string &error);

// readFlight() == Ok; *error, when given, gets the reason for all but a missing file.
bool read(FlightDataCollector &collector, const std::filesystem::path &crdName,
          const std::filesystem::path &tuName, const std::filesystem::path &infoName,
          std::string *error = nullptr);

// The same from the three files' contents, bytes as on disk.
bool readFlightTexts(FlightDataCollector &collector, std::string_view info, std::string_view tu,
                     std::string_view crd, std::string *error = nullptr, const FlightFileNames &names = {});

// Reads the ".info" words into info; false when a value is not a number, out
// of its range, or a word longer than its field (cloud code 5, sonde type 4
// characters). It does not ask for the values a flight needs: readFlightTexts does.
bool readFlightInfo(std::string_view text, FlightInfo &info, std::string *error = nullptr,
                    const std::string &fileName = ".info");

} // namespace zuf
