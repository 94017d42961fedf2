/*
 * Tests Atmosphere against the standard atmosphere's layers and pressure heights. It checks how
 * humidity lifts the pressure levels and whether pressure agrees with an independent hydrostatic
 * integration, for every built-in kind on two grounds and for an observed sounding. It also covers
 * the features of each named profile, the blending of a given ground wind, the convention for wind
 * direction, and the parsing of kind names.
 */
#include "flightmodel/atmosphere.h"
#include "flightmodel/moisture.h"
#include "flightmodel/observed_sounding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightmodel;

namespace {

ObservedSounding norman() {
  // AERO_SOURCE_DIR is a build-time macro; the data file is a real sounding table read through
  // load.
  return ObservedSounding::load(std::string(AERO_SOURCE_DIR) +
                                "/sim/flightmodel/tests/data/72357-2011052212.txt");
}

double meanLapse(const Atmosphere &air, double from, double to) {
  // Kelvin per kilometre, positive when the air cools with height: for ISA from 10000 m to 11000
  // m, (−50 − (−56.5)) / 1000 · 1000 = 6.5.
  return (air.temperature(from) - air.temperature(to)) / (to - from) * 1000;
}

// The fastest wind between two heights, and where it blows.
std::pair<double, double> fastest(const Atmosphere &air, double from, double to) {
  double speed = 0, at = from;
  // Every 10 m. Because the comparison is strict, it returns the lowest height of the peak, and
  // from itself when the air is calm everywhere.
  for (double h = from; h <= to; h += 10) {
    if (air.wind(h).speed > speed) {
      speed = air.wind(h).speed;
      at = h;
    }
  }
  return {speed, at};
}

} // namespace

TEST(Atmosphere, DryIsaStandardPressureLevelsLieAtIcaoHeights) {
  Atmosphere isa(AtmosphereKind::IsaDry);
  struct Level {
    double pressure;
    double height;
  };
  for (Level l : {Level{850, 1457.3}, Level{500, 5574.4}, Level{100, 16179.6}, Level{10, 31054.9}}) {
    SCOPED_TRACE(l.pressure);
    // ICAO heights within half a metre, and pressure → height → pressure round-tripping to 1e-6
    // hPa.
    EXPECT_NEAR(isa.heightAtPressure(l.pressure), l.height, 0.5);
    EXPECT_NEAR(isa.pressure(isa.heightAtPressure(l.pressure)), l.pressure, 1e-6);
  }
  EXPECT_DOUBLE_EQ(isa.pressure(0), 1013.25);
  EXPECT_NEAR(isa.pressure(11000), 226.32, 0.01);
  EXPECT_NEAR(isa.pressure(20000), 54.748, 0.01);
  EXPECT_EQ(isa.humidity(3000), 0);
}

TEST(Atmosphere, IsaTemperatureFollowsTheStandardLayers) {
  for (AtmosphereKind kind : {AtmosphereKind::Isa, AtmosphereKind::IsaDry}) {
    Atmosphere isa(kind);
    EXPECT_NEAR(isa.temperature(0), 15.0, 1e-9);
    EXPECT_NEAR(isa.temperature(1000), 8.5, 1e-9);
    EXPECT_NEAR(isa.temperature(11000), -56.5, 1e-9);
    EXPECT_NEAR(isa.temperature(15000), -56.5, 1e-9);
    EXPECT_NEAR(isa.temperature(32000), -44.5, 1e-9);
    // 40000 m lies 8 km into the layer that warms 2.8 K per km from 32000 m: −44.5 + 22.4 = −22.1.
    EXPECT_NEAR(isa.temperature(40000), -44.5 + 2.8 * 8, 1e-9);
  }
}

TEST(Atmosphere, MoistAirLiftsThePressureLevels) {
  // The same temperatures with 60 % humidity at the ground: each level lies
  // higher by the virtual temperature's excess, most of it gained low down.
  Atmosphere dry(AtmosphereKind::IsaDry);
  Atmosphere moist(AtmosphereKind::Isa);
  EXPECT_DOUBLE_EQ(moist.pressure(0), 1013.25);
  EXPECT_NEAR(moist.heightAtPressure(850) - dry.heightAtPressure(850), 4.5, 1);
  EXPECT_NEAR(moist.heightAtPressure(500) - dry.heightAtPressure(500), 8, 2);
}

// dp/dz = −g·p / (R·Tv) integrated in small steps must agree with the profile,
// also with the inversions rebuilt on a high station and an observed sounding.
TEST(Atmosphere, PressureIsHydrostaticInTheVirtualTemperature) {
  std::vector<std::pair<std::string, Atmosphere>> cases;
  for (AtmosphereKind kind : {AtmosphereKind::Isa, AtmosphereKind::IsaDry, AtmosphereKind::Midlatitude,
                              AtmosphereKind::PolarWinter, AtmosphereKind::Jet, AtmosphereKind::Tropical}) {
    for (double ground : {0.0, 1500.0})
      cases.emplace_back(std::string(atmosphereName(kind)) + " ground " + std::to_string(ground),
                         Atmosphere(kind, ground));
  }
  // The observed sounding sets its own ground, the station height in the file.
  cases.emplace_back("observed", Atmosphere(norman()));
  for (const auto &[name, air] : cases) {
    SCOPED_TRACE(name);
    const double ground = air.groundHeight();
    double p = air.pressure(ground);
    const double dz = 1.0;
    // 35 km in 1 m steps. Both ends of a step use the pressure at its start, and the trapezoid is
    // taken in 1/Tv. The result is compared every 5000 m above the ground, to a relative 2e-6.
    for (double z = ground; z < ground + 35000; z += dz) {
      double t1 = virtualTemperature(air.temperature(z), air.humidity(z), p) + kZeroCelsius;
      double t2 = virtualTemperature(air.temperature(z + dz), air.humidity(z + dz), p) + kZeroCelsius;
      p *= std::exp(-kGravity * dz / kGasConstantDryAir * 0.5 * (1 / t1 + 1 / t2));
      if (std::fmod(z + dz - ground, 5000) == 0) {
        EXPECT_NEAR(p, air.pressure(z + dz), 2e-6 * p) << "at " << z + dz;
      }
    }
  }
}

TEST(Atmosphere, MidlatitudeHasInversionTwoTropopausesDryLayersAndAJet) {
  for (double ground : {0.0, 200.0}) {
    SCOPED_TRACE(ground);
    Atmosphere air(AtmosphereKind::Midlatitude, ground);
    EXPECT_GT(air.temperature(ground + 200), air.temperature(ground) + 3); // surface inversion
    EXPECT_GT(meanLapse(air, 10000, 11000), 6);                            // sharp first tropopause
    EXPECT_LT(meanLapse(air, 11000, 13000), 2);
    EXPECT_GT(meanLapse(air, 13000, 15500), 3); // unstable layer above it
    EXPECT_LT(meanLapse(air, 15500, 17500), 2); // second tropopause
  }
  Atmosphere air(AtmosphereKind::Midlatitude);
  // Dry layers: the humidity drops by more than 30 points across 200 m and across 700 m.
  EXPECT_GT(air.humidity(2500) - air.humidity(2700), 30);
  EXPECT_GT(air.humidity(4500) - air.humidity(5200), 30);
  const auto [speed, at] = fastest(air, 0, 35000);
  EXPECT_NEAR(speed, 45, 0.5);
  EXPECT_GE(at, 10000);
  EXPECT_LE(at, 12000);
  EXPECT_NEAR(air.wind(10500).direction, 272, 0.5);
}

TEST(Atmosphere, PolarWinterHasAStrongSurfaceInversionAndAColdDryStratosphere) {
  for (double ground : {0.0, 300.0}) {
    SCOPED_TRACE(ground);
    Atmosphere air(AtmosphereKind::PolarWinter, ground);
    EXPECT_NEAR(air.temperature(ground + 200) - air.temperature(ground), 12, 1e-9);
    EXPECT_NEAR(air.temperature(ground), -32, 0.1);
  }
  Atmosphere air(AtmosphereKind::PolarWinter);
  double coldest = 0;
  // coldest starts at 0 °C, so any colder stratospheric value replaces it; the humidity stays at
  // exactly 1 % across 15–32 km.
  for (double h = 15000; h < 32000; h += 100) {
    coldest = std::min(coldest, air.temperature(h));
    EXPECT_NEAR(air.humidity(h), 1, 1e-9);
  }
  EXPECT_NEAR(coldest, -80, 1e-9);
}

TEST(Atmosphere, JetIsSharpEnoughForMaximumWindLevels) {
  Atmosphere air(AtmosphereKind::Jet);
  const auto [jet, at] = fastest(air, 0, 32000);
  EXPECT_NEAR(jet, 60, 0.1);
  EXPECT_NEAR(at, 10000, 100);
  // The wind falls off by more than 10 m/s within 2 km on both sides.
  EXPECT_LT(fastest(air, at - 2000, at - 1500).first, jet - 10);
  EXPECT_LT(fastest(air, at + 1500, at + 2000).first, jet - 10);
  // A second maximum of 40 m/s at 6 km, over a slower layer.
  const auto [second, secondAt] = fastest(air, 4000, 8000);
  EXPECT_NEAR(second, 40, 0.1);
  EXPECT_NEAR(secondAt, 6000, 100);
  EXPECT_LT(air.wind(7500).speed, 30);
  // 100 km/h is 27.8 m/s, and 70 % of it is 19.4 m/s, at 3 km.
  EXPECT_GT(air.wind(3000).speed, 100 / 3.6 * 0.7); // strong through the troposphere
}

TEST(Atmosphere, TropicalIsMoistBelowAndColdestNear100hPa) {
  Atmosphere air(AtmosphereKind::Tropical);
  // At the ground the moist tropical air's virtual temperature exceeds its temperature by more
  // than 3.5 K.
  EXPECT_GT(virtualTemperature(air.temperature(0), air.humidity(0), air.pressure(0)) - air.temperature(0),
            3.5);
  double coldest = 100, coldestAt = 0;
  for (double h = 10000; h < 25000; h += 50) {
    if (air.temperature(h) < coldest) {
      coldest = air.temperature(h);
      coldestAt = h;
    }
  }
  EXPECT_NEAR(coldest, -80, 1e-9);
  // The coldest height, found in 50 m steps, lies within 10 hPa of 100 hPa.
  EXPECT_NEAR(air.pressure(coldestAt), 100, 10);
}

TEST(Atmosphere, GivenGroundWindBlendsIntoTheProfileOverOneKilometre) {
  Atmosphere plain(AtmosphereKind::Isa, 150);
  Atmosphere given(AtmosphereKind::Isa, 150, Wind{90, 4});
  EXPECT_NEAR(given.wind(150).direction, 90, 1e-9);
  EXPECT_NEAR(given.wind(150).speed, 4, 1e-9);
  // 1150 m is 1000 m above this ground, where the given wind no longer counts.
  EXPECT_NEAR(given.wind(1150).speed, plain.wind(1150).speed, 1e-9);
  EXPECT_NEAR(given.wind(5000).direction, plain.wind(5000).direction, 1e-9);
}

TEST(Atmosphere, WindDirectionIsWhereTheWindComesFrom) {
  // Wind from 270° blows toward the east, so the drift east is positive; wind from the north gives
  // a negative drift north.
  Drift fromWest = driftOf({270, 10});
  EXPECT_NEAR(fromWest.east, 10, 1e-9);
  EXPECT_NEAR(fromWest.north, 0, 1e-9);
  Drift fromNorth = driftOf({0, 3});
  EXPECT_NEAR(fromNorth.north, -3, 1e-9);
  for (double dir : {0.0, 45.0, 180.0, 359.5}) {
    Wind back = windOf(driftOf({dir, 7}));
    EXPECT_NEAR(back.direction, dir, 1e-9);
    EXPECT_NEAR(back.speed, 7, 1e-9);
  }
  EXPECT_EQ(windOf({0, 0}).speed, 0);
}

TEST(Atmosphere, KindNames) {
  for (AtmosphereKind kind : {AtmosphereKind::Isa, AtmosphereKind::IsaDry, AtmosphereKind::Midlatitude,
                              AtmosphereKind::PolarWinter, AtmosphereKind::Jet, AtmosphereKind::Tropical}) {
    // Each name parses back to its kind. Parsing is case-sensitive, "observed" is not accepted,
    // and an observed Atmosphere cannot be built without a sounding.
    EXPECT_EQ(parseAtmosphereKind(atmosphereName(kind)), kind);
    EXPECT_NE(atmosphereNames().find(atmosphereName(kind)), std::string_view::npos);
  }
  EXPECT_EQ(parseAtmosphereKind("isa-dry"), AtmosphereKind::IsaDry);
  EXPECT_FALSE(parseAtmosphereKind("ISA"));
  EXPECT_FALSE(parseAtmosphereKind(""));
  EXPECT_FALSE(parseAtmosphereKind("observed"));
  EXPECT_EQ(atmosphereName(AtmosphereKind::Observed), "observed");
  EXPECT_THROW(Atmosphere{AtmosphereKind::Observed}, std::invalid_argument);
}
