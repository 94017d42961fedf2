#include "arcdata/thinning.h"

#include <algorithm>

namespace arcdata {

std::vector<std::size_t> drawnIndices(const Series &points, std::size_t runs) {
  const std::size_t n = points.size();
  std::vector<std::size_t> kept;
  if (runs == 0 || n <= runs * 4) {
    kept.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      kept[i] = i;
    }
    return kept;
  }
  const std::size_t size = (n + runs - 1) / runs;
  kept.reserve(runs * 8);
  std::vector<std::size_t> run;
  bool lastWasGap = true;
  for (std::size_t start = 0; start < n; start += size) {
    const std::size_t end = std::min(n, start + size);
    run.assign({start, end - 1});
    std::size_t gaps = 0;
    std::size_t minX = n, maxX = n, minY = n, maxY = n;
    for (std::size_t i = start; i < end; ++i) {
      const PlotPoint &p = points[i];
      if (p.isGap()) {
        // A couple of breaks per run keep a broken line broken; more would
        // not show at this scale.
        if (!lastWasGap && gaps < 2) {
          run.push_back(i);
          ++gaps;
        }
        lastWasGap = true;
        continue;
      }
      lastWasGap = false;
      minX = minX == n || p.x < points[minX].x ? i : minX;
      maxX = maxX == n || p.x > points[maxX].x ? i : maxX;
      minY = minY == n || p.y < points[minY].y ? i : minY;
      maxY = maxY == n || p.y > points[maxY].y ? i : maxY;
    }
    for (const std::size_t e : {minX, maxX, minY, maxY}) {
      if (e != n) {
        run.push_back(e);
      }
    }
    std::sort(run.begin(), run.end());
    run.erase(std::unique(run.begin(), run.end()), run.end());
    kept.insert(kept.end(), run.begin(), run.end());
  }
  return kept;
}

} // namespace arcdata
