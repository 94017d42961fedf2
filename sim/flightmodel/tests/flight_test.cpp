/*
 * Tests Flight on the default settings and variations of them. It covers the times of ascent,
 * burst and descent, the rejection of impossible settings, and the drift as the integral of the
 * wind along the path. It also checks that a state takes its values from the atmosphere and the
 * radar geometry, and how the radar looks at launch. Times before the start, after the end and NaN
 * are clamped.
 */
#include "flightmodel/flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace flightmodel;

TEST(Flight, AscentBurstAndDescentTimes) {
  FlightSettings s;
  Flight up(s);
  // The defaults climb 500 m in 100 s, so 5 m/s, and reach 32000 m at 6400 s with no descent.
  EXPECT_DOUBLE_EQ(up.burstTime(), 6400);
  EXPECT_DOUBLE_EQ(up.duration(), 6400);
  EXPECT_DOUBLE_EQ(up.heightAt(100), 500);
  EXPECT_DOUBLE_EQ(up.heightAt(1e9), 32000);

  s.stationHeight = 200;
  s.descentRate = 15;
  Flight down(s);
  // From 200 m the climb takes 31800 / 5 = 6360 s. At 15 m/s, 100 s of descent loses 1500 m and
  // the whole descent lasts 2120 s.
  EXPECT_DOUBLE_EQ(down.burstTime(), 6360);
  EXPECT_NEAR(down.duration(), 6360 + 31800.0 / 15, 1e-9);
  EXPECT_DOUBLE_EQ(down.heightAt(6360 + 100), 32000 - 1500);
  EXPECT_DOUBLE_EQ(down.heightAt(down.duration()), 200);
}

TEST(Flight, RejectsImpossibleSettings) {
  FlightSettings s;
  s.ascentRate = 0;
  EXPECT_THROW(Flight{s}, std::invalid_argument);
  s = {};
  s.burstHeight = 100;
  s.stationHeight = 100;
  EXPECT_THROW(Flight{s}, std::invalid_argument);
  s = {};
  s.descentRate = -1;
  EXPECT_THROW(Flight{s}, std::invalid_argument);
  s = {};
  s.ascentRate = 0.1; // 320 000 s
  EXPECT_THROW(Flight{s}, std::invalid_argument);
}

// The sonde moves with the wind: over any stretch the change of position is
// the wind integrated along the ascent.
TEST(Flight, DriftIsTheIntegratedWind) {
  FlightSettings s;
  s.atmosphere = AtmosphereKind::Midlatitude;
  s.descentRate = 15;
  Flight f(s);
  // 6390 straddles the burst at 6400, and 7000 lies in the descent.
  for (double t0 : {0.0, 1234.0, 2100.0, 6390.0, 7000.0}) {
    SondeState a = f.at(t0);
    SondeState b = f.at(t0 + 60);
    double east = 0;
    double north = 0;
    // Midpoint rule: 6000 steps of 0.01 s cover the 60 s.
    for (int i = 0; i < 6000; ++i) {
      Drift w = f.atmosphere().drift(f.heightAt(t0 + 0.01 * i + 0.005));
      east += 0.01 * w.east;
      north += 0.01 * w.north;
    }
    EXPECT_NEAR(b.east - a.east, east, 0.05) << t0;
    EXPECT_NEAR(b.north - a.north, north, 0.05) << t0;
  }
}

TEST(Flight, StateCombinesAtmosphereAndRadar) {
  FlightSettings s;
  s.stationHeight = 150;
  Flight f(s);
  SondeState st = f.at(3000);
  // 3000 s at 5 m/s is 15000 m above the 150 m station.
  EXPECT_DOUBLE_EQ(st.height, 15150);
  EXPECT_DOUBLE_EQ(st.pressure, f.atmosphere().pressure(15150));
  EXPECT_DOUBLE_EQ(st.temperature, f.atmosphere().temperature(15150));
  EXPECT_DOUBLE_EQ(st.humidity, f.atmosphere().humidity(15150));
  RadarView v = radarView(st.east, st.north, st.height, 150);
  EXPECT_DOUBLE_EQ(st.radar.slantRange, v.slantRange);
  EXPECT_DOUBLE_EQ(st.radar.azimuth, v.azimuth);
  EXPECT_GT(st.east, 10000); // the isa wind comes from the west
  // Drift due east puts the sonde at an azimuth of π/2 from the radar.
  EXPECT_NEAR(st.radar.azimuth, std::numbers::pi / 2, 1e-6);
}

TEST(Flight, AtLaunchTheRadarLooksWhereTheSondeIsGoing) {
  FlightSettings s;
  s.groundWind = Wind{180, 5}; // from the south: the sonde heads north
  Flight f(s);
  SondeState st = f.at(0);
  EXPECT_EQ(st.radar.slantRange, 0);
  EXPECT_NEAR(st.radar.azimuth, 0, 1e-9);
  // At zero range the radar aims along the velocity: 5 m/s north and 5 m/s up give 45°.
  EXPECT_NEAR(st.radar.elevation, std::numbers::pi / 4, 1e-3); // 5 m/s up, 5 m/s across
  EXPECT_EQ(f.at(-5).time, 0);
  EXPECT_EQ(f.at(1e6).time, f.duration());
  // A NaN time ends up at the start.
  EXPECT_EQ(f.at(std::nan("")).time, 0);
}
