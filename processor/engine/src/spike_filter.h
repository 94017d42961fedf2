#pragma once
// Finds the single spikes of a profile: points that leave both their
// neighbours (or the next point but one on either side) in opposite
// directions, steeper than the profile's plausible change per kilometre. A run
// of points that keeps one trend is real air, however steep: a strong
// inversion rises on the way in and does not fall back on the way out.
#include "engine/missing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zuf::detail {

// Change of v per kilometre from point a to point b; at an equal height any
// change is an infinite rate.
inline double ratePerKm(double ha, double va, double hb, double vb) {
  const double dh = hb - ha;
  if (dh != 0) {
    return 1000.0 * (vb - va) / dh;
  }
  return vb == va ? 0.0 : std::copysign(HUGE_VAL, vb - va);
}

// One flag per point: false for a spike. Points with a missing height or value
// are kept and take no part; the first and the last valid points are kept.
inline std::vector<bool> spikeFreePoints(const std::vector<float> &heights, const std::vector<float> &values,
                                         double low, double high) {
  const std::size_t n = std::min(heights.size(), values.size());
  std::vector<bool> keep(std::max(heights.size(), values.size()), true);
  std::vector<std::size_t> valid;
  for (std::size_t i = 0; i < n; ++i) {
    if (isValid(heights[i]) && isValid(values[i])) {
      valid.push_back(i);
    }
  }
  const auto rate = [&](std::size_t a, std::size_t b) {
    return ratePerKm(heights[a], values[a], heights[b], values[b]);
  };
  // Up steeper than high and back down steeper than low, or the other way round.
  const auto reverses = [&](double in, double out) {
    return (in > high && out < low) || (in < low && out > high);
  };
  const std::size_t m = valid.size();
  for (std::size_t k = 1; k + 1 < m; ++k) {
    bool spike = false;
    // A window of two on each side also finds both points of a double spike.
    for (std::size_t left = 1; left <= 2 && left <= k && !spike; ++left) {
      for (std::size_t right = 1; right <= 2 && k + right < m && !spike; ++right) {
        spike = reverses(rate(valid[k - left], valid[k]), rate(valid[k], valid[k + right]));
      }
    }
    if (spike) {
      keep[valid[k]] = false;
    }
  }
  return keep;
}

// Keeps the elements of v whose flag is set.
inline void keepFlagged(std::vector<float> &v, const std::vector<bool> &keep) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i >= keep.size() || keep[i]) {
      v[out++] = v[i];
    }
  }
  v.resize(out);
}

} // namespace zuf::detail
