#include "engine/standard_levels.h"

#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/standard_pressures.h"
#include "engine/wind_profile.h"

namespace zuf {

double StandardLevels::pressure(std::size_t k) {
  return k < kStandardPressures.size() ? kStandardPressures[k] : static_cast<double>(kMissing);
}

StandardLevels::StandardLevels(const WindProfile &wind, const ProbeDataProfile &probe) {
  const double last = probe.pressures().empty() ? kMissing : probe.pressures().back();
  for (const double p : kStandardPressures) {
    if (!(p > last)) {
      break;
    }
    const double h = probe.heightAtPressure(p);
    const bool known = isValid(h);
    heights_.push_back(static_cast<float>(h));
    directions_.push_back(known ? static_cast<float>(wind.directionAt(h)) : kMissing);
    speeds_.push_back(known ? static_cast<float>(wind.speedAt(h)) : kMissing);
    temperatures_.push_back(known ? static_cast<float>(probe.temperatureAt(h)) : kMissing);
    dewPointDepressions_.push_back(known ? static_cast<float>(probe.dewPointDepressionAt(h)) : kMissing);
  }
}

} // namespace zuf
