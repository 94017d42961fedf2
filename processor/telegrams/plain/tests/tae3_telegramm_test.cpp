#include "telegrams/memory_data_out_server.h"
#include "telegrams/tae3_telegramm_creator.h"

#include "engine/missing.h"
#include "synthetic_flight.h"
#include "test_station.h"

#include <gtest/gtest.h>

using namespace zuf;
using Row = TAE3TelegrammCreator::Row;
using Code = TAE3TelegrammCreator::RowCode;

namespace {

FlightInfo station() {
  return testStation(23, 10);
}

const std::vector<float> kNodes{150, 500, 1000, 1500, 2000, 2500, 2650.7f};

ProbeDataProfile probe() {
  return ProbeDataProfile(kNodes, {15.0f, 12.6f, 9.4f, 6.2f, 3.0f, -0.4f, -1.4f},
                          {60, 64, 70, 76, 80, 86, 88},
                          {990.0f, 950.2f, 895.0f, 850.0f, 797.8f, 748.5f, 734.2f}, 990.0f);
}

WindProfile wind() {
  return WindProfile(kNodes, {200, 220, 250, 262, 275, 281, 284}, {3, 5, 8, 11, 14, 16, 17});
}

TAE3TelegrammCreator::LevelHeights levels() {
  TAE3TelegrammCreator::LevelHeights l;
  l.standard = {66, 770, 1500}; // 1000 hPa below the ground, 925 and 850 hPa
  l.windDirection = {150, 1000, 2650.7f};
  l.windSpeed = {150, 1000, 2000, 2650.7f};
  l.temperature = {150, 1250, 2650.7f};
  l.humidity = {150, 1250, 2200};
  l.tropopauses = {2300};
  return l;
}

} // namespace

TEST(TAE3Telegramm, RowListMergesCoincidingPoints) {
  const auto rows = TAE3TelegrammCreator::buildRows(kNodes, levels(), kMissing);
  const std::vector<Row> expected{
      {66, Code::Standard},  // 1000 hPa below the ground
      {150, Code::Standard}, // surface: one row whatever lies there
      {500, Code::Fixed},
      {770, Code::Standard},
      {1000, Code::Fixed},
      {1000, Code::WindDirection}, // direction and speed point: one row
      {1250, Code::TemperatureAndHumidity},
      {1500, Code::Fixed},
      {1500, Code::Standard}, // other coincidences stay apart
      {2000, Code::Fixed},
      {2000, Code::WindSpeed},
      {2200, Code::Humidity},
      {2300, Code::Tropopause},
      {2500, Code::Fixed},
      {2650.7f, Code::Standard}, // top of the wind profile
  };
  EXPECT_EQ(rows, expected);
}

TEST(TAE3Telegramm, FixedHeightsStepBy500To3000ThenBy1000BelowTheTop) {
  struct Case {
    float top;
    std::vector<float> fixed;
  } cases[] = {
      {2600, {500, 1000, 1500, 2000, 2500}},
      {3000.9f, {500, 1000, 1500, 2000, 2500}},
      {3001, {500, 1000, 1500, 2000, 2500, 3000}},
      {6500, {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000}},
      {500, {}},
  };
  for (const auto &c : cases) {
    std::vector<float> fixed;
    for (const Row &r : TAE3TelegrammCreator::buildRows({100, c.top}, {}, kMissing)) {
      if (r.code == Code::Fixed) {
        fixed.push_back(r.height);
      }
    }
    EXPECT_EQ(fixed, c.fixed) << c.top;
  }
  EXPECT_TRUE(TAE3TelegrammCreator::buildRows({}, {}, kMissing).empty());
  // A damaged top far above any sounding ends the fixed heights at 100 km.
  const auto rows = TAE3TelegrammCreator::buildRows({100, 3e30f}, {}, kMissing);
  EXPECT_EQ(rows.size(), 103u); // 500 … 3000, then 4000 … 100000
  EXPECT_EQ(rows.back().height, 100000);
}

TEST(TAE3Telegramm, HeightOf100hPaGivesOneRow) {
  TAE3TelegrammCreator::LevelHeights l;
  l.standard = {16000};
  l.temperature = {16000, 17000};
  l.humidity = {17000};
  const auto rows = TAE3TelegrammCreator::buildRows({150, 20000}, l, 16000);
  const std::vector<Row> upper(rows.end() - 5, rows.end());
  EXPECT_EQ(upper, (std::vector<Row>{{16000, Code::Standard},
                                     {17000, Code::Fixed},
                                     {17000, Code::TemperatureAndHumidity},
                                     {18000, Code::Fixed},
                                     {19000, Code::Fixed}}));
}

// Values at the probe nodes as given, between them linear (pressure by the
// hypsometric formula of the virtual temperature, as the humidities are known);
// dew-point depressions by the table rule. The launch at
// 23:10 with the last record 5400 s later ends on the next day at 0:40.
TEST(TAE3Telegramm, GoldenTable) {
  FlightInfo info = station();
  info.nebulosityCode = "30750";
  info.groundTemperatureError = -0.4f;
  info.groundHumidityError = 3;
  MemoryDataOutServer sink;
  TAE3TelegrammCreator::writeTable(sink, info, 5400, wind(), probe(),
                                   TAE3TelegrammCreator::buildRows(kNodes, levels(), kMissing),
                                   levels().standard);
  // clang-format off
  const std::vector<std::string> expected{
      "ТАБЛИЦА РЕЗУЛЬТАТОВ ЗОНДИРОВАНИЯ ТАЭ-3",
      "НАЧАЛО НАБЛЮДЕНИЙ 5.3.2004 23:10",
      "КОНЕЦ НАБЛЮДЕНИЙ  6.3.2004 0:40",
      "ВЫСОТА СОЛНЦА:  -32 ГРАД.",
      "СИНОПТИЧЕСКИЙ ИНДЕКС СТАНЦИИ: 27612",
      "КОД ОБЛАЧНОСТИ: 30750",
      "ПРИЗЕМНАЯ ОШИБКА ТЕМПЕРАТУРЫ :   -0.4 ГРАД.",
      "ПРИЗЕМНАЯ ОШИБКА ВЛАЖНОСТИ :        3 %",
      "        H      P     T  U   D    V   TD",
      // mark  H        P        T       U     D      V        TD
      "  " "  0.066" " 1000.0" "      " "   " "    " "     " "     ",
      "  " "  0.150" "  990.0" "  15.0" " 60" " 200" "    3" "  7.9",
      "  " "  0.500" "  950.2" "  12.6" " 64" " 220" "    5" "  6.7",
      "  " "  0.770" "  925.0" "  10.9" " 67" " 236" "    7" "  5.8",
      "  " "  1.000" "  895.0" "   9.4" " 70" " 250" "    8" "  5.3",
      "  " "  1.000" "  895.0" "   9.4" " 70" " 250" "    8" "  5.3",
      "TU" "  1.250" "  868.4" "   7.8" " 73" " 256" "   10" "  4.7",
      "  " "  1.500" "  850.0" "   6.2" " 76" " 262" "   11" "  4.1",
      "  " "  1.500" "  850.0" "   6.2" " 76" " 262" "   11" "  4.1",
      "  " "  2.000" "  797.8" "   3.0" " 80" " 275" "   14" "  3.1",
      "  " "  2.000" "  797.8" "   3.0" " 80" " 275" "   14" "  3.1",
      " U" "  2.200" "  778.3" "   1.6" " 82" " 277" "   15" "  2.8",
      "ТР" "  2.300" "  768.7" "   1.0" " 84" " 279" "   15" "  2.6",
      "  " "  2.500" "  748.5" "  -0.4" " 86" " 281" "   16" "  2.3",
      "  " "  2.651" "  734.2" "  -1.4" " 88" " 284" "   17" "  1.9",
  };
  // clang-format on
  EXPECT_EQ(sink.lines(), expected);
}

TEST(TAE3Telegramm, MissingValuesPrintAsBlanksAndMissingHeightsGiveNoRow) {
  // Wind nodes 3450 m apart: no wind between them; the probe ends at 2650.7 m.
  const WindProfile sparse({150, 3600}, {200, 280}, {3, 20});
  TAE3TelegrammCreator::LevelHeights l;
  l.standard = {kMissing};
  l.windSpeed = {3600};
  MemoryDataOutServer sink;
  TAE3TelegrammCreator::writeTable(sink, station(), 600, sparse, probe(),
                                   TAE3TelegrammCreator::buildRows(sparse.heights(), l, kMissing),
                                   l.standard);
  const auto &lines = sink.lines();
  ASSERT_EQ(lines.size(), 6u + 7u); // 500 … 3000, 3600
  EXPECT_EQ(lines[2], "КОНЕЦ НАБЛЮДЕНИЙ  5.3.2004 23:20");
  EXPECT_EQ(lines[5], "        H      P     T  U   D    V   TD");
  // clang-format off
  EXPECT_EQ(lines[6], "  " "  0.500" "  950.2" "  12.6" " 64" "    " "     " "  6.7");
  EXPECT_EQ(lines[11], "  " "  3.000" + std::string(30, ' '));
  EXPECT_EQ(lines[12], "  " "  3.600" + std::string(16, ' ') + " 280" "   20" + std::string(5, ' '));
  // clang-format on
}

TEST(TAE3Telegramm, FromASimulatedFlight) {
  synthetic::Flight f;
  f.duration = 1200; // 150 m → 6150 m
  f.track = [](double t) { return synthetic::Position{150 + 5 * t, 5 * t, 0}; };
  TAE3TelegrammCreator creator(std::make_unique<ProfilesAnalyser>(synthetic::collect(f)));
  EXPECT_EQ(creator.getTelegrammName(), "ТАЭ-3");
  EXPECT_EQ(creator.getArchiveKey(), "TAE3");
  EXPECT_EQ(creator.levelSource().kind(), 3);

  MemoryDataOutServer first;
  creator.createTelegramm(first);
  const auto &lines = first.lines();
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[1], "НАЧАЛО НАБЛЮДЕНИЙ 15.1.2026 23:00");
  EXPECT_EQ(lines[2], "КОНЕЦ НАБЛЮДЕНИЙ  15.1.2026 23:20");
  EXPECT_EQ(lines[5], "        H      P     T  U   D    V   TD");
  double last = -1;
  std::vector<std::string> fixed;
  for (std::size_t i = 6; i < lines.size(); ++i) {
    const double km = std::stod(lines[i].substr(2, 7));
    EXPECT_GE(km, last) << lines[i];
    last = km;
    if (lines[i].substr(2, 7) == "  3.000" || lines[i].substr(2, 7) == "  6.000") {
      fixed.push_back(lines[i].substr(2, 7));
    }
  }
  EXPECT_EQ(fixed.size(), 2u) << "3 and 6 km lie below the top at 6150 m";

  // An edited selection shows in the next generation.
  creator.levelSource().temperaturePoints().setSelection({150, 1234, 6000}, {15, 7, -24});
  MemoryDataOutServer second;
  creator.createTelegramm(second);
  bool edited = false;
  for (const auto &line : second.lines()) {
    edited = edited || line.rfind(" T  1.234", 0) == 0 || line.rfind("TU  1.234", 0) == 0;
  }
  EXPECT_TRUE(edited);
}
