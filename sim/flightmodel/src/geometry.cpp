#include "flightmodel/geometry.h"

#include <cmath>
#include <numbers>

namespace flightmodel {

RadarView radarView(double east, double north, double height, double radarHeight) {
  double ground = std::hypot(east, north);
  double theta = ground / kEffectiveEarthRadius; // central angle
  double radar = kEffectiveEarthRadius + radarHeight;
  double target = kEffectiveEarthRadius + height;
  // In the vertical plane through both: x along the radar's horizon, y up.
  // Written so that nothing cancels for targets close to the radar.
  double half = std::sin(theta / 2);
  double x = target * std::sin(theta);
  double y = (height - radarHeight) * std::cos(theta) - 2 * radar * half * half;
  RadarView view;
  view.slantRange = std::hypot(x, y);
  if (view.slantRange == 0) {
    view.elevation = std::numbers::pi / 2;
    return view;
  }
  view.elevation = std::atan2(y, x);
  double azimuth = ground > 0 ? std::atan2(east, north) : 0.0;
  if (azimuth < 0)
    azimuth += 2 * std::numbers::pi;
  if (azimuth >= 2 * std::numbers::pi) // a tiny negative angle rounds up to 2π
    azimuth = 0;
  view.azimuth = azimuth;
  return view;
}

double heightFromSlantRange(double slantRange, double radarHeight, double elevation) {
  double f = slantRange / 1000;
  double r = kEffectiveEarthRadius / 1000;
  double g = r + radarHeight / 1000;
  return 1000 * (std::sqrt(f * f + g * g + 2 * f * g * std::sin(elevation)) - r);
}

} // namespace flightmodel
