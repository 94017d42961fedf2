#pragma once
// Temperature, humidity and pressure against height, one point per radiosonde
// sample kept; the first point stands for the ground.
#include <cstddef>
#include <utility>
#include <vector>

namespace zuf {

class ProbeDataProfile {
public:
  // The series as given; pressures are integrated upward from p0 (hPa).
  ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures, std::vector<float> humidities,
                   float p0);
  // The series and pressures as given.
  ProbeDataProfile(std::vector<float> heights, std::vector<float> temperatures, std::vector<float> humidities,
                   std::vector<float> pressures, float p0);

  // Removes the temperature spikes: points that leave both neighbours in
  // opposite directions steeper than -15 and 30 °C/km (height, temperature,
  // humidity and, when given, the sample times together). A steep layer that
  // keeps its trend, a real inversion, stays.
  static void applyLapseRateFilter(std::vector<float> &heights, std::vector<float> &temperatures,
                                   std::vector<float> &humidities, std::vector<float> *times = nullptr);
  // p0 at the first point with valid height and temperature, then the hypsometric
  // integral from point to point; -9999 where height or temperature is missing.
  // A step between two points that both have a humidity integrates the virtual
  // temperature (moist air is lighter), any other step the temperature itself.
  static std::vector<float> integratePressures(const std::vector<float> &heights,
                                               const std::vector<float> &temperatures,
                                               const std::vector<float> &humidities, float p0);

  const std::vector<float> &heights() const { return heights_; }
  const std::vector<float> &temperatures() const { return temperatures_; }
  const std::vector<float> &humidities() const { return humidities_; }
  const std::vector<float> &pressures() const { return pressures_; }
  float groundPressure() const { return p0_; }

  // One coordinate per point that is linear in log-pressure, in metres of a
  // 7 km scale height above the ground pressure: the axis along which receivers
  // join the levels of a telegram. Points without a pressure take it from their
  // neighbours by height; -9999 where the height is missing.
  std::vector<float> logPressureHeights() const;

  // Lookups at a height above sea level (m); -9999 when no value can be given.
  double temperatureAt(double h) const;
  double humidityAt(double h) const;
  double dewPointDepressionAt(double h) const;
  double pressureAt(double h) const;
  // The height (m) of a pressure (hPa); below the ground by the virtual-temperature formula.
  double heightAtPressure(double p) const;

private:
  double heightBelowGround(double p) const;
  // The temperatures (°C) that the hypsometric equation takes at points i and j,
  // virtual where both have a humidity, as the integration took them.
  std::pair<double, double> layerTemperatures(std::size_t i, std::size_t j) const;

  std::vector<float> heights_;
  std::vector<float> temperatures_;
  std::vector<float> humidities_;
  std::vector<float> pressures_;
  float p0_ = 0;
};

} // namespace zuf
