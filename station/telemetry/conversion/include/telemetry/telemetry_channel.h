#pragma once
#include <array>
#include <cstdint>
#include <mutex>

namespace telemetry {

// Periods and converted values of one telemetry channel: 0 is the serial
// telemetry module, 1 the radar server.
struct TelemetryChannel {
  uint8_t EchoByte = 0;
  uint8_t Status = 0;
  uint16_t RefPeriod = 0;
  uint16_t TempPeriod1 = 0;
  uint16_t HumPeriod = 0;
  uint16_t TempPeriod2 = 0;
  double Temperature = 0.0;
  int TempInvalid = 0;
  int TempInvalidBefore = 0;
  double Humidity = 0.0;
  int HumInvalid = 0;
  int HumInvalidBefore = 0;
};

// The record as it stands at start-up: the server channel (1) has seen
// nothing yet, so both of its values start as not to be trusted.
TelemetryChannel initialChannel(int index);

// The sonde's calibration as typed from its label (or sent by a digital sonde).
struct Calibration {
  float A = 0.1f;
  float B = 4000.0f;
  float C = 100.0f;
  float R01 = 29.7f;
  float R02 = 29.7f;
  float K = 100.0f;
  float N = -5.0f;
  float M = 0.1f;
  float M1 = 0.0f;
};

// The telemetry module counts periods in units of 0.8 us.
inline uint16_t periodFromCount(uint16_t count) {
  return static_cast<uint16_t>(8u * count / 10u);
}

// Stores a telemetry module reading in channel 0: the echo and status bytes
// and the four counts (reference, temperature 1, humidity, temperature 2)
// as periods.
void storeModuleReading(TelemetryChannel &ch, uint8_t echo, uint8_t status,
                        const std::array<uint16_t, 4> &counts);

// Period in microseconds of a frequency in hertz, low 16 bits kept. A
// frequency of zero or less (a broken message) gives 0, which the
// conversions treat as "no period".
uint16_t periodFromFrequency(double hertz);

// The bare conversions. `lastAccepted` is the temperature period chosen last
// time, shared by both channels.
double convertTemperature(TelemetryChannel &ch, uint16_t &lastAccepted, const Calibration &cal);
double convertHumidity(TelemetryChannel &ch, const Calibration &cal, int sondeType);

// Converts both channels with one calibration and one last accepted period.
// The acquisition thread converts channel 0 while the user-interface thread
// converts channel 1 and changes the calibration, so every access to the
// shared values happens under one lock. The channel records themselves
// belong to their callers.
class TelemetryConverter {
public:
  void setCalibration(const Calibration &cal, int sondeType);
  // A digital sonde's calibration message overwrites one value by its name
  // ("R1", "R2", "SA", "SB", "SC", "AK", "AN", "AM"); other names are ignored.
  // Returns whether the name was known.
  bool setCalibrationValue(const char *name, float value);
  Calibration calibration() const;
  int sondeType() const;
  uint16_t lastAcceptedPeriod() const;

  // Updates the last accepted period and may set TempInvalid; the caller
  // stores the result in Temperature.
  double temperature(TelemetryChannel &ch);
  // May set HumInvalid.
  double humidity(TelemetryChannel &ch);

private:
  mutable std::mutex mutex_;
  Calibration cal_;
  int sondeType_ = 0;
  uint16_t lastAccepted_ = 0;
};

} // namespace telemetry
