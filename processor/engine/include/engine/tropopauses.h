#pragma once
// The tropopauses of a temperature profile by the lapse-rate criteria.
#include <vector>

namespace zuf {

class ProbeDataProfile;

class Tropopauses {
public:
  // Searches the profile's own heights and temperatures from the first point at or above 500 hPa.
  Tropopauses(const ProbeDataProfile &probe, const std::vector<float> &pressures,
              const std::vector<float> &temperatures);
  // The same over plain series (heights in m, pressures in hPa, temperatures in °C).
  static std::vector<float> find(const std::vector<float> &heights, const std::vector<float> &pressures,
                                 const std::vector<float> &temperatures);

  // Heights (m) from the lowest.
  const std::vector<float> &heights() const { return heights_; }

private:
  std::vector<float> heights_;
};

} // namespace zuf
