#pragma once
// One simulated flight record: what the station would have held at each
// recording tick, derived from the flight model with optional noise and gaps.
#include "flightmodel/flight.h"
#include "options.h"
#include "record_format.h"

#include <string>
#include <vector>

namespace flightsim {

// The station's live radar values at a tick: km and degrees, as it keeps them.
struct CoordinateRow {
  unsigned time = 0;
  double rangeKm = 0;
  double azimuthDeg = 0;
  double elevationDeg = 0;
};

// One telemetry file row, 999.9 already written in for invalid values.
struct TelemetryRow {
  unsigned time = 0;
  double temperature = 0;
  double humidity = 0;
};

struct FlightRecord {
  std::string base;
  InfoValues info;
  std::vector<CoordinateRow> coordinates;
  std::vector<TelemetryRow> channel0;         // the serial telemetry module
  std::vector<TelemetryRow> channel1;         // the radar server
  std::vector<flightmodel::SondeState> truth; // at every row time, noise-free
};

// Throws std::invalid_argument when the model rejects the settings.
FlightRecord simulateRecord(const SimOptions &options);

flightmodel::FlightSettings flightSettings(const SimOptions &options);

// The rows of a record of `rows` rows that carry the --spikes: temperature
// spikes at k * rows / (count + 1), k = 1..count, range spikes half a spacing later.
struct SpikeRows {
  std::vector<std::size_t> temperature;
  std::vector<std::size_t> range;
};
SpikeRows spikeRows(std::size_t rows, int count);

// The sizes of the spikes: +kTemperatureSpike, -kTemperatureSpike, ... (°C)
// and +kRangeSpike, -kRangeSpike, ... (m), starting with the first row.
inline constexpr double kTemperatureSpike = 5;
inline constexpr double kRangeSpike = 500;

} // namespace flightsim
