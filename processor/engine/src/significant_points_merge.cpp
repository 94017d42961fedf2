#include "engine/significant_points_merge.h"

#include <cmath>

namespace zuf {
namespace {

// The points at or below a height.
PointSeries lowerPart(const PointSeries &points, double h) {
  PointSeries out;
  for (std::size_t i = 0; i < points.heights.size(); ++i) {
    if (points.heights[i] <= h) {
      out.heights.push_back(points.heights[i]);
      out.values.push_back(points.values[i]);
    }
  }
  return out;
}

// Appends the points of tail that lie above the last point of head, so that
// heights keep ascending where two selections meet.
PointSeries joined(PointSeries head, const PointSeries &tail) {
  for (std::size_t i = 0; i < tail.heights.size(); ++i) {
    if (head.heights.empty() || tail.heights[i] > head.heights.back()) {
      head.heights.push_back(tail.heights[i]);
      head.values.push_back(tail.values[i]);
    }
  }
  return head;
}

PointSeries pointsOf(const SignificantPoints &s) {
  const std::size_t n = std::min(s.selectedHeights().size(), s.selectedValues().size());
  return {{s.selectedHeights().begin(), s.selectedHeights().begin() + static_cast<std::ptrdiff_t>(n)},
          {s.selectedValues().begin(), s.selectedValues().begin() + static_cast<std::ptrdiff_t>(n)}};
}

void select(SignificantPoints &s, PointSeries points) {
  s.setSelection(std::move(points.heights), std::move(points.values));
}

} // namespace

bool storedReachesAbove100(float storedTop, std::optional<double> h100) {
  return h100 && storedTop - 0.1 > *h100;
}

bool storedPointsServe(int kind, float storedTop, std::optional<double> h100) {
  return kind != kPartsCD || storedReachesAbove100(storedTop, h100);
}

bool fitToProfile(PointSeries &b, const std::vector<float> &heights, const std::vector<float> &values) {
  bool fits = !b.heights.empty() && b.heights.size() == b.values.size();
  for (std::size_t k = 0; fits && k < b.heights.size(); ++k) {
    fits = false;
    for (std::size_t j = 0; j < heights.size() && j < values.size(); ++j) {
      if (std::abs(heights[j] - b.heights[k]) < std::abs(b.heights[k]) * 0.00001 ||
          heights[j] == b.heights[k]) {
        b.heights[k] = heights[j];
        b.values[k] = values[j];
        fits = true;
        break;
      }
    }
  }
  return fits;
}

void regenerate(SignificantPoints &set, const SignificantPoints &automatic, int kind,
                std::optional<double> h100) {
  const PointSeries kept = pointsOf(set);
  set = automatic;
  if (!h100 || kind == (kPartsAB | kPartsCD)) {
    return;
  }
  const PointSeries fresh = pointsOf(set);
  if (kind == kPartsCD) {
    // The lower part stays as it was; only the part above 100 hPa is new.
    select(set, joined(lowerPart(kept, *h100), fresh));
  } else if (kind == kPartsAB) {
    select(set, joined(lowerPart(fresh, *h100), kept));
  }
}

ShownPart shownPart(int kind, std::optional<double> h100) {
  if (kind == kPartsCD && !h100) {
    return ShownPart::Nothing;
  }
  if ((kind == kPartsAB || kind == kPartsCD) && h100) {
    return kind == kPartsAB ? ShownPart::UpTo100 : ShownPart::Above100;
  }
  return ShownPart::All;
}

std::optional<double> editBoundary(int kind, std::optional<double> h100,
                                   const std::vector<float> &temperatureHeights) {
  if (kind != kPartsAB && kind != kPartsCD) {
    return std::nullopt;
  }
  if (!h100 && kind == kPartsAB && !temperatureHeights.empty()) {
    return temperatureHeights.back();
  }
  return h100;
}

void takeEdits(SignificantPoints &set, const PointSeries &edited, int kind, std::optional<double> boundary) {
  if (kind != kPartsAB && kind != kPartsCD) {
    select(set, edited);
    return;
  }
  if (!boundary) {
    return;
  }
  const double b = *boundary;
  const PointSeries current = pointsOf(set);
  if (kind == kPartsAB) {
    PointSeries above;
    for (std::size_t i = 0; i < current.heights.size(); ++i) {
      if (current.heights[i] > b) {
        above.heights.push_back(current.heights[i]);
        above.values.push_back(current.values[i]);
      }
    }
    select(set, joined(lowerPart(edited, b), above));
    return;
  }
  // The set's own points up to where the edited ones take over; the edited
  // ones from their last point below the boundary on.
  std::size_t from = 0;
  for (std::size_t k = 0; k < edited.heights.size(); ++k) {
    if (edited.heights[k] < b) {
      from = k;
    }
  }
  PointSeries tail;
  tail.heights.assign(edited.heights.begin() + static_cast<std::ptrdiff_t>(from), edited.heights.end());
  tail.values.assign(edited.values.begin() + static_cast<std::ptrdiff_t>(from), edited.values.end());
  PointSeries head;
  for (std::size_t i = 0; i < current.heights.size(); ++i) {
    if (current.heights[i] <= b && (tail.heights.empty() || current.heights[i] < tail.heights.front())) {
      head.heights.push_back(current.heights[i]);
      head.values.push_back(current.values[i]);
    }
  }
  select(set, joined(head, tail));
}

bool asksBeforeOverwriting(int kind, bool stored, float storedTop, std::optional<double> h100) {
  if (kind == kPartsCD) {
    return stored && storedReachesAbove100(storedTop, h100);
  }
  return stored;
}

PointSeries archivedPart(const SignificantPoints &set, int kind, std::optional<double> h100,
                         bool overwriting) {
  PointSeries series{set.selectedHeights(), set.selectedValues()};
  if (kind == kPartsAB && h100 && !overwriting) {
    // Only what this run stands for: the points up to 100 hPa.
    std::size_t n = 0;
    while (n < series.heights.size() && series.heights[n] <= *h100) {
      ++n;
    }
    series.heights.resize(n);
    series.values.resize(n);
  }
  return series;
}

bool isProtectedPoint(const std::vector<float> &heights, std::size_t index, std::optional<double> h100) {
  if (index >= heights.size()) {
    return true;
  }
  if (index == 0 || index + 1 == heights.size()) {
    return true;
  }
  if (!h100) {
    return false;
  }
  const double y = heights[index];
  return (y <= *h100 && heights[index + 1] > *h100) || (y > *h100 && heights[index - 1] <= *h100);
}

} // namespace zuf
