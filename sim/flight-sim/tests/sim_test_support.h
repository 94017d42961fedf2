#pragma once
// Running flight-sim in-process with a fixed time zone, and reading its files.
#include "record_writer.h"

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

struct SimRun {
  int exitCode = 0;
  std::string out;
  std::string err;
};

// The station names its files in local time; tests fix the zone.
inline void useTimeZone(const char *tz) {
  ::setenv("TZ", tz, 1);
  ::tzset();
}

inline SimRun runSim(const std::vector<std::string> &args, const char *tz = "UTC") {
  useTimeZone(tz);
  std::ostringstream out, err;
  SimRun run;
  run.exitCode = flightsim::runFlightSim(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Lines of a CRLF file, without their line ends; a line without CRLF is kept
// with a trailing '!' so comparisons fail loudly.
inline std::vector<std::string> crlfLines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(pos) + "!");
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}
