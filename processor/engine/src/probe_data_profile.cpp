#include "engine/probe_data_profile.h"

#include "engine/meteo.h"
#include "engine/missing.h"
#include "engine/series.h"
#include "rate_filter.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {
constexpr double kMaxGap = 1000; // m, the widest gap the lookups bridge
constexpr double kMaxPressureGap = 5000;
} // namespace

ProbeDataProfile::ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures,
                                   std::vector<float> humidities, float p0)
    : heights_(std::move(heights)), temperatures_(std::move(temperatures)),
      humidities_(std::move(humidities)), p0_(p0) {
  pressures_ = integratePressures(heights_, temperatures_, p0_);
}

ProbeDataProfile::ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures,
                                   std::vector<float> humidities, std::vector<float> pressures, float p0)
    : heights_(std::move(heights)), temperatures_(std::move(temperatures)),
      humidities_(std::move(humidities)), pressures_(std::move(pressures)), p0_(p0) {}

void ProbeDataProfile::applyLapseRateFilter(std::vector<float> &heights, std::vector<float> &temperatures,
                                            std::vector<float> &humidities) {
  detail::filterByRatePerKm(heights, temperatures, humidities, -15, 30);
}

std::vector<float> ProbeDataProfile::integratePressures(const std::vector<float> &heights,
                                                        const std::vector<float> &temperatures, float p0) {
  const std::size_t n = std::min(heights.size(), temperatures.size());
  std::vector<float> p(heights.size(), kMissing);
  bool started = false;
  double sum = 0;
  double hLast = 0, tLast = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!isValid(heights[i]) || !isValid(temperatures[i])) {
      continue;
    }
    if (started) {
      sum += (heights[i] - hLast) * kHypsometricConstant * 0.5 *
             (1.0 / (tLast + 273.15) + 1.0 / (temperatures[i] + 273.15));
    }
    started = true;
    hLast = heights[i];
    tLast = temperatures[i];
    p[i] = static_cast<float>(p0 * std::exp(sum));
  }
  return p;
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
  const double tl = temperatures_[lower], tu = temperatures_[upper];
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
  double h = heightOfPressureBetween(T[c], P[c], H[c], T[i], H[i], p, 1.0);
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
  return h0 + 29.272290849481884 * (tv + 0.00325 * h0) * std::log(p0 / p);
}

} // namespace zuf
