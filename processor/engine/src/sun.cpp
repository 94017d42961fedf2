#include "engine/sun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zuf {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

double julianCenturies(int year, int month, int day, double hours) {
  double y = year;
  double m = month;
  if (month <= 2) {
    y = year - 1;
    m = month + 12;
  }
  double b = 0;
  // The Gregorian calendar counts from 15 October 1582.
  if (year + month * 0.01 + (day + hours / 24.0) * 0.0001 >= 1582.1015) {
    const double a = std::floor(y * 0.01);
    b = 2 - a + std::floor(a * 0.25);
  }
  const double jd =
      std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) + day + hours / 24.0 + 1720994.5 + b;
  return (jd - 2415020.0) / 36525.0;
}

double sunElevation(double lonDeg, double lonMin, double latDeg, double latMin, int year, int month, int day,
                    double hour, double minute, double second) {
  const double tau = hour + minute / 60.0 + second / 3600.0;
  const double t = julianCenturies(year, month, day, tau);
  const double t2 = t * t;
  const double t3 = t2 * t;

  const double meanLongitude = 279.69668 + 36000.76892 * t + 0.0003025 * t2;
  const double anomaly = (358.47583 + 35999.04975 * t - 0.00015 * t2 - 3.3e-6 * t3) * kDeg;
  const double centre = (1.91946 - 0.004789 * t - 1.4e-5 * t2) * std::sin(anomaly) +
                        (0.020094 - 0.0001 * t) * std::sin(2 * anomaly) + 0.000293 * std::sin(3 * anomaly);
  const double lambda = (meanLongitude + centre) * kDeg;
  const double epsilon = (23.452294 - 0.0130125 * t - 1.64e-6 * t2 + 5.03e-7 * t3) * kDeg;

  const double y = std::sin(lambda) * std::cos(epsilon);
  const double cosL = std::cos(lambda);
  double alpha = std::acos(std::clamp(cosL / std::sqrt(cosL * cosL + y * y), -1.0, 1.0));
  if (y < 0) {
    alpha = 2 * std::numbers::pi - alpha;
  }
  const double sinDelta = std::sin(epsilon) * std::sin(lambda);
  const double cosDelta = std::sqrt(std::max(0.0, 1 - sinDelta * sinDelta));

  const double t0 = julianCenturies(year, month, day, 0);
  const double s = 100.0021359 * t0 + 0.276919398 + 1.075e-6 * t0 * t0;
  const double theta = ((s - std::floor(s)) * 24 + 1.002737908 * tau) * 15;

  const double hourAngle = (theta - alpha / kDeg - (lonDeg + lonMin / 60.0)) * kDeg;
  const double phi = (latDeg + latMin / 60.0) * kDeg;
  const double sinElevation = std::sin(phi) * sinDelta + std::cos(phi) * cosDelta * std::cos(hourAngle);
  return std::asin(std::clamp(sinElevation, -1.0, 1.0)) / kDeg;
}

} // namespace zuf
