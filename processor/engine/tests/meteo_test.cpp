#include "engine/exceptions.h"
#include "engine/meteo.h"
#include "engine/missing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zuf;

TEST(Meteo, HeightFromSlantRangeMatchesSphereGeometry) {
  // Place a target at height h and ground angle phi on the effective sphere,
  // derive what the radar at height base sees, and get h back.
  const double rEff = 6371000.0 * 8 / 7;
  for (double base : {0.0, 150.0, 1200.0}) {
    for (double h : {200.0, 5000.0, 31000.0}) {
      for (double phi : {0.0, 0.002, 0.02}) {
        const double radar = rEff + base;
        const double target = rEff + h;
        const double dx = target * std::sin(phi);
        const double dz = target * std::cos(phi) - radar;
        const double r = std::hypot(dx, dz);
        const double e = std::atan2(dz, dx);
        EXPECT_NEAR(heightFromSlantRange(r, base, e), h, 1e-3) << base << " " << h << " " << phi;
      }
    }
  }
  EXPECT_NEAR(heightFromSlantRange(1000, 100, std::numbers::pi / 2), 1100, 1e-6);
}

TEST(Meteo, ApproximateHeightIsFlatPlusCurvature) {
  EXPECT_NEAR(approximateHeight(1000, std::numbers::pi / 2), 1000, 1e-9);
  // 100 km along the horizon of an 8493 km sphere: r²/(2R) = 588.7 m.
  EXPECT_NEAR(approximateHeight(100000, 0), 100000.0 * 100000 / (2 * 8493000.0), 0.1);
}

TEST(Meteo, HypsometricPressureReproducesTheStandardAtmosphere) {
  // In the ICAO lower layer ln(p/p0) is exactly -g/(R·L)·ln(T/T0); the trapezoid of 1/T
  // is close for 1 km steps, and the constant is g/R of the below-ground formula.
  const double gOverR = 9.80665 / 287.05287;
  for (double h : {500.0, 1000.0}) {
    const double t = 15 - 0.0065 * h;
    const double isaLog = gOverR / 0.0065 * std::log((t + 273.15) / 288.15);
    const double ours = std::log(hypsometricPressure(15, 0, t, h, 1013.25) / 1013.25);
    EXPECT_NEAR(ours / isaLog, 1.0, 1e-4) << h;
  }
  EXPECT_DOUBLE_EQ(kHypsometricConstant * kGasConstantOverGravity, -1.0);
  EXPECT_DOUBLE_EQ(hypsometricPressure(-20, 3000, -20, 3000, 700), 700);
  EXPECT_THROW(hypsometricPressure(-273.15, 0, 0, 10, 1000), FloatingPointFault);
}

TEST(Meteo, HeightOfPressureBetweenInvertsTheHypsometricPressure) {
  const double p = hypsometricPressure(10, 1000, 4, 2000, 900);
  const double h = heightOfPressureBetween(10, 900, 1000, -2, 3000, p, 1);
  EXPECT_NEAR(h, 2000, 1.0);
  // Degenerate input ends instead of looping.
  EXPECT_DOUBLE_EQ(heightOfPressureBetween(10, 900, 1000, -2, 1000, 850, 1), 1000);
  EXPECT_TRUE(std::isfinite(heightOfPressureBetween(10, 900, 1000, -2, 3000, NAN, 1)));
  EXPECT_NEAR(heightOfPressureBetween(10, 900, 1000, -2, 3000, p, 0), 2000, 1.0);
}

TEST(Meteo, SaturationVapourPressureAndDewPoint) {
  // Reference values over water (hPa).
  struct Case {
    double t;
    double e;
  } table[] = {{-40, 0.1897}, {-20, 1.2540}, {0, 6.1121}, {20, 23.388}, {40, 73.814}};
  for (const auto &c : table) {
    EXPECT_NEAR(saturationVapourPressure(c.t) / c.e, 1.0, 0.01) << c.t;
  }
  EXPECT_NEAR(dewPointDepression(20, 100), 0, 0.1);
  EXPECT_NEAR(dewPointDepression(-30, 100), 0, 0.1);
  EXPECT_NEAR(dewPointDepression(20, 50), 20 - 9.26, 0.2);
  EXPECT_NEAR(dewPointDepression(-40, 20), 14.45, 0.5);
  EXPECT_NEAR(dewPointDepression(25, 10), 25 - -8.8, 0.5); // the driest air still reported
}

TEST(Meteo, AirTooDryForTheDewPointTableHasNoDewPoint) {
  // Cold dry stratospheric air, dry air, air too dry for the sensor to carry a dew
  // point (a few per cent, below 10 %) and air beyond the table: no dew point at
  // all, never the 0 of saturated air.
  const struct {
    double t, u;
  } cases[] = {{-65, 2}, {-60, 1},  {-43, 0},   {-80, 1},   {20, 0},
               {20, -3}, {95, 100}, {-50, 1.5}, {-20, 0.2}, {25, 9.9}};
  for (const auto &c : cases) {
    EXPECT_EQ(dewPointDepression(c.t, c.u), kMissing) << c.t << " °C " << c.u << " %";
  }
}

TEST(Meteo, VirtualTemperatureOfMoistAir) {
  EXPECT_DOUBLE_EQ(virtualTemperature(15, 0, 1000), 15);
  // Saturated tropical air near the ground is some 5 K "warmer"; the same vapour
  // pressure counts for more at a lower pressure.
  EXPECT_NEAR(virtualTemperature(30, 100, 1000), 34.9, 0.2);
  EXPECT_NEAR(virtualTemperature(0, 50, 850), 0.37, 0.02);
  EXPECT_GT(virtualTemperature(0, 50, 500), virtualTemperature(0, 50, 850));
}
