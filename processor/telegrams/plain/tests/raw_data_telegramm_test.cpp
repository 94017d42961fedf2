#include "telegrams/memory_data_out_server.h"
#include "telegrams/raw_data_telegramm_creator.h"

#include "engine/exceptions.h"
#include "engine/missing.h"
#include "test_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace zuf;

namespace {

float rad(double degrees) {
  return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

FlightDataCollector station() {
  FlightDataCollector c;
  FlightInfo &i = c.info();
  i = testStation(6, 7);
  i.groundWindDirection = 270;
  i.groundWindSpeed = 3;
  i.groundPressure = 998.5f;
  i.nebulosityCode = "30750";
  return c;
}

struct Tables {
  OneDimentionalNetFunction height{{0, 10, 20, 30, 40}, {150, 200, 260, 330, 400}, 120};
  OneDimentionalNetFunction range{{0, 10.6f, 20, 30}, {0, 500, 1000, 1500}, 120};
  OneDimentionalNetFunction elevation{{0, 10, 21, 30}, {rad(90), rad(45), rad(30), rad(20)}, 120};
  // 356° → 6° → 16°: the sonde crosses north between the first two samples.
  OneDimentionalNetFunction azimuth{{0, 20, 30}, {rad(356), rad(6), rad(16)}, 120};
  OneDimentionalNetFunction temperature{{150, 230, 330}, {15.0f, 14.5f, 13.9f}, 600};
  OneDimentionalNetFunction humidity{{0, 5.5f, 15.9f, 30}, {80, 75, 70, 60}, 120};

  RawDataTelegrammCreator creator() const {
    return RawDataTelegrammCreator(station(), height, range, elevation, azimuth, temperature, humidity);
  }
};

} // namespace

// Rows at 0, 5.5, 10, 15 (the time of the 230 m temperature sample), 20, 21
// (1.0 s after 20 is kept), 30 and 40; 10.6 and 15.9 come less than 1 s after
// a kept time and give no row. Every value was interpolated by hand.
TEST(RawDataTelegramm, GoldenTable) {
  MemoryDataOutServer sink;
  Tables().creator().createTelegramm(sink);
  const std::vector<std::string> expected{
      "ИСХОДНЫЕ ДАННЫЕ ЗОНДИРОВАНИЯ ЗА 5.3.2004 6:07",
      "ПРИЗЕМНЫЙ ВЕТЕР (D V): 270  3",
      "ПРИЗЕМНОЕ ДАВЛЕНИЕ:  998.5",
      "РАСПОЛОЖЕНИЕ СТАНЦИИ: ",
      "    ШИРОТА:  56 ДОЛГОТА:  38",
      "    ВЫСОТА НА УРОВНЕМ МОРЯ:   150",
      "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612",
      "КОД ОБЛАЧНОСТИ: 30750",
      "ВРЕМ     H      D      E      A     T  U",
      "   0   150      0  90.00 356.00  15.0 80",
      "   6   178    259  65.25 358.75  14.8 75",
      "  10   200    472  45.00   1.00  14.7 73",
      "  15   230    734  38.18   3.50  14.5 70",
      "  20   260   1000  31.36   6.00  14.3 67",
      "  21   267   1050  30.00   7.00  14.3 66",
      "  30   330   1500  20.00  16.00  13.9 60",
      "  40   400 ////// ////// ////// ///// //",
  };
  EXPECT_EQ(sink.lines(), expected);
}

TEST(RawDataTelegramm, TimesUnderOneSecondApartAreMerged) {
  struct Case {
    std::vector<float> times;
    std::vector<double> rows;
  } cases[] = {
      {{0, 0.6f}, {0}},
      {{0, 1}, {0, 1}},
      {{0, 0.6f, 1.2f}, {0, 1.2}}, // 1.2 is compared with 0, the time kept
      {{0, 0.6f, 0.9f, 1.0f}, {0, 1}},
      {{}, {}},
  };
  for (const auto &c : cases) {
    const std::vector<float> values(c.times.size(), 1.0f);
    const OneDimentionalNetFunction f(c.times, values, 120);
    const OneDimentionalNetFunction none({}, {}, 120);
    const RawDataTelegrammCreator creator(station(), f, none, none, none, none, none);
    std::vector<double> rows;
    for (double t : creator.rowTimes()) {
      rows.push_back(static_cast<float>(t));
    }
    std::vector<double> expected;
    for (double t : c.rows) {
      expected.push_back(static_cast<float>(t));
    }
    EXPECT_EQ(rows, expected);
  }
}

TEST(RawDataTelegramm, BulkInverseLookupAgreesWithTheFunctionsOwn) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> step(-40, 100);
  for (int round = 0; round < 50; ++round) {
    std::vector<float> t, h;
    float height = 150;
    for (int i = 0; i < 40; ++i) {
      t.push_back(static_cast<float>(i));
      h.push_back(height);
      height += round % 5 == 0 ? 0.0f : std::round(step(random)); // flat runs and descents too
    }
    const OneDimentionalNetFunction f(t, h, 120);
    std::vector<float> ys;
    std::vector<double> expected;
    for (float y = 0; y < 2500; y += 7.5f) {
      ys.push_back(y);
      try {
        expected.push_back(f.argumentOf(y));
      } catch (const UnableGetFunctionValueException &) {
      }
    }
    EXPECT_EQ(RawDataTelegrammCreator::firstArgumentsOf(f, ys), expected) << round;
  }
}

TEST(RawDataTelegramm, AzimuthStaysNearNorthBetween355And5Degrees) {
  const OneDimentionalNetFunction none({}, {}, 120);
  const OneDimentionalNetFunction clock({0, 10}, {0, 0}, 120);
  const OneDimentionalNetFunction azimuth({0, 10}, {rad(355), rad(5)}, 120);
  MemoryDataOutServer sink;
  RawDataTelegrammCreator(station(), clock, none, none, azimuth, none, none).createTelegramm(sink);
  std::vector<std::string> rows(sink.lines().end() - 2, sink.lines().end());
  EXPECT_EQ(rows[0].substr(24, 7), " 355.00");
  EXPECT_EQ(rows[1].substr(24, 7), "   5.00");

  // Every row of a finer table lies within 5° of north.
  const OneDimentionalNetFunction fine({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector<float>(11, 0), 120);
  MemoryDataOutServer fineSink;
  RawDataTelegrammCreator(station(), fine, none, none, azimuth, none, none).createTelegramm(fineSink);
  const auto &lines = fineSink.lines();
  ASSERT_EQ(lines.size(), 9u + 11u);
  for (std::size_t i = 9; i < lines.size(); ++i) {
    const double a = std::stod(lines[i].substr(24, 7));
    EXPECT_TRUE(a <= 5.0001 || a >= 354.9999) << lines[i];
  }
}

TEST(RawDataTelegramm, MissingSamplesGivePlaceholdersNotNumbers) {
  // The dispatcher passes the collector's series as read; a -9999 mark must
  // neither print nor bend the interpolation next to it.
  const OneDimentionalNetFunction none({}, {}, 120);
  const OneDimentionalNetFunction clock({0, 5, 10, 15}, {100, 110, kMissing, 130}, 120);
  const OneDimentionalNetFunction humidity({0, 5, 10, 15}, {80, kMissing, 60, 55}, 120);
  MemoryDataOutServer sink;
  RawDataTelegrammCreator(station(), clock, none, none, none, none, humidity).createTelegramm(sink);
  const std::vector<std::string> rows(sink.lines().begin() + 9, sink.lines().end());
  const std::vector<std::string> expected{
      "   0   100 ////// ////// ////// ///// 80",
      "   5   110 ////// ////// ////// ///// 70",
      "  10   120 ////// ////// ////// ///// 60",
      "  15   130 ////// ////// ////// ///// 55",
  };
  EXPECT_EQ(rows, expected);
}

TEST(RawDataTelegramm, InvalidHumiditiesAreMissingSamples) {
  // The station's invalid mark 999.9 and values no humidity can have: never
  // printed. Close neighbours are joined as across any missing sample; without
  // a neighbour within the gap limit the field is a placeholder.
  const OneDimentionalNetFunction none({}, {}, 120);
  const OneDimentionalNetFunction clock({0, 10, 20, 30, 40, 50}, {100, 150, 200, 250, 300, 350}, 120);
  const OneDimentionalNetFunction humidity({0, 10, 20, 30, 40, 50}, {80, 999.9f, 70, 101, 60, 999.9f}, 120);
  MemoryDataOutServer sink;
  RawDataTelegrammCreator(station(), clock, none, none, none, none, humidity).createTelegramm(sink);
  const std::vector<std::string> rows(sink.lines().begin() + 9, sink.lines().end());
  const std::vector<std::string> expected{
      "   0   100 ////// ////// ////// ///// 80", "  10   150 ////// ////// ////// ///// 75",
      "  20   200 ////// ////// ////// ///// 70", "  30   250 ////// ////// ////// ///// 65",
      "  40   300 ////// ////// ////// ///// 60", "  50   350 ////// ////// ////// ///// //",
  };
  EXPECT_EQ(rows, expected);
}
