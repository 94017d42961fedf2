#include "engine/missing.h"
#include "engine/series.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zuf;

TEST(Series, InterpolateAtTable) {
  const std::vector<float> h{500, 2000, 2500, 3000};
  // The missing value also ends the use of 2000..2500.
  const std::vector<float> v{10, 25, kMissing, 40};
  struct Case {
    double x;
    double maxGap;
    double expected;
  } cases[] = {
      {1000, 1000, kMissing},                      // gap 1500 above the limit
      {1000, 0, 15},                               // no limit
      {500, 1000, 10},                             // exact node ignores the gap limit
      {2000, 1000, 25},       {2750, 0, kMissing}, // its only segment has a missing value at 2500
      {499, 0, kMissing},     {3001, 0, kMissing},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(interpolateAt(h, v, c.x, c.maxGap), c.expected);
  }
  EXPECT_DOUBLE_EQ(interpolateAt({7}, {3}, 7, 0), 3);
  EXPECT_DOUBLE_EQ(interpolateAt({7}, {3}, 8, 0), kMissing);
  EXPECT_DOUBLE_EQ(interpolateAt({}, {}, 0, 0), kMissing);
  EXPECT_EQ(resampleAt({0, 10}, {0, 100}, {-1, 5, 10}), (std::vector<float>{kMissing, 50, 100}));
}

// The moving look-up must answer every x exactly as interpolateAt, whatever
// the series holds and in whatever order the x come.
TEST(Series, AscendingLookupAgreesWithInterpolateAt) {
  const float M = kMissing;
  struct Case {
    const char *what;
    std::vector<float> a, v;
    double maxGap;
  } cases[] = {
      {"gaps in values and arguments", {0, 10, M, 30, 40, 50, 60, 200}, {1, M, 3, 4, M, 6, 7, 8}, 0},
      {"gap limit", {0, 10, 20, 30, 60, 70, 200, 210}, {1, 2, 3, 4, 5, 6, 7, 8}, 25},
      {"repeated arguments", {0, 10, 10, 20, 20, 20, 30}, {1, 2, 5, M, 7, 9, 4}, 0},
      {"isolated point between missing values", {0, 10, 20, 30, 40}, {1, M, 3, M, 5}, 0},
      {"unordered", {0, 20, 10, 30, 5, 40}, {0, 2, 1, 3, 7, 4}, 0},
      {"unordered in pieces",
       {0, 10, M, 30, 40, M, 15, 25, 27, M, 5, 12, 50},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4},
       0},
      {"missing first argument", {M, 0, 10, 20}, {9, 1, 2, 3}, 0},
      {"one point", {7}, {3}, 0},
      {"empty", {}, {}, 0},
      {"values shorter than arguments", {0, 10, 20, 30}, {1, 2, 3}, 0},
  };
  std::vector<double> sweep;
  for (double x = -12.5; x <= 215; x += 2.5) {
    sweep.push_back(x);
    sweep.push_back(x); // the same x twice
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AscendingLookup lookup(c.a, c.v, c.maxGap);
    const auto check = [&](double x) {
      const double expected = interpolateAt(c.a, c.v, x, c.maxGap);
      const double got = lookup.at(x);
      EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << x << ": " << got;
    };
    for (double x : sweep) {
      check(x);
    }
    // Going back starts over; a NaN answers missing and does not lose the place.
    for (double x : {100.0, 35.0, 7.0, static_cast<double>(NAN), 12.0, 12.5, 45.0, 0.0}) {
      check(x);
    }
  }
}

TEST(Series, DerivativeTable) {
  // v = a² on irregular spacing: the three-point rule is exact, the central one is not.
  const std::vector<float> a{0, 1, 2, 4, 5, 6};
  const std::vector<float> v{0, 1, 4, 16, kMissing, 36};
  const auto d = derivative(v, a);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_FLOAT_EQ(d[0], 1);        // forward
  EXPECT_FLOAT_EQ(d[1], 2);        // r = 1: three-point, exact
  EXPECT_FLOAT_EQ(d[2], 5);        // r = 0.5: central
  EXPECT_FLOAT_EQ(d[3], kMissing); // neighbour value missing
  EXPECT_FLOAT_EQ(d[4], kMissing);
  EXPECT_FLOAT_EQ(d[5], kMissing); // backward needs v[4]
  EXPECT_TRUE(derivative({}, {}).empty());
  EXPECT_EQ(derivative({1}, {1}), (std::vector<float>{kMissing}));
  // Repeated arguments give no value instead of a division by zero.
  EXPECT_EQ(derivative({1, 2}, {3, 3}), (std::vector<float>{kMissing, kMissing}));
  // Not strictly increasing inside.
  EXPECT_FLOAT_EQ(derivative({0, 1, 2}, {0, 0, 1})[1], kMissing);
}

TEST(Series, DirectionsTable) {
  struct Case {
    std::vector<float> in;
    std::vector<float> unwrapped;
  } cases[] = {
      {{350, 10, 20}, {350, 370, 380}},
      {{10, 350}, {10, -10}},
      {{kMissing, 350, kMissing, 10, 200}, {kMissing, 350, kMissing, 370, 200}},
      {{kMissing, kMissing}, {kMissing, kMissing}},
      {{}, {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(unwrapDirections(c.in), c.unwrapped);
  }
  EXPECT_EQ(normalizeDirections({-10, 370, 360, kMissing, 720.5f}),
            (std::vector<float>{350, 10, 0, kMissing, 0.5f}));
}

TEST(Series, RoundToTable) {
  struct Case {
    double x;
    int k;
    double expected;
  } cases[] = {
      {2.5, 0, 3},   {-2.5, 0, -3}, {1.234, -2, 1.23}, {1.235, -1, 1.2},
      {149, 2, 100}, {150, 2, 200}, {0, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(roundTo(c.x, c.k), c.expected, 1e-12) << c.x << " " << c.k;
  }
}

TEST(Series, FitLine) {
  LineFit fit;
  ASSERT_TRUE(fitLine({0, 1, 2, 3}, {1, 3, 5, 7}, fit));
  EXPECT_DOUBLE_EQ(fit.a, 1);
  EXPECT_DOUBLE_EQ(fit.b, 2);
  EXPECT_FALSE(fitLine({1}, {1}, fit));
  EXPECT_FALSE(fitLine({1, 2}, {1}, fit));
  EXPECT_FALSE(fitLine({2, 2, 2}, {1, 2, 3}, fit)); // vertical: zero denominator
}

TEST(Series, ResampleAgreesWithInterpolateAt) {
  // Ascending arguments take a faster path; it must give the same values, missing ones included.
  const std::vector<float> a{0, 10, 20, 30, 40, 50};
  const std::vector<float> v{1, kMissing, 3, 4, kMissing, 6};
  std::vector<float> at;
  for (float x = -5; x <= 55; x += 2.5f) {
    at.push_back(x);
  }
  at.push_back(NAN);
  const auto fast = resampleAt(a, v, at);
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_EQ(fast[i], static_cast<float>(interpolateAt(a, v, at[i], 0))) << at[i];
  }
  const std::vector<float> unordered{0, 20, 10, 30};
  EXPECT_EQ(resampleAt(unordered, {0, 2, 1, 3}, {15, 25}), (std::vector<float>{1.5f, 2.5f}));
}
