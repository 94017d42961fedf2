/*
 * Turns interpreted server messages into changes to telemetry channel 1 and the calibration, and
 * marks channel 1 invalid once its values stop arriving. The two ages are plain atomics:
 * applyServerMessage() sets them back to zero whenever a value arrives, and ageServerChannel()
 * adds elapsed time and sets the invalid flags when a threshold is reached. Every change to the
 * channel goes through Guarded::update().
 */
#include "station/server_channel.h"

#include "station/station_config.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace station {

using telemetry::TelemetryChannel;

namespace {

// Saturates rather than wrapping: with now at max minus 5 and elapsedMs 10 the result is max, not
// 4, which would make a stale value look fresh.
uint32_t grown(const std::atomic<uint32_t> &age, uint32_t elapsedMs) {
  const uint32_t now = age.load();
  return elapsedMs > std::numeric_limits<uint32_t>::max() - now ? std::numeric_limits<uint32_t>::max()
                                                                : now + elapsedMs;
}

// Maps each of the eight coefficient codes to its StationConfig field through a member pointer; an
// unknown code gives nullptr and the configuration is left as it is.
float *configCoefficient(StationConfig &config, const std::string &code) {
  struct Slot {
    const char *code;
    float StationConfig::*field;
  };
  static constexpr Slot slots[] = {
      {"R1", &StationConfig::RecentParmR01}, {"R2", &StationConfig::RecentParmR02},
      {"SA", &StationConfig::RecentParmA},   {"SB", &StationConfig::RecentParmB},
      {"SC", &StationConfig::RecentParmC},   {"AK", &StationConfig::RecentParmK},
      {"AN", &StationConfig::RecentParmN},   {"AM", &StationConfig::RecentParmM}};
  for (const Slot &s : slots) {
    if (code == s.code) {
      return &(config.*s.field);
    }
  }
  return nullptr;
}

} // namespace

// The invalid flags are only ever set here; only applyServerMessage() clears them. From zero,
// ticks of 10000 ms give TempInvalid on the second tick (20000) and HumInvalid on the third
// (30000).
void ageServerChannel(ServerDataAges &ages, uint32_t elapsedMs,
                      telemetry::Guarded<TelemetryChannel> &channel) {
  const uint32_t t = grown(ages.temperatureMs, elapsedMs);
  const uint32_t h = grown(ages.humidityMs, elapsedMs);
  ages.temperatureMs = t;
  ages.humidityMs = h;
  // The channel is locked only when at least one threshold has been reached.
  if (t >= kServerTemperatureStaleMs || h >= kServerHumidityStaleMs) {
    channel.update([&](TelemetryChannel &ch) {
      if (t >= kServerTemperatureStaleMs) {
        ch.TempInvalid = 1;
      }
      if (h >= kServerHumidityStaleMs) {
        ch.HumInvalid = 1;
      }
    });
  }
}

bool applyServerMessage(const ServerMessage &message, telemetry::Guarded<TelemetryChannel> &channel,
                        telemetry::TelemetryConverter &converter, ServerDataAges &ages,
                        StationConfig *config) {
  using Kind = ServerMessage::Kind;
  switch (message.kind) {
  case Kind::Ignored:
    return false;
  case Kind::Frequency:
    channel.update([&](TelemetryChannel &ch) {
      // The reference period is taken from every frequency message, even one whose channel
      // character matches no case.
      ch.RefPeriod = telemetry::periodFromFrequency(message.reference);
      const uint16_t period = telemetry::periodFromFrequency(message.frequency);
      switch (message.channel) {
      case '1':
      case '2':
        (message.channel == '1' ? ch.TempPeriod1 : ch.TempPeriod2) = period;
        ch.Temperature = converter.temperature(ch);
        // Channel 1 goes invalid by staleness only: the conversion's verdict
        // is not kept.
        ch.TempInvalid = 0;
        ages.temperatureMs = 0;
        break;
      case 'H':
        ch.HumPeriod = period;
        ch.Humidity = converter.humidity(ch);
        ch.HumInvalid = 0;
        ages.humidityMs = 0;
        break;
      // An unknown channel character changes only RefPeriod, and the message still counts as a
      // change.
      default:
        break;
      }
    });
    return true;
  case Kind::Temperature:
    channel.update([&](TelemetryChannel &ch) {
      ch.Temperature = message.value;
      ch.TempInvalid = 0;
    });
    ages.temperatureMs = 0;
    return true;
  case Kind::Humidity:
    channel.update([&](TelemetryChannel &ch) {
      ch.Humidity = message.value;
      ch.HumInvalid = 0;
    });
    ages.humidityMs = 0;
    return true;
  case Kind::Coefficient: {
    const float value = static_cast<float>(message.value);
    // The converter decides whether the code is accepted; a refused code touches neither the
    // converter nor the configuration.
    if (!converter.setCalibrationValue(message.code.c_str(), value)) {
      return false;
    }
    if (config) {
      if (float *field = configCoefficient(*config, message.code)) {
        *field = value;
      }
    }
    return true;
  }
  }
  return false;
}

} // namespace station
