#include "flightmodel/atmosphere.h"
#include "flightmodel/observed_sounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace flightmodel;

namespace {

const std::string kNorman = std::string(AERO_SOURCE_DIR) + "/sim/flightmodel/tests/data/72357-2011052212.txt";

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char *kHead = "Some station  Observations at 00Z\n"
                    "\n"
                    "-----------------------------------------------------------------------------\n"
                    "   PRES   HGHT   TEMP   DWPT   RELH   MIXR   DRCT   SKNT   THTA   THTE   THTV\n"
                    "    hPa     m      C      C      %    g/kg    deg   knot     K      K      K \n"
                    "-----------------------------------------------------------------------------\n";

// A level line: each field right-aligned in its 7 columns, "" for a blank field.
std::string row(std::initializer_list<const char *> fields) {
  std::string line;
  for (const char *f : fields) {
    line += std::string(7 - std::string(f).size(), ' ') + f;
  }
  return line + "\n";
}

std::string errorOf(const std::string &text) {
  try {
    ObservedSounding::parse(text);
  } catch (const std::invalid_argument &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(ObservedSounding, ReadsTheLevelsFromTheGroundUp) {
  const ObservedSounding s = ObservedSounding::load(kNorman);
  // 1000 hPa lies under the ground (no temperature): the station is the 966 hPa level.
  ASSERT_EQ(s.levels().size(), 70u);
  EXPECT_EQ(s.stationHeight(), 345);
  EXPECT_EQ(s.stationPressure(), 966);
  const SoundingLevel &ground = s.levels().front();
  EXPECT_EQ(*ground.temperature, 22.2);
  EXPECT_EQ(*ground.dewPoint, 21.0);
  EXPECT_EQ(*ground.direction, 180);
  EXPECT_NEAR(*ground.speed, 7 * 0.514444, 1e-5); // knots to m/s
  const SoundingLevel &top = s.levels().back();
  EXPECT_EQ(top.pressure, 100);
  EXPECT_EQ(*top.height, 16410);
  EXPECT_EQ(*top.temperature, -64.3);
}

TEST(ObservedSounding, BlankFieldsAreMissingAndTextEndsTheTable) {
  const std::string text = std::string(kHead) + row({"990.0", "100"}) +
                           row({"970.0", "280", "20.0", "15.0", "73", "", "200", "10"}) +
                           row({"950.0", "", "19.0", "", "", "", "", "", "", "", ""}) +
                           row({"900.0", "900", "16.0", "10.0", "", "7.00"}) + "\n" +
                           "Station information and sounding indices\n" + row({"800.0", "2000", "10.0"});
  const ObservedSounding s = ObservedSounding::parse(text);
  ASSERT_EQ(s.levels().size(), 3u);
  EXPECT_EQ(s.stationHeight(), 280);
  EXPECT_FALSE(s.levels()[1].height);
  EXPECT_FALSE(s.levels()[1].dewPoint);
  EXPECT_FALSE(s.levels()[1].direction);
  EXPECT_FALSE(s.levels()[2].speed);
  EXPECT_EQ(*s.levels()[2].height, 900);
}

TEST(ObservedSounding, DamagedTablesAreRefusedWithTheLine) {
  const std::string head(kHead);
  const std::string ground = row({"970.0", "280", "20.0", "15.0"});
  const struct {
    std::string text;
    const char *error;
  } cases[] = {
      {"", "no table"},
      {"   PRES   HGHT   TEMP\n" + ground + row({"960.0", "370", "19.0"}), "no table"},
      {"-----\n   PRES   HGHT   DWPT\n hPa m C\n-----\n", "line 2: the header has no TEMP column"},
      {head + ground + row({"960.0", "370", "19.x"}), "line 8: TEMP \"19.x\" is not a number"},
      {head + ground + row({"970.0", "370", "19.0"}), "line 8: the pressure does not fall"},
      {head + ground + row({"960.0", "270", "19.0"}), "line 8: the height does not rise"},
      {head + ground + row({"960.0", "370", "19.0", "21.0"}),
       "line 8: the dew point lies above the temperature"},
      {head + ground + row({"1960.0", "370", "19.0"}), "line 8: PRES 1960.0 lies outside"},
      {head + ground + row({"960.0", "370", "19.0", "", "", "", "40", "500"}),
       "line 8: SKNT 500 lies outside"},
      {head + ground, "at least two levels with a temperature"},
      {head + row({"970.0", "", "20.0"}) + row({"960.0", "370", "19.0"}),
       "line 7: the first level with a temperature needs its height"},
  };
  for (const auto &c : cases) {
    const std::string error = errorOf(c.text);
    EXPECT_NE(error.find(c.error), std::string::npos)
        << "expected \"" << c.error << "\", got \"" << error << "\"";
  }
  EXPECT_THROW(ObservedSounding::load("/nonexistent/sounding.txt"), std::runtime_error);
  // Line ends of any kind read the same.
  std::string crlf;
  for (char ch : readFile(kNorman)) {
    if (ch == '\n')
      crlf += '\r';
    crlf += ch;
  }
  EXPECT_EQ(ObservedSounding::parse(crlf).levels().size(), 70u);
}

TEST(ObservedSounding, AtmosphereThroughTheLevels) {
  const ObservedSounding s = ObservedSounding::load(kNorman);
  const Atmosphere air(s);
  EXPECT_EQ(air.kind(), AtmosphereKind::Observed);
  EXPECT_EQ(air.groundHeight(), 345);
  EXPECT_NEAR(air.pressure(345), 966, 1e-6);
  // Each level's values where its pressure lies: the hydrostatic heights agree
  // with the sounding's own within a few metres.
  double worstHeight = 0;
  for (const SoundingLevel &l : s.levels()) {
    const double h = air.heightAtPressure(l.pressure);
    if (l.height) {
      worstHeight = std::max(worstHeight, std::fabs(h - *l.height));
    }
    if (l.temperature) {
      EXPECT_NEAR(air.temperature(h), *l.temperature, 0.01) << l.pressure;
    }
    if (l.temperature && l.dewPoint) {
      const double u = 100 * std::exp(17.62 * *l.dewPoint / (243.12 + *l.dewPoint) -
                                      17.62 * *l.temperature / (243.12 + *l.temperature));
      EXPECT_NEAR(air.humidity(h), u, 0.01) << l.pressure;
    }
    if (l.direction && l.speed) {
      EXPECT_NEAR(air.wind(h).speed, *l.speed, 0.01) << l.pressure;
      if (*l.speed > 1) {
        EXPECT_NEAR(air.wind(h).direction, *l.direction, 0.05) << l.pressure;
      }
    }
  }
  // The levels given at round heights (wind levels of 25000, 29000 and 30000 ft)
  // are the sounding's own interpolations and 15 m off; the standard levels lie
  // within 5 m.
  EXPECT_LT(worstHeight, 20);
  for (double p : {925.0, 850.0, 700.0, 500.0, 400.0, 300.0, 250.0, 200.0, 150.0, 100.0}) {
    for (const SoundingLevel &l : s.levels()) {
      if (l.pressure == p) {
        EXPECT_NEAR(air.heightAtPressure(p), *l.height, 5) << p;
      }
    }
  }
  // The 34 °C/km inversion at 1 km and the dry layer near 575 hPa are in the air.
  EXPECT_NEAR(air.temperature(air.heightAtPressure(886)) - air.temperature(air.heightAtPressure(896)), 3.4,
              0.01);
  EXPECT_LT(air.humidity(air.heightAtPressure(571)), 7);
  // Above the last level the standard atmosphere goes on: isothermal to 20 km,
  // then 1 K/km warmer.
  EXPECT_NEAR(air.temperature(19000), -64.3, 1e-6);
  EXPECT_NEAR(air.temperature(25000), -59.3, 1e-6);
  EXPECT_NEAR(air.wind(25000).direction, 200, 1e-6);
  EXPECT_NEAR(air.wind(25000).speed, 20 * 0.514444, 1e-5);
}
