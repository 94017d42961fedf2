#pragma once
// The maximum-wind levels of a pressure range with their vertical wind shear.
#include <cstddef>
#include <vector>

namespace zuf {

class WindProfile;
class ProbeDataProfile;

class MaximalWindLevels {
public:
  // Levels between bottomPressure and topPressure (hPa, bottom > top).
  MaximalWindLevels(const WindProfile &wind, const ProbeDataProfile &probe, double bottomPressure,
                    double topPressure);

  // Whether node k is a maximum-wind level of its 4 km neighbourhood.
  static bool isLevel(const std::vector<float> &heights, const std::vector<float> &speeds, std::size_t k);
  // Whether node k is a maximum of the profile at all: nothing faster within 2 km and the
  // wind falling off below it and, unless it is the top, above it.
  static bool isLocalMaximum(const std::vector<float> &heights, const std::vector<float> &speeds,
                             std::size_t k);

  std::size_t count() const { return heights_.size(); }
  const std::vector<float> &heights() const { return heights_; }
  const std::vector<float> &directions() const { return directions_; }
  const std::vector<float> &speeds() const { return speeds_; }
  const std::vector<float> &pressures() const { return pressures_; }
  // One entry per level that got a shear, in the order the shears were computed; may be shorter than
  // the levels.
  const std::vector<float> &shearBelow() const { return shearBelow_; }
  const std::vector<float> &shearAbove() const { return shearAbove_; }
  // For each shear entry, the index of its level.
  const std::vector<std::size_t> &shearLevels() const { return shearLevels_; }
  // The strongest wind is the highest point of the wind profile.
  bool topFlag() const { return topFlag_; }

private:
  static bool standsOut(const std::vector<float> &heights, const std::vector<float> &speeds, std::size_t k,
                        double drop);

  std::vector<float> heights_, directions_, speeds_, pressures_;
  std::vector<float> shearBelow_, shearAbove_;
  std::vector<std::size_t> shearLevels_;
  bool topFlag_ = false;
};

} // namespace zuf
