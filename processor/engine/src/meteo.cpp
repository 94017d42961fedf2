#include "engine/meteo.h"

#include "engine/exceptions.h"
#include "engine/missing.h"

#include <cmath>

namespace zuf {

namespace {
constexpr double kZeroCelsius = 273.15;

double kelvin(double t, const char *where) {
  const double k = t + kZeroCelsius;
  if (!(k > 0) || !std::isfinite(k)) {
    throw FloatingPointFault(where);
  }
  return k;
}
} // namespace

double heightFromSlantRange(double r, double base, double e) {
  const double rEff = kEarthRadiusKm * 8.0 / 7.0;
  const double f = r / 1000.0;
  const double g = rEff + base / 1000.0;
  return 1000.0 * (std::sqrt(f * f + g * g + 2.0 * f * g * std::sin(e)) - rEff);
}

double approximateHeight(double r, double e) {
  const double horizontal = r * std::cos(e);
  return r * std::sin(e) + 5.887e-8 * horizontal * horizontal;
}

double hypsometricPressure(double t1, double h1, double t2, double h2, double p1) {
  const double inv = 1.0 / kelvin(t1, "hypsometricPressure") + 1.0 / kelvin(t2, "hypsometricPressure");
  return p1 * std::exp((h2 - h1) * kHypsometricConstant * 0.5 * inv);
}

double heightOfPressureBetween(double t1, double p1, double h1, double t2, double h2, double p,
                               double tolerance) {
  double lo = h1;
  double hi = h2;
  for (;;) {
    const double mid = (lo + hi) / 2;
    const double t = h2 == h1 ? t1 : t1 + (t2 - t1) * (mid - h1) / (h2 - h1);
    const double pm = hypsometricPressure(t1, h1, t, mid, p1);
    if (std::fabs(hi - lo) <= tolerance || pm == p) {
      return mid;
    }
    // Stop when the interval can no longer shrink (a tolerance below the
    // resolution of a double, or a pressure that compares with nothing).
    if (mid == lo || mid == hi || !(pm > p || pm < p)) {
      return mid;
    }
    if (pm > p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
}

double saturationVapourPressure(double t) {
  const double k = kelvin(t, "saturationVapourPressure");
  return 6.108 * std::exp(-5.2802 * std::log(k / kZeroCelsius) + 6868.9448 * (1.0 / kZeroCelsius - 1.0 / k));
}

double virtualTemperature(double t, double u, double p) {
  // The vapour's share of the pressure, lighter than dry air by the ratio of
  // their molar masses (0.622).
  const double e = saturationVapourPressure(t) * u * 0.01;
  return (t + kZeroCelsius) / (1 - 0.378 * e / p) - kZeroCelsius;
}

double dewPointDepression(double t, double u) {
  if (!(u >= kLowestHumidityForDewPoint)) {
    return kMissing;
  }
  const double e = saturationVapourPressure(t) * u * 0.01;
  double prev = saturationVapourPressure(-90);
  for (int tau = -85; tau <= 90; tau += 5) {
    const double et = saturationVapourPressure(tau);
    if (prev < e && e <= et) {
      const double dewPoint = tau + ((e - prev) / (et - prev) - 1.0) * 5.0;
      return t - dewPoint;
    }
    prev = et;
  }
  return kMissing;
}

} // namespace zuf
