#pragma once
// Moist-air formulas over liquid water. Temperatures in °C unless the name
// says kelvin, pressures in hPa, mixing ratios in kg/kg.
#include <cmath>
#include <limits>

namespace thermo {

// A value that cannot be given.
inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
inline bool isKnown(double v) {
  return !std::isnan(v);
}

inline constexpr double kKelvin = 273.15;
inline constexpr double kRd = 287.04749;           // J/(kg K), dry air
inline constexpr double kRv = 461.52311;           // J/(kg K), water vapour
inline constexpr double kEpsilon = kRd / kRv;      // 0.622
inline constexpr double kCpd = 1004.6662;          // J/(kg K), dry air at constant pressure (7/2 Rd)
inline constexpr double kKappa = kRd / kCpd;       // 2/7
inline constexpr double kGravity = 9.80665;        // m/s²
inline constexpr double kCl = 4190.0;              // J/(kg K), liquid water
inline constexpr double kLatentHeat0 = 2.501e6;    // J/kg at 0 °C
inline constexpr double kLatentHeatSlope = 2370.0; // J/(kg K): L = L0 - slope * t (Bolton 1980, eq. 2)

// Saturation vapour pressure over water, hPa (Bolton 1980, eq. 10).
double saturationVapourPressure(double t);
// The temperature (°C) at which e (hPa) saturates: the inverse of eq. 10.
double dewPointFromVapourPressure(double e);
// Mixing ratio of vapour pressure e at pressure p.
double mixingRatio(double p, double e);
// Saturation mixing ratio at temperature t and pressure p.
double saturationMixingRatio(double p, double t);
// Vapour pressure (hPa) of mixing ratio r at pressure p.
double vapourPressure(double p, double r);
// Dew point (°C) of mixing ratio r at pressure p.
double dewPointFromMixingRatio(double p, double r);
// Relative humidity (%) over water from temperature and dew point.
double relativeHumidity(double t, double dewPoint);
// Dew point (°C) from temperature and relative humidity (%); missing for humidity <= 0.
double dewPointFromHumidity(double t, double humidity);
// Virtual temperature in kelvin of air at tKelvin with mixing ratio r.
double virtualTemperature(double tKelvin, double r);
// Potential temperature (K) of air at p and t, referred to 1000 hPa.
double potentialTemperature(double p, double t);
// Temperature (°C) at p on the dry adiabat of potential temperature theta (K).
double temperatureOnDryAdiabat(double p, double theta);
// Equivalent potential temperature (K) of air at p, t, dew point td (Bolton 1980, eqs. 15, 24 and 39).
double equivalentPotentialTemperature(double p, double t, double td);

// The lifting condensation level of air at p, t, td: where the dry adiabat
// through it meets its mixing ratio line.
struct Lcl {
  double pressure = kMissing;    // hPa
  double temperature = kMissing; // °C
};
Lcl liftingCondensationLevel(double p, double t, double td);

} // namespace thermo
