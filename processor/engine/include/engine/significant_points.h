#pragma once
// The points of a curve that a telegram reports: where the curve leaves a
// straight line by more than the tolerance of its height layer, the forced
// heights, and the edges of data gaps.
#include <cstddef>
#include <vector>

namespace zuf {

class SignificantPoints {
public:
  // Selects over the caller's heights and values (-9999 marks missing values).
  // layerTops ascending (m) with one tolerance each; forcedHeights ascending.
  SignificantPoints(const std::vector<float> &heights, const std::vector<float> &values,
                    std::vector<float> layerTops, std::vector<float> tolerances,
                    std::vector<float> forcedHeights);
  // The same, with the deviation from the straight line measured along another
  // coordinate of the same points (one per height, ascending with them): a
  // receiver joins temperature levels linearly in log-pressure, so their
  // selection is judged there. Layers, forced heights and gaps stay in heights.
  SignificantPoints(const std::vector<float> &heights, const std::vector<float> &values,
                    std::vector<float> layerTops, std::vector<float> tolerances,
                    std::vector<float> forcedHeights, std::vector<float> abscissa);

  // Appends to out the union of the selected heights of a and b, ascending, common heights once.
  static void mergeHeights(const SignificantPoints &a, const SignificantPoints &b, std::vector<float> &out);

  // True when every stretch between neighbouring selected points of the source
  // keeps within its layer's tolerance (along the selection's abscissa when it
  // has one for these heights).
  bool checkTolerance(const std::vector<float> &heights, const std::vector<float> &values) const;
  // Whether a recorded data gap continues above the selected height h.
  bool gapAfter(double h) const;

  const std::vector<float> &layerTops() const { return layerTops_; }
  const std::vector<float> &tolerances() const { return tolerances_; }
  const std::vector<float> &selectedIndices() const { return selectedIndices_; }
  const std::vector<float> &forcedHeights() const { return forcedHeights_; }
  const std::vector<float> &selectedHeights() const { return selectedHeights_; }
  const std::vector<float> &selectedValues() const { return selectedValues_; }
  const std::vector<float> &gapHeights() const { return gapHeights_; }

  // Replaces the selection (an operator's edit or an archived selection).
  // The source indices become unknown (-9999) unless given.
  void setSelection(std::vector<float> heights, std::vector<float> values, std::vector<float> indices = {});

private:
  void select(const std::vector<float> &heights, const std::vector<float> &values);
  // The coordinate the deviations are measured along: the abscissa when given, else the heights.
  const std::vector<float> &along(const std::vector<float> &heights) const;
  void selectCandidates(const std::vector<float> &h, const std::vector<float> &v);
  template <class Deviation> void thin(Deviation deviation);
  void refine(const std::vector<float> &h, const std::vector<float> &v);
  std::size_t layerOf(double h) const;
  double tolerance(std::size_t layer) const;
  void insertSelected(std::size_t at, std::size_t index, const std::vector<float> &h,
                      const std::vector<float> &v);
  void removeSelected(std::size_t at);

  std::vector<float> layerTops_;
  std::vector<float> tolerances_;
  std::vector<float> selectedIndices_;
  std::vector<float> forcedHeights_;
  std::vector<float> selectedHeights_;
  std::vector<float> selectedValues_;
  std::vector<float> gapHeights_;
  std::vector<float> abscissa_; // empty: deviations along the heights
};

} // namespace zuf
