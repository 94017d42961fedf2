#include "flightmodel/noise.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightmodel;

TEST(Noise, SameSeedSameNumbersAndGaussianShape) {
  NoiseSource a(42), b(42), c(43);
  EXPECT_EQ(a.next(), b.next());
  EXPECT_NE(a.next(), c.next());
  double sum = 0, squares = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    double x = a.gaussian(2.0);
    sum += x;
    squares += x * x;
    double u = a.uniform();
    ASSERT_GE(u, 0);
    ASSERT_LT(u, 1);
  }
  EXPECT_NEAR(sum / n, 0, 0.02);
  EXPECT_NEAR(std::sqrt(squares / n), 2.0, 0.02);
}

TEST(Noise, CorrelatedNoiseKeepsItsSpreadAndChangesSlowly) {
  CorrelatedNoise noise(NoiseSource(9), 10.0, 30.0);
  double squares = 0, stepSquares = 0, previous = noise.next(0);
  const int n = 300000;
  for (int i = 0; i < n; ++i) {
    double x = noise.next(1.0);
    squares += x * x;
    stepSquares += (x - previous) * (x - previous);
    previous = x;
  }
  EXPECT_NEAR(std::sqrt(squares / n), 10.0, 0.5);
  // One second apart the values differ by σ·√(2(1 − e^(−1/30))).
  EXPECT_NEAR(std::sqrt(stepSquares / n), 10.0 * std::sqrt(2 * (1 - std::exp(-1.0 / 30))), 0.1);
}
