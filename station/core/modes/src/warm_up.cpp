/*
 * Turns each axis back when its code passes a bound, widening that bound by 50, and always turns
 * it back beyond the mechanical limits.
 */
#include "station/warm_up.h"

namespace station {

void WarmUpSweep::start(int azimuthCode, int elevationCode) {
  azimuth = {kWarmUpStep, azimuthCode, azimuthCode};
  elevation = {kWarmUpStep, elevationCode, elevationCode};
}

// The limits are checked first and never move the bounds. Inside them, a code at or between the
// bounds keeps the step. Example: with a low bound of 1000, a code of 950 sets +50 and moves the
// low bound to 950.
void warmUpAxisTick(WarmUpAxis &axis, int code, int lowLimit, int highLimit) {
  if (code < lowLimit) {
    axis.step = kWarmUpStep;
  } else if (code > highLimit) {
    axis.step = -kWarmUpStep;
  } else if (code < axis.low) {
    axis.step = kWarmUpStep;
    axis.low -= kWarmUpStep;
  } else if (code > axis.high) {
    axis.high += kWarmUpStep;
    axis.step = -kWarmUpStep;
  }
}

void WarmUpSweep::tick(int azimuthCode, int elevationCode) {
  warmUpAxisTick(azimuth, azimuthCode, -kAzimuthLimit, kAzimuthLimit);
  warmUpAxisTick(elevation, elevationCode, kElevationLowLimit, kElevationHighLimit);
}

} // namespace station
