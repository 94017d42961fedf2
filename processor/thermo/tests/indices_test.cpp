// The indices of hand-computed, closed-form and standard-atmosphere soundings.
#include "thermo/index_table.h"
#include "thermo/indices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace thermo {
namespace {

// The dry ICAO standard atmosphere every 10 m from sea level to 20 km, with
// a wind that turns and grows with height.
Sounding dryIsa() {
  Sounding s;
  for (double h = 0; h <= 20000; h += 10) {
    const double t = h <= 11000 ? 15 - 0.0065 * h : -56.5;
    const double p = h <= 11000 ? 1013.25 * std::pow(1 - 2.25577e-5 * h, 5.25588)
                                : 226.32 * std::exp(-(h - 11000) / 6341.6);
    s.levels.push_back({p, h, t, kMissing});
    s.winds.push_back({h, 270 - h / 1000 * 3, 5 + h / 1000});
  }
  return s;
}

std::map<std::string, std::vector<std::string>> table(const StabilityIndices &x) {
  std::map<std::string, std::vector<std::string>> rows;
  for (const IndexRow &r : indexRows(x)) {
    rows[r.name].push_back(r.value + " " + r.unit);
  }
  return rows;
}

TEST(Indices, DryStandardAtmosphere) {
  const StabilityIndices x = computeIndices(dryIsa());
  ASSERT_EQ(x.freezingLevels.size(), 1u);
  EXPECT_NEAR(x.freezingLevels[0], 2308, 1);
  EXPECT_NEAR(x.levelMinus10, 3846, 1);
  EXPECT_NEAR(x.levelMinus20, 5385, 1);
  for (const ParcelIndices *p : {&x.surfaceBased, &x.mixedLayer, &x.mostUnstable}) {
    EXPECT_DOUBLE_EQ(p->start.pressure, 1013.25);
    EXPECT_DOUBLE_EQ(p->areas.cape, 0);
    EXPECT_FALSE(isKnown(p->lcl.pressure));
  }
  // The dry standard atmosphere is stable: a dry parcel from the ground ends colder at 500 hPa.
  EXPECT_GT(x.liftedIndex, 10);
  EXPECT_FALSE(isKnown(x.precipitableWater));
  EXPECT_FALSE(isKnown(x.kIndex));
  // Wind (5 m/s from 270) against the wind 1 km and 6 km up, as vectors.
  const auto vec = [](double dir, double speed) {
    const double a = dir * M_PI / 180;
    return std::pair{-speed * std::sin(a), -speed * std::cos(a)};
  };
  const auto shear = [&](double km) {
    const auto [u0, v0] = vec(270, 5);
    const auto [u, v] = vec(270 - 3 * km, 5 + km);
    return std::hypot(u - u0, v - v0);
  };
  EXPECT_NEAR(x.shear01, shear(1), 0.01);
  EXPECT_NEAR(x.shear06, shear(6), 0.05);

  const auto rows = table(x);
  EXPECT_EQ(rows.at("freezing_level"), std::vector<std::string>{"2308 m"});
  EXPECT_EQ(rows.at("sb_cape"), std::vector<std::string>{"0.0 J/kg"});
  EXPECT_EQ(rows.at("sb_lcl_p"), std::vector<std::string>{"missing hPa"});
  EXPECT_EQ(rows.at("precipitable_water"), std::vector<std::string>{"missing mm"});
}

// Five mandatory levels with round numbers, indices worked out by hand.
Sounding handCase() {
  Sounding s;
  s.levels = {{1000, 100, 26, 16},
              {850, 1500, 20, 12},
              {700, 3100, 8, 0},
              {500, 5700, -10, -30},
              {300, 9400, -40, -55}};
  return s;
}

TEST(Indices, KIndexTotalTotalsAndShowalterByHand) {
  const StabilityIndices x = computeIndices(handCase());
  EXPECT_NEAR(x.kIndex, (20 - -10) + 12 - (8 - 0), 1e-9); // 34
  EXPECT_NEAR(x.totalTotals, 20 + 12 - 2 * -10, 1e-9);    // 52
  // 850 hPa parcel (20 °C, 12 °C): LCL 754.7 hPa, 10.21 °C; on the pseudo-adiabat -7.35 °C at 500 hPa.
  EXPECT_NEAR(x.showalter, -10 - -7.35, 0.1);
  // Read between levels, linearly in ln p.
  const double t600 = 8 + (-10 - 8) * std::log(700.0 / 600) / std::log(700.0 / 500);
  EXPECT_NEAR(temperatureAt(handCase(), 600), t600, 1e-9);
  EXPECT_FALSE(isKnown(temperatureAt(handCase(), 1050)));
  EXPECT_FALSE(isKnown(temperatureAt(handCase(), 200)));
}

TEST(Indices, PrecipitableWaterOfAConstantMixingRatioColumn) {
  const double r = 0.008;
  Sounding s;
  for (double p = 1000; p >= 100; p -= 5) {
    const double td = p >= 300 ? dewPointFromMixingRatio(p, r) : kMissing; // humidity data end at 300 hPa
    // A gap in the humidity between 600 and 500 hPa is bridged.
    const bool gap = p < 600 && p > 500;
    s.levels.push_back({p, 10000 * std::log(1000 / p), isKnown(td) ? td + 5 : -60, gap ? kMissing : td});
  }
  const StabilityIndices x = computeIndices(s);
  const double closed = r / (1 + r) * (1000 - 300) * 100 / kGravity; // 56.65 mm
  EXPECT_NEAR(x.precipitableWater, closed, 1e-6);
  EXPECT_EQ(table(x).at("precipitable_water"), std::vector<std::string>{"56.7 mm"});
}

TEST(Indices, ParcelsOfAMoistLowerLayer) {
  // A moist, warm ground layer below a dry cold one: the three parcels differ.
  Sounding s;
  for (double p = 1000; p >= 100; p -= 1) {
    const double x = std::log(1000 / p);
    const double t = std::max(30 - 85 * x, -55.0); // nearly dry-adiabatic, isothermal above 220 hPa
    const double td = p > 900 ? 22 - 30 * x - (p > 990 ? 3 : 0) : t - 25; // the moistest air at 990 hPa
    s.levels.push_back({p, 8000 * x, t, td});
  }
  const StabilityIndices x = computeIndices(s);
  EXPECT_GT(x.surfaceBased.areas.cape, 500);
  EXPECT_LT(x.surfaceBased.areas.cin, 0);
  EXPECT_NEAR(x.mostUnstable.start.pressure, 990, 0.5);
  EXPECT_GT(x.mostUnstable.areas.cape, x.surfaceBased.areas.cape);
  EXPECT_DOUBLE_EQ(x.mixedLayer.start.pressure, 1000);
  // The layer's mean potential temperature (slightly above the ground's), brought back to the ground.
  EXPECT_GT(x.mixedLayer.start.temperature, 30);
  EXPECT_LT(x.mixedLayer.start.temperature, 30.2);
  EXPECT_LT(x.liftedIndex, 0);
  for (const ParcelIndices *p : {&x.surfaceBased, &x.mixedLayer, &x.mostUnstable}) {
    EXPECT_LT(p->lcl.pressure, p->start.pressure);
    EXPECT_LE(p->areas.lfcPressure, p->lcl.pressure);
    EXPECT_LT(p->areas.elPressure, p->areas.lfcPressure);
  }
}

TEST(Indices, NoiseAroundZeroGivesOneFreezingLevelAndAnInversionTwoMore) {
  Sounding s;
  double h = 0;
  // 1 °C at the ground falling through zero with +-0.05 K noise, then an
  // inversion warms the air above zero again between 3 and 3.5 km.
  for (int i = 0; i < 1000; ++i, h += 5) {
    double t = 1 - h / 1000 + ((i % 2) ? 0.05 : -0.05);
    if (h > 3000 && h <= 3500) {
      t = -2 + (h - 3000) / 100;
    } else if (h > 3500) {
      t = 3 - (h - 3500) / 200;
    }
    s.levels.push_back({1000 - h / 10, h, t, kMissing});
  }
  const StabilityIndices x = computeIndices(s);
  ASSERT_EQ(x.freezingLevels.size(), 3u);
  EXPECT_NEAR(x.freezingLevels[0], 1000, 60);
  EXPECT_NEAR(x.freezingLevels[1], 3200, 5);
  EXPECT_NEAR(x.freezingLevels[2], 4100, 5);
  EXPECT_EQ(table(x).at("freezing_level").size(), 3u);
}

TEST(IndexTable, NamesOrderAndFormat) {
  StabilityIndices x = computeIndices(handCase());
  x.tropopauses = {{210.4, 11800}};
  x.maximumWinds = {{250, 10400, 41.25}};
  const std::vector<std::string> lines = indexTableLines(x);
  const std::vector<std::string> names = {"sb_lcl_p",
                                          "sb_lcl_t",
                                          "sb_lfc_p",
                                          "sb_el_p",
                                          "sb_cape",
                                          "sb_cin",
                                          "ml_lcl_p",
                                          "ml_lcl_t",
                                          "ml_lfc_p",
                                          "ml_el_p",
                                          "ml_cape",
                                          "ml_cin",
                                          "mu_lcl_p",
                                          "mu_lcl_t",
                                          "mu_lfc_p",
                                          "mu_el_p",
                                          "mu_cape",
                                          "mu_cin",
                                          "lifted_index",
                                          "showalter",
                                          "k_index",
                                          "total_totals",
                                          "precipitable_water",
                                          "freezing_level",
                                          "level_minus10",
                                          "level_minus20",
                                          "shear_0_1km",
                                          "shear_0_6km",
                                          "tropopause_p",
                                          "tropopause_h",
                                          "max_wind_p",
                                          "max_wind_h",
                                          "max_wind_speed"};
  ASSERT_EQ(lines.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), names[i]);
  }
  EXPECT_EQ(lines[20], "k_index 34.0 C");
  EXPECT_EQ(lines[26], "shear_0_1km missing m/s");
  EXPECT_EQ(lines[32], "max_wind_speed 41.2 m/s");
  EXPECT_EQ(formatValue(-0.04, 1), "0.0");
  EXPECT_EQ(formatValue(-1234.56, 0), "-1235");
}

} // namespace
} // namespace thermo
