#include "engine/sun.h"

#include <gtest/gtest.h>

using namespace zuf;

TEST(Sun, JulianCenturies) {
  EXPECT_DOUBLE_EQ(julianCenturies(1900, 1, 0, 12), 0.0); // the epoch, 1900 January 0.5
  EXPECT_DOUBLE_EQ(julianCenturies(2000, 1, 1, 12), (2451545.0 - 2415020.0) / 36525.0);
  // Before the Gregorian reform no correction applies: 1582 October 4 is JD 2299159.5.
  EXPECT_DOUBLE_EQ(julianCenturies(1582, 10, 4, 0), (2299159.5 - 2415020.0) / 36525.0);
  EXPECT_DOUBLE_EQ(julianCenturies(1582, 10, 15, 0), (2299160.5 - 2415020.0) / 36525.0);
}

TEST(Sun, ElevationAgainstAnEphemeris) {
  // Geometric elevations of the sun's centre (no refraction) from an independent
  // ephemeris program; the fourth row is the solar position algorithm's test case
  // (Golden, Colorado, 17 October 2003, 12:30:30 local time).
  struct Case {
    double lonWest, lat;
    int y, m, d;
    double h, mi, s, elevation;
  } cases[] = {
      {-37.6, 55.75, 2026, 1, 15, 9, 0, 0, 12.7112},
      {-37.6, 55.75, 2026, 6, 21, 10, 30, 0, 55.9296},
      {-131.0, 62.0, 2003, 3, 20, 4, 0, 0, 27.2728},
      {105.1786, 39.742476, 2003, 10, 17, 19, 30, 30, 39.8720},
      {-151.2, -33.87, 1999, 12, 31, 23, 59, 0, 61.7862},
      {0.0, 0.0, 2010, 9, 23, 12, 0, 0, 88.0943},
      {74.0, 40.7, 2015, 7, 4, 16, 45, 0, 71.8636},
      {-30.3, 59.9, 2030, 11, 2, 7, 15, 0, 9.6300},
      {-82.9, 69.0, 1995, 5, 5, 14, 0, 0, 7.0278},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(sunElevation(c.lonWest, 0, c.lat, 0, c.y, c.m, c.d, c.h, c.mi, c.s), c.elevation, 0.05)
        << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi;
  }
  // Minutes of arc count like fractions of a degree.
  EXPECT_DOUBLE_EQ(sunElevation(-37, -36, 55, 45, 2026, 1, 15, 9, 0, 0),
                   sunElevation(-37.6, 0, 55.75, 0, 2026, 1, 15, 9, 0, 0));
}
