// CAPE and CIN of profiles whose areas are known in closed form.
#include "thermo/parcel.h"

#include <cmath>
#include <gtest/gtest.h>

namespace thermo {
namespace {

// The parcel starts at 1000 hPa (x = 0, x = ln(1000/p)); the environment is
// the parcel's own virtual temperature less b(x) = k (x - xf)(xe - x), warm
// between the LFC xf and the EL xe, cold below and above.
struct AnalyticCase {
  double lfc, el, k, lclPressure;
};

TEST(ParcelAreas, CapeAndCinOfAQuadraticBuoyancy) {
  for (const AnalyticCase c : {AnalyticCase{800, 300, 40, 900}, AnalyticCase{700, 200, 15, 950}}) {
    const double xf = std::log(1000 / c.lfc), xe = std::log(1000 / c.el);
    std::vector<double> p, parcel, env;
    for (int i = 0; i <= 2000; ++i) {
      const double x = std::log(10.0) * i / 2000; // 1000 .. 100 hPa
      p.push_back(1000 * std::exp(-x));
      parcel.push_back(280 - 20 * x);
      env.push_back(parcel.back() - c.k * (x - xf) * (xe - x));
    }
    const ParcelAreas a = parcelAreas(p, env, parcel, 0, c.lclPressure);
    const double cape = kRd * c.k * std::pow(xe - xf, 3) / 6;
    const double u = xf, w = xe - xf; // below the LFC, b = -k (x - xf)(x - xe)
    const double cin = -kRd * c.k * (std::pow(u, 3) / 3 + w * u * u / 2);
    EXPECT_NEAR(a.cape, cape, 0.01 * cape) << c.lfc;
    EXPECT_NEAR(a.cin, cin, 0.01 * std::abs(cin)) << c.lfc;
    EXPECT_NEAR(a.lfcPressure, c.lfc, 0.5);
    EXPECT_NEAR(a.elPressure, c.el, 0.5);
  }
}

TEST(ParcelAreas, LfcNotBelowTheCondensationLevel) {
  // Warmer than the environment all the way: the LFC is the LCL, the top has no EL.
  std::vector<double> p{1000, 900, 800, 700, 600}, env{290, 285, 280, 275, 270},
      parcel{291, 286, 281, 276, 271};
  const ParcelAreas a = parcelAreas(p, env, parcel, 0, 850);
  EXPECT_DOUBLE_EQ(a.lfcPressure, 850);
  EXPECT_FALSE(isKnown(a.elPressure));
  EXPECT_NEAR(a.cape, kRd * std::log(850.0 / 600), 1e-6);
  EXPECT_DOUBLE_EQ(a.cin, 0);
}

TEST(ParcelAreas, NoFreeConvectionGivesNoAreas) {
  std::vector<double> p{1000, 900, 800}, env{290, 285, 280}, parcel{289, 284, 279};
  for (double lcl : {950.0, kMissing, 700.0}) {
    const ParcelAreas a = parcelAreas(p, env, parcel, 0, lcl);
    EXPECT_FALSE(isKnown(a.lfcPressure));
    EXPECT_DOUBLE_EQ(a.cape, 0);
    EXPECT_DOUBLE_EQ(a.cin, 0);
  }
  // Missing and repeated levels are left out, not integrated across backwards.
  std::vector<double> q{1000, kMissing, 900, 900, 950, 800};
  std::vector<double> e{290, 0, 285, 285, 200, 280}, pa{291, 0, 286, 286, 400, 281};
  EXPECT_NEAR(parcelAreas(q, e, pa, 0, 1000).cape, kRd * std::log(1000.0 / 800), 1e-6);
}

} // namespace
} // namespace thermo
