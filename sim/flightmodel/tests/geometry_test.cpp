/*
 * Tests radarView and heightFromSlantRange. It checks that the height comes back from slant range
 * and elevation for targets near and far, that short ranges match flat-earth geometry, and that
 * azimuth runs clockwise from north in [0, 2π). It also covers a target at the radar and a far
 * target at the radar's own height, which lies below the horizon.
 */
#include "flightmodel/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace flightmodel;

TEST(Geometry, HeightComesBackFromSlantRangeAndElevation) {
  struct Case {
    double east, north, height, radar;
  };
  // The cases include ranges of 100 km and more, where the earth's curvature matters, and radars
  // above the ground.
  for (Case c : {Case{30, 40, 60, 0}, Case{-2000, 500, 3000, 150}, Case{80000, -60000, 32000, 0},
                 Case{150000, 10000, 12000, 1200}, Case{100000, 0, 150, 150}}) {
    RadarView v = radarView(c.east, c.north, c.height, c.radar);
    EXPECT_NEAR(heightFromSlantRange(v.slantRange, c.radar, v.elevation), c.height, 1e-6)
        << c.east << " " << c.north << " " << c.height;
  }
}

TEST(Geometry, ShortRangesAreFlatEarth) {
  RadarView v = radarView(300, 400, 1200, 0);
  // At 500 m the curvature is below the 0.1 m and 1e-4 rad tolerances.
  EXPECT_NEAR(v.slantRange, std::hypot(500.0, 1200.0), 0.1);
  EXPECT_NEAR(v.elevation, std::atan2(1200.0, 500.0), 1e-4);
}

TEST(Geometry, AzimuthIsClockwiseFromNorth) {
  const double pi = std::numbers::pi;
  EXPECT_NEAR(radarView(0, 1000, 500, 0).azimuth, 0, 1e-12);
  EXPECT_NEAR(radarView(1000, 0, 500, 0).azimuth, pi / 2, 1e-12);
  EXPECT_NEAR(radarView(0, -1000, 500, 0).azimuth, pi, 1e-12);
  EXPECT_NEAR(radarView(-1000, -1000, 500, 0).azimuth, 5 * pi / 4, 1e-12);
  // A tiny negative east component still gives an azimuth below 2π, not 2π itself.
  EXPECT_LT(radarView(-1e-300, 1000, 500, 0).azimuth, 2 * pi);
}

TEST(Geometry, TargetAtTheRadarAndBelowItsHorizon) {
  RadarView here = radarView(0, 0, 100, 100);
  EXPECT_EQ(here.slantRange, 0);
  // At zero range the elevation is straight up.
  EXPECT_NEAR(here.elevation, std::numbers::pi / 2, 1e-12);
  // 100 km away at the radar's own height the earth curves the target below the horizon.
  RadarView far = radarView(100000, 0, 100, 100);
  EXPECT_LT(far.elevation, 0);
  // At the radar's own height the elevation is −d / (2R) for the effective earth radius.
  EXPECT_NEAR(far.elevation, -100000 / (2 * kEffectiveEarthRadius), 1e-6);
}
