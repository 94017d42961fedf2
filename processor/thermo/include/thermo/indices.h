#pragma once
// The stability indices of a sounding, computed on every level it has.
#include "thermo/moist_air.h"
#include "thermo/parcel.h"

#include <vector>

namespace thermo {

// One level of the temperature and humidity profile, from the ground up;
// missing values are kMissing. Pressures fall from level to level.
struct Level {
  double pressure = kMissing;    // hPa
  double height = kMissing;      // m above sea level
  double temperature = kMissing; // °C
  double dewPoint = kMissing;    // °C
};

// One level of the wind profile, from the ground up.
struct WindLevel {
  double height = kMissing;    // m above sea level
  double direction = kMissing; // degrees, where the wind comes from
  double speed = kMissing;     // m/s
};

// Levels the flight's processing found and the index table repeats.
struct TropopauseLevel {
  double pressure = kMissing; // hPa
  double height = kMissing;   // m
};
struct MaximumWindLevel {
  double pressure = kMissing; // hPa
  double height = kMissing;   // m
  double speed = kMissing;    // m/s
};

struct Sounding {
  std::vector<Level> levels;
  std::vector<WindLevel> winds;
  std::vector<TropopauseLevel> tropopauses;
  std::vector<MaximumWindLevel> maximumWinds;
};

struct ParcelIndices {
  Parcel start;
  Lcl lcl;
  ParcelAreas areas;
};

struct StabilityIndices {
  ParcelIndices surfaceBased, mixedLayer, mostUnstable;
  double liftedIndex = kMissing;       // K, mixed-layer parcel at 500 hPa
  double showalter = kMissing;         // K, 850 hPa parcel at 500 hPa
  double kIndex = kMissing;            // °C
  double totalTotals = kMissing;       // °C
  double precipitableWater = kMissing; // mm
  std::vector<double> freezingLevels;  // m above sea level, lowest first
  double levelMinus10 = kMissing;      // m above sea level
  double levelMinus20 = kMissing;      // m above sea level
  double shear01 = kMissing;           // m/s, 0-1 km above the ground
  double shear06 = kMissing;           // m/s, 0-6 km above the ground
  std::vector<TropopauseLevel> tropopauses;
  std::vector<MaximumWindLevel> maximumWinds;
};

// Thickness of the mixed layer and depth searched for the most unstable parcel (hPa).
inline constexpr double kMixedLayerDepth = 100;
inline constexpr double kMostUnstableDepth = 300;

// The three parcels' starting points.
Parcel surfaceParcel(const Sounding &s);
Parcel mixedLayerParcel(const Sounding &s);
Parcel mostUnstableParcel(const Sounding &s);

// The environment's virtual temperature (K) at every level: the mixing ratio
// of the dew point, or across a gap in the humidity the one interpolated in
// ln p between the known levels around it; above the humidity data dry.
std::vector<double> environmentVirtualTemperatures(const Sounding &s);

// A profile value at pressure p, interpolated linearly in ln p.
double temperatureAt(const Sounding &s, double p);
double dewPointAt(const Sounding &s, double p);

StabilityIndices computeIndices(const Sounding &s);

} // namespace thermo
