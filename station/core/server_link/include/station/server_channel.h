#pragma once
// What the radar server's messages do to telemetry channel 1 and the
// calibration, and how channel 1 goes stale when they stop.
#include "station/server_frame.h"
#include "telemetry/measurement_state.h"

#include <atomic>
#include <cstdint>

namespace station {

class StationConfig;

// Milliseconds since channel 1 last received a temperature and a humidity.
// The server link resets them; the recording timer advances them.
struct ServerDataAges {
  std::atomic<uint32_t> temperatureMs{0};
  std::atomic<uint32_t> humidityMs{0};
};

inline constexpr uint32_t kServerTemperatureStaleMs = 20000;
inline constexpr uint32_t kServerHumidityStaleMs = 30000;

// The recording timer's staleness step: both ages grow by elapsedMs; a
// temperature 20 s old and a humidity 30 s old mark channel 1's value invalid.
void ageServerChannel(ServerDataAges &ages, uint32_t elapsedMs,
                      telemetry::Guarded<telemetry::TelemetryChannel> &channel);

// Applies one interpreted message: periods and converted values, or ready
// values, into channel 1 (clearing its invalid flag and the value's age), or
// a calibration coefficient into the converter and, when config is given, the
// configuration in memory (never the registry). Returns false for a message
// that changes nothing.
bool applyServerMessage(const ServerMessage &message,
                        telemetry::Guarded<telemetry::TelemetryChannel> &channel,
                        telemetry::TelemetryConverter &converter, ServerDataAges &ages,
                        StationConfig *config);

} // namespace station
