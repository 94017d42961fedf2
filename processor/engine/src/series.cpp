#include "engine/series.h"

#include "engine/missing.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {
// The value at x on the segment i..i+1 that holds it: a node's own value, or the
// linear interpolation when the segment is not wider than maxGap (> 0).
double onSegment(const std::vector<float> &a, const std::vector<float> &v, std::size_t i, double x,
                 double maxGap) {
  if (x == a[i]) {
    return v[i];
  }
  if (x == a[i + 1]) {
    return v[i + 1];
  }
  const double a0 = a[i];
  const double a1 = a[i + 1];
  if (maxGap > 0 && std::fabs(a1 - a0) > maxGap) {
    return kMissing;
  }
  return v[i] + (x - a0) * (static_cast<double>(v[i + 1]) - v[i]) / (a1 - a0);
}
} // namespace

double interpolateAt(const std::vector<float> &a, const std::vector<float> &v, double x, double maxGap) {
  const std::size_t n = std::min(a.size(), v.size());
  if (n == 1 && a[0] == x) {
    return v[0];
  }
  if (n < 2 || x < a[0] || x > a[n - 1]) {
    return kMissing;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!isValid(a[i]) || !isValid(a[i + 1]) || !isValid(v[i]) || !isValid(v[i + 1])) {
      continue;
    }
    if (!(a[i] <= x && x <= a[i + 1])) {
      continue;
    }
    return onSegment(a, v, i, x, maxGap);
  }
  return kMissing;
}

AscendingLookup::AscendingLookup(const std::vector<float> &a, const std::vector<float> &v, double maxGap)
    : a_(a), v_(v), n_(std::min(a.size(), v.size())), maxGap_(maxGap), ordered_(true) {
  double previous = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n_ && ordered_; ++i) {
    if (isValid(a[i])) {
      ordered_ = a[i] >= previous;
      previous = a[i];
    }
  }
}

double AscendingLookup::at(double x) {
  if (!(x >= last_)) {
    from_ = 0;
  }
  last_ = x;
  const std::vector<float> &a = a_;
  const std::vector<float> &v = v_;
  if (n_ == 1 && a[0] == x) {
    return v[0];
  }
  if (n_ < 2 || x < a[0] || x > a[n_ - 1]) {
    return kMissing;
  }
  // interpolateAt takes the first segment that holds x. A segment with a
  // missing end, or ending below x, holds neither x nor any larger x: the
  // unbroken run of those at the front is passed for good.
  bool front = true;
  for (std::size_t i = from_; i + 1 < n_; ++i) {
    const bool unusable = !isValid(a[i]) || !isValid(a[i + 1]) || !isValid(v[i]) || !isValid(v[i + 1]);
    if (unusable || a[i + 1] < x) {
      if (front) {
        from_ = i + 1;
      }
      continue;
    }
    if (a[i] <= x) {
      return onSegment(a, v, i, x, maxGap_);
    }
    // It starts above x: with arguments that never descend, so does every later one.
    if (ordered_) {
      break;
    }
    front = false;
  }
  return kMissing;
}

namespace {
bool strictlyAscendingAndValid(const std::vector<float> &a, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!isValid(a[i]) || (i > 0 && !(a[i - 1] < a[i]))) {
      return false;
    }
  }
  return true;
}

// interpolateAt without a gap limit for strictly ascending valid arguments (n ≥ 2):
// the same segments in the same order, found by bisection instead of a scan.
double interpolateAscending(const std::vector<float> &a, const std::vector<float> &v, std::size_t n,
                            double x) {
  if (x < a[0] || x > a[n - 1]) {
    return kMissing;
  }
  const auto end = a.begin() + static_cast<std::ptrdiff_t>(n);
  const std::size_t k = static_cast<std::size_t>(
      std::lower_bound(a.begin(), end, x, [](float e, double y) { return e < y; }) - a.begin());
  // Only the segments ending or starting at a[k] can hold x.
  std::size_t candidates[2];
  std::size_t count = 0;
  if (k < n && a[k] == x) {
    if (k >= 1) {
      candidates[count++] = k - 1;
    }
    if (k + 1 < n) {
      candidates[count++] = k;
    }
  } else if (k >= 1 && k < n) {
    candidates[count++] = k - 1;
  }
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t i = candidates[c];
    if (!isValid(v[i]) || !isValid(v[i + 1])) {
      continue;
    }
    return onSegment(a, v, i, x, 0);
  }
  return kMissing;
}
} // namespace

std::vector<float> resampleAt(const std::vector<float> &a, const std::vector<float> &v,
                              const std::vector<float> &at) {
  std::vector<float> out;
  out.reserve(at.size());
  const std::size_t n = std::min(a.size(), v.size());
  const bool ascending = n >= 2 && strictlyAscendingAndValid(a, n);
  for (float x : at) {
    out.push_back(
        static_cast<float>(ascending ? interpolateAscending(a, v, n, x) : interpolateAt(a, v, x, 0)));
  }
  return out;
}

namespace {
// A one-sided difference; -9999 unless all four inputs are valid and the step is not zero.
float slopeBetween(float v0, float v1, float a0, float a1) {
  if (!isValid(v0) || !isValid(v1) || !isValid(a0) || !isValid(a1) || a1 == a0) {
    return kMissing;
  }
  return static_cast<float>((static_cast<double>(v1) - v0) / (static_cast<double>(a1) - a0));
}
} // namespace

std::vector<float> derivative(const std::vector<float> &v, const std::vector<float> &a) {
  const std::size_t n = std::min(a.size(), v.size());
  std::vector<float> d(n, kMissing);
  if (n < 2) {
    return d;
  }
  d[0] = slopeBetween(v[0], v[1], a[0], a[1]);
  d[n - 1] = slopeBetween(v[n - 2], v[n - 1], a[n - 2], a[n - 1]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!isValid(a[i - 1]) || !isValid(a[i]) || !isValid(a[i + 1]) || !isValid(v[i - 1]) || !isValid(v[i]) ||
        !isValid(v[i + 1])) {
      continue;
    }
    if (!(a[i - 1] < a[i] && a[i] < a[i + 1])) {
      continue;
    }
    const double am = a[i - 1], ai = a[i], ap = a[i + 1];
    const double vm = v[i - 1], vi = v[i], vp = v[i + 1];
    const double g1 = ai - am;
    const double g2 = ap - ai;
    const double r = g1 / g2;
    if (r >= 1.8 || r <= 5.0 / 9.0) {
      d[i] = static_cast<float>((vp - vm) / (ap - am));
    } else {
      const double o = am - ai;
      const double u = ap - ai;
      d[i] = static_cast<float>((u * u * vm + (o * o - u * u) * vi - o * o * vp) / (-o * u * (o - u)));
    }
  }
  return d;
}

std::vector<float> unwrapDirections(const std::vector<float> &v) {
  std::vector<float> out(v);
  double offset = 0;
  bool havePrevious = false;
  double previous = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!isValid(v[i])) {
      continue;
    }
    if (havePrevious) {
      const double jump = static_cast<double>(v[i]) - previous;
      if (jump > 180) {
        offset -= 360;
      } else if (jump < -180) {
        offset += 360;
      }
    }
    previous = v[i];
    havePrevious = true;
    out[i] = static_cast<float>(v[i] + offset);
  }
  return out;
}

std::vector<float> normalizeDirections(const std::vector<float> &v) {
  std::vector<float> out(v);
  for (float &x : out) {
    if (isValid(x)) {
      x = static_cast<float>(std::fmod(std::fmod(static_cast<double>(x), 360.0) + 360.0, 360.0));
    }
  }
  return out;
}

double roundTo(double x, int k) {
  const double scale = std::pow(10.0, -k);
  const double unit = std::pow(10.0, k);
  if (x > 0) {
    return std::floor(x * scale + 0.5) * unit;
  }
  return -std::floor(-x * scale + 0.5) * unit;
}

bool fitLine(const std::vector<double> &x, const std::vector<double> &y, LineFit &fit) {
  const std::size_t n = x.size();
  if (n < 2 || y.size() != n) {
    return false;
  }
  double sx = 0, sy = 0, sxx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
  }
  const double mx = sx / static_cast<double>(n);
  const double my = sy / static_cast<double>(n);
  double num = 0;
  for (std::size_t i = 0; i < n; ++i) {
    num += (x[i] - mx) * y[i];
  }
  const double den = sxx - mx * sx;
  if (den == 0 || !std::isfinite(den) || !std::isfinite(num)) {
    return false;
  }
  const double b = num / den;
  const double a = my - b * mx;
  if (!std::isfinite(a) || !std::isfinite(b)) {
    return false;
  }
  fit.a = a;
  fit.b = b;
  return true;
}

} // namespace zuf
