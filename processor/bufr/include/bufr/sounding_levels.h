#pragma once
// The levels of a high-resolution sounding report: every point of the probe
// profile, the standard levels and the levels the KN-4 telegram selects, in
// ascending order, each with its time since launch, its drift from the launch
// point, the values there and what kind of level it is.
#include "engine/missing.h"

#include <cstdint>
#include <vector>

namespace zuf {

class KN4TelegrammCreator;

// Extended vertical sounding significance: an 18-bit flag table whose bit 1
// is the highest.
enum SoundingFlag : std::uint32_t {
  kSurfaceLevel = 1u << 17,
  kStandardLevel = 1u << 16,
  kTropopauseLevel = 1u << 15,
  kMaximumWindLevel = 1u << 14,
  kSignificantTemperatureLevel = 1u << 13,
  kSignificantHumidityLevel = 1u << 12,
  kSignificantWindLevel = 1u << 11,
};

// -9999 marks a value that is not known.
struct SoundingLevel {
  double time = kMissing; // s since launch
  std::uint32_t flags = 0;
  double pressure = kMissing;              // hPa
  double height = kMissing;                // m above sea level
  double latitudeDisplacement = kMissing;  // degrees from the launch point
  double longitudeDisplacement = kMissing; // degrees
  double temperature = kMissing;           // °C
  double dewPoint = kMissing;              // °C
  double direction = kMissing;             // degrees, the direction the wind comes from
  double speed = kMissing;                 // m/s
};

// The vertical wind shear the KN-4 telegram reports at a maximum-wind level.
struct WindShearLevel {
  double time = kMissing;                  // s since launch
  double pressure = kMissing;              // hPa
  double latitudeDisplacement = kMissing;  // degrees from the launch point
  double longitudeDisplacement = kMissing; // degrees
  double below = kMissing;                 // m/s over the kilometre below
  double above = kMissing;                 // m/s over the kilometre above
};

// The levels of the flight behind the creator, with the level sets it reports
// (built on first use and shared with the telegram).
std::vector<SoundingLevel> soundingLevels(KN4TelegrammCreator &flight);
// The wind shears its telegram writes, in the telegram's order.
std::vector<WindShearLevel> windShearLevels(KN4TelegrammCreator &flight);

} // namespace zuf
