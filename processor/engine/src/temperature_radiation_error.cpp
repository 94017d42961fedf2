#include "engine/temperature_radiation_error.h"

#include "engine/exceptions.h"
#include "engine/missing.h"
#include "engine/sun.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zuf {

namespace {

constexpr std::array<float, 21> kElevations{-6, -5, -4, -3, -2, -1, 0,  5,  10, 15, 20,
                                            25, 30, 35, 40, 45, 50, 60, 70, 80, 90};
constexpr std::array<float, 37> kHeightsKm{0,  1,  5,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                           20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};

// °C, rows by height, columns by sun elevation.
constexpr float kCorrection[37][21] = {
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.4, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5, 0.6, 0.6, 0.6, 0.7, 0.7, 0.7, 0.7},
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.3, 0.5, 0.6, 0.6, 0.7, 0.7, 0.8, 0.9, 0.9, 1.0, 1.0, 1.0, 1.0},
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.7, 0.7, 0.8, 0.8, 0.9, 1.0, 1.0, 1.0, 1.1, 1.1, 1.1},
    {0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 0.8, 0.9, 1.1, 1.1, 1.2, 1.2, 1.2, 1.3, 1.3},
    {0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 0.3, 0.4, 0.5, 0.7, 0.8, 0.9, 1.0, 1.0, 1.2, 1.3, 1.3, 1.4, 1.4, 1.5, 1.5},
    {0.0, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.7, 1.0, 1.0, 1.1, 1.2, 1.4, 1.5, 1.5, 1.5, 1.6, 1.7, 1.7},
    {0.0, 0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.5, 0.6, 0.8, 1.1, 1.2, 1.3, 1.4, 1.6, 1.7, 1.7, 1.8, 1.8, 1.9, 1.9},
    {0.0, 0.0, 0.0, 0.0, 0.1, 0.3, 0.4, 0.5, 0.6, 0.9, 1.1, 1.4, 1.6, 1.7, 1.7, 1.7, 1.8, 1.9, 1.9, 2.0, 2.1},
    {0.0, 0.0, 0.0, 0.0, 0.2, 0.3, 0.4, 0.5, 0.7, 0.9, 1.2, 1.5, 1.7, 1.8, 1.9, 1.9, 1.9, 2.0, 2.1, 2.2, 2.3},
    {0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.6, 0.8, 1.0, 1.3, 1.6, 1.8, 2.0, 2.0, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5},
    {0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.6, 0.9, 1.1, 1.5, 1.8, 2.0, 2.1, 2.2, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7},
    {0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.7, 1.0, 1.2, 1.6, 1.9, 2.1, 2.3, 2.3, 2.3, 2.4, 2.5, 2.6, 2.8, 2.9},
    {0.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.5, 0.8, 1.1, 1.4, 1.7, 2.1, 2.3, 2.5, 2.5, 2.6, 2.6, 2.8, 2.9, 3.0, 3.2},
    {0.0, 0.0, 0.0, 0.1, 0.3, 0.4, 0.6, 0.9, 1.2, 1.5, 1.9, 2.3, 2.5, 2.7, 2.7, 2.8, 2.8, 3.0, 3.1, 3.2, 3.4},
    {0.0, 0.0, 0.0, 0.2, 0.3, 0.5, 0.7, 1.0, 1.3, 1.6, 2.0, 2.4, 2.7, 2.9, 2.9, 3.0, 3.1, 3.2, 3.3, 3.5, 3.7},
    {0.0, 0.0, 0.1, 0.3, 0.4, 0.6, 0.8, 1.1, 1.4, 1.7, 2.2, 2.6, 2.9, 3.1, 3.1, 3.2, 3.3, 3.4, 3.6, 3.7, 3.9},
    {0.0, 0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.2, 1.5, 1.9, 2.4, 2.8, 3.1, 3.3, 3.4, 3.4, 3.5, 3.7, 3.8, 4.0, 4.2},
    {0.0, 0.0, 0.1, 0.4, 0.6, 0.8, 1.1, 1.4, 1.7, 2.1, 2.6, 3.1, 3.4, 3.6, 3.6, 3.7, 3.8, 4.0, 4.1, 4.3, 4.5},
    {0.0, 0.0, 0.2, 0.4, 0.6, 0.9, 1.2, 1.5, 1.9, 2.3, 2.8, 3.3, 3.7, 3.9, 3.9, 4.0, 4.1, 4.3, 4.5, 4.7, 4.9},
    {0.0, 0.1, 0.2, 0.5, 0.7, 1.0, 1.3, 1.7, 2.1, 2.5, 3.1, 3.7, 4.0, 4.2, 4.3, 4.3, 4.5, 4.7, 4.8, 5.1, 5.4},
    {0.0, 0.2, 0.3, 0.6, 0.9, 1.2, 1.5, 1.9, 2.3, 2.7, 3.3, 3.9, 4.3, 4.5, 4.6, 4.7, 4.8, 5.0, 5.2, 5.5, 5.8},
    {0.0, 0.3, 0.4, 0.8, 1.1, 1.4, 1.7, 2.1, 2.6, 3.0, 3.6, 4.2, 4.6, 4.9, 4.9, 5.0, 5.1, 5.4, 5.6, 5.9, 6.2},
    {0.0, 0.3, 0.5, 0.9, 1.2, 1.6, 1.9, 2.3, 2.8, 3.2, 3.9, 4.6, 5.0, 5.2, 5.3, 5.4, 5.6, 5.8, 6.0, 6.3, 6.7},
    {0.0, 0.4, 0.6, 1.1, 1.4, 1.8, 2.1, 2.6, 3.1, 3.6, 4.3, 5.0, 5.4, 5.7, 5.8, 5.8, 6.0, 6.3, 6.5, 6.9, 7.2},
    {0.0, 0.5, 0.7, 1.3, 1.7, 2.0, 2.3, 2.8, 3.5, 3.9, 4.6, 5.4, 5.7, 6.1, 6.2, 6.3, 6.5, 6.8, 7.0, 7.4, 7.8},
    {0.0, 0.5, 0.9, 1.5, 1.9, 2.3, 2.6, 3.1, 3.8, 4.2, 5.1, 5.9, 6.3, 6.6, 6.7, 6.8, 7.0, 7.3, 7.6, 8.0, 8.4},
    {0.0, 0.6, 1.0, 1.7, 2.2, 2.6, 2.9, 3.5, 4.2, 4.6, 5.5, 6.5, 6.8, 7.1, 7.2, 7.3, 7.5, 7.9, 8.2, 8.6, 9.0},
    {0.0, 0.6, 1.3, 2.0, 2.5, 3.0, 3.4, 4.0, 4.6, 5.0, 5.9, 6.9, 7.3, 7.7, 7.8, 7.9, 8.1, 8.5, 8.8, 9.2, 9.7},
    {0.0, 0.7, 1.4, 2.2, 2.8, 3.3, 3.8, 4.3, 5.0, 5.5, 6.4,
     7.4, 7.8, 8.2, 8.3, 8.4, 8.7, 9.1, 9.4, 9.9, 10.4},
    {0.0, 0.8, 1.7, 2.4, 3.1, 3.7, 4.1, 4.8,  5.5,  5.9, 6.9,
     7.9, 8.4, 8.8, 8.9, 9.0, 9.3, 9.7, 10.1, 10.6, 11.1},
    {0.0, 0.9, 1.8, 2.7, 3.5, 4.1, 4.6,  5.3,  6.0,  6.4, 7.4,
     8.5, 9.0, 9.3, 9.4, 9.6, 9.9, 10.2, 10.7, 11.2, 11.8},
    {0.4, 1.3, 2.2,  3.2,  4.2,  4.9,  5.4,  5.9,  6.6,  7.0, 8.0,
     9.1, 9.7, 10.0, 10.2, 10.3, 10.6, 11.1, 11.5, 12.1, 12.7},
    {0.9, 1.8,  2.7,  3.8,  4.7,  5.5,  6.1,  6.4,  7.2,  7.5, 8.4,
     9.9, 10.2, 10.6, 10.8, 10.9, 11.2, 11.7, 12.2, 12.8, 13.5},
    {1.5,  2.7,  3.5,  4.4,  5.2,  6.0,  6.6,  7.0,  7.9,  8.1, 9.2,
     10.4, 11.0, 11.4, 11.5, 11.7, 12.1, 12.6, 13.1, 13.8, 14.4},
    {2.2,  3.6,  4.4,  5.0,  5.8,  6.5,  7.1,  7.7,  8.5,  8.8, 9.9,
     11.3, 11.8, 12.2, 12.4, 12.6, 12.9, 13.5, 14.0, 14.7, 15.5},
};

std::vector<float> correct(const std::vector<float> &heights, const std::vector<float> &temperatures,
                           double sunElevation) {
  std::vector<float> out(temperatures);
  const std::size_t n = std::min(heights.size(), temperatures.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (isValid(temperatures[i])) {
      out[i] =
          static_cast<float>(temperatures[i] - TemperatureRadiationError::getError(heights[i], sunElevation));
    }
  }
  return out;
}

// The first pair of neighbours enclosing x, with x's fraction between them.
template <std::size_t N>
bool enclose(const std::array<float, N> &axis, double scale, double x, std::size_t &at, double &fraction) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const double lo = axis[i] * scale;
    const double hi = axis[i + 1] * scale;
    if (lo <= x && x <= hi) {
      at = i;
      fraction = (x - lo) / (hi - lo);
      return true;
    }
  }
  return false;
}

} // namespace

TemperatureRadiationError::TemperatureRadiationError(const std::vector<float> &heights,
                                                     const std::vector<float> &temperatures, double longitude,
                                                     double latitude, int year, int month, int day, int hour,
                                                     int minute, int second)
    : TemperatureRadiationError(
          heights, temperatures,
          zuf::sunElevation(longitude, 0, latitude, 0, year, month, day, hour, minute, second)) {}

TemperatureRadiationError::TemperatureRadiationError(const std::vector<float> &heights,
                                                     const std::vector<float> &temperatures,
                                                     double sunElevation)
    : sunElevation_(sunElevation), corrected_(correct(heights, temperatures, sunElevation)) {}

TemperatureRadiationError::TemperatureRadiationError(const std::vector<float> &heights,
                                                     const std::vector<float> &temperatures,
                                                     const std::vector<double> &sunElevations)
    : sunElevation_(sunElevations.empty() ? kMissing : sunElevations.front()), corrected_(temperatures) {
  const std::size_t n = std::min({heights.size(), temperatures.size(), sunElevations.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (isValid(temperatures[i])) {
      corrected_[i] = static_cast<float>(temperatures[i] - getError(heights[i], sunElevations[i]));
    }
  }
}

double TemperatureRadiationError::getError(double height, double sunElevation) {
  if (sunElevation < -6) {
    return 0;
  }
  const double e = std::fmod(sunElevation, 90.0);
  const double h = std::clamp(height, 0.0, 43000.0);
  std::size_t a = 0, b = 0;
  double t = 0, s = 0;
  if (!enclose(kHeightsKm, 1000.0, h, a, t) || !enclose(kElevations, 1.0, e, b, s)) {
    throw ZufException("TemperatureRadiationError::getError : invalid argument");
  }
  const double v1 = kCorrection[a][b] + (kCorrection[a + 1][b] - kCorrection[a][b]) * t;
  const double v2 = kCorrection[a][b + 1] + (kCorrection[a + 1][b + 1] - kCorrection[a][b + 1]) * t;
  return v1 + (v2 - v1) * s;
}

} // namespace zuf
