#pragma once
// The shared station objects the parameter screen and its panels work with;
// all of them outlive the windows.
#include <ctime>
#include <functional>
#include <string>

#include "runtime/station_readings.h"

namespace telemetry {
class SerialLink;
} // namespace telemetry

namespace station {

class StationConfig;
class WorkLog;

struct DisplayContext {
  // What the runtime publishes of the acquisition.
  StationReadings readings;
  telemetry::SerialLink &link;
  const StationConfig &config;
  WorkLog &log;
  // Calendar time of the clocks and the flight time.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // Milliseconds of the screen's one-second timer (its minute timer runs 60
  // of them); shorter when the station's clock runs faster than real time.
  int secondMs = 1000;
};

// The telegram panel's buttons hand the flight to the processor with a kind.
using TelegramRequest = std::function<void(const std::string &kind)>;

} // namespace station
