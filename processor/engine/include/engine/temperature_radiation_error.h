#pragma once
// The correction of radiosonde temperatures for solar radiation, by height and
// the sun's elevation at the launch place.
#include <vector>

namespace zuf {

class TemperatureRadiationError {
public:
  // The sun's elevation is computed for the place (degrees, longitude positive
  // to the west) and the civil date and time given (UT).
  TemperatureRadiationError(const std::vector<float> &heights, const std::vector<float> &temperatures,
                            double longitude, double latitude, int year, int month, int day, int hour,
                            int minute, int second);
  // The same for a known sun elevation (degrees).
  TemperatureRadiationError(const std::vector<float> &heights, const std::vector<float> &temperatures,
                            double sunElevation);

  // The same with the sun's elevation (degrees) of each point, as it stood
  // when that point's sample was taken: a morning sun rises during the ascent.
  TemperatureRadiationError(const std::vector<float> &heights, const std::vector<float> &temperatures,
                            const std::vector<double> &sunElevations);

  // The corrected temperatures, one per point; missing temperatures stay missing.
  const std::vector<float> &corrected() const { return corrected_; }
  double sunElevation() const { return sunElevation_; }

  // The correction (°C) at a height (m) for a sun elevation (degrees); 0 below -6°.
  // Raises ZufException "TemperatureRadiationError::getError : invalid argument"
  // for an elevation or height that is not a number.
  static double getError(double height, double sunElevation);

private:
  double sunElevation_ = 0;
  std::vector<float> corrected_;
};

} // namespace zuf
