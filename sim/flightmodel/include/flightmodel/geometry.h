#pragma once
// Radar geometry on a sphere of effective radius 8/7 × 6371 km: the usual
// allowance for the bending of the radar beam, and the same sphere the
// processor uses to turn slant range and elevation back into height.

namespace flightmodel {

inline constexpr double kEarthRadius = 6371000.0;                     // m
inline constexpr double kEffectiveEarthRadius = kEarthRadius * 8 / 7; // m

// What the radar sees of a target.
struct RadarView {
  double slantRange = 0; // m
  double azimuth = 0;    // radians clockwise from north, [0, 2π)
  double elevation = 0;  // radians above the radar's horizon, up to π/2
};

// The view of a target that lies `east` and `north` metres from the radar
// (along the surface, measured at sea level of the effective sphere) at
// `height` m above sea level, from a radar at `radarHeight` m. A target right
// at the radar has range 0, azimuth 0 and elevation π/2.
RadarView radarView(double east, double north, double height, double radarHeight);

// The inverse for height: height above sea level of a target at the given
// slant range (m) and elevation (radians), seen from a radar at radarHeight.
double heightFromSlantRange(double slantRange, double radarHeight, double elevation);

} // namespace flightmodel
