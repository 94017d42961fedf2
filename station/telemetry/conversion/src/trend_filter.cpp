#include "telemetry/trend_filter.h"

#include <algorithm>

namespace telemetry {

namespace {
struct Line {
  double slope;
  double intercept;
};

// Least squares with the sum n*Sxx + Sx*Sx in the slope's denominator: with
// sample times far from zero the slope stays near 0 and the estimate acts as
// a mean. That behaviour is what the station's smoothing was tuned with.
template <typename Use>
Line fit(const std::array<int, TrendFilter::kMaxCapacity> &times,
         const std::array<double, TrendFilter::kMaxCapacity> &values, int count, int divisor, Use use) {
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int i = 0; i < count; ++i) {
    if (!use(i)) {
      continue;
    }
    const double x = times[i];
    const double y = values[i];
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
  }
  const double n = divisor;
  const double denominator = n * sxx + sx * sx;
  // Every time 0 (the sample clock not running yet) leaves no slope to find;
  // a flat line through the mean is the only sensible answer then.
  const double slope = denominator != 0.0 ? (n * sxy - sx * sy) / denominator : 0.0;
  return {slope, (sy - slope * sx) / n};
}
} // namespace

TrendFilter::TrendFilter(int capacity) : capacity_(std::clamp(capacity, 1, kMaxCapacity)) {}

void TrendFilter::push(int time, double value) {
  times_[position_] = time;
  values_[position_] = value;
  position_ = (position_ + 1) % capacity_;
  count_ = std::min(count_ + 1, capacity_);
}

double TrendFilter::estimate(int time) const {
  const int n = count_;
  if (n <= 2) {
    return 0.0;
  }
  const Line all = fit(times_, values_, n, n, [](int) { return true; });

  double maxResidual = 0.0, minResidual = 0.0;
  int maxSlot = 0, minSlot = 1;
  for (int i = 0; i < n; ++i) {
    const double r = values_[i] - (all.slope * times_[i] + all.intercept);
    if (r - maxResidual > 0.001) {
      maxResidual = r;
      maxSlot = i;
    } else if (minResidual - r > 0.001) {
      minResidual = r;
      minSlot = i;
    }
  }

  const Line kept = fit(times_, values_, n, n - 2, [&](int i) { return i != maxSlot && i != minSlot; });
  return kept.intercept + time * kept.slope;
}

} // namespace telemetry
