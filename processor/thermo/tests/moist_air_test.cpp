// The moist-air formulas against published reference values.
#include "thermo/moist_air.h"
#include "thermo/parcel.h"

#include <gtest/gtest.h>

namespace thermo {
namespace {

TEST(MoistAir, SaturationVapourPressureOfBolton) {
  EXPECT_NEAR(saturationVapourPressure(0), 6.112, 1e-9);
  EXPECT_NEAR(saturationVapourPressure(30), 42.45, 0.05); // tables: 42.43 hPa
  EXPECT_NEAR(saturationVapourPressure(-20), 1.26, 0.01); // over water
  // The inverse gives the temperature back.
  for (double t : {-60.0, -20.0, 0.0, 15.5, 35.0}) {
    EXPECT_NEAR(dewPointFromVapourPressure(saturationVapourPressure(t)), t, 1e-9) << t;
  }
  EXPECT_FALSE(isKnown(dewPointFromVapourPressure(0)));
}

TEST(MoistAir, MixingRatioVirtualTemperatureAndHumidity) {
  // 20 °C dew point at 1000 hPa: 14.9 g/kg.
  EXPECT_NEAR(saturationMixingRatio(1000, 20) * 1000, 14.88, 0.02);
  EXPECT_NEAR(dewPointFromMixingRatio(1000, saturationMixingRatio(1000, 20)), 20, 1e-9);
  EXPECT_NEAR(virtualTemperature(300, 0.01), 301.80, 0.01);
  EXPECT_DOUBLE_EQ(virtualTemperature(250, 0), 250);
  EXPECT_NEAR(relativeHumidity(20, 20), 100, 1e-9);
  EXPECT_NEAR(dewPointFromHumidity(25, relativeHumidity(25, 10)), 10, 1e-9);
  EXPECT_FALSE(isKnown(dewPointFromHumidity(25, 0)));
}

TEST(MoistAir, LiftingCondensationLevelOfTheReferenceParcel) {
  const Lcl lcl = liftingCondensationLevel(1000, 30, 20);
  EXPECT_NEAR(lcl.pressure, 864.8, 0.5);
  EXPECT_NEAR(lcl.temperature, 17.68, 0.1);
  // Saturated air condenses where it is.
  const Lcl saturated = liftingCondensationLevel(900, 10, 10);
  EXPECT_DOUBLE_EQ(saturated.pressure, 900);
  EXPECT_DOUBLE_EQ(saturated.temperature, 10);
  // A dew point above the temperature is taken as saturation, not as a level below the air.
  EXPECT_DOUBLE_EQ(liftingCondensationLevel(900, 10, 12).pressure, 900);
  EXPECT_FALSE(isKnown(liftingCondensationLevel(900, 10, kMissing).pressure));
}

TEST(MoistAir, PotentialTemperatureIsKeptOnTheDryAdiabat) {
  // A parcel that never saturates within the sounding stays on its dry adiabat.
  const Parcel dry{1000, 25, -60};
  const std::vector<double> pressures{1000, 900, 700, 500, 300, 200};
  const ParcelPath path = liftParcel(dry, pressures);
  for (std::size_t i = 0; i < pressures.size(); ++i) {
    EXPECT_NEAR(potentialTemperature(pressures[i], path.temperature[i]), 298.15, 0.1) << pressures[i];
  }
}

TEST(MoistAir, EquivalentPotentialTemperatureIsKeptOnThePseudoAdiabat) {
  for (double t0 : {-20.0, 0.0, 10.0, 20.0, 30.0}) {
    const double thetaE = equivalentPotentialTemperature(1000, t0, t0);
    std::vector<double> pressures;
    for (double p = 1000; p >= 200; p -= 50) {
      pressures.push_back(p);
      const double t = temperatureOnPseudoAdiabat(1000, t0, p);
      EXPECT_NEAR(equivalentPotentialTemperature(p, t, t), thetaE, 0.1) << t0 << " at " << p;
    }
    // The parcel's path reads the same adiabat off its grid.
    const ParcelPath path = liftParcel({1000, t0, t0}, pressures);
    for (std::size_t i = 0; i < pressures.size(); ++i) {
      EXPECT_NEAR(path.temperature[i], temperatureOnPseudoAdiabat(1000, t0, pressures[i]), 0.01);
    }
  }
}

} // namespace
} // namespace thermo
