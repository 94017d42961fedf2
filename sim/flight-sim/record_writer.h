#pragma once
// Writes a simulated flight record into the station's files.
#include "flight_record.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace flightsim {

// Writes BASE.crd, BASE.info, BASE.tu (and the second channel's file when
// asked) into options.outDir, creating the directory when missing, and the
// truth table when asked. Returns the paths written; on failure throws
// std::runtime_error naming the file.
std::vector<std::filesystem::path> writeRecord(const FlightRecord &record, const SimOptions &options);

// The whole program: parses args, writes, reports on out/err. Returns the
// exit code: 0 written, 1 a file could not be written, 2 bad options.
int runFlightSim(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace flightsim
