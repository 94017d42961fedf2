#pragma once
// Geometry and thermodynamics of a sounding: heights from radar data, pressure
// by the hypsometric equation, vapour pressure and dew point.

namespace zuf {

// Earth's radius in whole kilometres; the radar geometry uses 8/7 of it to
// account for the refraction of the radio beam.
inline constexpr double kEarthRadiusKm = 6371.0;
// The gas constant of dry air over gravity, m/K: the factor of the below-ground
// height formula.
inline constexpr double kGasConstantOverGravity = 29.272290849481884;
// Minus gravity over the gas constant of dry air, K/m: the same physics for the
// pressure integration, so that heights above and below the ground agree.
inline constexpr double kHypsometricConstant = -1.0 / kGasConstantOverGravity;

// Height (m) of a target at slant range r (m) and elevation e (rad) seen from a radar at height base (m).
double heightFromSlantRange(double r, double base, double e);
// Flat-earth height plus the curvature of an 8493 km sphere (m).
double approximateHeight(double r, double e);
// Pressure at h2 from p1 at h1, with the mean of the inverse temperatures (°C) at both heights.
double hypsometricPressure(double t1, double h1, double t2, double h2, double p1);
// The height between h1 and h2 where the pressure is p, by bisection to within tolerance metres.
double heightOfPressureBetween(double t1, double p1, double h1, double t2, double h2, double p,
                               double tolerance);
// Saturation vapour pressure over water, hPa, t in °C.
double saturationVapourPressure(double t);
// Virtual temperature (°C) of air at t °C, u % relative humidity and p hPa: the
// temperature dry air would need to have the same density.
double virtualTemperature(double t, double u, double p);
// Below this relative humidity (%) the sensor's error of a few per cent is a
// large part of the humidity itself and moves the dew point by degrees: the
// depression is not reported.
inline constexpr double kLowestHumidityForDewPoint = 10;
// Temperature minus dew point, °C. Missing (-9999) when the humidity is below
// kLowestHumidityForDewPoint or its vapour pressure lies outside the table of
// -90…90 °C (0 would report the air saturated).
double dewPointDepression(double t, double u);

} // namespace zuf
