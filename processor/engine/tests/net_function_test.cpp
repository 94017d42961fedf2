#include "engine/exceptions.h"
#include "engine/net_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace zuf;

namespace {
// The value, or nullopt when the function refuses with UnableGetFunctionValueException.
std::optional<double> valueOrRefusal(const OneDimentionalFunction &f, double x) {
  try {
    return f.valueAt(x);
  } catch (const UnableGetFunctionValueException &) {
    return std::nullopt;
  }
}
} // namespace

TEST(NetFunction, ValueAtTable) {
  const OneDimentionalNetFunction gapped({0, 120, 300}, {0, 12, 30}, 120);
  const OneDimentionalNetFunction open({0, 120, 300}, {0, 12, 30}, -1);
  const OneDimentionalNetFunction two({10, 20}, {1, 2}, 5); // one segment, gap 10 > limit
  const OneDimentionalNetFunction twoOpen({10, 20}, {1, 2}, -1);
  const OneDimentionalNetFunction single({5}, {7}, 1);
  const OneDimentionalNetFunction empty({}, {}, 1);
  struct Case {
    const OneDimentionalNetFunction *f;
    double x;
    std::optional<double> expected;
  } cases[] = {
      {&gapped, 60, 6.0},           // interpolated inside a usable gap
      {&gapped, 200, std::nullopt}, // gap 180 above the limit
      {&gapped, 120, std::nullopt}, // an exact argument still needs a usable gap after it
      {&gapped, 0, 0.0},
      {&gapped, 300, 30.0}, // exactly the last argument
      {&gapped, 300.001, std::nullopt},
      {&gapped, -1, std::nullopt},
      {&open, 200, 20.0}, // no limit: every gap usable
      {&two, 15, std::nullopt},
      {&twoOpen, 30, 3.0}, // two points: extrapolated along the one segment
      {&twoOpen, 0, 0.0},
      {&single, 5, 7.0},
      {&single, 6, std::nullopt},
      {&empty, 0, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    const auto got = valueOrRefusal(*c.f, c.x);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-9);
    }
  }
}

TEST(NetFunction, ConstructorSortsPairsAndKeepsFirstOfEqualArguments) {
  const OneDimentionalNetFunction f({30, 10, 20, 10, 40}, {3, 1, 2, 9}, -1);
  EXPECT_EQ(f.arguments(), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(f.values(), (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(f.limited());
  double first = 0, last = 0;
  f.range(first, last);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 30);
}

TEST(NetFunction, ArgumentOfTakesFirstEnclosingSegment) {
  const OneDimentionalNetFunction f({0, 10, 20, 30}, {0, 10, 0, 10}, 1); // gaps ignored here
  EXPECT_DOUBLE_EQ(f.argumentOf(5), 5);
  EXPECT_DOUBLE_EQ(f.argumentOf(10), 10);
  EXPECT_THROW(f.argumentOf(11), UnableGetFunctionValueException);
  const OneDimentionalNetFunction flat({0, 10}, {4, 4}, -1);
  EXPECT_DOUBLE_EQ(flat.argumentOf(4), 0); // no division by a zero value step
}

TEST(NetFunction, InverseNeedsStrictlyMonotonicValues) {
  EXPECT_THROW(OneDimentionalNetFunction({0, 1, 2, 3}, {1, 2, 2, 3}, -1).inverse(),
               UnableToCalculateFunctionException);
  EXPECT_THROW(OneDimentionalNetFunction({0, 1, 2}, {1, 3, 2}, -1).inverse(),
               UnableToCalculateFunctionException);
  EXPECT_THROW(OneDimentionalNetFunction({0, 1}, {5, 5}, -1).inverse(), UnableToCalculateFunctionException);
  const auto inv = OneDimentionalNetFunction({0, 10, 20}, {100, 80, 50}, 40).inverse();
  EXPECT_DOUBLE_EQ(inv->valueAt(90), 5);
  EXPECT_DOUBLE_EQ(inv->valueAt(65), 15);
  EXPECT_THROW(inv->valueAt(49), UnableGetFunctionValueException);
  // The base class cannot form derived functions at all.
  EXPECT_THROW(OneDimentionalNetFunction({0, 1}, {0, 1}, -1).integral(), UnableToCalculateFunctionException);
}

TEST(NetFunction, DerivativeByGapsAndSpacing) {
  // v = a², spacing chosen so each inner rule shows: r = 1 (parabola), r = 2 (central).
  const std::vector<float> a{0, 1, 2, 4, 5};
  std::vector<float> v;
  for (float x : a) {
    v.push_back(x * x);
  }
  const auto d = OneDimentionalNetFunction(a, v, -1).derivative();
  const auto &nd = dynamic_cast<const OneDimentionalNetFunction &>(*d);
  ASSERT_EQ(nd.arguments(), a);
  EXPECT_DOUBLE_EQ(nd.values()[0], 1); // forward difference
  EXPECT_DOUBLE_EQ(nd.values()[1], 2); // r = 1: parabola slope, exact for a²
  EXPECT_DOUBLE_EQ(nd.values()[2], 5); // r = 1/2: central difference (16 - 1) / 3
  EXPECT_DOUBLE_EQ(nd.values()[3], 7); // r = 2: central difference (25 - 4) / 3
  EXPECT_DOUBLE_EQ(nd.values()[4], 9); // backward difference
}

TEST(NetFunction, DerivativeLeavesOutNodesWithoutUsableNeighbour) {
  // Gaps 1, 5, 1 with limit 2: the middle gap is not usable.
  const auto d = OneDimentionalNetFunction({0, 1, 6, 7}, {0, 1, 11, 13}, 2).derivative();
  const auto &nd = dynamic_cast<const OneDimentionalNetFunction &>(*d);
  EXPECT_EQ(nd.arguments(), (std::vector<float>{0, 1, 6, 7}));
  EXPECT_EQ(nd.values(), (std::vector<float>{1, 1, 2, 2})); // backward at 1, forward at 6
  EXPECT_EQ(nd.givenLimit(), 2);
  // End nodes need a gap below the limit; inner nodes one not above it.
  const auto iso = OneDimentionalNetFunction({0, 2, 10, 12, 20}, {0, 2, 4, 6, 8}, 2).derivative();
  const auto &ni = dynamic_cast<const OneDimentionalNetFunction &>(*iso);
  EXPECT_EQ(ni.arguments(), (std::vector<float>{2, 10, 12}));
  const auto one = OneDimentionalNetFunction({0}, {1}, -1).derivative();
  EXPECT_TRUE(dynamic_cast<const OneDimentionalNetFunction &>(*one).arguments().empty());
}
