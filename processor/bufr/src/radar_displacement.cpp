#include "bufr/radar_displacement.h"

#include "engine/meteo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zuf {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kEarthRadius = kEarthRadiusKm * 1000.0;
constexpr double kEffectiveRadius = kEarthRadius * 8.0 / 7.0;
} // namespace

GroundOffset groundOffset(double x, double y, double height) {
  const double horizontal = std::hypot(x, y);
  if (horizontal == 0) {
    return {};
  }
  // The straight beam, the radius through the radar and the radius through the
  // sonde form a triangle; the angle at the earth's centre gives the arc.
  const double centreAngle = std::asin(std::min(1.0, horizontal / (kEffectiveRadius + height)));
  const double arc = kEffectiveRadius * centreAngle;
  return {arc * x / horizontal, arc * y / horizontal};
}

Displacement displacementFrom(double latitude, const GroundOffset &offset) {
  const double distance = std::hypot(offset.north, offset.east);
  if (distance == 0) {
    return {};
  }
  const double bearing = std::atan2(offset.east, offset.north);
  const double delta = distance / kEarthRadius;
  const double phi1 = latitude * kDegree;
  const double phi2 =
      std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(bearing));
  const double dLambda = std::atan2(std::sin(bearing) * std::sin(delta) * std::cos(phi1),
                                    std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  double dLon = dLambda / kDegree;
  if (dLon > 180) {
    dLon -= 360;
  } else if (dLon < -180) {
    dLon += 360;
  }
  return {phi2 / kDegree - latitude, dLon};
}

} // namespace zuf
