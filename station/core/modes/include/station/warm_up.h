#pragma once
// The antenna-motor warm-up: once a second a drive offset of ±50 angle codes
// on each axis, turned back each time the antenna passes a bound, the bound
// then moving 50 codes outward, so each swing is wider than the last within
// the mechanical limits.
namespace station {

struct WarmUpAxis {
  int step = 50;
  int low = 0;
  int high = 0;
};

struct WarmUpSweep {
  WarmUpAxis azimuth;
  WarmUpAxis elevation;

  // Both steps +50; both bounds of each axis at the present code.
  void start(int azimuthCode, int elevationCode);
  // Advances from the present codes; the new steps are azimuth.step and
  // elevation.step.
  void tick(int azimuthCode, int elevationCode);
};

// One axis of the tick within its mechanical limits.
void warmUpAxisTick(WarmUpAxis &axis, int code, int lowLimit, int highLimit);

inline constexpr int kWarmUpStep = 50;
inline constexpr int kAzimuthLimit = 18000;       // beyond ±18000 the azimuth always turns back
inline constexpr int kElevationLowLimit = 0;      // horizon
inline constexpr int kElevationHighLimit = 10000; // past the zenith (5000)

} // namespace station
