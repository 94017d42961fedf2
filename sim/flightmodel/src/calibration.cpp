/*
 * Converts between a sonde's measured periods and temperature or humidity with the station's
 * calibration coefficients, and inverts those conversions to give the period for a wanted value.
 * The temperature inverse is closed-form, while the humidity inverse searches the period range
 * with smallestRoot for the first period whose converted humidity matches.
 */
#include "flightmodel/calibration.h"

#include <cmath>

namespace flightmodel {

namespace {

constexpr double kKelvinOffset = 273.16; // the station's conversion uses this offset
constexpr double kMaxPeriod = 65535;     // 16-bit period field

// Smallest x in (0, kMaxPeriod] with f(x) = target, for a continuous f.
template <class F> std::optional<double> smallestRoot(F f, double target) {
  // Only an exact hit or a sign change between the ends of a 16-wide step counts, so the first
  // such step bounds the root that bisection then narrows.
  constexpr double step = 16;
  double lo = 0;
  double flo = f(lo) - target;
  if (flo == 0)
    return std::nullopt; // period 0 means "no signal" to the station
  for (double hi = step; hi <= kMaxPeriod + step; hi += step) {
    // The last step is clamped: hi runs 16, 32, …, 65536, the final x becomes 65535, and the check
    // below ends the scan there.
    double x = std::min(hi, kMaxPeriod);
    double fx = f(x) - target;
    if (fx == 0)
      return x;
    if ((flo < 0) != (fx < 0)) {
      double a = lo;
      double b = x;
      for (int i = 0; i < 100 && b - a > 1e-9; ++i) {
        double mid = 0.5 * (a + b);
        if (((f(mid) - target) < 0) == (flo < 0))
          a = mid;
        else
          b = mid;
      }
      return 0.5 * (a + b);
    }
    if (x == kMaxPeriod)
      break;
    lo = x;
    flo = fx;
  }
  return std::nullopt;
}

} // namespace

std::optional<double> temperatureFromPeriod(double period, double refPeriod, const Calibration &cal) {
  if (refPeriod == 0)
    return std::nullopt;
  double x = 1000 * (cal.r01 * period / refPeriod - cal.r02) / cal.a;
  // The negated test also rejects NaN; a non-positive x has no logarithm.
  if (!(x > 0))
    return std::nullopt;
  return cal.b / std::log(x) - cal.c - kKelvinOffset;
}

std::optional<double> humidityFromPeriod(double period, double refPeriod, const Calibration &cal,
                                         int sondeType) {
  // Type 1 uses a cubic in the raw period with no reference; other types use a quadratic in the
  // reference-scaled ratio.
  if (sondeType == 1)
    return cal.k + cal.n * period + cal.m * period * period + cal.m1 * period * period * period;
  if (refPeriod == 0)
    return std::nullopt;
  double r = cal.r01 * period / refPeriod - cal.r02;
  return cal.k + cal.n * r + cal.m * r * r;
}

std::optional<double> temperaturePeriod(double celsius, double refPeriod, const Calibration &cal) {
  double kelvin = celsius + cal.c + kKelvinOffset;
  if (!(kelvin > 0) || cal.r01 == 0)
    return std::nullopt;
  // Inverts temperatureFromPeriod: b / ln(x) − c − offset = celsius gives x = exp(b / kelvin),
  // then period follows from x.
  double x = std::exp(cal.b / kelvin); // thermistor resistance / A
  double period = refPeriod * (cal.r02 + cal.a * x / 1000) / cal.r01;
  if (!(period > 0) || !std::isfinite(period))
    return std::nullopt;
  return period;
}

std::optional<double> humidityPeriod(double percent, double refPeriod, const Calibration &cal,
                                     int sondeType) {
  // This guard makes humidityFromPeriod always return a value, so the lambda's dereference below
  // has one.
  if (sondeType != 1 && (refPeriod == 0 || cal.r01 == 0))
    return std::nullopt;
  return smallestRoot([&](double p) { return *humidityFromPeriod(p, refPeriod, cal, sondeType); }, percent);
}

double frequencyForPeriod(unsigned period) {
  // Period 20000 gives 1e6 / 20000.5 ≈ 49.99875.
  return 1e6 / (period + 0.5);
}

} // namespace flightmodel
