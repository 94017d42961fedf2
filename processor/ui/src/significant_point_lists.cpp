/*
 * Builds and edits the lists that the editor charts draw: a TExList is a sequence of optional
 * points, and each empty entry marks a break in the drawn line. makeCurveList turns value and
 * height arrays into a curve. makePointList puts a break into a significant-point list wherever
 * the curve holds a break between two consecutive points. The add and remove functions edit a
 * point list against its curve and then lay its breaks anew through makePointList. cutAtHeight
 * keeps only the part of a list on one side of a height.
 */
#include "ui/significant_point_lists.h"

#include "engine/significant_points_merge.h"

#include <cmath>

namespace zuf {
namespace {

// Index of the curve entry at this height, searched from a hint onward first
// (the lists run in the same order), then from the start.
std::optional<std::size_t> findInCurve(const TExList &curve, double height, std::size_t from) {
  // The first pass runs from the hint to the end and the second from the start, so a point lying
  // before the hint is still found. Heights are matched by exact equality.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = pass == 0 ? from : 0; i < curve.size(); ++i) {
      if (curve[i] && curve[i]->y == height) {
        return i;
      }
    }
  }
  return std::nullopt;
}

// True when any entry strictly between a and b is a break; the order of a and b does not matter.
bool breakBetween(const TExList &curve, std::size_t a, std::size_t b) {
  if (a > b) {
    std::swap(a, b);
  }
  for (std::size_t i = a + 1; i < b; ++i) {
    if (!curve[i]) {
      return true;
    }
  }
  return false;
}

} // namespace

TExList makeCurveList(const std::vector<float> &values, const std::vector<float> &heights,
                      bool breakAcrossNorth) {
  TExList curve;
  const std::size_t n = std::min(values.size(), heights.size());
  curve.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A missing value or height becomes a break instead of being dropped, so no line is drawn
    // across the gap.
    if (values[i] == kMissingValue || heights[i] == kMissingValue) {
      curve.push_back(std::nullopt);
      continue;
    }
    const TExPoint p{values[i], heights[i]};
    // A jump of more than 180 between neighbours gets a break of its own. For example, 350 then 10
    // gives |trunc(-340)| = 340.
    if (breakAcrossNorth && !curve.empty() && curve.back() &&
        std::fabs(std::trunc(p.x - curve.back()->x)) > 180) {
      curve.push_back(std::nullopt);
    }
    curve.push_back(p);
  }
  return curve;
}

TExList makePointList(const std::vector<TExPoint> &points, const TExList &curve) {
  TExList list;
  std::optional<std::size_t> previous;
  for (const TExPoint &p : points) {
    // A point whose height is not in the curve is still listed, but it does not move the search
    // hint.
    const auto at = findInCurve(curve, p.y, previous.value_or(0));
    if (previous && at && breakBetween(curve, *previous, *at)) {
      list.push_back(std::nullopt);
    }
    list.push_back(p);
    if (at) {
      previous = at;
    }
  }
  return list;
}

std::vector<TExPoint> withoutNulls(const TExList &list) {
  std::vector<TExPoint> points;
  for (const auto &p : list) {
    if (p) {
      points.push_back(*p);
    }
  }
  return points;
}

TExList cutAtHeight(const TExList &list, double height, bool keepAtOrBelow) {
  TExList out;
  for (const auto &p : list) {
    if (!p) {
      // A run of breaks collapses into one, and the output never starts with a break.
      if (!out.empty() && out.back()) {
        out.push_back(std::nullopt);
      }
      continue;
    }
    // A point exactly at the height counts as below it.
    if ((p->y <= height) == keepAtOrBelow) {
      out.push_back(p);
    }
  }
  // Trailing breaks are dropped so the list ends on a point.
  while (!out.empty() && !out.back()) {
    out.pop_back();
  }
  return out;
}

bool addSignificantPoint(TExList &points, const TExList &curve, int curveIndex) {
  // Returns false when the index is out of range, when it falls on a break, or when the point is
  // already selected, so the caller knows nothing changed.
  if (curveIndex < 0 || curveIndex >= static_cast<int>(curve.size()) || !curve[curveIndex]) {
    return false;
  }
  const TExPoint clicked = *curve[curveIndex];
  std::vector<TExPoint> plain = withoutNulls(points);
  for (const TExPoint &p : plain) {
    if (p == clicked) {
      return false;
    }
  }
  std::size_t insertAt = 0;
  // Walks back along the curve to the nearest point that is already selected and inserts right
  // after it. If there is none, insertAt stays 0 and the point goes first.
  for (int i = curveIndex - 1; i >= 0 && insertAt == 0; --i) {
    if (!curve[i]) {
      continue;
    }
    for (std::size_t k = 0; k < plain.size(); ++k) {
      if (plain[k] == *curve[i]) {
        insertAt = k + 1;
        break;
      }
    }
  }
  plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(insertAt), clicked);
  // The breaks are laid anew, so that lines break where the curve does.
  points = makePointList(plain, curve);
  return true;
}

bool removeSignificantPoint(TExList &points, const TExList &curve, int listIndex,
                            std::optional<double> h100) {
  if (listIndex < 0 || listIndex >= static_cast<int>(points.size()) || !points[listIndex]) {
    return false;
  }
  // The point's place among the significant points (the list also holds breaks).
  std::vector<float> heights;
  // at counts only real points, so it is the index into heights that isProtectedPoint expects.
  std::size_t at = 0;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[static_cast<std::size_t>(i)]) {
      if (i == listIndex) {
        at = heights.size();
      }
      heights.push_back(static_cast<float>(points[static_cast<std::size_t>(i)]->y));
    }
  }
  if (isProtectedPoint(heights, at, h100)) {
    return false;
  }
  // After the erase the breaks are laid anew, so no doubled break is left where the point was.
  points.erase(points.begin() + listIndex);
  points = makePointList(withoutNulls(points), curve);
  return true;
}

} // namespace zuf
