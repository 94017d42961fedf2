#include "arcdata/computations.h"
#include "arcdata/thinning.h"

#include "fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using arcdata::PlotPoint;
using arcdata::Series;

std::vector<double> xs(const Series &s) {
  std::vector<double> out;
  for (const PlotPoint &p : s) {
    out.push_back(p.x);
  }
  return out;
}

TEST(Computations, TrajectoryPointsEastAndNorth) {
  struct Case {
    double range, az, el, x, y;
  };
  for (const Case &c : {Case{1000, 0, 0, 0, 1}, Case{1000, 90, 0, 1, 0}, Case{2000, 180, 60, 0, -1},
                        Case{1000, 270, 0, -1, 0}}) {
    const auto h = arcdata::horizontalPosition(c.range, c.az, c.el);
    EXPECT_NEAR(h.x, c.x, 1e-9) << c.az;
    EXPECT_NEAR(h.y, c.y, 1e-9) << c.az;
  }
}

TEST(Computations, HeightAddsTheCurvatureAndRejectsImplausibleValues) {
  EXPECT_NEAR(*arcdata::heightWithCurvature(10000, 90), 10000, 1e-6);
  // Along the ground 100 km away the curvature alone lifts the sonde 588.7 m.
  EXPECT_NEAR(*arcdata::heightWithCurvature(100000, 0), 588.7, 1e-6);
  EXPECT_FALSE(arcdata::heightWithCurvature(45000, 90).has_value());
  EXPECT_TRUE(arcdata::heightWithCurvature(44999, 90).has_value());
  EXPECT_FALSE(arcdata::heightWithCurvature(500, -90).has_value());
  EXPECT_TRUE(arcdata::heightWithCurvature(499, -90).has_value());
}

TEST(Computations, AscentRateWithAndWithoutSmoothing) {
  // Rows 10 s apart climbing 5 m/s.
  auto run = [](bool smoothing, int interval) {
    arcdata::AscentRate rate(smoothing, interval);
    Series out;
    for (int t = 0; t <= 200; t += 10) {
      if (const auto va = rate.next(t, 5.0 * t + (t >= 40 ? 100 : 0))) {
        out.push_back({static_cast<double>(t), *va});
      }
    }
    return out;
  };
  const Series smooth = run(true, 60);
  EXPECT_EQ(xs(smooth), (std::vector<double>{60, 120, 180}));
  // The first rate is the average since launch, jump at 40 s included.
  EXPECT_NEAR(smooth[0].y, (400.0 - 0) / 60, 1e-9);
  EXPECT_NEAR(smooth[1].y, 5.0, 1e-9);

  const Series every = run(false, 60);
  EXPECT_EQ(every.size(), 17u); // 40 .. 200
  EXPECT_EQ(every.front().x, 40);
  EXPECT_NEAR(every.front().y, 300.0 / 40, 1e-9);
  EXPECT_NEAR(every[1].y, 5.0, 1e-9);
}

TEST(Computations, AscentRateIgnoresRepeatedTimes) {
  arcdata::AscentRate rate(false, 0);
  EXPECT_TRUE(rate.next(40, 200).has_value());
  EXPECT_FALSE(rate.next(40, 210).has_value());
  EXPECT_FALSE(rate.next(35, 210).has_value());
  EXPECT_NEAR(*rate.next(50, 250), 5.0, 1e-9);
  arcdata::AscentRate zeroInterval(true, 0);
  EXPECT_TRUE(zeroInterval.next(40, 200).has_value());
  EXPECT_FALSE(zeroInterval.next(40, 200).has_value());
}

TEST(Computations, PeriodLinesRecordOnlyChanges) {
  struct Case {
    const char *what;
    std::vector<int> values;
    std::vector<double> times; // of the points kept
    std::vector<bool> gaps;
  };
  const std::vector<Case> cases = {
      {"zeros before the first value", {0, 0, 7, 7, 8}, {2, 4}, {false, false}},
      {"a zero breaks once", {7, 0, 0, 7}, {0, 1, 3}, {false, true, false}},
      {"a value after a gap is drawn even when equal", {7, 0, 7, 7}, {0, 1, 2}, {false, true, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Series line;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      arcdata::addPeriod(line, static_cast<double>(i), c.values[i]);
    }
    EXPECT_EQ(xs(line), c.times);
    for (std::size_t i = 0; i < line.size() && i < c.gaps.size(); ++i) {
      EXPECT_EQ(line[i].isGap(), c.gaps[i]) << i;
    }
  }
}

TEST(Computations, StairsHoldEachValueUntilTheNextPoint) {
  const double gap = std::nan("");
  const Series s = arcdata::stairs({{0, 5}, {10, 6}, {20, gap}, {30, 7}});
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[1].x, 10);
  EXPECT_EQ(s[1].y, 5);
  EXPECT_EQ(s[3].x, 20);
  EXPECT_EQ(s[3].y, 6);
  EXPECT_TRUE(s[4].isGap());
}

TEST(Computations, TablePlotDrawsWindUpToTheLimitOnly) {
  arcdata::FlightPlot plot;
  arcdata::plotTable(arcdata::readTae3(fixtureLines("flight.TAE3")), plot);
  EXPECT_EQ(plot.temperature.size(), 6u);
  EXPECT_EQ(plot.humidity.size(), 3u);
  // Rows 0..4 may carry wind; two of them have none, the calm row 5 is past the limit.
  EXPECT_EQ(xs(plot.windDirection), (std::vector<double>{270, 265, 250, 280}));
  EXPECT_NEAR(plot.windSpeed.back().y, 11.02, 1e-9);
}

TEST(Computations, TelemetryLeavesOutInvalidValues) {
  arcdata::FlightPlot plot;
  arcdata::plotTelemetry(arcdata::readTu(fixtureLines("flight.tu")).records, plot);
  EXPECT_EQ(xs(plot.tuTemperature), (std::vector<double>{0, 10, 30, 40}));
  EXPECT_EQ(xs(plot.tuHumidity), (std::vector<double>{0, 10, 20, 40}));
}

TEST(Computations, CoordinatesGiveRangeAnglesTrajectoryHeightAndRate) {
  std::vector<arcdata::CrdRecord> records;
  for (int t = 0; t <= 120; t += 10) {
    // Straight up 5 m/s, 3 km east of the radar.
    const double z = 5.0 * t;
    records.push_back(
        {static_cast<double>(t), std::hypot(3000.0, z), std::atan2(z, 3000.0) * 180 / std::numbers::pi, 90});
  }
  records.push_back({130, -999, 0, 0}); // missing range: no trajectory, no height
  arcdata::FlightPlot plot;
  arcdata::plotCoordinates(records, {true, 60}, plot);
  EXPECT_EQ(plot.range.size(), 13u);
  EXPECT_EQ(plot.azimuth.size(), 14u);
  ASSERT_EQ(plot.trajectory.size(), 13u);
  EXPECT_NEAR(plot.trajectory[5].x, 3.0, 1e-9);
  EXPECT_NEAR(plot.trajectory[5].y, 0.0, 1e-9);
  EXPECT_EQ(plot.trajectoryTimes[5], 50);
  const double curvature = 3000.0 * 3000.0 * 5.887e-8;
  EXPECT_NEAR(plot.height[12].y, (600 + curvature) / 1000, 1e-9);
  EXPECT_EQ(xs(plot.ascentRate), (std::vector<double>{60, 120}));
  EXPECT_NEAR(plot.ascentRate[0].y, (300 + curvature) / 60, 1e-9);
  EXPECT_NEAR(plot.ascentRate[1].y, 5.0, 1e-9);
}

// A million records drawn from a few thousand points that keep the ends, a
// one-record spike and the breaks of a broken line; a short series stays whole.
TEST(Thinning, KeepsEndsPeaksAndGapsOfALongSeries) {
  Series s;
  for (int i = 0; i < 1'000'000; ++i) {
    s.push_back({static_cast<double>(i), std::sin(i / 1000.0)});
  }
  s[500'123].y = 50;
  s[700'000].y = std::nan("");
  const std::vector<std::size_t> kept = arcdata::drawnIndices(s);
  EXPECT_LE(kept.size(), 4000u * 8);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), s.size() - 1);
  for (const std::size_t must : {std::size_t{500'123}, std::size_t{700'000}}) {
    EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), must)) << must;
  }
  const Series few(100, PlotPoint{1, 2});
  EXPECT_EQ(arcdata::drawnIndices(few).size(), 100u);
}

} // namespace
