#pragma once
// Removes the points of a profile whose change per kilometre against the last
// kept point lies outside [low, high]. Points with a missing height or value
// are kept and do not become the reference.
#include "engine/missing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zuf::detail {

inline void filterByRatePerKm(std::vector<float> &heights, std::vector<float> &values,
                              std::vector<float> &carried, double low, double high) {
  const std::size_t n = std::min({heights.size(), values.size(), carried.size()});
  std::size_t out = 0;
  bool haveLast = false;
  double hLast = 0, vLast = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float h = heights[i];
    const float v = values[i];
    const bool valid = isValid(h) && isValid(v);
    if (valid && haveLast) {
      const double dh = h - hLast;
      // At an equal height any change is an infinite rate.
      const double rate = dh != 0 ? 1000.0 * (v - vLast) / dh : (v == vLast ? 0.0 : HUGE_VAL);
      if (rate < low || rate > high) {
        continue;
      }
    }
    if (valid) {
      haveLast = true;
      hLast = h;
      vLast = v;
    }
    heights[out] = h;
    values[out] = v;
    carried[out] = carried[i];
    ++out;
  }
  heights.resize(out);
  values.resize(out);
  carried.resize(out);
}

} // namespace zuf::detail
