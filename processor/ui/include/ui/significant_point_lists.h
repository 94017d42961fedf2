#pragma once
// The lists the significant-points step shows and edits: a profile as a curve
// list, its significant points as a point list, and the clicks that add and
// remove points. Plain lists of numbers; the step converts the engine's series
// and point sets to and from them.
#include "ui/ex_geometry.h"

#include <optional>
#include <vector>

namespace zuf {

// The missing value of every series, compared exactly.
inline constexpr float kMissingValue = -9999.0f;

// One entry per profile point (x = value, y = height); a point with a missing
// value or height is a null. With breakAcrossNorth (wind direction) a null is
// also put between two neighbouring valid values whose difference has an
// integer part above 180, so that the line does not cross the chart at north.
TExList makeCurveList(const std::vector<float> &values, const std::vector<float> &heights,
                      bool breakAcrossNorth);

// The significant points in order, with a null before a point when the curve
// breaks between the previous point and this one (points are found in the
// curve by equal height).
TExList makePointList(const std::vector<TExPoint> &points, const TExList &curve);

// The points of a list without its nulls.
std::vector<TExPoint> withoutNulls(const TExList &list);

// Part of a list: the points at or below the height (keepAtOrBelow) or above
// it; breaks between the remaining points stay, nulls at the ends go.
TExList cutAtHeight(const TExList &list, double height, bool keepAtOrBelow);

// A click on curve point curveIndex: it becomes a significant point, placed
// after the nearest significant point met walking the curve backward from it
// (at the front when there is none). False when it is not a curve point or
// already significant.
bool addSignificantPoint(TExList &points, const TExList &curve, int curveIndex);

// A click on significant point listIndex: it is removed unless protected. The
// first point and the last one are protected; with h100, so are the last point
// at or below h100 followed by one above it, and the first point above h100
// preceded by one at or below it. False when nothing was removed.
bool removeSignificantPoint(TExList &points, const TExList &curve, int listIndex, std::optional<double> h100);

} // namespace zuf
