// The KN-4 group coding rules, case by case.
#include "engine/missing.h"
#include "telegrams/kn4_groups.h"

#include <gtest/gtest.h>

using namespace zuf;
using namespace zuf::kn4;

TEST(Kn4Groups, RoundingRuleR) {
  const std::vector<std::pair<double, long long>> cases{{2.5, 2},  {3.5, 4},       {-2.5, -2},  {2.46, 2},
                                                        {2.44, 2}, {2.6, 3},       {-3.5, -4},  {0.5, 0},
                                                        {1.5, 2},  {1013.2, 1013}, {99.95, 100}};
  for (const auto &[x, r] : cases) {
    EXPECT_EQ(roundR(x), r) << x;
  }
}

TEST(Kn4Groups, StandardLevelPPhhh) {
  EXPECT_EQ(codePPhhh(1000, 111), "00111");
  EXPECT_EQ(codePPhhh(1000, -35), "00535"); // below sea level: 500 + |h|
  EXPECT_EQ(codePPhhh(925, 762.4), "92762");
  EXPECT_EQ(codePPhhh(850, 1457.5), "85458");
  EXPECT_EQ(codePPhhh(700, 3012), "70012");
  EXPECT_EQ(codePPhhh(500, 5574), "50557");
  EXPECT_EQ(codePPhhh(250, 10365), "25036"); // 1036.5 decametres go to the even 1036
  EXPECT_EQ(codePPhhh(99.95, 16180), "10618");
  EXPECT_EQ(codePPhhh(70, 18500), "70850");
  EXPECT_EQ(codePPhhh(10, 31000), "10100");
  EXPECT_EQ(codePPhhh(300, kMissing), "30///");
}

TEST(Kn4Groups, PressureNnPPP) {
  EXPECT_EQ(codeNnPPP(9, 1013.4), "99013");
  EXPECT_EQ(codeNnPPP(8, 227.5), "88228");
  EXPECT_EQ(codeNnPPP(7, 85.37), "77854");
  EXPECT_EQ(codeNnPPP(6, 7.5), "66075");
  EXPECT_EQ(codeNnPPP(0, 1010), "00010");
  EXPECT_EQ(codeNnPPP(3, 99.96), "33100"); // rounds to 100.0: whole hectopascals
  EXPECT_EQ(codeNnPPP(3, 99.94), "33999");
}

TEST(Kn4Groups, TemperatureAndDewPointTTTDD) {
  const struct {
    double t, d;
    const char *group;
  } cases[] = {
      {12.3, 5.4, "12250"},          {-12.3, 5.5, "12356"},     {-12.0, 4.94, "12149"},
      {-0.04, 0.0, "00100"},         {12.96, 6.0, "13056"},     {0.0, 49.0, "00099"},
      {0.0, 49.6, "000//"},          {20.0, kMissing, "200//"}, {kMissing, 3.0, "///30"},
      {kMissing, kMissing, "/////"}, {-45.6, 4.95, "45750"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(codeTTTDD(c.t, c.d), c.group) << c.t << " " << c.d;
  }
}

TEST(Kn4Groups, WindDddff) {
  const struct {
    double dir, speed;
    const char *group;
  } cases[] = {
      {242, 12, "24012"}, {243, 12, "24512"},      {247, 12, "24512"},         {248, 12, "25012"},
      {2, 12, "36012"},   {5, 12, "00512"},        {0.4 + 359.0, 12, "36012"}, {kMissing, 0.4, "00000"},
      {90, 0.4, "00000"}, {kMissing, 12, "//012"}, {270, kMissing, "27///"},   {125, 12.5, "12513"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(codeDddff(c.dir, c.speed), c.group) << c.dir << " " << c.speed;
  }
}

TEST(Kn4Groups, ShearGroup) {
  EXPECT_EQ(codeShear(7.9, 12.2), "40712");
  EXPECT_EQ(codeShear(123.4, 0.5), "42300");
  EXPECT_EQ(codeShear(8, kMissing), "408//");
}

TEST(Kn4Groups, ObservationTimeIsTheNominalHour) {
  const auto check = [](ObservationTime t, int day, int hour) {
    EXPECT_EQ(t.day, day);
    EXPECT_EQ(t.hour, hour);
  };
  check(observationTime(2026, 1, 31, 23, 45), 1, 0);
  check(observationTime(2026, 12, 31, 23, 30), 1, 0);
  check(observationTime(2026, 5, 9, 23, 29), 10, 0); // within 45 minutes of 00 UTC
  check(observationTime(2026, 5, 9, 23, 14), 9, 23);
  check(observationTime(2028, 2, 28, 23, 40), 29, 0);
  check(observationTime(2026, 5, 5, 5, 47), 5, 6);
}

TEST(Kn4Groups, HeaderLineDateTag) {
  EXPECT_EQ(expandHeaderLine("ЗЦЗЦ <ДАТА> КОНЕЦ", {9, 12}), "ЗЦЗЦ 091200 КОНЕЦ");
  EXPECT_EQ(expandHeaderLine("<ДАТА><ДАТА>", {5, 6}), "050600<ДАТА>");
  EXPECT_EQ(expandHeaderLine("USSU01 RUMS", {5, 6}), "USSU01 RUMS");
}
