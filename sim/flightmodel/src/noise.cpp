/*
 * NoiseSource turns a 64-bit counter into pseudo-random words by adding a fixed step and mixing
 * the bits with shifts and multiplies, and builds uniform and Gaussian draws on those words. split
 * seeds a second source from one draw. CorrelatedNoise takes its own copy of a source and makes
 * exponentially correlated Gaussian noise whose spread stays sigma.
 */
#include "flightmodel/noise.h"

#include <cmath>
#include <numbers>

namespace flightmodel {

NoiseSource::NoiseSource(std::uint64_t seed) : state_(seed) {}

// splitmix64: tiny, fast and well mixed.
std::uint64_t NoiseSource::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double NoiseSource::uniform() {
  // The top 53 bits fill a double's mantissa; scaling by 2^-53 maps them into [0, 1).
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double NoiseSource::uniform(double lo, double hi) {
  return lo + (hi - lo) * uniform();
}

double NoiseSource::gaussian(double sigma) {
  // Box–Muller; 1 − u keeps the logarithm away from 0.
  double u = 1 - uniform();
  double v = uniform();
  return sigma * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

NoiseSource NoiseSource::split() {
  return NoiseSource(next());
}

CorrelatedNoise::CorrelatedNoise(NoiseSource source, double sigma, double correlationTime)
    : source_(source), sigma_(sigma), correlationTime_(correlationTime), value_(source_.gaussian(sigma)) {}

double CorrelatedNoise::next(double dt) {
  // For dt equal to the correlation time, 0.368 of the old value is kept and √(1−0.135) ≈ 0.93 σ
  // of fresh noise is added, so the variance stays σ². A correlation time of zero or less gives
  // white noise.
  double keep = correlationTime_ > 0 ? std::exp(-dt / correlationTime_) : 0.0;
  value_ = keep * value_ + std::sqrt(1 - keep * keep) * source_.gaussian(sigma_);
  return value_;
}

} // namespace flightmodel
