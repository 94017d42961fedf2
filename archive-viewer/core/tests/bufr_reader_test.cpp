// BUFR soundings in the viewer: TEMP messages of both templates, several
// soundings per file and per message, and every kind of bad or foreign file
// answered with the operator's "!!!" message.
#include "arcdata/bufr_soundings.h"

#include "bufr_samples.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

using namespace arcdata;

namespace {

const BufrFile &multiSounding() {
  static const BufrFile file = readBufrSoundings(multiSoundingFile());
  return file;
}

TEST(BufrReader, EverySoundingOfEveryMessage) {
  const BufrFile &f = multiSounding();
  EXPECT_EQ(f.error, "");
  ASSERT_EQ(f.soundings.size(), 5u);
  const struct {
    const char *name;
    int descriptor;
    std::size_t levels;
  } expected[] = {{"10393 03.07.2026 11:00", 309057, 12},
                  {"11520 03.07.2026 11:15", 309052, 4},
                  {"12843 03.07.2026 11:30", 309052, 5},
                  {"33345 03.07.2026 12:00", 309052, 3},
                  {"34560 03.07.2026 12:00", 309052, 3}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f.soundings[i].name(), expected[i].name);
    EXPECT_EQ(f.soundings[i].descriptor, expected[i].descriptor);
    EXPECT_EQ(f.soundings[i].levels.size(), expected[i].levels);
  }
}

TEST(BufrReader, LevelValuesInTheViewersUnits) {
  const BufrSounding &s = multiSounding().soundings[0];
  EXPECT_NEAR(s.latitude, 52.20937, 1e-9);
  EXPECT_NEAR(s.longitude, 14.12056, 1e-9);
  EXPECT_EQ(s.stationHeight, 112);
  const BufrLevel &surface = s.levels[0];
  EXPECT_EQ(surface.flags, kBufrSurface);
  EXPECT_NEAR(surface.pressure, 1005.1, 1e-9); // 3 09 057 keeps pressure to the pascal
  EXPECT_NEAR(surface.temperature, 21.0, 1e-9);
  EXPECT_NEAR(surface.dewPoint, 12.0, 1e-9);
  const BufrLevel &jet = s.levels[8];
  EXPECT_EQ(jet.flags, kBufrMaximumWind);
  EXPECT_EQ(jet.time, 2040);
  EXPECT_EQ(jet.height, 9600);
  EXPECT_EQ(jet.direction, 270);
  EXPECT_NEAR(jet.speed, 31.5, 1e-9);
  EXPECT_NEAR(jet.north, 0.0911, 1e-9);
  EXPECT_NEAR(jet.east, 0.2109, 1e-9);
  EXPECT_FALSE(known(s.levels[11].dewPoint));

  // Subsets of one message, uncompressed and compressed.
  const auto &pair = multiSounding().soundings;
  EXPECT_NEAR(pair[2].levels[4].pressure, 200, 1e-9);
  EXPECT_FALSE(known(pair[2].levels[4].dewPoint));
  EXPECT_NEAR(pair[2].latitude, 47.42861, 1e-9);
  EXPECT_NEAR(pair[4].levels[1].temperature, 12.05, 1e-9);
  EXPECT_NEAR(pair[4].levels[2].speed, 16, 1e-9);
  EXPECT_NEAR(pair[3].levels[2].speed, 20, 1e-9);
  EXPECT_FALSE(known(pair[3].levels[0].dewPoint));
}

TEST(BufrReader, BadOrForeignBytesGiveTheMessageAndKeepTheGoodOnes) {
  const std::string good = makeBufr("temp_309057.filter");
  const std::string foreign = readBytes(bufrSample()); // a surface observation, not a sounding
  std::string badLength = good;
  badLength[4] = '\x7f'; // the total length runs past the end
  std::string badSection = good;
  badSection[8 + 2] = '\x05'; // section 1 shorter than its minimum
  std::string unknownTables = good;
  unknownTables[8 + 13] = static_cast<char>(172); // master tables version: ecCodes would stop the program
  std::string flipped = good;
  for (std::size_t i = good.size() / 2; i < good.size() - 8; i += 3) {
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  }
  const struct {
    const char *name;
    std::string bytes;
    std::size_t soundings;
    const char *message; // part of the error, empty for none
  } cases[] = {
      {"empty", "", 0, "в файле нет сообщений BUFR"},
      {"text", "TTAA 03111 10393 99005 21256 23003=", 0, "в файле нет сообщений BUFR"},
      {"foreign", foreign, 0, "сообщение 1: не зондирование TEMP"},
      {"cut short", good.substr(0, good.size() - 9), 0, "сообщение 1: повреждено или обрезано"},
      {"length", badLength, 0, "повреждено или обрезано"},
      {"section", badSection, 0, "сообщение 1: повреждён раздел 1"},
      {"good after foreign", foreign + good, 1, "сообщение 1: не зондирование TEMP"},
      {"good after cut", good.substr(0, 60) + good, 1, "повреждено или обрезано"},
      {"edition", good.substr(0, 7) + '\x02' + good.substr(8), 0, "издание BUFR 2"},
      {"tables", unknownTables, 0, "сообщение 1: нет таблиц BUFR версии 172"},
      {"flipped data", flipped, 0, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const BufrFile f = readBufrSoundings(c.bytes);
    if (std::string(c.name) == "flipped data") {
      // Damaged values decode as whatever they now say, or the message is refused.
      EXPECT_TRUE(f.soundings.size() == 1 || f.error.rfind("!!!", 0) == 0);
      continue;
    }
    EXPECT_EQ(f.soundings.size(), c.soundings);
    EXPECT_EQ(f.error.rfind("!!!", 0), 0u) << f.error;
    EXPECT_NE(f.error.find(c.message), std::string::npos) << f.error;
  }
}

// The window decodes in a child process: the same soundings come back, and a
// decode that does not end is given up without leaving the child behind.
TEST(BufrReader, DecodingApart) {
  const std::string bytes = multiSoundingFile();
  const BufrFile apart = readBufrSoundingsApart(bytes);
  const BufrFile here = multiSounding();
  EXPECT_EQ(apart.error, here.error);
  ASSERT_EQ(apart.soundings.size(), here.soundings.size());
  for (std::size_t i = 0; i < here.soundings.size(); ++i) {
    EXPECT_EQ(apart.soundings[i].name(), here.soundings[i].name());
    EXPECT_EQ(apart.soundings[i].latitude, here.soundings[i].latitude);
    ASSERT_EQ(apart.soundings[i].levels.size(), here.soundings[i].levels.size());
    for (std::size_t k = 0; k < here.soundings[i].levels.size(); ++k) {
      const BufrLevel &a = apart.soundings[i].levels[k];
      const BufrLevel &b = here.soundings[i].levels[k];
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(std::isnan(a.dewPoint), std::isnan(b.dewPoint));
      EXPECT_EQ(a.pressure, b.pressure);
      EXPECT_EQ(a.speed, b.speed);
    }
  }
  EXPECT_EQ(readBufrSoundingsApart(readBytes(bufrSample())).error,
            readBufrSoundings(readBytes(bufrSample())).error);

  const BufrFile late = readBufrSoundingsApart(bytes, std::chrono::milliseconds(0));
  EXPECT_TRUE(late.soundings.empty());
  EXPECT_EQ(late.error.rfind("!!!раскодирование BUFR не закончилось", 0), 0u) << late.error;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no child left
}

TEST(BufrReader, FilesThatCannotBeRead) {
  const TempDir dir;
  EXPECT_EQ(readBufrFile(dir / "none.bufr").error.rfind("!!!", 0), 0u);
  writeBytes(dir / "one.bufr", makeBufr("temp_309052_pair.filter"));
  const BufrFile f = readBufrFile(dir / "one.bufr");
  EXPECT_EQ(f.error, "");
  EXPECT_EQ(f.soundings.size(), 2u);
}

TEST(BufrPlot, FirstSoundingIsTheFlightOthersAreDrawnOverIt) {
  FlightPlot plot;
  plotBufrSoundings(multiSounding().soundings, plot);
  EXPECT_EQ(plot.temperature.size(), 12u);
  EXPECT_EQ(plot.humidity.size(), 10u); // two levels without dew point
  EXPECT_NEAR(plot.temperature[8].x, 230.85 - 273.15, 1e-9);
  EXPECT_NEAR(plot.temperature[8].y, 9.6, 1e-9);
  EXPECT_EQ(plot.spTemperature.size(), 1u); // the level flagged significant
  ASSERT_EQ(plot.trajectory.size(), 12u);
  // 0.1702° north and 0.399° east of 52.2° N: about 18.9 km and 27.1 km.
  EXPECT_NEAR(plot.trajectory.back().y, 18.93, 0.05);
  EXPECT_NEAR(plot.trajectory.back().x, 27.08, 0.05);
  EXPECT_EQ(plot.trajectoryTimes.back(), 3300);
  ASSERT_EQ(plot.others.size(), 4u);
  EXPECT_EQ(plot.others[0].name, "11520 03.07.2026 11:15");
  EXPECT_EQ(plot.others[1].temperature.size(), 5u);
  EXPECT_EQ(plot.others[2].humidity.size(), 0u); // no dew points in the compressed message
  // The list: a summary and the reported levels of every sounding.
  ASSERT_FALSE(plot.listLines.empty());
  EXPECT_NE(plot.listLines[0].find("10393 03.07.2026 11:00"), std::string::npos);
  EXPECT_NE(plot.listLines[0].find("309057"), std::string::npos);
}

TEST(BufrPlot, RelativeHumidityFromDewPoint) {
  EXPECT_NEAR(relativeHumidity(20, 20), 100, 1e-9);
  EXPECT_NEAR(relativeHumidity(20, 10), 52.6, 0.3);
  EXPECT_NEAR(relativeHumidity(-40, -45), 57, 2);
  EXPECT_FALSE(known(relativeHumidity(kUnknown, 10)));
  EXPECT_FALSE(known(relativeHumidity(10, kUnknown)));
  EXPECT_FALSE(known(relativeHumidity(10, 30))); // a dew point above the temperature is damaged
}

// The processor's own report (fixtures/zuf_309057.bufr, written by
// ZufProcessor --batch BASE BUFR for a short simulated sounding).
TEST(BufrReader, OpensTheProcessorsReport) {
  const BufrFile f = readBufrSoundings(readBytes(std::filesystem::path(AERO_SOURCE_DIR) /
                                                 "archive-viewer/core/tests/fixtures/zuf_309057.bufr"));
  EXPECT_EQ(f.error, "");
  ASSERT_EQ(f.soundings.size(), 1u);
  const BufrSounding &s = f.soundings[0];
  EXPECT_EQ(s.descriptor, 309057);
  EXPECT_EQ(s.name(), "27612 03.07.2026 11:30");
  EXPECT_NEAR(s.latitude, 55, 1e-9);
  EXPECT_NEAR(s.longitude, 37, 1e-9);
  EXPECT_EQ(s.stationHeight, 150);
  ASSERT_EQ(s.levels.size(), 45u);
  EXPECT_NEAR(s.levels[1].pressure, 995.9, 1e-9);
  EXPECT_EQ(s.levels[1].height, 150);
}

} // namespace
