#pragma once
// A small seeded random source that gives the same numbers on every platform
// and library version, so a simulated flight is reproducible from its seed.
#include <cstdint>

namespace flightmodel {

class NoiseSource {
public:
  explicit NoiseSource(std::uint64_t seed);
  std::uint64_t next();
  double uniform();                     // [0, 1)
  double uniform(double lo, double hi); // [lo, hi)
  double gaussian(double sigma);        // mean 0
  NoiseSource split();                  // an independent stream, for one purpose

private:
  std::uint64_t state_;
};

} // namespace flightmodel
