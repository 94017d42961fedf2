#pragma once
// The standard isobaric levels a sounding reached, with the values there.
#include <cstddef>
#include <vector>

namespace zuf {

class WindProfile;
class ProbeDataProfile;

class StandardLevels {
public:
  // One entry per standard pressure, from the first, while it is above the profile's last pressure.
  StandardLevels(const WindProfile &wind, const ProbeDataProfile &probe);

  std::size_t count() const { return heights_.size(); }
  // The table pressure of entry k (hPa).
  static double pressure(std::size_t k);

  const std::vector<float> &heights() const { return heights_; }
  const std::vector<float> &directions() const { return directions_; }
  const std::vector<float> &speeds() const { return speeds_; }
  const std::vector<float> &temperatures() const { return temperatures_; }
  const std::vector<float> &dewPointDepressions() const { return dewPointDepressions_; }

private:
  std::vector<float> heights_, directions_, speeds_, temperatures_, dewPointDepressions_;
};

} // namespace zuf
