#include "engine/averaged_wind.h"

#include "engine/missing.h"
#include "engine/series.h"
#include "engine/standard_pressures.h"

#include <algorithm>

namespace zuf {

AveragedWindInLayers::AveragedWindInLayers(const std::vector<float> &heights,
                                           const std::vector<float> &directions,
                                           const std::vector<float> &speeds) {
  const std::vector<float> d = unwrapDirections(directions);
  const std::size_t n = std::min({heights.size(), d.size(), speeds.size()});
  // The sums run from the ground: each layer's mean covers everything below its top.
  double directionSum = 0, speedSum = 0;
  long directionLength = 0, speedLength = 0; // whole metres, as the layer means always kept them
  std::size_t layer = 0;
  for (std::size_t i = 1; i < n && layer < kMeanWindLayerTops.size(); ++i) {
    const double dh = double(heights[i]) - heights[i - 1];
    if (isValid(d[i - 1]) && isValid(d[i])) {
      directionSum += dh * (double(d[i - 1]) + d[i]) / 2;
      directionLength = static_cast<long>(double(directionLength) + dh);
    }
    if (isValid(speeds[i - 1]) && isValid(speeds[i])) {
      speedSum += dh * (double(speeds[i - 1]) + speeds[i]) / 2;
      speedLength = static_cast<long>(double(speedLength) + dh);
    }
    if (heights[i] >= kMeanWindLayerTops[layer]) {
      if (directionLength != 0 && speedLength != 0) {
        speeds_.push_back(static_cast<float>(speedSum / double(speedLength)));
        directions_.push_back(static_cast<float>(directionSum / double(directionLength)));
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
