#include "fixtures.h"

#include "platform/textfile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(RecordReaders, TelemetryKeepsInvalidMarksForThePlot) {
  const auto r = arcdata::readTu(fixtureLines("flight.tu"));
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.records.size(), 5u);
  EXPECT_DOUBLE_EQ(r.records[1].time, 10);
  EXPECT_DOUBLE_EQ(r.records[1].temperature, -2.61);
  EXPECT_DOUBLE_EQ(r.records[2].temperature, 999.9);
  EXPECT_DOUBLE_EQ(r.records[4].humidity, 83.95);
}

TEST(RecordReaders, CoordinatesTurnRadiansIntoDegreesAndSwapTheAngles) {
  const auto r = arcdata::readCrd(fixtureLines("flight.crd"));
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.records.size(), 4u);
  // The file holds azimuth before elevation.
  EXPECT_DOUBLE_EQ(r.records[1].range, 54);
  EXPECT_NEAR(r.records[1].azimuth, 270.0, 1e-4);
  EXPECT_NEAR(r.records[1].elevation, 53.13, 1e-3);
}

TEST(RecordReaders, PeriodsSkipAllZeroLines) {
  const auto r = arcdata::readTd(fixtureLines("19961213-0800.TD"));
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.records.size(), 5u);
  EXPECT_EQ(r.records[0].timeOfDay, 8 * 3600);
  EXPECT_EQ(r.records[2].timeOfDay, 8 * 3600 + 3); // 08:00:02 held only zeros
  EXPECT_EQ(r.records[2].periods, (std::array<int, 4>{0, 3410, 2100, 3300}));
}

TEST(RecordReaders, SignificantPointsAcceptAnyDecimalNotation) {
  const auto sp = arcdata::readSPoints(fixtureLines("flight.SPoints"));
  EXPECT_EQ(sp.error, "");
  EXPECT_EQ(sp.blocks[0].heights, (std::vector<double>{0, 11020}));
  EXPECT_EQ(sp.blocks[1].heights, (std::vector<double>{11000}));
  EXPECT_EQ(sp.blocks[2].values, (std::vector<double>{-2.5, -4, -57.3}));
  EXPECT_EQ(sp.blocks[3].values, (std::vector<double>{85, 100}));
}

TEST(RecordReaders, SignificantPointsEndingEarlyLeaveTheRestEmpty) {
  const auto sp = arcdata::readSPoints({"2", "0\t270", "11020\t280", "3", "0\t5"});
  EXPECT_EQ(sp.error, "");
  EXPECT_EQ(sp.blocks[0].heights.size(), 2u);
  EXPECT_EQ(sp.blocks[1].heights.size(), 1u);
  EXPECT_TRUE(sp.blocks[2].heights.empty());
}

TEST(RecordReaders, AnyLineEndReadsTheSame) {
  for (const char *end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(end);
    const std::string text = std::string("0\t0\t0.0\t0.0") + end + "10\t54\t4.71239\t0.92730" + end;
    const auto r = arcdata::readCrd(platform::splitLines(text));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.records.size(), 2u);
  }
}

struct BadFile {
  const char *what;
  std::vector<std::string> lines;
  std::size_t kept;
  std::string error;
};

template <class Reader> void expectStops(Reader read, const std::vector<BadFile> &cases) {
  for (const BadFile &c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = read(c.lines);
    EXPECT_EQ(r.records.size(), c.kept);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(RecordReaders, ABadLineStopsTheFileWithTheOperatorsMessage) {
  expectStops(arcdata::readTu,
              {
                  {"letter", {"0\t1\t2", "1\tx\t2", "2\t1\t2"}, 1, "!!!строка 2: \"x\" не является числом"},
                  {"short line inside", {"0\t1\t2", "1\t1", "2\t1\t2"}, 1, "!!!строка 2: не хватает данных"},
                  {"cut at the end", {"0\t1\t2", "1\t1\t2", "2\t1"}, 2, ""},
                  {"blank lines", {"", "0\t1\t2", "  ", "1\t1\t2", ""}, 2, ""},
              });
  expectStops(
      arcdata::readCrd,
      {
          {"overflow", {"0\t1\t0\t0", "1\t1e999\t0\t0"}, 1, "!!!строка 2: \"1e999\" не является числом"},
      });
  expectStops(arcdata::readTd,
              {
                  {"time",
                   {"08:00:00 1 2 3 4", "08:61:00 1 2 3 4"},
                   1,
                   "!!!строка 2: \"08:61:00\" не является временем суток"},
                  {"period",
                   {"08:00:00 1 2 3 4", "08:00:01 1 2.5 3 4", "08:00:02 1 2 3 4"},
                   1,
                   "!!!строка 2: \"2.5\" не является числом"},
                  {"too wide", {"08:00:00 1 2 3 70000"}, 0, "!!!строка 1: период 70000 больше 16 бит"},
                  {"cut at the end", {"08:00:00 1 2 3 4", "08:00"}, 1, ""},
              });
}

TEST(RecordReaders, MissingFileIsReported) {
  EXPECT_FALSE(platform::readFileLines("/nonexistent/flight.tu").has_value());
}

} // namespace
