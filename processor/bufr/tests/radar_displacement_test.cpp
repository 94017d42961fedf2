// The drift of the sonde from the radar's view: distance along the earth and
// degrees of latitude and longitude.
#include "bufr/radar_displacement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zuf;

TEST(RadarDisplacement, GroundDistanceFollowsTheEffectiveEarth) {
  // Near the radar the arc is the horizontal distance.
  const GroundOffset near = groundOffset(300, -400, 200);
  EXPECT_NEAR(near.north, 300, 0.05);
  EXPECT_NEAR(near.east, -400, 0.05);
  // 150 km out at 30 km: the arc on the sphere of 8/7 × 6371 km seen from its centre.
  const double r = 6371000.0 * 8 / 7;
  const GroundOffset far = groundOffset(0, 150000, 30000);
  EXPECT_NEAR(far.north, 0, 1e-6);
  EXPECT_NEAR(far.east, r * std::asin(150000 / (r + 30000)), 0.01);
  EXPECT_LT(far.east, 150000); // shorter than the horizontal offset at that height
  EXPECT_EQ(groundOffset(0, 0, 5000).north, 0);
}

TEST(RadarDisplacement, DegreesOfLatitudeAndLongitude) {
  const double degree = 6371000.0 * M_PI / 180; // one degree along a great circle, m
  struct Case {
    double latitude;
    GroundOffset offset;
    double dLat, dLon, tolerance;
  } cases[] = {
      {55, {degree, 0}, 1, 0, 1e-9},
      {-33, {-degree, 0}, -1, 0, 1e-9},
      {0, {0, degree}, 0, 1, 1e-9},
      // Away from the equator a degree of longitude is shorter.
      {60, {0, degree / 2}, 0, 1.0, 0.01},
      {0, {0, 0}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const Displacement d = displacementFrom(c.latitude, c.offset);
    EXPECT_NEAR(d.latitude, c.dLat, c.tolerance) << c.latitude;
    EXPECT_NEAR(d.longitude, c.dLon, c.tolerance) << c.latitude;
  }
  // Due east the great circle leaves the parallel toward the equator.
  EXPECT_LT(displacementFrom(60, {0, 100000}).latitude, 0);
}
