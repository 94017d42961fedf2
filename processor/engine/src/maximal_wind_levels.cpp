#include "engine/maximal_wind_levels.h"

#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/series.h"
#include "engine/wind_profile.h"

#include <cmath>
#include <numbers>

namespace zuf {

namespace {
constexpr double kMinimumSpeed = 30.5;  // m/s
constexpr double kWindowDepth = 2000;   // m either side of a level
constexpr double kSpeedDrop = 10;       // m/s the wind must fall off on both sides
constexpr double kShearDistance = 1000; // m
// A wind must rise above its surroundings by more than the error of a node's
// speed (some tenths of a metre per second from the radar) to be a maximum at all.
constexpr double kLeastRise = 1.5; // m/s

// Size of the difference of two winds given by speed and direction (degrees).
double vectorDifference(double a, double da, double b, double db) {
  if (!isValid(a) || !isValid(da) || !isValid(b) || !isValid(db)) {
    return kMissing;
  }
  const double delta = (da - db) * std::numbers::pi / 180;
  return std::sqrt(std::max(0.0, a * a + b * b - 2 * a * b * std::cos(delta)));
}
} // namespace

bool MaximalWindLevels::isLevel(const std::vector<float> &H, const std::vector<float> &V, std::size_t k) {
  return standsOut(H, V, k, kSpeedDrop);
}

bool MaximalWindLevels::isLocalMaximum(const std::vector<float> &H, const std::vector<float> &V,
                                       std::size_t k) {
  return standsOut(H, V, k, kLeastRise);
}

bool MaximalWindLevels::standsOut(const std::vector<float> &H, const std::vector<float> &V, std::size_t k,
                                  double drop) {
  const std::size_t n = std::min(H.size(), V.size());
  if (k >= n || !isValid(V[k])) {
    return false;
  }
  std::size_t lo = k;
  while (lo > 0 && H[k] - H[lo] < kWindowDepth) {
    --lo;
  }
  std::size_t hi = k;
  while (hi + 1 < n && H[hi] - H[k] < kWindowDepth) {
    ++hi;
  }
  bool slowerBelow = false, slowerAbove = false;
  for (std::size_t j = lo; j <= hi; ++j) {
    if (!isValid(V[j])) {
      continue;
    }
    if (V[j] > V[k]) {
      return false;
    }
    if (V[k] - V[j] > drop) {
      (j < k ? slowerBelow : slowerAbove) = true;
    }
  }
  return slowerBelow && (slowerAbove || k == n - 1);
}

MaximalWindLevels::MaximalWindLevels(const WindProfile &wind, const ProbeDataProfile &probe,
                                     double bottomPressure, double topPressure) {
  const auto &H = wind.heights();
  const auto &V = wind.speeds();
  const std::size_t n = std::min(H.size(), V.size());
  auto heightOf = [&](double p) {
    const double h = probe.heightAtPressure(p);
    return isValid(h) ? std::trunc(h) : h;
  };
  const double hA = heightOf(bottomPressure);
  const double hB = heightOf(topPressure);
  if (!isValid(hA) || n == 0) {
    return;
  }
  std::size_t first = 0;
  while (first < n && !(H[first] > hA)) {
    ++first;
  }
  std::size_t end = first; // one past the range
  while (end < n && (!isValid(hB) || H[end] < hB)) {
    ++end;
  }
  // The strongest wind that is a maximum of the profile: the edge of the range
  // under a faster wind outside it, or a wind that stays the same, has none.
  std::size_t m = n;
  for (std::size_t k = first; k < end; ++k) {
    if (isValid(V[k]) && V[k] >= kMinimumSpeed && (m == n || V[k] > V[m]) && isLocalMaximum(H, V, k)) {
      m = k;
    }
  }
  if (m == n) {
    return;
  }
  const bool mIsLevel = isLevel(H, V, m);
  std::vector<std::size_t> candidates;
  std::vector<double> rounded;
  for (std::size_t k = first; k < end; ++k) {
    if (isValid(V[k]) && V[k] >= kMinimumSpeed && isLevel(H, V, k)) {
      candidates.push_back(k);
      rounded.push_back(roundTo(V[k], 0));
    }
  }
  const std::size_t quota = mIsLevel ? 3 : 2;
  std::vector<std::size_t> chosen;
  while (chosen.size() < quota) {
    std::size_t best = candidates.size();
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      if (rounded[c] >= kMinimumSpeed && (best == candidates.size() || rounded[c] > rounded[best])) {
        best = c;
      }
    }
    if (best == candidates.size()) {
      break;
    }
    chosen.push_back(candidates[best]);
    rounded[best] = kMissing; // taken
  }

  topFlag_ = (m == n - 1);
  auto addLevel = [&](double h) {
    heights_.push_back(static_cast<float>(h));
    pressures_.push_back(static_cast<float>(probe.pressureAt(h)));
    speeds_.push_back(static_cast<float>(wind.speedAt(h)));
    directions_.push_back(static_cast<float>(wind.directionAt(h)));
  };
  const bool mAlone = chosen.empty() || chosen.front() != m;
  if (mAlone) {
    addLevel(H[m]);
  }
  std::vector<std::size_t> levelOfChosen; // index of each chosen candidate's level
  for (const std::size_t k : chosen) {
    if (mAlone && k == m) { // the strongest wind is reported once
      levelOfChosen.push_back(0);
    } else {
      levelOfChosen.push_back(heights_.size());
      addLevel(H[k]);
    }
  }

  int budget = mAlone ? 1 : 2;
  for (std::size_t c = 0; c < chosen.size() && budget > 0; ++c) {
    const std::size_t k = chosen[c];
    if (c == 0 && k == m && topFlag_) {
      continue;
    }
    const double h = H[k];
    const double dk = wind.directionAt(h);
    shearBelow_.push_back(static_cast<float>(
        vectorDifference(V[k], dk, wind.speedAt(h - kShearDistance), wind.directionAt(h - kShearDistance))));
    shearAbove_.push_back(static_cast<float>(
        vectorDifference(V[k], dk, wind.speedAt(h + kShearDistance), wind.directionAt(h + kShearDistance))));
    shearLevels_.push_back(levelOfChosen[c]);
    --budget;
  }
}

} // namespace zuf
