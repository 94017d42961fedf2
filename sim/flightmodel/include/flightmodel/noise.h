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

// An error that wanders slowly, as a smoothed measurement's does: a
// first-order Gauss–Markov process with standard deviation `sigma` whose
// memory fades with `correlationTime` seconds. Starts from a random value.
class CorrelatedNoise {
public:
  CorrelatedNoise(NoiseSource source, double sigma, double correlationTime);
  // The error `dt` seconds after the previous call (the first call: now).
  double next(double dt);

private:
  NoiseSource source_;
  double sigma_;
  double correlationTime_;
  double value_;
};

} // namespace flightmodel
