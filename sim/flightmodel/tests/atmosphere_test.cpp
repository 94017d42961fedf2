#include "flightmodel/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightmodel;

TEST(Atmosphere, IsaStandardPressureLevelsLieAtIcaoHeights) {
  Atmosphere isa(AtmosphereKind::Isa);
  struct Level {
    double pressure;
    double height;
  };
  for (Level l : {Level{850, 1457}, Level{500, 5574}, Level{100, 16180}, Level{10, 31055}}) {
    SCOPED_TRACE(l.pressure);
    EXPECT_NEAR(isa.heightAtPressure(l.pressure), l.height, 2.0);
    EXPECT_NEAR(isa.pressure(isa.heightAtPressure(l.pressure)), l.pressure, 1e-6);
  }
}

TEST(Atmosphere, IsaTemperatureFollowsTheStandardLayers) {
  Atmosphere isa(AtmosphereKind::Isa);
  EXPECT_DOUBLE_EQ(isa.pressure(0), 1013.25);
  EXPECT_NEAR(isa.temperature(0), 15.0, 1e-9);
  EXPECT_NEAR(isa.temperature(1000), 8.5, 1e-9);
  EXPECT_NEAR(isa.temperature(11000), -56.5, 1e-9);
  EXPECT_NEAR(isa.temperature(15000), -56.5, 1e-9);
  EXPECT_NEAR(isa.temperature(32000), -44.5, 1e-9);
  EXPECT_NEAR(isa.temperature(40000), -44.5 + 2.8 * 8, 1e-9);
  EXPECT_NEAR(isa.pressure(11000), 226.32, 0.01);
  EXPECT_NEAR(isa.pressure(20000), 54.748, 0.01);
}

// dp/dz = −g·p / (R·T) integrated in small steps must agree with the closed form,
// also with the mid-latitude profile rebuilt on a high station.
TEST(Atmosphere, PressureIsHydrostatic) {
  for (double ground : {0.0, 1500.0}) {
    for (AtmosphereKind kind : {AtmosphereKind::Isa, AtmosphereKind::Midlatitude}) {
      SCOPED_TRACE(std::string(atmosphereName(kind)) + " ground " + std::to_string(ground));
      Atmosphere air(kind, ground);
      double p = air.pressure(ground);
      const double dz = 1.0;
      for (double z = ground; z < 35000; z += dz) {
        double t1 = air.temperature(z) + kZeroCelsius;
        double t2 = air.temperature(z + dz) + kZeroCelsius;
        p *= std::exp(-kGravity * dz / kGasConstantDryAir * 0.5 * (1 / t1 + 1 / t2));
        if (std::fmod(z + dz, 5000) == 0) {
          EXPECT_NEAR(p, air.pressure(z + dz), 1e-6 * p) << "at " << z + dz;
        }
      }
    }
  }
}

double meanLapse(const Atmosphere &air, double from, double to) {
  return (air.temperature(from) - air.temperature(to)) / (to - from) * 1000;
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
  EXPECT_GT(air.humidity(2500) - air.humidity(2700), 30);
  EXPECT_GT(air.humidity(4500) - air.humidity(5200), 30);
  double fastest = 0;
  double fastestAt = 0;
  for (double h = 0; h < 35000; h += 50) {
    if (air.wind(h).speed > fastest) {
      fastest = air.wind(h).speed;
      fastestAt = h;
    }
  }
  EXPECT_NEAR(fastest, 45, 0.5);
  EXPECT_GE(fastestAt, 10000);
  EXPECT_LE(fastestAt, 12000);
  EXPECT_NEAR(air.wind(10500).direction, 272, 0.5);
}

TEST(Atmosphere, GivenGroundWindBlendsIntoTheProfileOverOneKilometre) {
  Atmosphere plain(AtmosphereKind::Isa, 150);
  Atmosphere given(AtmosphereKind::Isa, 150, Wind{90, 4});
  EXPECT_NEAR(given.wind(150).direction, 90, 1e-9);
  EXPECT_NEAR(given.wind(150).speed, 4, 1e-9);
  EXPECT_NEAR(given.wind(1150).speed, plain.wind(1150).speed, 1e-9);
  EXPECT_NEAR(given.wind(5000).direction, plain.wind(5000).direction, 1e-9);
}

TEST(Atmosphere, WindDirectionIsWhereTheWindComesFrom) {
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
  EXPECT_EQ(parseAtmosphereKind("isa"), AtmosphereKind::Isa);
  EXPECT_EQ(parseAtmosphereKind("midlatitude"), AtmosphereKind::Midlatitude);
  EXPECT_FALSE(parseAtmosphereKind("ISA"));
  EXPECT_FALSE(parseAtmosphereKind(""));
  EXPECT_EQ(atmosphereName(AtmosphereKind::Midlatitude), "midlatitude");
}
