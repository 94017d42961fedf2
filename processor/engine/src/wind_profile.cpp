#include "engine/wind_profile.h"

#include "engine/missing.h"
#include "engine/series.h"
#include "spike_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zuf {

namespace {
constexpr double kMaxGap = 1000;   // m, the widest gap the lookups bridge
constexpr double kNodeRise = 1000; // m, a node at least every kilometre
constexpr double kMaxShear = 30;   // m/s per km
} // namespace

WindProfile::WindProfile(std::vector<float> heights, std::vector<float> directions, std::vector<float> speeds)
    : heights_(std::move(heights)), directions_(std::move(directions)), speeds_(std::move(speeds)) {}

WindProfile::WindProfile(const TrackSeries &track, float groundDirection, float groundSpeed,
                         double splitHeight) {
  const std::size_t n = std::min(
      {track.ranges.size(), track.heights.size(), track.xs.size(), track.ys.size(), track.times.size()});
  if (n > 0) {
    std::size_t split = n; // the first point at or above the split height
    if (isValid(splitHeight)) {
      for (std::size_t i = 0; i < n; ++i) {
        if (track.heights[i] >= splitHeight) {
          split = i;
          break;
        }
      }
    }
    if (split == n) {
      addSegment(track, 0, n - 1);
    } else {
      addSegment(track, 0, split);
      const std::size_t shared = heights_.size() - 1;
      addSegment(track, split, n - 1);
      windAcrossSplit(shared);
    }
  }
  if (!heights_.empty()) {
    directions_[0] = groundSpeed != 0 ? groundDirection : kMissing;
    speeds_[0] = groundSpeed;
  }
  applyShearFilter(heights_, directions_, speeds_);
  for (auto *v : {&times_, &nodeXs_, &nodeYs_}) {
    v->clear();
    v->shrink_to_fit();
  }
}

// The split point ends the lower segment, whose last wind is a backward
// difference: the mean of the layer below. Where the upper segment goes on,
// the wind there is the centred difference across the split.
void WindProfile::windAcrossSplit(std::size_t shared) {
  if (shared == 0 || shared + 1 >= heights_.size()) {
    return;
  }
  const std::vector<float> ts(times_.begin() + static_cast<std::ptrdiff_t>(shared - 1),
                              times_.begin() + static_cast<std::ptrdiff_t>(shared + 2));
  const std::vector<float> xs(nodeXs_.begin() + static_cast<std::ptrdiff_t>(shared - 1),
                              nodeXs_.begin() + static_cast<std::ptrdiff_t>(shared + 2));
  const std::vector<float> ys(nodeYs_.begin() + static_cast<std::ptrdiff_t>(shared - 1),
                              nodeYs_.begin() + static_cast<std::ptrdiff_t>(shared + 2));
  const float u = derivative(xs, ts)[1];
  const float v = derivative(ys, ts)[1];
  setWind(shared, u, v);
}

void WindProfile::setWind(std::size_t k, float u, float v) {
  float direction = kMissing;
  float speed = kMissing;
  if (isValid(u) && isValid(v)) {
    double d = std::atan2(-static_cast<double>(v), -static_cast<double>(u)) * 180.0 / std::numbers::pi;
    if (d < 0) {
      d += 360;
    }
    direction = static_cast<float>(d);
    speed = static_cast<float>(std::hypot(static_cast<double>(u), static_cast<double>(v)));
  }
  directions_[k] = direction;
  speeds_[k] = speed;
}

std::vector<std::size_t> WindProfile::selectNodes(const TrackSeries &track, std::size_t first,
                                                  std::size_t last) {
  std::vector<std::size_t> nodes; // top down while collecting
  if (last < first || last >= track.times.size()) {
    return nodes;
  }
  const auto R = [&](std::ptrdiff_t i) { return static_cast<double>(track.ranges[first + i]); };
  const auto H = [&](std::ptrdiff_t i) { return static_cast<double>(track.heights[first + i]); };
  const auto X = [&](std::ptrdiff_t i) { return static_cast<double>(track.xs[first + i]); };
  const auto Y = [&](std::ptrdiff_t i) { return static_cast<double>(track.ys[first + i]); };
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(last - first) + 1;

  std::ptrdiff_t f = n - 1; // the latest node
  std::ptrdiff_t g = n - 1; // the node taken before it
  nodes.push_back(static_cast<std::size_t>(f));
  for (std::ptrdiff_t i = n - 2; i >= 0;) {
    if (H(f) - H(i) >= kNodeRise) {
      const std::ptrdiff_t j = i < f - 1 ? i + 1 : i;
      g = f;
      f = j;
      nodes.push_back(static_cast<std::size_t>(j));
      i = j - 1;
      continue;
    }
    // The track must leave a circle of 1/32 of the range (at least 100 m) to count as a turn.
    const double tolerance = std::max(R(i) * 0.0025 / 0.08, 100.0);
    const double dx = X(i) - X(f);
    const double dy = Y(i) - Y(f);
    if (dx * dx + dy * dy > tolerance * tolerance) {
      g = f;
      f = i;
      nodes.push_back(static_cast<std::size_t>(i));
    }
    --i;
  }
  std::reverse(nodes.begin(), nodes.end());

  if (nodes.front() != 0) {
    if (nodes.size() == 1) {
      nodes.insert(nodes.begin(), 0);
    } else if (H(static_cast<std::ptrdiff_t>(nodes[1])) - H(0) < kNodeRise) {
      nodes.front() = 0;
    } else {
      nodes.insert(nodes.begin(), 0);
      const std::ptrdiff_t m = g / 2;
      if (m > f) {
        nodes[1] = static_cast<std::size_t>(m);
      }
    }
  }
  for (auto &node : nodes) {
    node += first;
  }
  return nodes;
}

void WindProfile::addSegment(const TrackSeries &track, std::size_t first, std::size_t last) {
  const auto nodes = selectNodes(track, first, last);
  std::vector<float> xs, ys, ts;
  for (std::size_t k : nodes) {
    xs.push_back(track.xs[k]);
    ys.push_back(track.ys[k]);
    ts.push_back(track.times[k]);
  }
  const auto u = derivative(xs, ts);
  const auto v = derivative(ys, ts);
  for (std::size_t j = 0; j < nodes.size(); ++j) {
    // The segments share their boundary point; it belongs to the lower one.
    if (j == 0 && !times_.empty() && times_.back() == ts[0]) {
      continue;
    }
    heights_.push_back(track.heights[nodes[j]]);
    directions_.push_back(kMissing);
    speeds_.push_back(kMissing);
    setWind(heights_.size() - 1, u[j], v[j]);
    nodeXs_.push_back(xs[j]);
    nodeYs_.push_back(ys[j]);
    times_.push_back(ts[j]);
  }
}

void WindProfile::applyShearFilter(std::vector<float> &heights, std::vector<float> &directions,
                                   std::vector<float> &speeds) {
  const std::vector<bool> keep = detail::spikeFreePoints(heights, speeds, -kMaxShear, kMaxShear);
  for (auto *v : {&heights, &directions, &speeds}) {
    detail::keepFlagged(*v, keep);
  }
}

double WindProfile::directionAt(double h) const {
  const double d = interpolateAt(heights_, unwrapDirections(directions_), h, kMaxGap);
  if (!isValid(d)) {
    return kMissing;
  }
  const double r = std::fmod(d, 360.0);
  return r < 0 ? r + 360 : r;
}

double WindProfile::speedAt(double h) const {
  return interpolateAt(heights_, speeds_, h, kMaxGap);
}

} // namespace zuf
