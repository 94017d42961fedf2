#pragma once
// The standard isobaric levels of the telegrams and the pressure that splits
// the lower parts (A, B) from the upper parts (C, D).
#include <array>
#include <cstddef>

namespace zuf {

// The 100 hPa level is held a little below 100 so that a sounding whose last
// pressure rounds to 100 still counts as having reached it.
inline constexpr double k100hPa = 99.95;

// Standard pressures (hPa), from the ground up.
inline constexpr std::array<double, 16> kStandardPressures{1000, 925, 850,     700, 500, 400, 300, 250,
                                                           200,  150, k100hPa, 70,  50,  30,  20,  10};

// Layer tops (m) of the mean-wind layers.
inline constexpr std::array<double, 7> kMeanWindLayerTops{1500, 3000, 6000, 12000, 18000, 24000, 30000};

} // namespace zuf
