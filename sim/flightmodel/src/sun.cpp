/*
 * Computes the sun's elevation in degrees from a time in seconds and a latitude and longitude in
 * degrees, using a low-precision solar position. The mean anomaly and mean longitude give the
 * ecliptic longitude, which is turned into right ascension and declination through the obliquity.
 * The hour angle comes from sidereal time plus the longitude, and the standard altitude formula
 * gives the elevation.
 */
#include "flightmodel/sun.h"

#include <cmath>
#include <numbers>

namespace flightmodel {

namespace {
constexpr double kDeg = std::numbers::pi / 180;
} // namespace

double sunElevation(double utc, double latitude, double longitude) {
  // Seconds are divided into days before the fixed offsets are applied.
  const double d = utc / 86400.0 + 2440587.5 - 2451545.0; // days from J2000.0
  const double anomaly = std::fmod(357.529 + 0.98560028 * d, 360.0) * kDeg;
  const double meanLongitude = std::fmod(280.459 + 0.98564736 * d, 360.0);
  const double lambda = (meanLongitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2 * anomaly)) * kDeg;
  const double obliquity = (23.439 - 0.00000036 * d) * kDeg;
  const double rightAscension =
      std::atan2(std::cos(obliquity) * std::sin(lambda), std::cos(lambda)); // radians
  const double declination = std::asin(std::sin(obliquity) * std::sin(lambda));
  const double siderealDegrees = std::fmod(280.46061837 + 360.98564736629 * d, 360.0);
  // Adding the longitude counts east as positive.
  const double hourAngle = (siderealDegrees + longitude) * kDeg - rightAscension;
  const double phi = latitude * kDeg;
  const double s =
      std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(hourAngle);
  // Rounding can push s slightly past ±1; the clamp keeps asin from returning NaN.
  return std::asin(std::fmax(-1.0, std::fmin(1.0, s))) / kDeg;
}

} // namespace flightmodel
