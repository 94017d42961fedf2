#pragma once
// A screen has a few thousand pixel columns: a curve of a million records
// is drawn from a subset that looks the same. Each run of consecutive points
// keeps its first and last point and its extremes in x and y, so peaks,
// turns and the ends of a line survive.
#include "arcdata/flight_plot.h"

#include <cstddef>
#include <vector>

namespace arcdata {

// Indices (ascending) of the points to draw; all of them when the series has
// at most `runs` * 4 points. A gap point is kept after a non-gap point, so
// a broken line stays broken.
std::vector<std::size_t> drawnIndices(const Series &points, std::size_t runs = 4000);

} // namespace arcdata
