#include "engine/significant_points.h"

#include "engine/missing.h"
#include "engine/profiles_analyser.h"
#include "engine/series.h"

#include <algorithm>
#include <cmath>

namespace zuf {

namespace {
constexpr double kGapHeight = 1000; // m: a longer stretch without data is a gap
} // namespace

SignificantPoints::SignificantPoints(const std::vector<float> &heights, const std::vector<float> &values,
                                     std::vector<float> layerTops, std::vector<float> tolerances,
                                     std::vector<float> forcedHeights)
    : layerTops_(std::move(layerTops)), tolerances_(std::move(tolerances)),
      forcedHeights_(std::move(forcedHeights)) {
  select(heights, values);
}

SignificantPoints::SignificantPoints(const std::vector<float> &heights, const std::vector<float> &values,
                                     std::vector<float> layerTops, std::vector<float> tolerances,
                                     std::vector<float> forcedHeights, std::vector<float> abscissa)
    : layerTops_(std::move(layerTops)), tolerances_(std::move(tolerances)),
      forcedHeights_(std::move(forcedHeights)), abscissa_(std::move(abscissa)) {
  select(heights, values);
}

const std::vector<float> &SignificantPoints::along(const std::vector<float> &heights) const {
  return abscissa_.size() == heights.size() ? abscissa_ : heights;
}

void SignificantPoints::select(const std::vector<float> &heights, const std::vector<float> &values) {
  const std::size_t n = std::min(heights.size(), values.size());
  const std::vector<float> h(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(n));
  const std::vector<float> v(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
  if (!abscissa_.empty()) {
    abscissa_.resize(n, kMissing);
  }
  const std::vector<float> &x = along(h);
  selectCandidates(h, v);
  if (selectedHeights_.size() < 2) {
    return;
  }
  // The candidates alone, then the source between them, then the source again.
  const auto index = [this](std::size_t j) { return static_cast<std::size_t>(selectedIndices_[j]); };
  thin([&](std::size_t j) {
    const std::vector<float> cx{x[index(j)], x[index(j + 1)], x[index(j + 2)]};
    const std::vector<float> cv{selectedValues_[j], selectedValues_[j + 1], selectedValues_[j + 2]};
    std::size_t worst = 0;
    return ProfilesAnalyser::getMaximumXError(cx, cv, 0, 2, worst);
  });
  refine(h, v);
  thin([&](std::size_t j) {
    std::size_t worst = 0;
    return ProfilesAnalyser::getMaximumXError(x, v, index(j), index(j + 2), worst);
  });
}

double SignificantPoints::tolerance(std::size_t layer) const {
  return layer < tolerances_.size() ? tolerances_[layer] : (tolerances_.empty() ? 0.0 : tolerances_.back());
}

std::size_t SignificantPoints::layerOf(double h) const {
  for (std::size_t k = 0; k < layerTops_.size(); ++k) {
    if (layerTops_[k] > h) {
      return k;
    }
  }
  return layerTops_.empty() ? 0 : layerTops_.size() - 1;
}

void SignificantPoints::insertSelected(std::size_t at, std::size_t index, const std::vector<float> &h,
                                       const std::vector<float> &v) {
  const auto pos = static_cast<std::ptrdiff_t>(at);
  selectedIndices_.insert(selectedIndices_.begin() + pos, static_cast<float>(index));
  selectedHeights_.insert(selectedHeights_.begin() + pos, h[index]);
  selectedValues_.insert(selectedValues_.begin() + pos, v[index]);
}

void SignificantPoints::removeSelected(std::size_t at) {
  const auto pos = static_cast<std::ptrdiff_t>(at);
  selectedIndices_.erase(selectedIndices_.begin() + pos);
  selectedHeights_.erase(selectedHeights_.begin() + pos);
  selectedValues_.erase(selectedValues_.begin() + pos);
}

void SignificantPoints::selectCandidates(const std::vector<float> &h, const std::vector<float> &v) {
  const std::size_t n = h.size();
  std::size_t s = 0;
  while (s < n && !isValid(v[s])) {
    ++s;
  }
  if (s == n) {
    return;
  }
  const std::vector<float> d = derivative(v, h);
  auto &F = forcedHeights_;
  auto add = [&](std::size_t i) { insertSelected(selectedHeights_.size(), i, h, v); };
  add(s);
  bool inRun = true;
  std::size_t gapStart = 0; // 0: none (a gap never starts at the first point)
  std::size_t f = 0;
  for (std::size_t i = s + 1; i < n; ++i) {
    if (f < F.size() && F[f] <= h[i]) {
      add(i);
      ++f;
      continue;
    }
    if (!isValid(v[i]) && inRun) {
      inRun = false;
      gapStart = i;
    }
    if (inRun && h[i] - h[i - 1] > kGapHeight) {
      inRun = false;
      gapStart = i;
    }
    if ((!inRun && isValid(v[i])) || i == n - 1) {
      if ((gapStart > 0 && h[i] - h[gapStart - 1] > kGapHeight) || i == n - 1) {
        if (!inRun) {
          const float e = h[gapStart - 1];
          std::size_t q = (f > 0 && f < F.size()) ? f - 1 : f;
          while (q > 0 && e < F[q - 1]) {
            --q;
          }
          if (!(q < F.size() && F[q] == e)) {
            F.insert(F.begin() + static_cast<std::ptrdiff_t>(q), e);
            gapHeights_.push_back(e);
            ++f;
          }
          if (gapStart - 1 > 0 && e > selectedHeights_.back()) {
            add(gapStart - 1);
          }
        }
        if (isValid(v[i])) {
          F.insert(F.begin() + static_cast<std::ptrdiff_t>(std::min(f, F.size())), h[i]);
          ++f;
          if (h[i] > selectedHeights_.back()) {
            add(i);
          }
        }
      }
      if (isValid(v[i])) {
        inRun = true;
      }
      continue;
    }
    if (isValid(d[i - 1]) && isValid(d[i]) && isValid(d[i + 1]) && double(d[i - 1]) * d[i] < 0 &&
        double(d[i - 1]) * d[i + 1] < 0) {
      add(i);
    }
  }
}

// Drops the middle one of three neighbouring selected points while the outer
// two keep it within tolerance. Forced heights stay.
template <class Deviation> void SignificantPoints::thin(Deviation deviation) {
  if (selectedHeights_.size() < 2) {
    return;
  }
  const auto &F = forcedHeights_;
  std::size_t fp = 0;
  while (fp < F.size() && F[fp] <= selectedHeights_[0]) {
    ++fp;
  }
  std::size_t layer = 0;
  std::size_t j = 0;
  while (j + 2 < selectedHeights_.size()) {
    // A forced height that fell between points (or was not selected) must not stall the pointer.
    while (fp < F.size() && F[fp] < selectedHeights_[j + 1]) {
      ++fp;
    }
    if (fp < F.size() && F[fp] == selectedHeights_[j + 1]) {
      ++j;
      ++fp;
    } else if (deviation(j) > tolerance(layer)) {
      ++j;
    } else {
      removeSelected(j + 1);
    }
    if (layer < layerTops_.size() && layerTops_[layer] < selectedHeights_[j] &&
        layer + 1 < layerTops_.size()) {
      ++layer;
    }
  }
}

// Douglas-Peucker over the source: a stretch that strays too far gets its worst point.
void SignificantPoints::refine(const std::vector<float> &h, const std::vector<float> &v) {
  const std::size_t n = h.size();
  std::size_t left = 0;
  while (left < n && !isValid(v[left])) {
    ++left;
  }
  std::size_t r = left;
  std::size_t layer = 0;
  std::size_t s = 0;
  while (s + 1 < selectedHeights_.size()) {
    const float next = selectedHeights_[s + 1];
    while (r < n - 1 && h[r] < next) {
      ++r;
    }
    std::size_t worst = r;
    const double d = ProfilesAnalyser::getMaximumXError(along(h), v, left, r, worst);
    if (tolerance(layer) >= d || worst <= left || worst >= r) {
      ++s;
      left = r;
    } else {
      insertSelected(s + 1, worst, h, v);
      r = worst;
    }
    if (layer < layerTops_.size() && layerTops_[layer] < h[left] && layer + 1 < layerTops_.size()) {
      ++layer;
    }
  }
}

void SignificantPoints::mergeHeights(const SignificantPoints &a, const SignificantPoints &b,
                                     std::vector<float> &out) {
  const auto &x = a.selectedHeights_;
  const auto &y = b.selectedHeights_;
  std::size_t i = 0, j = 0;
  while (i < x.size() || j < y.size()) {
    if (j == y.size() || (i < x.size() && x[i] < y[j])) {
      out.push_back(x[i++]);
    } else if (i == x.size() || y[j] < x[i]) {
      out.push_back(y[j++]);
    } else {
      out.push_back(x[i++]);
      ++j;
    }
  }
}

bool SignificantPoints::checkTolerance(const std::vector<float> &heights,
                                       const std::vector<float> &values) const {
  const std::size_t n = std::min(heights.size(), values.size());
  // The source index of a selected height: the first point at or above it.
  auto indexOf = [&](float hs) {
    std::size_t i = 0;
    while (i + 1 < n && heights[i] < hs) {
      ++i;
    }
    return i;
  };
  for (std::size_t s = 0; s + 1 < selectedHeights_.size() && n > 1; ++s) {
    const std::size_t left = indexOf(selectedHeights_[s]);
    const std::size_t right = indexOf(selectedHeights_[s + 1]);
    if (right <= left + 1) {
      continue;
    }
    std::size_t worst = right;
    if (ProfilesAnalyser::getMaximumXError(along(heights), values, left, right, worst) >
        tolerance(layerOf(heights[left]))) {
      return false;
    }
  }
  return true;
}

bool SignificantPoints::gapAfter(double h) const {
  // Only the lowest gap is consulted: the entries ascend and the search stops at the first one at or below h.
  auto e = std::find_if(gapHeights_.begin(), gapHeights_.end(), [h](float g) { return g <= h; });
  if (e == gapHeights_.end()) {
    return false;
  }
  auto j = std::find(selectedHeights_.begin(), selectedHeights_.end(), *e);
  if (j == selectedHeights_.end() || j + 1 == selectedHeights_.end()) {
    return false;
  }
  return h < *(j + 1);
}

void SignificantPoints::setSelection(std::vector<float> heights, std::vector<float> values,
                                     std::vector<float> indices) {
  const std::size_t n = std::min(heights.size(), values.size());
  heights.resize(n);
  values.resize(n);
  indices.resize(n, kMissing);
  selectedHeights_ = std::move(heights);
  selectedValues_ = std::move(values);
  selectedIndices_ = std::move(indices);
}

} // namespace zuf
