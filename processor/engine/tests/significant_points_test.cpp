// Significant-point selection on hand-made curves.
#include "engine/exceptions.h"
#include "engine/missing.h"
#include "engine/significant_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zuf;

namespace {

struct Curve {
  std::vector<float> h, v;
};

// Points every 100 m from 0 to top.
Curve sample(const std::function<double(double)> &f, double top = 10000) {
  Curve c;
  for (double h = 0; h <= top + 1e-6; h += 100) {
    c.h.push_back(static_cast<float>(h));
    c.v.push_back(static_cast<float>(f(h)));
  }
  return c;
}

SignificantPoints select(const Curve &c, float tolerance, std::vector<float> forced = {}) {
  return SignificantPoints(c.h, c.v, {50000}, {tolerance}, std::move(forced));
}

std::vector<float> heights(std::initializer_list<float> l) {
  return l;
}

} // namespace

TEST(SignificantPoints, StraightCurveKeepsFirstForcedAndTop) {
  const Curve c = sample([](double h) { return 15 - 0.0065 * h; });
  const SignificantPoints free = select(c, 1);
  EXPECT_EQ(free.selectedHeights(), heights({0, 10000}));
  EXPECT_TRUE(free.gapHeights().empty());
  EXPECT_EQ(free.forcedHeights(), heights({10000})); // the top joins the forced heights

  const SignificantPoints forced = select(c, 1, {4200, 4300});
  EXPECT_EQ(forced.selectedHeights(), heights({0, 4200, 4300, 10000}));
  ASSERT_EQ(forced.selectedValues().size(), 4u);
  EXPECT_FLOAT_EQ(forced.selectedValues()[1], static_cast<float>(15 - 0.0065 * 4200));
  EXPECT_EQ(forced.selectedIndices()[2], 43.0f);
}

TEST(SignificantPoints, RefinementAddsTheBendsBeyondTolerance) {
  // A V whose tip deviates 50 from the chord of the ends.
  const SignificantPoints v = select(sample([](double h) { return std::fabs(h - 5000) / 100; }), 1);
  EXPECT_EQ(v.selectedHeights(), heights({0, 5000, 10000}));

  // A bump of 0.8 stays within a tolerance of 1; one of 1.5 does not.
  auto bump = [](double size) {
    return
        [size](double h) { return std::fabs(h - 4000) < 500 ? size * (1 - std::fabs(h - 4000) / 500) : 0.0; };
  };
  EXPECT_EQ(select(sample(bump(0.8)), 1).selectedHeights(), heights({0, 10000}));
  const SignificantPoints big = select(sample(bump(1.5)), 1);
  const auto &s = big.selectedHeights();
  EXPECT_NE(std::find(s.begin(), s.end(), 4000.0f), s.end());
  EXPECT_TRUE(big.checkTolerance(sample(bump(1.5)).h, sample(bump(1.5)).v));
}

TEST(SignificantPoints, DeviationsAlongTheAbscissa) {
  // Straight along z = h + h²/20000 (as a temperature is nearly straight in log-pressure),
  // bent by 12.5 in the middle along the heights.
  const auto z = [](double h) { return h + h * h / 20000; };
  const Curve c = sample([&](double h) { return 0.01 * z(h); });
  std::vector<float> abscissa;
  for (const float h : c.h) {
    abscissa.push_back(static_cast<float>(z(h)));
  }
  const SignificantPoints along(c.h, c.v, {50000}, {1}, {}, abscissa);
  EXPECT_EQ(along.selectedHeights(), heights({0, 10000}));
  EXPECT_TRUE(along.checkTolerance(c.h, c.v));
  const SignificantPoints byHeight = select(c, 1);
  EXPECT_GT(byHeight.selectedHeights().size(), 4u);
  // An edited selection of the ends alone is checked along the same coordinate.
  SignificantPoints coarse = along;
  coarse.setSelection(heights({0, 10000}), {c.v.front(), c.v.back()});
  EXPECT_TRUE(coarse.checkTolerance(c.h, c.v));
  SignificantPoints coarseByHeight = byHeight;
  coarseByHeight.setSelection(heights({0, 10000}), {c.v.front(), c.v.back()});
  EXPECT_FALSE(coarseByHeight.checkTolerance(c.h, c.v));
}

TEST(SignificantPoints, SelectionOfANoisyCurveKeepsWithinTolerance) {
  const Curve c = sample([](double h) { return 20 * std::sin(h / 700) + 3 * std::sin(h / 97); }, 30000);
  const SignificantPoints s(c.h, c.v, {12000, 50000}, {1, 2}, {});
  EXPECT_TRUE(s.checkTolerance(c.h, c.v));
  EXPECT_GT(s.selectedHeights().size(), 10u);
  EXPECT_LT(s.selectedHeights().size(), c.h.size() / 2);
  EXPECT_TRUE(std::is_sorted(s.selectedHeights().begin(), s.selectedHeights().end()));
  // A selection too coarse for the curve fails the check.
  SignificantPoints coarse = s;
  coarse.setSelection({0, 30000}, {c.v.front(), c.v.back()});
  EXPECT_FALSE(coarse.checkTolerance(c.h, c.v));
  EXPECT_EQ(coarse.selectedIndices(), heights({kMissing, kMissing}));
}

TEST(SignificantPoints, LongGapIsRecordedWithBothEdgesShortGapIsNot) {
  Curve c = sample([](double) { return 50.0; });
  for (std::size_t i = 30; i <= 45; ++i) { // 3000 m to 4500 m missing
    c.v[i] = kMissing;
  }
  const SignificantPoints gap = select(c, 15);
  EXPECT_EQ(gap.gapHeights(), heights({2900}));
  EXPECT_EQ(gap.forcedHeights(), heights({2900, 4600, 10000}));
  EXPECT_EQ(gap.selectedHeights(), heights({0, 2900, 4600, 10000}));
  EXPECT_TRUE(gap.gapAfter(2900));
  EXPECT_TRUE(gap.gapAfter(3500));
  EXPECT_FALSE(gap.gapAfter(2000));
  EXPECT_FALSE(gap.gapAfter(4600));

  Curve shortGap = sample([](double) { return 50.0; });
  for (std::size_t i = 30; i <= 35; ++i) {
    shortGap.v[i] = kMissing;
  }
  const SignificantPoints none = select(shortGap, 15);
  EXPECT_TRUE(none.gapHeights().empty());
  EXPECT_EQ(none.selectedHeights(), heights({0, 10000}));
  EXPECT_FALSE(none.gapAfter(2900));
}

TEST(SignificantPoints, WideStepBetweenPointsIsAGap) {
  Curve c{{0, 100, 200, 1500, 1600, 1700}, {1, 1, 1, 1, 1, 1}};
  const SignificantPoints s = select(c, 1);
  EXPECT_EQ(s.gapHeights(), heights({200}));
  EXPECT_EQ(s.selectedHeights(), heights({0, 200, 1500, 1700}));
}

TEST(SignificantPoints, EmptyAndMissingSources) {
  const SignificantPoints empty({}, {}, {50000}, {1}, {});
  EXPECT_TRUE(empty.selectedHeights().empty());
  EXPECT_TRUE(empty.checkTolerance({}, {}));
  EXPECT_FALSE(empty.gapAfter(100));

  const SignificantPoints allMissing({0, 100, 200}, {kMissing, kMissing, kMissing}, {50000}, {1}, {});
  EXPECT_TRUE(allMissing.selectedHeights().empty());

  // Leading missing values: the selection starts at the first valid one.
  const SignificantPoints late({0, 100, 200, 300}, {kMissing, 5, 6, 7}, {50000}, {1}, {});
  EXPECT_EQ(late.selectedHeights(), heights({100, 300}));
}

TEST(SignificantPoints, EqualSelectedHeightsRaise) {
  EXPECT_THROW(SignificantPoints({0, 100, 100, 200}, {0, 5, 0, 5}, {50000}, {1}, {100}), ZufException);
}

TEST(SignificantPoints, MergeHeightsKeepsCommonHeightsOnce) {
  const Curve c = sample([](double h) { return std::fabs(h - 5000) / 100; });
  const SignificantPoints a = select(c, 1);               // 0, 5000, 10000
  const SignificantPoints b = select(c, 1, {3000, 3100}); // 0, 3000, 3100, 5000, 10000
  std::vector<float> out{-1};
  SignificantPoints::mergeHeights(a, b, out);
  EXPECT_EQ(out, heights({-1, 0, 3000, 3100, 5000, 10000}));
}
