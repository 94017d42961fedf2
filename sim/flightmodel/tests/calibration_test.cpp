#include "flightmodel/calibration.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightmodel;

namespace {
Calibration other() {
  Calibration c;
  c.a = 0.05;
  c.b = 3500;
  c.c = 60;
  c.r01 = 30.2;
  c.r02 = 28.9;
  c.k = 95;
  c.n = -4.2;
  c.m = 0.08;
  return c;
}
} // namespace

TEST(Calibration, TemperaturePeriodConvertsBack) {
  for (const Calibration &cal : {Calibration{}, other()}) {
    for (double t : {-85.0, -56.5, -20.0, 0.0, 15.0, 45.0}) {
      auto p = temperaturePeriod(t, 20000, cal);
      ASSERT_TRUE(p) << t;
      EXPECT_NEAR(*temperatureFromPeriod(*p, 20000, cal), t, 1e-9);
    }
  }
}

TEST(Calibration, TemperaturePeriodByHand) {
  // 15 °C with the default label: ln x = 4000 / 388.16, thermistor A·x ohm.
  double x = std::exp(4000 / 388.16);
  EXPECT_NEAR(*temperaturePeriod(15, 20000, Calibration{}), 20000 * (29.7 + 0.1 * x / 1000) / 29.7, 1e-9);
  // A whole-microsecond period still lands within a few hundredths of a degree.
  double rounded = std::round(*temperaturePeriod(-40, 20000, Calibration{}));
  EXPECT_NEAR(*temperatureFromPeriod(rounded, 20000, Calibration{}), -40, 0.05);
}

TEST(Calibration, HumidityPeriodConvertsBack) {
  Calibration cubic;
  cubic.k = -20;
  cubic.n = 0.02;
  cubic.m = 1e-6;
  cubic.m1 = 1e-11;
  struct Case {
    Calibration cal;
    int type;
  };
  for (Case c : {Case{Calibration{}, 0}, Case{other(), 0}, Case{cubic, 1}, Case{Calibration{}, 2}}) {
    for (double u : {40.0, 60.0, 95.0, 100.0}) {
      auto p = humidityPeriod(u, 20000, c.cal, c.type);
      ASSERT_TRUE(p) << c.type << " " << u;
      EXPECT_NEAR(*humidityFromPeriod(*p, 20000, c.cal, c.type), u, 1e-6);
    }
  }
}

TEST(Calibration, HumidityTakesTheWorkingBranch) {
  // Default label: U = 100 − 5R + 0.1R²; 60 % has R = 10 and R = 40 kΩ.
  auto p = humidityPeriod(60, 20000, Calibration{}, 0);
  ASSERT_TRUE(p);
  EXPECT_NEAR(*p, 20000 * (10 + 29.7) / 29.7, 1e-6);
  // Below the parabola's minimum of 37.5 % no resistance gives the value.
  EXPECT_FALSE(humidityPeriod(30, 20000, Calibration{}, 0));
  EXPECT_FALSE(humidityPeriod(60, 0, Calibration{}, 0));
}

TEST(Calibration, ImpossibleValuesAndFormulaLimits) {
  EXPECT_FALSE(temperaturePeriod(-400, 20000, Calibration{}));
  EXPECT_FALSE(temperatureFromPeriod(1000, 0, Calibration{}));
  EXPECT_FALSE(temperatureFromPeriod(10000, 20000, Calibration{})); // resistance below zero
  EXPECT_TRUE(humidityFromPeriod(500, 0, Calibration{}, 1));        // type 1 needs no reference
}

TEST(Calibration, FrequencyGivesTheWholePeriodBack) {
  for (unsigned p : {1u, 999u, 1000u, 22016u, 65535u})
    EXPECT_EQ(static_cast<unsigned>(1e6 / frequencyForPeriod(p)), p);
}
