#include "engine/probe_data_profile.h"

#include "engine/meteo.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "spike_filter.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {
constexpr double kMaxGap = 1000; // m, the widest gap the lookups bridge
constexpr double kMaxPressureGap = 5000;
constexpr double kZeroCelsius = 273.15;
constexpr double kLowestLapseRate = -15; // °C/km
constexpr double kHighestLapseRate = 30; // °C/km

// A relative humidity the virtual temperature can use.
bool hasHumidity(double u) {
  return isValid(u) && u >= 0 && u <= 100;
}
} // namespace

ProbeDataProfile::ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures,
                                   std::vector<float> humidities, float p0)
    : heights_(std::move(heights)), temperatures_(std::move(temperatures)),
      humidities_(std::move(humidities)), p0_(p0) {
  pressures_ = integratePressures(heights_, temperatures_, humidities_, p0_);
}

ProbeDataProfile::ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures,
                                   std::vector<float> humidities, std::vector<float> pressures, float p0)
    : heights_(std::move(heights)), temperatures_(std::move(temperatures)),
      humidities_(std::move(humidities)), pressures_(std::move(pressures)), p0_(p0) {}

void ProbeDataProfile::applyLapseRateFilter(std::vector<float> &heights, std::vector<float> &temperatures,
                                            std::vector<float> &humidities, std::vector<float> *times) {
  const std::size_t n = std::min({heights.size(), temperatures.size(), humidities.size()});
  heights.resize(n);
  temperatures.resize(n);
  humidities.resize(n);
  const std::vector<bool> keep =
      detail::spikeFreePoints(heights, temperatures, kLowestLapseRate, kHighestLapseRate);
  for (auto *v : {&heights, &temperatures, &humidities, times}) {
    if (v != nullptr) {
      detail::keepFlagged(*v, keep);
    }
  }
}

std::vector<float> ProbeDataProfile::integratePressures(const std::vector<float> &heights,
                                                        const std::vector<float> &temperatures,
                                                        const std::vector<float> &humidities, float p0) {
  const std::size_t n = std::min(heights.size(), temperatures.size());
  std::vector<float> p(heights.size(), kMissing);
  bool started = false;
  double logP = std::log(static_cast<double>(p0));
  double hLast = 0, tLast = 0, uLast = kMissing;
  for (std::size_t i = 0; i < n; ++i) {
    if (!isValid(heights[i]) || !isValid(temperatures[i])) {
      continue;
    }
    const double u = i < humidities.size() && hasHumidity(humidities[i]) ? humidities[i] : double(kMissing);
    if (started) {
      const double pLast = std::exp(logP);
      const auto step = [&](double t1, double t2) {
        return (heights[i] - hLast) * kHypsometricConstant * 0.5 *
               (1.0 / (t1 + kZeroCelsius) + 1.0 / (t2 + kZeroCelsius));
      };
      double delta = step(tLast, temperatures[i]);
      if (isValid(uLast) && isValid(u)) {
        // The vapour's share at the new point depends on its pressure: two
        // rounds settle it far below the float resolution of the result.
        const double tvLast = virtualTemperature(tLast, uLast, pLast);
        for (int round = 0; round < 2; ++round) {
          delta = step(tvLast, virtualTemperature(temperatures[i], u, pLast * std::exp(delta)));
        }
      }
      logP += delta;
    }
    started = true;
    hLast = heights[i];
    tLast = temperatures[i];
    uLast = u;
    p[i] = static_cast<float>(std::exp(logP));
  }
  return p;
}

std::vector<float> ProbeDataProfile::logPressureHeights() const {
  constexpr double kScaleHeight = 7000; // m
  if (!(p0_ > 0)) {
    return heights_;
  }
  const std::size_t n = std::min(heights_.size(), pressures_.size());
  std::vector<float> knownHeights, known;
  for (std::size_t i = 0; i < n; ++i) {
    if (isValid(heights_[i]) && isValid(pressures_[i]) && pressures_[i] > 0) {
      knownHeights.push_back(heights_[i]);
      known.push_back(static_cast<float>(kScaleHeight * std::log(p0_ / pressures_[i])));
    }
  }
  std::vector<float> z(heights_.size(), kMissing);
  for (std::size_t i = 0; i < n; ++i) {
    if (!isValid(heights_[i])) {
      continue;
    }
    if (isValid(pressures_[i]) && pressures_[i] > 0) {
      z[i] = static_cast<float>(kScaleHeight * std::log(p0_ / pressures_[i]));
    } else if (!known.empty()) {
      // Between known pressures by height; beyond them a metre of height for a metre.
      const double at = interpolateAt(knownHeights, known, heights_[i], 0);
      const double h = heights_[i];
      z[i] = static_cast<float>(isValid(at)                ? at
                                : h < knownHeights.front() ? known.front() + (h - knownHeights.front())
                                                           : known.back() + (h - knownHeights.back()));
    } else {
      z[i] = heights_[i];
    }
  }
  return z;
}

std::pair<double, double> ProbeDataProfile::layerTemperatures(std::size_t i, std::size_t j) const {
  const double ti = temperatures_[i], tj = temperatures_[j];
  const bool moist = i < humidities_.size() && j < humidities_.size() && hasHumidity(humidities_[i]) &&
                     hasHumidity(humidities_[j]) && pressures_[i] > 0 && pressures_[j] > 0;
  if (!moist) {
    return {ti, tj};
  }
  return {virtualTemperature(ti, humidities_[i], pressures_[i]),
          virtualTemperature(tj, humidities_[j], pressures_[j])};
}

double ProbeDataProfile::temperatureAt(double h) const {
  return interpolateAt(heights_, temperatures_, h, kMaxGap);
}

double ProbeDataProfile::humidityAt(double h) const {
  return interpolateAt(heights_, humidities_, h, kMaxGap);
}

double ProbeDataProfile::dewPointDepressionAt(double h) const {
  const double t = temperatureAt(h);
  const double u = humidityAt(h);
  if (!isValid(t) || !isValid(u)) {
    return kMissing;
  }
  const float d = static_cast<float>(dewPointDepression(t, u));
  return (d >= 0 && d <= 49) ? d : kMissing;
}

double ProbeDataProfile::pressureAt(double h) const {
  const std::size_t n = std::min({heights_.size(), temperatures_.size(), pressures_.size()});
  std::size_t lower = n;
  std::size_t upper = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (!isValid(pressures_[i])) {
      continue;
    }
    if (heights_[i] == h) {
      return pressures_[i];
    }
    if (heights_[i] > h) {
      upper = i;
      break;
    }
    lower = i;
  }
  if (lower == n || upper == n) {
    return kMissing;
  }
  const double hl = heights_[lower], hu = heights_[upper];
  if (hu - hl > kMaxPressureGap) {
    return kMissing;
  }
  const auto [tl, tu] = layerTemperatures(lower, upper);
  const double th = tl + (h - hl) * (tu - tl) / (hu - hl);
  return hypsometricPressure(tl, hl, th, h, pressures_[lower]);
}

double ProbeDataProfile::heightAtPressure(double p) const {
  const auto &P = pressures_;
  const auto &H = heights_;
  const auto &T = temperatures_;
  const std::size_t n = std::min({P.size(), H.size(), T.size()});
  if (n == 0) {
    return kMissing;
  }
  if (!(P[0] > p)) {
    return heightBelowGround(p);
  }
  std::size_t i = 0;
  while (i < n && !(isValid(P[i]) && P[i] <= p)) {
    ++i;
  }
  if (i == n) {
    return kMissing;
  }
  std::size_t c = 0;
  for (std::size_t k = i; k >= 1; --k) {
    if (isValid(P[k]) && P[k] >= p) {
      c = k;
      break;
    }
  }
  if (c == i) {
    return H[i];
  }
  if (H[i] - H[c] > kMaxPressureGap) {
    return kMissing;
  }
  const auto [tc, ti] = layerTemperatures(c, i);
  double h = heightOfPressureBetween(tc, P[c], H[c], ti, H[i], p, 1.0);
  if (std::fabs(h - H[i]) < 0.1) {
    h = H[i];
  }
  if (std::fabs(h - H[c]) < 0.1) {
    h = H[c];
  }
  return h;
}

// Extrapolation below the ground with the virtual temperature of the ground point,
// only for a low station with a plausible ground pressure.
double ProbeDataProfile::heightBelowGround(double p) const {
  const double p0 = pressures_[0];
  const double h0 = heights_[0];
  const double t0 = temperatures_[0];
  if (!(p0 > 900 && h0 < 1000) || !isValid(t0) || !(p > 0)) {
    return kMissing;
  }
  // Without a ground humidity the air is taken as dry.
  const double u0 = isValid(humidities_.empty() ? kMissing : humidities_[0]) ? humidities_[0] : 0.0;
  const double e = 0.023087484 * std::exp(17.2695 * t0 / (t0 + 237.3)) * u0;
  const double tv = (t0 + 273.15) * (1 + e / p0);
  return h0 + kGasConstantOverGravity * (tv + 0.00325 * h0) * std::log(p0 / p);
}

} // namespace zuf
