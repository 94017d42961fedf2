// The KN-4 telegram of small hand-made soundings. The expected texts were
// worked out by hand from the coding rules.
#include "engine/flight_data_collector.h"
#include "engine/missing.h"
#include "engine/probe_data_profile.h"
#include "engine/profiles_analyser.h"
#include "engine/wind_profile.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/memory_data_out_server.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zuf;

namespace {

struct Sounding {
  std::vector<float> heights, temperatures, pressures;
  std::vector<float> directions, speeds; // wind at the same heights
  std::vector<float> humidities;         // empty: missing throughout
  int year = 2026, month = 5, day = 5, hour = 5, minute = 47;
  std::string cloud = "70502";
  int index = 27612;
};

// Up to 280 hPa (9800 m): seven standard levels, no tropopause, a jet of 42 m/s at 9000 m.
Sounding lowSounding() {
  Sounding s;
  s.heights = {100,  200,  900,  1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000,
               5500, 6000, 6500, 7000, 7500, 8000, 8500, 9000, 9500, 9800};
  s.temperatures = {20.0f,  19.4f,  15.2f,  11.6f,  8.6f,   5.6f,   2.6f,   -0.4f,  -3.4f,  -6.4f, -9.4f,
                    -12.4f, -16.4f, -20.4f, -24.4f, -28.4f, -32.4f, -36.4f, -40.4f, -44.4f, -46.8f};
  s.pressures = {1010, 1000, 925, 850, 800, 750, 700, 650, 610, 570, 535,
                 500,  470,  435, 400, 370, 345, 320, 300, 288, 280};
  s.speeds = {5, 5.5f, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 30, 34, 38, 42, 32, 26};
  s.directions.assign(s.heights.size(), 270);
  return s;
}

// Up to 45 hPa (21000 m): thirteen standard levels, 4 °C/km throughout, a steady 10 m/s from the east.
Sounding highSounding() {
  Sounding s;
  s.heights = {100,   200,   900,   1500,  2300,  3000,  4000,  5000,  5500,
               6500,  7000,  8000,  9000,  10000, 10500, 11000, 11800, 12800,
               13500, 14500, 15500, 16500, 17500, 18500, 19500, 20500, 21000};
  s.pressures = {1010, 1000, 925, 850, 770, 700, 620, 550, 500, 440, 400, 350, 300, 260,
                 250,  225,  200, 170, 150, 125, 105, 90,  80,  70,  60,  50,  45};
  for (const float h : s.heights) {
    s.temperatures.push_back(static_cast<float>(20 - 0.004 * (h - 100)));
  }
  s.directions.assign(s.heights.size(), 90);
  s.speeds.assign(s.heights.size(), 10);
  return s;
}

Sounding truncated(Sounding s, std::size_t n) {
  for (auto *v : {&s.heights, &s.temperatures, &s.pressures, &s.directions, &s.speeds}) {
    v->resize(n);
  }
  return s;
}

std::vector<std::string> generate(const Sounding &s, std::uint8_t kind, std::vector<std::string> headerA = {},
                                  std::unique_ptr<KN4TelegrammCreator> *keep = nullptr) {
  FlightDataCollector c;
  auto &i = c.info();
  i.startYear = s.year;
  i.startMonth = s.month;
  i.startDay = s.day;
  i.startHour = s.hour;
  i.startMinute = s.minute;
  i.stationIndex = s.index;
  i.nebulosityCode = s.cloud;
  auto analyser = std::make_unique<ProfilesAnalyser>(c);
  const std::vector<float> humidities =
      s.humidities.empty() ? std::vector<float>(s.heights.size(), kMissing) : s.humidities;
  analyser->setProfiles(std::make_unique<WindProfile>(s.heights, s.directions, s.speeds),
                        std::make_unique<ProbeDataProfile>(s.heights, s.temperatures, humidities, s.pressures,
                                                           s.pressures.front()));
  auto creator = std::make_unique<KN4TelegrammCreator>(std::move(analyser), kind, std::move(headerA),
                                                       std::vector<std::string>{}, std::vector<std::string>{},
                                                       std::vector<std::string>{});
  MemoryDataOutServer sink;
  creator->createTelegramm(sink);
  if (keep) {
    *keep = std::move(creator);
  }
  return sink.lines();
}

const std::string kPartA =
    "TTAA  05063 27612 99010 200// 27005 00200 194// 27006 92900 152// 27009 85500 116// "
    "27012 70000 026// 27015 50550 125// 27020 40700 245// 27026 30900 405// 27042 88999 "
    "77300 27042 408//=";
// Part B's temperature levels are chosen in log-pressure, as receivers join them:
// above 500 hPa the -8 °C/km of the sounding bends by 2.3 °C at 300 hPa there.
const std::string kPartB =
    "TTBB  05063 27612 00010 200// 11500 125// 22300 405// 33280 469// 21212 00010 27005 11400 27026 "
    "22300 27042 33280 27026 31313 52703 80547 41414 70502=";

} // namespace

TEST(KN4Telegramm, PartsAAndBOfALowSounding) {
  const auto lines = generate(lowSounding(), 1, {"ЗЦЗЦ <ДАТА> КОНЕЦ", "", "USSU01 RUMS"});
  const std::vector<std::string> expected{"ЗЦЗЦ 050600 КОНЕЦ", "USSU01 RUMS", kPartA, kPartB, ""};
  EXPECT_EQ(lines, expected);
}

TEST(KN4Telegramm, AllPartsOfALowSoundingHaveEmptyUpperParts) {
  const auto lines = generate(lowSounding(), 3);
  const std::vector<std::string> expected{kPartA, kPartB,
                                          "TTCC  0506/ 27612 NIL=", "TTDD  0506/ 27612 NIL=", ""};
  EXPECT_EQ(lines, expected);
}

TEST(KN4Telegramm, MidnightOfTheLastDayOfTheMonth) {
  Sounding s = lowSounding();
  s.month = 1;
  s.day = 31;
  s.hour = 23;
  s.minute = 45;
  s.cloud.clear();
  const auto lines = generate(s, 1, {"<ДАТА>"});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "010000");
  EXPECT_EQ(lines[1].substr(0, 17), "TTAA  01003 27612");
  EXPECT_EQ(lines[2].substr(0, 17), "TTBB  01003 27612");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 19), " 31313 52703 82345=");
  // Released 45 minutes before 00 UTC: that hour's sounding; 8GGgg keeps the launch time.
  s.minute = 15;
  const auto early = generate(s, 1, {"<ДАТА>"});
  ASSERT_EQ(early.size(), 4u);
  EXPECT_EQ(early[0], "010000");
  EXPECT_EQ(early[1].substr(0, 17), "TTAA  01003 27612");
  EXPECT_EQ(early[2].substr(early[2].size() - 19), " 31313 52703 82315=");
}

TEST(KN4Telegramm, TemperatureGapGivesAGapGroup) {
  Sounding s = lowSounding();
  for (std::size_t i = 4; i <= 7; ++i) { // 2000 to 3500 m without temperature
    s.temperatures[i] = kMissing;
  }
  const auto lines = generate(s, 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "TTBB  05063 27612 00010 200// 11850 116// 22/// ///// 33610 035// 44500 125// 55300 "
            "405// 66280 469// 21212 00010 27005 11400 27026 22300 27042 33280 27026 31313 52703 80547 41414 "
            "70502=");
}

TEST(KN4Telegramm, PartsCAndDOfAHighSounding) {
  const auto lines = generate(highSounding(), 2);
  const std::vector<std::string> expected{
      "TTCC  05065 27612 70850 537// 09010 50050 617// 09010 88999 77999=",
      "TTDD  0506/ 27612 11900 457// 22700 537// 33450 637// 21212 11900 09010 22450 09010=", ""};
  EXPECT_EQ(lines, expected);
}

TEST(KN4Telegramm, UpperMaximumWindWithoutTropopause) {
  Sounding s = highSounding();
  s.speeds[23] = 20; // 18500 m
  s.speeds[24] = 40; // 19500 m, 60 hPa
  s.speeds[25] = 20; // 20500 m
  const auto lines = generate(s, 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "TTCC  05065 27612 70850 537// 09020 50050 617// 09020 88999 77600 09040 42020=");
}

TEST(KN4Telegramm, IndicatorOfTheLastStandardLevel) {
  const struct {
    Sounding sounding;
    std::size_t count;
    const char *a;
    const char *c;
  } cases[] = {
      {truncated(lowSounding(), 2), 0, "TTAA  0506/ 27612", "TTCC  0506/ 27612"},
      {lowSounding(), 7, "TTAA  05063 27612", "TTCC  0506/ 27612"},
      {truncated(highSounding(), 23), 11, "TTAA  05061 27612", "TTCC  0506/ 27612"},
      {highSounding(), 13, "TTAA  05061 27612", "TTCC  05065 27612"},
  };
  for (const auto &c : cases) {
    std::unique_ptr<KN4TelegrammCreator> creator;
    const auto lines = generate(c.sounding, 3, {}, &creator);
    EXPECT_EQ(creator->standardLevels().count(), c.count);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 17), c.a) << c.count;
    EXPECT_EQ(lines[2].substr(0, 17), c.c) << c.count;
  }
}

TEST(KN4Telegramm, EditedSelectionsCarryIntoTheNextGeneration) {
  std::unique_ptr<KN4TelegrammCreator> creator;
  generate(lowSounding(), 1, {}, &creator);
  EXPECT_EQ(creator->getTelegrammName(), "KN-4");
  EXPECT_EQ(creator->getArchiveKey(), "KN4");
  auto &t = creator->temperaturePoints();
  EXPECT_EQ(t.selectedHeights(), (std::vector<float>{100, 5500, 9000, 9800}));
  t.setSelection({100, 9800}, {20.0f, -46.8f});
  MemoryDataOutServer sink;
  creator->createTelegramm(sink);
  EXPECT_EQ(sink.lines()[1].substr(0, 42), "TTBB  05063 27612 00010 200// 11280 469// ");
}

TEST(KN4Telegramm, StationIndexHasFiveDigitsInEveryPart) {
  const struct {
    int index;
    const char *digits;
  } cases[] = {{1123, "01123"}, {612, "00612"}, {27612, "27612"}, {10000, "10000"}};
  for (const auto &c : cases) {
    Sounding s = highSounding();
    s.index = c.index;
    const auto lines = generate(s, 3);
    ASSERT_EQ(lines.size(), 5u);
    const std::string d = c.digits;
    EXPECT_EQ(lines[0].substr(0, 17), "TTAA  05061 " + d);
    EXPECT_EQ(lines[1].substr(0, 17), "TTBB  05063 " + d);
    EXPECT_EQ(lines[2].substr(0, 17), "TTCC  05065 " + d);
    EXPECT_EQ(lines[3].substr(0, 17), "TTDD  0506/ " + d);
  }
}

TEST(KN4Telegramm, AirTooDryForADewPointIsNeverCodedSaturated) {
  // No vapour at the ground, and air of -65 °C with 2 % above 8 km: the depression
  // is missing ("//"), not 0 ("00").
  Sounding s = lowSounding();
  s.humidities.assign(s.heights.size(), 50);
  s.humidities[0] = 0;
  for (std::size_t i = 0; i < s.heights.size(); ++i) {
    if (s.heights[i] >= 8000) {
      s.temperatures[i] = -65;
      s.humidities[i] = 2;
    }
  }
  const auto lines = generate(s, 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 29), "TTAA  05063 27612 99010 200//");
  EXPECT_NE(lines[0].find(" 30900 651// "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("65100"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].find("65100"), std::string::npos) << lines[1];
}

TEST(KN4Telegramm, EachShearGroupFollowsItsMaximumWind) {
  // A second jet of 35 m/s at 6000 m below the 42 m/s one at 9000 m: both are
  // maximum-wind levels with shear, the strongest first.
  Sounding s = lowSounding();
  const float speeds[] = {24, 28, 35, 28, 24, 22, 24, 34, 42}; // 5000 … 9000 m
  for (std::size_t i = 0; i < 9; ++i) {
    s.speeds[10 + i] = speeds[i];
  }
  const auto lines = generate(s, 1);
  ASSERT_EQ(lines.size(), 3u);
  // 9000 m: 42 against 24 m/s a kilometre below, nothing above the top; 6000 m: 35
  // against 24 below and above.
  const std::string tail = " 88999 77300 27042 418// 77470 27035 41111=";
  ASSERT_GE(lines[0].size(), tail.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail);
}

TEST(KN4Telegramm, IndicatorNamesTheLastStandardLevelWithAWind) {
  const struct {
    Sounding sounding;
    float windTop; // no wind above this height
    const char *a;
  } cases[] = {
      {lowSounding(), 1e9f, "TTAA  05063 27612"},   // 300 hPa
      {lowSounding(), 6000, "TTAA  05065 27612"},   // 500 hPa at 5500 m
      {lowSounding(), 100, "TTAA  0506/ 27612"},    // no wind at any standard level
      {highSounding(), 11000, "TTAA  05062 27612"}, // 250 hPa at 10500 m, the levels go on to 50 hPa
  };
  for (const auto &c : cases) {
    Sounding s = c.sounding;
    for (std::size_t i = 0; i < s.heights.size(); ++i) {
      if (s.heights[i] > c.windTop) {
        s.directions[i] = kMissing;
        s.speeds[i] = kMissing;
      }
    }
    const auto lines = generate(s, 3);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 17), c.a) << c.windTop;
  }
}
