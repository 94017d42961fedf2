// Standard levels, tropopauses, maximum-wind levels and layer means on hand-made profiles.
#include "engine/averaged_wind.h"
#include "engine/maximal_wind_levels.h"
#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/standard_levels.h"
#include "engine/standard_pressures.h"
#include "engine/tropopauses.h"
#include "engine/wind_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace zuf;

namespace {

// A probe profile every 100 m from the ground to top with the given temperature.
ProbeDataProfile probe(
    double top,
    const std::function<double(double)> &t = [](double h) { return h < 11000 ? 15 - 0.0065 * h : -56.5; }) {
  std::vector<float> h, tt, u;
  for (double z = 0; z <= top + 1e-6; z += 100) {
    h.push_back(static_cast<float>(z));
    tt.push_back(static_cast<float>(t(z)));
    u.push_back(50);
  }
  return ProbeDataProfile(h, tt, u, 1013.25f);
}

// A wind profile every 500 m to top with a constant direction of 270°.
WindProfile wind(double top, const std::function<double(double)> &speed) {
  std::vector<float> h, d, v;
  for (double z = 0; z <= top + 1e-6; z += 500) {
    h.push_back(static_cast<float>(z));
    d.push_back(270);
    v.push_back(static_cast<float>(speed(z)));
  }
  return WindProfile(h, d, v);
}

std::function<double(double)> jet(double centre, double peak) {
  return [=](double h) {
    return std::fabs(h - centre) < 3000 ? 10 + (peak - 10) * (1 - std::fabs(h - centre) / 3000) : 10;
  };
}

} // namespace

TEST(StandardLevels, FlightToSixHundredHectopascalsHasFourLevels) {
  const ProbeDataProfile p = probe(4300); // about 597 hPa at the top
  const WindProfile w = wind(4500, [](double) { return 7.0; });
  const StandardLevels levels(w, p);
  ASSERT_EQ(levels.count(), 4u);
  EXPECT_EQ(StandardLevels::pressure(3), 700);
  EXPECT_EQ(StandardLevels::pressure(10), k100hPa);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(p.pressureAt(levels.heights()[k]), StandardLevels::pressure(k), 0.1);
    EXPECT_FLOAT_EQ(levels.speeds()[k], 7);
    EXPECT_FLOAT_EQ(levels.directions()[k], 270);
    EXPECT_NEAR(levels.temperatures()[k], 15 - 0.0065 * levels.heights()[k], 0.05);
  }
  EXPECT_NEAR(levels.heights()[0], 111, 5); // 1000 hPa in the standard atmosphere
  EXPECT_NEAR(levels.heights()[3], 3012, 10);
}

TEST(Tropopauses, TwoTropopausesSeparatedByASteepLayer) {
  auto t = [](double h) {
    if (h <= 11000)
      return 15 - 0.0065 * h;
    if (h <= 13000)
      return -56.5;
    if (h <= 16000)
      return -56.5 - 0.005 * (h - 13000);
    return -71.5;
  };
  const ProbeDataProfile p = probe(20000, t);
  const Tropopauses found(p, p.pressures(), p.temperatures());
  ASSERT_EQ(found.heights().size(), 2u);
  EXPECT_FLOAT_EQ(found.heights()[0], 11000);
  EXPECT_FLOAT_EQ(found.heights()[1], 16000);

  // A steady lapse rate has none; a profile that ends below 500 hPa has none.
  const ProbeDataProfile steady = probe(20000, [](double h) { return 15 - 0.0065 * h; });
  EXPECT_TRUE(Tropopauses(steady, steady.pressures(), steady.temperatures()).heights().empty());
  const ProbeDataProfile low = probe(5000);
  EXPECT_TRUE(Tropopauses(low, low.pressures(), low.temperatures()).heights().empty());
}

TEST(MaximalWindLevels, JetCoreWithShear) {
  const ProbeDataProfile p = probe(20000);
  const MaximalWindLevels levels(wind(20000, jet(10000, 40)), p, 500, k100hPa);
  ASSERT_EQ(levels.count(), 1u);
  EXPECT_FLOAT_EQ(levels.heights()[0], 10000);
  EXPECT_FLOAT_EQ(levels.speeds()[0], 40);
  EXPECT_FLOAT_EQ(levels.directions()[0], 270);
  EXPECT_NEAR(levels.pressures()[0], p.pressureAt(10000), 1e-3);
  EXPECT_FALSE(levels.topFlag());
  ASSERT_EQ(levels.shearBelow().size(), 1u);
  EXPECT_NEAR(levels.shearBelow()[0], 10, 1e-3); // 40 against 30 m/s a kilometre lower
  EXPECT_NEAR(levels.shearAbove()[0], 10, 1e-3);
  // The upper range starts at 100 hPa (about 16.2 km): no jet there.
  EXPECT_EQ(MaximalWindLevels(wind(20000, jet(10000, 40)), p, k100hPa, 0).count(), 0u);
}

TEST(MaximalWindLevels, ThresholdOfThirtyAndAHalf) {
  const ProbeDataProfile p = probe(20000);
  EXPECT_EQ(MaximalWindLevels(wind(20000, jet(10000, 30.4)), p, 500, k100hPa).count(), 0u);
  EXPECT_EQ(MaximalWindLevels(wind(20000, jet(10000, 30.5)), p, 500, k100hPa).count(), 1u);
}

TEST(MaximalWindLevels, NoMaximumWhereTheProfileHasNone) {
  const ProbeDataProfile p = probe(30000);
  struct Case {
    const char *what;
    std::function<double(double)> speed;
  } cases[] = {
      // Falling from 50 m/s at 14 km to 35 m/s at the 100 hPa split (16.2 km) and steady above:
      // the fastest wind above 100 hPa is the range's edge, not a maximum.
      {"edge under a faster wind",
       [](double h) { return h < 14000 ? 50.0 : std::max(35.0, 50 - 0.0075 * (h - 14000)); }},
      // Steady at 35 m/s all the way, with half a metre per second of wobble.
      {"steady", [](double h) { return 35 + 0.5 * std::sin(h / 700); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MaximalWindLevels(wind(30000, c.speed), p, k100hPa, 0).count(), 0u);
  }
}

TEST(MaximalWindLevels, EqualMaximaLowerFirst) {
  const ProbeDataProfile p = probe(20000);
  auto twin = [](double h) { return std::max(jet(8000, 40)(h), jet(13000, 40)(h)); };
  const MaximalWindLevels levels(wind(20000, twin), p, 500, k100hPa);
  ASSERT_EQ(levels.count(), 2u);
  EXPECT_FLOAT_EQ(levels.heights()[0], 8000);
  EXPECT_FLOAT_EQ(levels.heights()[1], 13000);
  EXPECT_EQ(levels.shearBelow().size(), 2u);
}

TEST(MaximalWindLevels, StrongestAtTheTopSetsTopFlagWithoutShear) {
  const ProbeDataProfile p = probe(20000);
  const MaximalWindLevels levels(
      wind(15000, [](double h) { return h <= 10000 ? 10 : 10 + 0.007 * (h - 10000); }), p, 500, k100hPa);
  ASSERT_EQ(levels.count(), 1u);
  EXPECT_FLOAT_EQ(levels.heights()[0], 15000);
  EXPECT_TRUE(levels.topFlag());
  EXPECT_TRUE(levels.shearBelow().empty());
}

TEST(AveragedWindInLayers, MeansFromTheGroundAcrossNorth) {
  std::vector<float> h, d, v, north;
  for (int k = 0; k <= 14; ++k) { // to 7000 m: three layer tops reached
    h.push_back(500.0f * k);
    d.push_back(k % 2 ? 10.0f : 350.0f);
    v.push_back(k < 6 ? 10.0f : 20.0f);
    north.push_back(0);
  }
  // A steady northerly: 2500 m at 10, 500 m from 10 to 20, then 20 m/s.
  const AveragedWindInLayers steady(h, north, v);
  ASSERT_EQ(steady.speeds().size(), 3u);
  EXPECT_NEAR(steady.speeds()[0], 10, 1e-4);
  EXPECT_NEAR(steady.speeds()[1], (2500 * 10 + 500 * 15) / 3000.0, 1e-4);
  EXPECT_NEAR(steady.speeds()[2], (2500 * 10 + 500 * 15 + 3000 * 20) / 6000.0, 1e-4);
  // Zigzagging across north at 10 m/s: cos 10° of it blows from the north.
  const AveragedWindInLayers zigzag(h, d, std::vector<float>(h.size(), 10));
  ASSERT_EQ(zigzag.speeds().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(zigzag.speeds()[k], 10 * std::cos(10 * std::numbers::pi / 180), 1e-4);
    EXPECT_NEAR(std::fmod(zigzag.directions()[k] + 180, 360) - 180, 0, 1e-3);
  }
  // A layer without data gives missing values.
  const AveragedWindInLayers none({0, 2000}, {kMissing, kMissing}, {5, 5});
  ASSERT_EQ(none.speeds().size(), 1u);
  EXPECT_EQ(none.speeds()[0], kMissing);
}

TEST(AveragedWindInLayers, TurningWindIsMeanedAsAVector) {
  struct Case {
    const char *what;
    std::vector<float> h, d, v;
    float direction, speed;
  } cases[] = {
      // West, north, east: the eastward and westward halves cancel, the northerly remains.
      {"veering through north", {0, 750, 1500}, {270, 0, 90}, {10, 10, 10}, 0, 5},
      // The scalar means would give 180° and 10 m/s for opposite winds.
      {"opposite winds", {0, 750, 1500}, {90, 90, 270}, {10, 10, 10}, 90, 5},
      {"steady", {0, 1500}, {200, 200}, {12, 12}, 200, 12},
      {"calm", {0, 1500}, {123, 123}, {0, 0}, 0, 0},
      // A missing wind drops the steps on both sides of it, as it always did.
      {"missing middle", {0, 500, 1000, 1500}, {180, kMissing, 180, 180}, {6, 6, 8, 10}, 180, 9},
  };
  for (const auto &c : cases) {
    const AveragedWindInLayers mean(c.h, c.d, c.v);
    ASSERT_EQ(mean.speeds().size(), 1u) << c.what;
    EXPECT_NEAR(mean.speeds()[0], c.speed, 1e-4) << c.what;
    EXPECT_NEAR(std::fmod(mean.directions()[0] - c.direction + 540, 360) - 180, 0, 1e-3) << c.what;
  }
}

TEST(MaximalWindLevels, EachShearNamesItsLevel) {
  const ProbeDataProfile p = probe(20000);
  // Two jets: each gets its shear, the strongest (13 km) first.
  auto twin = [](double h) { return std::max(jet(7000, 40)(h), jet(13000, 50)(h)); };
  const MaximalWindLevels two(wind(20000, twin), p, 500, k100hPa);
  ASSERT_EQ(two.count(), 2u);
  EXPECT_FLOAT_EQ(two.heights()[0], 13000);
  EXPECT_FLOAT_EQ(two.heights()[1], 7000);
  EXPECT_EQ(two.shearLevels(), (std::vector<std::size_t>{0, 1}));
  // The strongest wind at the top: it is reported first without shear, and the
  // shear belongs to the jet below it.
  auto rising = [](double h) { return std::max(jet(8000, 40)(h), h > 12000 ? 10 + 0.008 * (h - 12000) : 0); };
  const MaximalWindLevels top(wind(16000, rising), p, 500, k100hPa);
  ASSERT_EQ(top.count(), 2u);
  EXPECT_TRUE(top.topFlag());
  EXPECT_FLOAT_EQ(top.heights()[0], 16000);
  EXPECT_FLOAT_EQ(top.heights()[1], 8000);
  EXPECT_EQ(top.shearLevels(), (std::vector<std::size_t>{1}));
}
