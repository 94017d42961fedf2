#include "engine/averaged_wind.h"

#include "engine/missing.h"
#include "engine/series.h"
#include "engine/standard_pressures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zuf {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// The wind as a motion: metres per second towards north and towards east.
struct Components {
  double north = 0, east = 0;
};

Components componentsOf(double direction, double speed) {
  const double from = direction * kRadiansPerDegree;
  return {-speed * std::cos(from), -speed * std::sin(from)};
}
} // namespace

AveragedWindInLayers::AveragedWindInLayers(const std::vector<float> &heights,
                                           const std::vector<float> &directions,
                                           const std::vector<float> &speeds) {
  // A wind that turns with height has no meaningful mean direction or speed of
  // its own: the mean is that of the wind vector, by the same trapezoids over
  // height, and its direction and speed are given.
  const std::size_t n = std::min({heights.size(), directions.size(), speeds.size()});
  const auto valid = [&](std::size_t i) { return isValid(directions[i]) && isValid(speeds[i]); };
  // The sums run from the ground: each layer's mean covers everything below its top.
  Components sum;
  long length = 0; // whole metres, as the layer means always kept them
  std::size_t layer = 0;
  for (std::size_t i = 1; i < n && layer < kMeanWindLayerTops.size(); ++i) {
    if (valid(i - 1) && valid(i)) {
      const double dh = double(heights[i]) - heights[i - 1];
      const Components a = componentsOf(directions[i - 1], speeds[i - 1]);
      const Components b = componentsOf(directions[i], speeds[i]);
      sum.north += dh * (a.north + b.north) / 2;
      sum.east += dh * (a.east + b.east) / 2;
      length = static_cast<long>(double(length) + dh);
    }
    if (heights[i] >= kMeanWindLayerTops[layer]) {
      if (length != 0) {
        const double north = sum.north / double(length);
        const double east = sum.east / double(length);
        const double speed = std::hypot(north, east);
        // A calm mean has no direction of its own; north keeps the group well formed.
        const double direction = speed > 0 ? std::atan2(-east, -north) / kRadiansPerDegree : 0.0;
        speeds_.push_back(static_cast<float>(speed));
        directions_.push_back(static_cast<float>(direction));
      } else {
        speeds_.push_back(kMissing);
        directions_.push_back(kMissing);
      }
      ++layer;
    }
  }
  directions_ = normalizeDirections(directions_);
}

} // namespace zuf
