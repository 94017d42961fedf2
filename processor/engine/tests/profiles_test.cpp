#include "engine/exceptions.h"
#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/temperature_radiation_error.h"
#include "engine/wind_profile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zuf;

TEST(TemperatureRadiationError, TableLookupTable) {
  struct Case {
    double h, elevation, expected;
  } cases[] = {
      {1000, 10, 0.2},
      {43000, 90 - 1e-9, 15.5},
      {10500, 7.5, (0.3 + 0.3 + 0.3 + 0.4) / 4}, // bilinear between 10/11 km and 5/10°
      {-500, 45, 0},                             // below the ground: the 0 km row
      {50000, 45, 12.6},                         // above 43 km: the 43 km row
      {43000, 90, 7.1},                          // 90° counts as 0°
      {20000, -6, 0},
      {43000, -6, 2.2},
      {43000, -6.01, 0}, // below -6°: no correction
      {30000, -3.5, (0.8 + 0.4) / 2},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(TemperatureRadiationError::getError(c.h, c.elevation), c.expected, 1e-6)
        << c.h << " " << c.elevation;
  }
  try {
    TemperatureRadiationError::getError(1000, NAN);
    FAIL() << "no error for NaN";
  } catch (const ZufException &e) {
    EXPECT_STREQ(e.what(), "TemperatureRadiationError::getError : invalid argument");
  }
  const TemperatureRadiationError r({0, 10000, kMissing, 20000}, {10, -50, -40, kMissing}, -7);
  EXPECT_EQ(r.corrected(), (std::vector<float>{10, -50, -40, kMissing}));
  const TemperatureRadiationError day({10000}, {-50}, 40);
  EXPECT_FLOAT_EQ(day.corrected()[0], -50.8f);
}

namespace {
// A hand-made profile: 990 hPa at a station 150 m high.
ProbeDataProfile handProfile(float groundPressure = 990, float groundHeight = 150) {
  return ProbeDataProfile({groundHeight, 1000, 2000, 8000}, {15, 10, 4, -35}, {80, 70, kMissing, 40},
                          {groundPressure, 900, 800, 350}, groundPressure);
}
} // namespace

TEST(ProbeDataProfile, HeightAtPressureBranches) {
  const ProbeDataProfile p = handProfile();
  EXPECT_EQ(p.heightAtPressure(900), 1000); // a point's own pressure
  const double h850 = p.heightAtPressure(850);
  EXPECT_GT(h850, 1000);
  EXPECT_LT(h850, 2000);
  EXPECT_NEAR(p.pressureAt(h850), 850, 0.2);    // found to within a metre
  EXPECT_EQ(p.heightAtPressure(500), kMissing); // 2000..8000 m is wider than 5 km
  EXPECT_EQ(p.heightAtPressure(300), kMissing); // above the top
  // 1000 hPa lies 10 hPa below the ground: about 85 m under the station.
  EXPECT_NEAR(p.heightAtPressure(1000), 150 - 29.27 * 289.5 * std::log(1000.0 / 990), 2);
  EXPECT_EQ(p.heightAtPressure(990), 150);
  EXPECT_EQ(handProfile(900).heightAtPressure(1000), kMissing);
  EXPECT_EQ(handProfile(990, 1000).heightAtPressure(1000), kMissing);
  EXPECT_EQ(ProbeDataProfile({}, {}, {}, 1000).heightAtPressure(500), kMissing);
}

TEST(ProbeDataProfile, PointLookups) {
  const ProbeDataProfile p = handProfile();
  EXPECT_EQ(p.pressureAt(1000), 900);
  // From 900 hPa at 1000 m with the mean temperature 8.5 °C of the half step.
  EXPECT_NEAR(p.pressureAt(1500), 900 * std::exp(-500 / 29.272290849481884 / 281.65), 0.05);
  EXPECT_EQ(p.pressureAt(5000), kMissing); // gap above 5 km
  EXPECT_EQ(p.pressureAt(100), kMissing);  // below the first point
  EXPECT_EQ(p.temperatureAt(575), 12.5);
  EXPECT_EQ(p.temperatureAt(5000), kMissing); // gap above 1 km
  EXPECT_EQ(p.humidityAt(1500), kMissing);    // a missing neighbour
  EXPECT_NEAR(p.dewPointDepressionAt(1000), 10 - 4.8, 0.3);
  EXPECT_EQ(p.dewPointDepressionAt(1500), kMissing);
  const ProbeDataProfile dry({0, 100}, {30, 30}, {1, 1}, 1000);
  EXPECT_EQ(dry.dewPointDepressionAt(50), kMissing); // more than 49 °C
  const ProbeDataProfile stratosphere({20000, 20100}, {-65, -65}, {2, 2}, 50);
  EXPECT_EQ(stratosphere.dewPointDepressionAt(20050), kMissing); // below the table, not saturated
}

TEST(ProbeDataProfile, IntegratedPressuresSkipMissingPoints) {
  const auto p = ProbeDataProfile::integratePressures({kMissing, 100, 600, kMissing, 1100},
                                                      {5, 15, kMissing, 0, 5}, {}, 1000);
  EXPECT_EQ(p[0], kMissing);
  EXPECT_EQ(p[1], 1000);
  EXPECT_EQ(p[2], kMissing);
  EXPECT_EQ(p[3], kMissing);
  EXPECT_NEAR(p[4], 1000 * std::exp(-1000 / 29.272290849481884 * 0.5 * (1 / 288.15 + 1 / 278.15)), 1e-3);
}

namespace {
// Virtual temperature (K) by the mixing ratio, independent of the engine's own form.
double virtualKelvin(double t, double u, double p) {
  const double e = u / 100 * 6.112 * std::exp(17.62 * t / (243.12 + t)); // hPa over water
  const double q = 0.622 * e / (p - 0.378 * e);                          // specific humidity
  return (t + 273.15) * (1 + 0.608 * q);
}
} // namespace

TEST(ProbeDataProfile, MoistStepsIntegrateTheVirtualTemperature) {
  // Warm moist air is lighter, so pressure falls more slowly with height than
  // in dry air of the same temperature. A step with a missing humidity at
  // either end stays dry.
  const ProbeDataProfile moist({0, 1000, 2000, 3000}, {25, 19, 13, 7}, {90, 90, kMissing, 60}, 1000);
  const auto &p = moist.pressures();
  const double c = 1 / 29.272290849481884;
  double expected = 1000;
  for (int round = 0; round < 3; ++round) { // the pressure at 1000 m enters its own virtual temperature
    expected = 1000 * std::exp(-1000 * c * 0.5 *
                               (1 / virtualKelvin(25, 90, 1000) + 1 / virtualKelvin(19, 90, expected)));
  }
  EXPECT_NEAR(p[1], expected, 0.03);
  const double dry1 = 1000 * std::exp(-1000 * c * 0.5 * (1 / 298.15 + 1 / 292.15));
  EXPECT_GT(p[1] - dry1, 0.9); // about 1 hPa: 9 m at this height
  EXPECT_NEAR(p[2], p[1] * std::exp(-1000 * c * 0.5 * (1 / 292.15 + 1 / 286.15)), 1e-3);
  EXPECT_NEAR(p[3], p[2] * std::exp(-1000 * c * 0.5 * (1 / 286.15 + 1 / 280.15)), 1e-3);

  // The lookups between points take the same temperatures as the integration.
  EXPECT_FLOAT_EQ(static_cast<float>(moist.heightAtPressure(p[1])), 1000);
  const double mid = moist.pressureAt(500);
  EXPECT_NEAR(moist.heightAtPressure(mid), 500, 1.0);
  EXPECT_GT(mid, 1000 * std::exp(-500 * c / virtualKelvin(23.5, 90, 970)) - 0.05);
  EXPECT_LT(mid, 1000 * std::exp(-500 * c / virtualKelvin(23.5, 90, 970)) + 0.05);
}

TEST(ProbeDataProfile, LapseRateFilterRemovesSpikesAndKeepsInversions) {
  struct Case {
    const char *what;
    std::vector<float> h, t, kept;
  } cases[] = {
      // A 12 K inversion in 250 m (48 °C/km) and a cooling of 6 °C/km above it: real air.
      {"inversion",
       {0, 50, 100, 150, 200, 250, 300, 350},
       {-32, -29.6f, -27.2f, -24.8f, -22.4f, -20, -20.3f, -20.6f},
       {0, 50, 100, 150, 200, 250, 300, 350}},
      // One sample 5 °C too warm, one 5 °C too cold: spikes, whatever their neighbours.
      {"single spikes",
       {0, 50, 100, 150, 200, 250},
       {15, 14.7f, 19.4f, 14.1f, 8.8f, 13.5f},
       {0, 50, 150, 250}},
      // Two neighbouring samples too warm go together; so do the points with no height.
      {"double spike",
       {0, 50, 100, 150, 200, kMissing, 250},
       {15, 14.7f, 19.4f, 19.1f, 13.7f, 50, 13.4f},
       {0, 50, 200, kMissing, 250}},
      // A step that never comes back is kept, however steep.
      {"step", {0, 100, 200, 300}, {15, 13, 11, 10.5f}, {0, 100, 200, 300}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> h = c.h, t = c.t, u(c.h.size()), times(c.h.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
      u[i] = static_cast<float>(i);
      times[i] = static_cast<float>(10 * i);
    }
    ProbeDataProfile::applyLapseRateFilter(h, t, u, &times);
    EXPECT_EQ(h, c.kept);
    ASSERT_EQ(u.size(), h.size());
    ASSERT_EQ(times.size(), h.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
      EXPECT_EQ(times[i], 10 * u[i]); // the carried series stay with their points
    }
  }
}

namespace {
// A vertical track at 5 m/s, points 100 m apart, drifting east at 0.1 m/s.
struct Track {
  std::vector<float> ranges, heights, xs, ys, times;
  TrackSeries series() const { return {ranges, heights, xs, ys, times}; }
};
Track verticalTrack(double top) {
  Track t;
  for (double h = 0; h <= top; h += 100) {
    const double time = h / 5;
    t.heights.push_back(static_cast<float>(h));
    t.times.push_back(static_cast<float>(time));
    t.xs.push_back(0);
    t.ys.push_back(static_cast<float>(0.1 * time));
    t.ranges.push_back(static_cast<float>(h));
  }
  return t;
}
} // namespace

TEST(WindProfile, NodesEveryKilometreAndTheSplit) {
  const Track t = verticalTrack(5000);
  struct Case {
    double split;
    std::vector<float> heights;
  } cases[] = {
      {kMissing, {0, 700, 1400, 2300, 3200, 4100, 5000}},
      {2500, {0, 800, 1600, 2500, 3300, 4100, 5000}}, // the split point once, from the lower segment
      {9000, {0, 700, 1400, 2300, 3200, 4100, 5000}}, // never reached: one segment
      {5000, {0, 700, 1400, 2300, 3200, 4100, 5000}}, // the upper segment is the top point alone
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.split);
    const WindProfile w(t.series(), 250, 0.1f, c.split);
    EXPECT_EQ(w.heights(), c.heights);
    for (std::size_t i = 1; i < w.heights().size(); ++i) {
      EXPECT_NEAR(w.speeds()[i], 0.1, 1e-4);
      EXPECT_NEAR(w.directions()[i], 270, 0.01); // moving east: wind from the west
    }
    EXPECT_EQ(w.directions()[0], 250); // the ground wind
  }
}

TEST(WindProfile, WindAtTheSplitIsCentredAcrossIt) {
  // Far out (range 100 km) the nodes come a kilometre apart. The sonde drifts east
  // at 10 m/s up to the split at 2500 m and at 20 m/s above it.
  Track t = verticalTrack(5000);
  for (std::size_t i = 0; i < t.heights.size(); ++i) {
    const double time = t.times[i];
    t.ranges[i] = 100000;
    t.ys[i] = static_cast<float>(time <= 500 ? 10 * time : 5000 + 20 * (time - 500));
  }
  const WindProfile w(t.series(), 90, 10, 2500);
  ASSERT_EQ(w.heights(), (std::vector<float>{0, 800, 1600, 2500, 3400, 4200, 5000}));
  EXPECT_NEAR(w.speeds()[2], 10, 1e-3);
  EXPECT_NEAR(w.speeds()[4], 20, 1e-3);
  // Not the layer below alone (10 m/s) but the wind across the split.
  EXPECT_GT(w.speeds()[3], 14);
  EXPECT_LT(w.speeds()[3], 16);
  EXPECT_NEAR(w.directions()[3], 270, 0.01);
}

TEST(WindProfile, GroundWindAndShearFilter) {
  const Track t = verticalTrack(5000);
  const WindProfile calm(t.series(), 250, 0, kMissing);
  EXPECT_EQ(calm.directions()[0], kMissing);
  EXPECT_EQ(calm.speeds()[0], 0);
  // 30 m/s at the ground against 0.1 m/s at 700 m is a shear of 43 m/s per km, but the wind
  // stays calm above: a real change, and every node stays.
  const WindProfile strong(t.series(), 250, 30, kMissing);
  EXPECT_EQ(strong.heights(), (std::vector<float>{0, 700, 1400, 2300, 3200, 4100, 5000}));
  const WindProfile empty(Track{}.series(), 250, 3, kMissing);
  EXPECT_TRUE(empty.heights().empty());
}

TEST(WindProfile, ShearFilterRemovesSpikesAndKeepsRealShear) {
  // Nodes 500 m apart: a jet's flank rising 25 m/s in 500 m (50 m/s per km) and falling
  // again over 1500 m is real; a node 20 m/s off both its neighbours is not.
  std::vector<float> h{0, 500, 1000, 1500, 2000, 2500, 3000, 3500};
  std::vector<float> v{10, 35, 27, 19, 11, 31, 12, 13};
  std::vector<float> d{270, 271, 272, 273, 274, 275, 276, 277};
  WindProfile::applyShearFilter(h, d, v);
  EXPECT_EQ(h, (std::vector<float>{0, 500, 1000, 1500, 2000, 3000, 3500}));
  EXPECT_EQ(d, (std::vector<float>{270, 271, 272, 273, 274, 276, 277}));
  EXPECT_EQ(v, (std::vector<float>{10, 35, 27, 19, 11, 12, 13}));
}

TEST(WindProfile, NodesWhereTheTrackTurns) {
  // Level flight far out (range 32 km, tolerance 1 km): a turn of more than 1 km makes a node.
  Track t;
  for (int i = 0; i <= 10; ++i) {
    t.heights.push_back(static_cast<float>(10000 + i * 10));
    t.times.push_back(static_cast<float>(i * 10));
    t.ranges.push_back(32000);
    t.xs.push_back(i <= 5 ? 0.0f : static_cast<float>((i - 5) * 400));
    t.ys.push_back(static_cast<float>(i <= 5 ? i * 400 : 2000));
  }
  // From the top (2000, 2000) back: (800, 2000) at i = 7 is 1200 m away, then (0, 1200) at
  // i = 3 is 1131 m from it, then (0, 0) at i = 0 is 1200 m from that.
  EXPECT_EQ(WindProfile::selectNodes(t.series(), 0, 10), (std::vector<std::size_t>{0, 3, 7, 10}));
  EXPECT_EQ(WindProfile::selectNodes(t.series(), 3, 7), (std::vector<std::size_t>{3, 7}));
}

TEST(WindProfile, LookupsUnwrapDirections) {
  const WindProfile w({0, 1000, 2000, 4000}, {350, 10, kMissing, 20}, {5, 7, 9, 11});
  EXPECT_NEAR(w.directionAt(500), 0, 1e-9);
  EXPECT_NEAR(w.directionAt(250), 355, 1e-9);
  EXPECT_EQ(w.directionAt(1500), kMissing);
  EXPECT_EQ(w.speedAt(1500), 8);
  EXPECT_EQ(w.speedAt(3000), kMissing); // gap above 1 km
}
