#include "sonde.h"

#include <algorithm>
#include <cmath>

namespace radarsim {

SondeView LaunchPointSonde::at(double) const {
  SondeView v;
  v.rangeKm = 0.12;
  v.azimuthDeg = 35.0;
  v.elevationDeg = 1.5;
  v.temperatureC = 15.0;
  v.humidityPct = 65.0;
  v.channel = 7;
  return v;
}

namespace {
constexpr double kRefPeriodUs = 8000.0;

uint16_t countOf(double periodUs) {
  // period = trunc(8 c / 10); the count rounded up keeps the period exact.
  const double c = std::ceil(periodUs * 10.0 / 8.0);
  return static_cast<uint16_t>(std::clamp(c, 0.0, 65535.0));
}

// Resistance R (kilo-ohm, relative to R02) giving humidity u with
// u = K + N R + M R^2; the root nearest zero on the sensor's side.
double humidityResistance(double u, const SondeCalibration &cal) {
  if (cal.M == 0.0) {
    return cal.N != 0.0 ? (u - cal.K) / cal.N : 0.0;
  }
  const double disc = cal.N * cal.N - 4.0 * cal.M * (cal.K - u);
  if (disc < 0.0) {
    return -cal.N / (2.0 * cal.M);
  }
  const double r1 = (-cal.N - std::sqrt(disc)) / (2.0 * cal.M);
  const double r2 = (-cal.N + std::sqrt(disc)) / (2.0 * cal.M);
  const bool ok1 = r1 > -cal.R02, ok2 = r2 > -cal.R02;
  if (ok1 && ok2) {
    return std::abs(r1) < std::abs(r2) ? r1 : r2;
  }
  return ok1 ? r1 : r2;
}
} // namespace

std::array<uint16_t, 4> telemetryCounts(const SondeView &sonde, const SondeCalibration &cal) {
  // T = B / ln x - C - 273.16 with x = 1000 (R01 P / Ref - R02) / A.
  const double lnx = cal.B / (sonde.temperatureC + cal.C + 273.16);
  const double x = std::exp(lnx);
  const double p = cal.R01 != 0.0 ? kRefPeriodUs * (x * cal.A / 1000.0 + cal.R02) / cal.R01 : 0.0;
  const double r = humidityResistance(sonde.humidityPct, cal);
  const double h = cal.R01 != 0.0 ? kRefPeriodUs * (r + cal.R02) / cal.R01 : 0.0;
  // The two temperature periods straddle the true one; the station averages them.
  return {countOf(kRefPeriodUs), countOf(p - 8.0), countOf(h), countOf(p + 8.0)};
}

} // namespace radarsim
