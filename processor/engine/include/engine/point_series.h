#pragma once
#include <vector>

namespace zuf {

// One selection of significant points: heights (m) and values, parallel.
struct PointSeries {
  std::vector<float> heights;
  std::vector<float> values;
};

} // namespace zuf
