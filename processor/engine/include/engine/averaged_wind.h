#pragma once
// The mean wind from the ground to the top of each fixed layer.
#include <vector>

namespace zuf {

class AveragedWindInLayers {
public:
  // Heights (m), directions (degrees) and speeds (m/s) of the wind profile.
  AveragedWindInLayers(const std::vector<float> &heights, const std::vector<float> &directions,
                       const std::vector<float> &speeds);

  // One entry per layer top reached (-9999 when the layer had no data).
  const std::vector<float> &speeds() const { return speeds_; }
  const std::vector<float> &directions() const { return directions_; }

private:
  std::vector<float> speeds_, directions_;
};

} // namespace zuf
