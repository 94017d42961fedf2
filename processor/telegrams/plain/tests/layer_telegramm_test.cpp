#include "telegrams/layer_telegramm_creator.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/pre_layer_telegramm_creator.h"

#include "engine/missing.h"
#include "synthetic_flight.h"
#include "test_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace zuf;

namespace {

FlightInfo station() {
  return testStation(6, 7); // observed at 06:37: DD 05, HH 06
}

} // namespace

// Layer by layer: 123° 7 m/s (25.2 km/h); 5° 40 m/s (144 km/h, divided);
// 250° at exactly 100 km/h (divided like every speed above it); a missing direction;
// 0.5 m/s (1.8 km/h); 359.9° 0.2 m/s; 95° 120 m/s (divided on both lines).
TEST(LayerTelegramm, GoldenGroups) {
  const std::vector<float> directions{123, 5, 250, kMissing, 300, 359.9f, 95};
  const std::vector<float> speeds{7, 40, 100 / 3.6f, 10, 0.5f, 0.2f, 120};
  MemoryDataOutServer sink;
  LayerTelegrammCreator::writeLines(sink, station(), directions, speeds);
  const std::vector<std::string> expected{
      "СЛОЙ  05061 27612 11207 23640 32527 4//// 50000 60000 75912",
      "СЛОЙ  05061 27612 11225 28614 37510 4//// 53001 60000 75943",
      "",
  };
  EXPECT_EQ(sink.lines(), expected);
}

TEST(LayerTelegramm, HeadUsesObservationDateAndBlankPaddedIndex) {
  FlightInfo info = station();
  info.startDay = 31;
  info.startMonth = 12;
  info.startHour = 23;
  info.startMinute = 45;
  info.stationIndex = 612;
  MemoryDataOutServer sink;
  LayerTelegrammCreator::writeLines(sink, info, {}, {});
  EXPECT_EQ(sink.lines()[0], "СЛОЙ  01001   612");
  EXPECT_EQ(sink.lines()[1], "СЛОЙ  01001   612");
}

TEST(LayerTelegramm, FromASimulatedFlight) {
  synthetic::Flight f;
  f.duration = 1200; // 150 m → 6150 m: the layers up to 1500, 3000 and 6000 m
  // A steady wind of 7.5 m/s from 185°, also at the ground.
  f.track = [](double t) {
    const double toward = 5 * std::numbers::pi / 180;
    return synthetic::Position{150 + 5 * t, 7.5 * t * std::cos(toward), 7.5 * t * std::sin(toward)};
  };
  f.groundWindDirection = 185;
  f.groundWindSpeed = 7.5;
  auto analyser = std::make_unique<ProfilesAnalyser>(synthetic::collect(f));
  LayerTelegrammCreator creator(std::move(analyser));
  MemoryDataOutServer sink;
  creator.createTelegramm(sink);
  ASSERT_EQ(sink.lines().size(), 3u);
  EXPECT_EQ(sink.lines()[0], "СЛОЙ  15231     0 11807 21807 31807");
  EXPECT_EQ(sink.lines()[1], "СЛОЙ  15231     0 11827 21827 31827");
  EXPECT_EQ(creator.getTelegrammName(), "СЛОЙ");
  EXPECT_EQ(creator.getArchiveKey(), "LAYER");
}

TEST(LayerTelegramm, LayersAreCountedFromTheStation) {
  // A mountain station at 1500 m; 10 m/s from the west for the first 1500 m of the
  // flight, 20 m/s above.
  synthetic::Flight f;
  f.stationHeight = 1500;
  f.groundPressure = 850;
  f.duration = 1200; // to 6000 m above the station
  f.track = [](double t) {
    return synthetic::Position{1500 + 5 * t, 0, t <= 300 ? 10 * t : 3000 + 20 * (t - 300)};
  };
  f.groundWindDirection = 270;
  f.groundWindSpeed = 10;
  LayerTelegrammCreator creator(std::make_unique<ProfilesAnalyser>(synthetic::collect(f)));
  MemoryDataOutServer sink;
  creator.createTelegramm(sink);
  ASSERT_EQ(sink.lines().size(), 3u);
  const std::string &line = sink.lines()[0];
  // The first layer is the lowest 1500 m of the flight, not the ground wind alone.
  EXPECT_EQ(line.substr(0, line.find(" 2")), "СЛОЙ  15231     0 12710") << line;
  ASSERT_EQ(line.size(), std::string("СЛОЙ  15231     0 12710 22715 32717").size()) << line;
  const int second = std::stoi(line.substr(line.size() - 8, 2));
  const int third = std::stoi(line.substr(line.size() - 2, 2));
  EXPECT_NEAR(second, 15, 1) << line; // half of the 3 km at 10 m/s, half at 20
  EXPECT_NEAR(third, 17, 1) << line;  // a quarter at 10, three quarters at 20
}

// Probe nodes every 100 m above a station at 150 m, up to 950 m above it; wind
// nodes at 150, 550 and 950 m (350° 2 m/s, 10° 6 m/s, 30° 10 m/s) interpolated
// across north (at 350 m a wind from the north, "360": "000" is a calm); a missing
// temperature at 450 m and humidity at 650 m.
TEST(PreLayerTelegramm, GoldenRowsAndPlaceholders) {
  const ProbeDataProfile probe(
      {150, 250, 350, 450, 550, 650, 750, 850, 950, 1050, 1100},
      {15.0f, 14.4f, 13.7f, kMissing, 12.2f, 11.6f, 10.9f, 10.3f, 9.6f, 9.0f, 8.7f},
      {70, 72, 74.5f, 75, 76, kMissing, 80, 82, 85, 88, 90},
      {1000.0f, 988.3f, 976.7f, 965.2f, 953.8f, 942.5f, 931.3f, 920.2f, 909.2f, 898.3f, 892.9f}, 1000.0f);
  const WindProfile wind({150, 550, 950}, {350, 10, 30}, {2, 6, 10});
  MemoryDataOutServer sink;
  PreLayerTelegrammCreator::write(sink, station(), wind, probe);
  const std::vector<std::string> expected{
      "ПРИЗЕМНЫЙ СЛОЙ  27612 05061",    " 10 988.3  3 355  14.4 72  5.1", " 20 976.7  4 360  13.7 75  4.5",
      " 30 965.2  5 005 ///./ 75 //./", " 40 953.8  6 010  12.2 76  4.3", " 50 942.5  7 015  11.6 // //./",
      " 60 931.3  8 020  10.9 80  3.5", " 70 920.2  9 025  10.3 82  3.1", " 80 909.2 10 030   9.6 85  2.6",
      " 90 898.3 // ///   9.0 88  2.1",
  };
  EXPECT_EQ(sink.lines(), expected);
}

TEST(PreLayerTelegramm, RowsStopBelowTheTopOfTheProfile) {
  struct Case {
    float top; // m above the station
    std::vector<std::string> heads;
  } cases[] = {
      {5000, {" 10", " 20", " 30", " 40", " 50", " 60", " 70", " 80", " 90", "100", "200", "400"}},
      {4000, {" 10", " 20", " 30", " 40", " 50", " 60", " 70", " 80", " 90", "100", "200"}},
      {100, {}},
      {100.5f, {" 10"}},
  };
  FlightInfo info = station();
  info.stationIndex = 612;
  for (const auto &c : cases) {
    const ProbeDataProfile probe({150, 150 + c.top}, {15, 10}, {50, 50}, {1000, 500}, 1000);
    const WindProfile wind({}, {}, {});
    MemoryDataOutServer sink;
    PreLayerTelegrammCreator::write(sink, info, wind, probe);
    ASSERT_EQ(sink.lines().size(), c.heads.size() + 1) << c.top;
    EXPECT_EQ(sink.lines()[0], "ПРИЗЕМНЫЙ СЛОЙ  00612 05061");
    for (std::size_t i = 0; i < c.heads.size(); ++i) {
      EXPECT_EQ(sink.lines()[i + 1].substr(0, 3), c.heads[i]);
      EXPECT_EQ(sink.lines()[i + 1].substr(9, 7), " // ///") << "no wind at all";
    }
  }
  MemoryDataOutServer empty;
  PreLayerTelegrammCreator::write(empty, info, WindProfile({}, {}, {}), ProbeDataProfile({}, {}, {}, {}, 0));
  EXPECT_EQ(empty.lines().size(), 1u);
}

TEST(PreLayerTelegramm, FromASimulatedFlight) {
  synthetic::Flight f; // 150 m → 3150 m, ISA temperatures, 50 %
  auto creator = PreLayerTelegrammCreator(std::make_unique<ProfilesAnalyser>(synthetic::collect(f)));
  MemoryDataOutServer sink;
  creator.createTelegramm(sink);
  ASSERT_EQ(sink.lines().size(), 12u); // 100 … 1000, 2000 m
  EXPECT_EQ(sink.lines()[0], "ПРИЗЕМНЫЙ СЛОЙ  00000 15231");
  EXPECT_EQ(sink.lines()[11].substr(0, 3), "200");
  EXPECT_EQ(creator.getArchiveKey(), "GLAYER");
  EXPECT_EQ(creator.getTelegrammName(), "ПРИЗЕМНЫЙ СЛОЙ");
}
