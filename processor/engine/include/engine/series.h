#pragma once
// Helpers over float series with -9999 for missing values. They compute in
// double precision and answer -9999 where no value can be given.
#include <cstddef>
#include <limits>
#include <vector>

namespace zuf {

// Linear interpolation of v over ascending a at x; maxGap > 0 refuses wider gaps.
double interpolateAt(const std::vector<float> &a, const std::vector<float> &v, double x, double maxGap);
// interpolateAt(a, v, x, maxGap) for one x after another in ascending order:
// each look-up goes on from the segment the last one stopped at, so a run over
// the whole series costs one pass instead of one per x. Any x answers exactly
// as interpolateAt; an x below the last one starts from the front again. The
// series must outlive the lookup and stay unchanged.
class AscendingLookup {
public:
  AscendingLookup(const std::vector<float> &a, const std::vector<float> &v, double maxGap);
  double at(double x);

private:
  const std::vector<float> &a_;
  const std::vector<float> &v_;
  std::size_t n_;
  double maxGap_;
  bool ordered_;         // the valid arguments never descend
  std::size_t from_ = 0; // no segment before it holds the last x or any larger one
  double last_ = -std::numeric_limits<double>::infinity();
};

// interpolateAt without a gap limit at every element of at.
std::vector<float> resampleAt(const std::vector<float> &a, const std::vector<float> &v,
                              const std::vector<float> &at);
// dv/da at every point: one-sided at the ends, central or three-point inside.
std::vector<float> derivative(const std::vector<float> &v, const std::vector<float> &a);
// Makes a direction series continuous by adding multiples of 360.
std::vector<float> unwrapDirections(const std::vector<float> &v);
// Reduces every valid direction into [0, 360).
std::vector<float> normalizeDirections(const std::vector<float> &v);
// Rounds x to a multiple of 10^k, half away from zero.
double roundTo(double x, int k);

// y = a + b·x by least squares.
struct LineFit {
  double a = 0;
  double b = 0;
};
// False with fewer than two points, different lengths or a floating-point fault.
bool fitLine(const std::vector<double> &x, const std::vector<double> &y, LineFit &fit);

} // namespace zuf
