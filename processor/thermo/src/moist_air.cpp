#include "thermo/moist_air.h"

#include <algorithm>

namespace thermo {

namespace {
constexpr double kA = 17.67;
constexpr double kB = 243.5;
constexpr double kE0 = 6.112;
} // namespace

double saturationVapourPressure(double t) {
  return kE0 * std::exp(kA * t / (t + kB));
}

double dewPointFromVapourPressure(double e) {
  if (!(e > 0)) {
    return kMissing;
  }
  const double l = std::log(e / kE0);
  return kB * l / (kA - l);
}

double mixingRatio(double p, double e) {
  return kEpsilon * e / (p - e);
}

double saturationMixingRatio(double p, double t) {
  return mixingRatio(p, saturationVapourPressure(t));
}

double vapourPressure(double p, double r) {
  return p * r / (kEpsilon + r);
}

double dewPointFromMixingRatio(double p, double r) {
  return dewPointFromVapourPressure(vapourPressure(p, r));
}

double relativeHumidity(double t, double dewPoint) {
  return 100.0 * saturationVapourPressure(dewPoint) / saturationVapourPressure(t);
}

double dewPointFromHumidity(double t, double humidity) {
  if (!(humidity > 0)) {
    return kMissing;
  }
  return dewPointFromVapourPressure(saturationVapourPressure(t) * humidity / 100.0);
}

double virtualTemperature(double tKelvin, double r) {
  return tKelvin * (1.0 + r / kEpsilon) / (1.0 + r);
}

double potentialTemperature(double p, double t) {
  return (t + kKelvin) * std::pow(1000.0 / p, kKappa);
}

double temperatureOnDryAdiabat(double p, double theta) {
  return theta * std::pow(p / 1000.0, kKappa) - kKelvin;
}

double equivalentPotentialTemperature(double p, double t, double td) {
  const double tk = t + kKelvin;
  const double tdk = td + kKelvin;
  const double e = saturationVapourPressure(td);
  const double r = mixingRatio(p, e);
  // Eq. 15: the temperature at the condensation level.
  const double tl = 1.0 / (1.0 / (tdk - 56.0) + std::log(tk / tdk) / 800.0) + 56.0;
  // Eq. 24: the potential temperature of the dry air at the condensation level.
  const double thetaDl = tk * std::pow(1000.0 / (p - e), kKappa) * std::pow(tk / tl, 0.28e-3 * r * 1000.0);
  // Eq. 39.
  return thetaDl * std::exp((3036.0 / tl - 1.78) * r * (1.0 + 0.448 * r));
}

Lcl liftingCondensationLevel(double p, double t, double td) {
  if (!isKnown(p) || !isKnown(t) || !isKnown(td) || p <= 0) {
    return {};
  }
  if (td >= t) {
    return {p, t}; // saturated already
  }
  const double r = saturationMixingRatio(p, td);
  const double theta = potentialTemperature(p, t);
  // Along the dry adiabat the air cools faster than its dew point; the gap
  // shrinks monotonically, so bisection in ln p finds where it closes.
  auto gap = [&](double lnp) {
    const double pp = std::exp(lnp);
    return temperatureOnDryAdiabat(pp, theta) - dewPointFromMixingRatio(pp, r);
  };
  double below = std::log(p);
  double above = std::log(1.0); // 1 hPa: far above any condensation level
  if (gap(above) > 0) {
    return {};
  }
  for (int i = 0; i < 60 && below - above > 1e-9; ++i) {
    const double mid = 0.5 * (below + above);
    (gap(mid) > 0 ? below : above) = mid;
  }
  const double pl = std::exp(0.5 * (below + above));
  return {pl, temperatureOnDryAdiabat(pl, theta)};
}

} // namespace thermo
