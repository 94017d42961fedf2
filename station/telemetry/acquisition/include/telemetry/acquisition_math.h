#pragma once
// The arithmetic of the acquisition loop, free of the line and the thread.
#include "telemetry/measurement_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace telemetry {

constexpr double kDegreesPerCode = 0.018; // one angle code
constexpr int kZenithCode = 5000;         // elevation code of 90 degrees
constexpr int kFlipOverCode = 18000;      // beyond this azimuth code the antenna turns over
constexpr int kSweepFirst = 1950;         // display number of receiver channel 0
constexpr int kSweepLast = 1970;

// Tuning code, display number and frequency of receiver channel n (0..20).
inline int channelTuningCode(int channel) {
  return 39000 + 20 * channel;
}
inline int channelDisplayNumber(int channel) {
  return kSweepFirst + channel;
}
inline int channelMegahertz(int channel) {
  return 1670 + channel;
}

// Slant range in km of a range record: (fine + 40 coarse) * 0.015 km plus the
// correction in metres, 124.5 km more with status bit 7, at least 0.03 km.
double rangeFromRecord(const RangeRecordBytes &record, int distanceShiftMetres);
inline uint16_t rangeFineCount(const RangeRecordBytes &r) {
  return uint16_t(r[4] | (r[5] << 8));
}

// Status masks of the telemetry module.
inline bool temperatureStatusInvalid(uint8_t status) {
  return (status & 0x19) && (status & 0x13);
}
inline bool humidityStatusInvalid(uint8_t status) {
  return (status & 0x15) != 0;
}

// Readings of elevation outside (-20, 200) degrees are not believed.
inline bool elevationInWindow(double degrees) {
  return degrees > -20.0 && degrees < 200.0;
}

// Beyond the zenith the elevation folds back and the azimuth turns by 180
// degrees; the azimuth then goes into [0, 360).
void normaliseAngles(double &azimuthDeg, double &elevationDeg);

struct DriveOffsets {
  int azimuth = 0;
  int elevation = 0;
  bool operator==(const DriveOffsets &) const = default;
};

// The flip-over of an antenna that has turned more than 18000 codes either
// way: half a turn back in azimuth, elevation mirrored about the zenith.
std::optional<DriveOffsets> flipOverOffsets(int azimuthCode, int elevationCode);

// Drive offsets from the signals S1..S4 with the zone's coefficient k, in
// integer arithmetic truncated toward zero; beyond the zenith the azimuth
// offset changes sign.
DriveOffsets trackingOffsets(const std::array<uint16_t, 4> &values, int k, int elevationCode);

// Far-zone smoothing: each signal the mean of its ring weighted by
// 1 / (d^2 + 1), d the drive sent since the slot was filled (azimuth drive
// for S1 and S3, elevation for S2 and S4), rounded half up.
std::array<uint16_t, 4> smoothSignals(const TrackingHistory &history);

// Index of the largest level; the first of equal maxima wins.
int strongestChannel(std::span<const int> levels);
int strongestChannel(const ReceiverStateBytes &state);

// Transmitter frequency in kHz following receiver channel n with the
// deviation in MHz, kept within 1670..1690 MHz.
uint32_t transmitterKilohertz(int channel, int deviationMhz);

} // namespace telemetry
