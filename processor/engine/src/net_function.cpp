#include "engine/net_function.h"

#include "engine/exceptions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zuf {

std::unique_ptr<OneDimentionalFunction> OneDimentionalFunction::derivative() const {
  throw UnableToCalculateFunctionException();
}

std::unique_ptr<OneDimentionalFunction> OneDimentionalFunction::integral() const {
  throw UnableToCalculateFunctionException();
}

std::unique_ptr<OneDimentionalFunction> OneDimentionalFunction::inverse() const {
  throw UnableToCalculateFunctionException();
}

OneDimentionalNetFunction::OneDimentionalNetFunction(const std::vector<float> &arguments,
                                                     const std::vector<float> &values, float limit)
    : limited_(limit >= 0), givenLimit_(limit) {
  if (limited_) {
    limit_ = limit;
  }
  const std::size_t n = std::min(arguments.size(), values.size());
  std::vector<std::size_t> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A NaN argument has no place in an ordered table and would break the sort.
    if (!std::isnan(arguments[i])) {
      order.push_back(i);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t l, std::size_t r) { return arguments[l] < arguments[r]; });
  arguments_.reserve(order.size());
  values_.reserve(order.size());
  for (std::size_t k : order) {
    if (!arguments_.empty() && arguments_.back() == arguments[k]) {
      continue;
    }
    arguments_.push_back(arguments[k]);
    values_.push_back(values[k]);
  }
}

// The bisection keeps x strictly inside (a[lo], a[hi]); an argument met exactly
// ends it, anything outside the table is refused unless only one segment exists.
std::size_t OneDimentionalNetFunction::findInterval(double x) const {
  const auto &a = arguments_;
  if (a.empty()) {
    throw UnableGetFunctionValueException();
  }
  std::size_t lo = 0;
  std::size_t hi = a.size() - 1;
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (a[lo] < x && x < a[mid]) {
      hi = mid;
    } else if (a[mid] < x && x < a[hi]) {
      lo = mid;
    } else if (a[lo] == x) {
      return lo;
    } else if (a[hi] == x) {
      return hi;
    } else if (a[mid] == x) {
      return mid;
    } else {
      throw UnableGetFunctionValueException();
    }
  }
  return lo;
}

double OneDimentionalNetFunction::valueAt(double x) const {
  const std::size_t i = findInterval(x);
  if (i + 1 == arguments_.size()) {
    if (x == arguments_[i]) {
      return values_[i];
    }
    throw UnableGetFunctionValueException();
  }
  const double a0 = arguments_[i];
  const double a1 = arguments_[i + 1];
  if (limited_ && a1 - a0 > limit_) {
    throw UnableGetFunctionValueException();
  }
  const double v0 = values_[i];
  const double v1 = values_[i + 1];
  return v0 + (x - a0) * (v1 - v0) / (a1 - a0);
}

double OneDimentionalNetFunction::argumentOf(double y) const {
  for (std::size_t i = 0; i + 1 < values_.size(); ++i) {
    const double v0 = values_[i];
    const double v1 = values_[i + 1];
    if (std::min(v0, v1) <= y && y <= std::max(v0, v1)) {
      const double a0 = arguments_[i];
      if (v1 == v0) {
        // A flat segment holding y: every argument on it qualifies, take its start.
        return a0;
      }
      return a0 + (y - v0) * (arguments_[i + 1] - a0) / (v1 - v0);
    }
  }
  throw UnableGetFunctionValueException();
}

void OneDimentionalNetFunction::range(double &first, double &last) const {
  if (arguments_.empty()) {
    throw UnableGetFunctionValueException();
  }
  first = arguments_.front();
  last = arguments_.back();
}

std::unique_ptr<OneDimentionalFunction> OneDimentionalNetFunction::derivative() const {
  const auto &a = arguments_;
  const auto &v = values_;
  const std::size_t n = a.size();
  std::vector<float> da;
  std::vector<float> dv;
  // The end nodes need a gap strictly below the limit, inner ones a gap not above it.
  auto below = [&](double gap) { return !limited_ || gap < limit_; };
  if (n >= 2) {
    if (below(static_cast<double>(a[1]) - a[0])) {
      da.push_back(a[0]);
      dv.push_back(
          static_cast<float>((static_cast<double>(v[1]) - v[0]) / (static_cast<double>(a[1]) - a[0])));
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const double am = a[i - 1], ai = a[i], ap = a[i + 1];
      const double vm = v[i - 1], vi = v[i], vp = v[i + 1];
      const double g1 = ai - am;
      const double g2 = ap - ai;
      const bool leftOk = usableGap(g1);
      const bool rightOk = usableGap(g2);
      double slope;
      if (!leftOk && !rightOk) {
        continue;
      } else if (!leftOk) {
        slope = (vp - vi) / g2;
      } else if (!rightOk) {
        slope = (vi - vm) / g1;
      } else {
        const double r = g1 / g2;
        if (r >= 1.8 || r <= 0.5555555555555556) {
          slope = (vp - vm) / (g1 + g2);
        } else {
          const double d1 = (vm - vi) / (am - ai);
          const double d2 = (vi - vp) / (ai - ap);
          const double c = (d1 - d2) / (am - ap);
          slope = 2 * c * ai + d1 - (ai + am) * c;
        }
      }
      da.push_back(a[i]);
      dv.push_back(static_cast<float>(slope));
    }
    if (below(static_cast<double>(a[n - 1]) - a[n - 2])) {
      da.push_back(a[n - 1]);
      dv.push_back(static_cast<float>((static_cast<double>(v[n - 1]) - v[n - 2]) /
                                      (static_cast<double>(a[n - 1]) - a[n - 2])));
    }
  }
  return std::make_unique<OneDimentionalNetFunction>(da, dv, givenLimit_);
}

std::unique_ptr<OneDimentionalFunction> OneDimentionalNetFunction::inverse() const {
  const auto &v = values_;
  // Strictly monotonic: every step in the same direction and none flat.
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double step = static_cast<double>(v[i]) - v[i - 1];
    const double first = static_cast<double>(v[1]) - v[0];
    if (step * first <= 0) {
      throw UnableToCalculateFunctionException();
    }
  }
  return std::make_unique<OneDimentionalNetFunction>(values_, arguments_, givenLimit_);
}

std::unique_ptr<OneDimentionalFunction> OneDimentionalNetFunction::clone() const {
  return std::make_unique<OneDimentionalNetFunction>(*this);
}

} // namespace zuf
