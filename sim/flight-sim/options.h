#pragma once
// The command line of flight-sim.
#include "flightmodel/atmosphere.h"
#include "flightmodel/observed_sounding.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flightsim {

struct SimOptions {
  std::filesystem::path outDir = ".";
  std::string base;       // file base; empty: the launch time as the station names it
  std::time_t launch = 0; // UTC, whole minutes
  flightmodel::AtmosphereKind atmosphere = flightmodel::AtmosphereKind::Isa;
  // An observed sounding given as --atmosphere FILE; its first level with a
  // temperature is the station (altitude and ground pressure).
  std::shared_ptr<const flightmodel::ObservedSounding> sounding;
  int step = 10;        // s between rows, the station's recording period
  double ascent = 5;    // m/s
  double burst = 32000; // m above sea level
  double descent = 0;   // m/s; 0: the record ends at the burst
  unsigned stationIndex = 0;
  int latitude = 55;   // whole degrees, north positive
  int longitude = -37; // whole degrees, west positive as the station counts
  int altitude = 0;    // m above sea level
  std::optional<flightmodel::Wind> groundWind;
  std::string cloud = "/////";
  std::string fmCode = "//";
  int processorType = 1;      // 1: start lines in UTC, 2: in local time, 0: none
  int telemetrySource = 0;    // 0: ".tu" holds channel 0, 1: ".tu" holds channel 1
  bool secondChannel = false; // also write ".tu2" (source 0) or ".tu1" (source 1)
  std::uint64_t seed = 1;
  bool noise = false;
  bool dropouts = false;
  int spikes = 0;              // single-row temperature and range spikes (spikeRows)
  std::filesystem::path truth; // empty: no truth table
};

struct ParseResult {
  std::optional<SimOptions> options; // empty on error or --help
  bool help = false;
  std::string error;
};

// Parses the arguments after the program name. `now` is the default launch time.
ParseResult parseOptions(const std::vector<std::string> &args, std::time_t now);

std::string usageText();

} // namespace flightsim
