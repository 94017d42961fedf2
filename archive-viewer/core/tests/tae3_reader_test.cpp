#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

using arcdata::kMissing;

struct ExpectedRow {
  const char *mark;
  double height, pressure, temperature;
  int humidity, direction, speed;
};

void expectRows(const arcdata::Tae3Table &t, const std::vector<ExpectedRow> &rows) {
  ASSERT_EQ(t.rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.rows[i].mark, rows[i].mark);
    EXPECT_DOUBLE_EQ(t.rows[i].height, rows[i].height);
    EXPECT_DOUBLE_EQ(t.rows[i].pressure, rows[i].pressure);
    EXPECT_DOUBLE_EQ(t.rows[i].temperature, rows[i].temperature);
    EXPECT_EQ(t.rows[i].humidity, rows[i].humidity);
    EXPECT_EQ(t.rows[i].direction, rows[i].direction);
    EXPECT_EQ(t.rows[i].speed, rows[i].speed);
  }
}

TEST(Tae3Reader, ReadsTheStationTable) {
  const auto t = arcdata::readTae3(fixtureLines("flight.TAE3"));
  EXPECT_EQ(t.error, "");
  // Row 3 of the file has a blank temperature and is left out; "TU" carries a
  // humidity of 100 that overflows its field.
  expectRows(t, {
                    {"", 147, 1001.3, -2.5, 85, 270, 3},
                    {"TU", 500, 958.0, -4.0, 100, 265, 7},
                    {"T", 1457, 850.0, -9.9, 71, 250, 12},
                    {"ТР", 11020, 225.0, -57.3, kMissing, 280, 41},
                    {"", 12000, 193.1, -56.0, kMissing, kMissing, kMissing},
                    {"", 14000, 141.2, -55.1, kMissing, 0, 0},
                });
  // Blank wind is -999, which is not zero; the calm top row ends the wind.
  EXPECT_EQ(t.windLimit, 4);
}

TEST(Tae3Reader, ReadsTheOlderTable) {
  const auto t = arcdata::readOldTae3(fixtureLines("flight.TAE03"));
  EXPECT_EQ(t.error, "");
  expectRows(t, {
                    {"", 150, 1001.0, -2.0, 80, 270, 4},
                    {"", 500, 958.0, -4.5, 100, 260, 8},
                    // above 300 m/s: not a speed
                    {"", 1500, 850.0, -10.0, 60, 240, kMissing},
                    // a digit in column 23: the speed ran into the next column
                    {"", 3000, 700.0, -20.0, 50, 230, kMissing},
                    {"", 5000, 500.0, -35.0, 40, 0, 0},
                });
  EXPECT_EQ(t.windLimit, 3);
}

struct BadRow {
  const char *what;
  bool older;
  std::vector<std::string> rows;
  std::size_t kept;
  std::string error;
};

TEST(Tae3Reader, StopsAtABadLineAndKeepsWhatWasRead) {
  const std::string good = "    0.147 1001.3  -2.5 85 270    3  1.8";
  const std::string oldGood = "        1.500  850.0  -10.0  60  240    5   4.0";
  const std::vector<BadRow> cases = {
      {"height",
       false,
       {good, "   O.500  958.0  -4.0 85 265    7  0.0"},
       1,
       "!!!строка 11: \"O.500\" не является числом"},
      {"temperature",
       false,
       {good, "    0.500  958.0  -4,0 85 265    7  0.0"},
       1,
       "!!!строка 11: \"-4,0\" не является числом"},
      {"wind",
       false,
       {good, "    0.500  958.0  -4.0 85 2x5    7  0.0", good},
       1,
       "!!!строка 11: \"2x5\" не является числом"},
      {"cut short in the middle", false, {good, "    0.500", good}, 1, "!!!строка 11: не хватает данных"},
      {"cut short at the end", false, {good, good, "    0.5"}, 2, ""},
      {"older, with the height",
       true,
       {"TD", oldGood, "        2.000  800.0  -1a.0  50  230   15   5.0"},
       1,
       "!!!строка 3: \"-1a.0\" не является числом: 2.00 км"},
      {"older, before a height",
       true,
       {"TD", oldGood, "        x"},
       1,
       "!!!строка 3: \"x\" не является числом: 1.50 км"},
  };
  for (const BadRow &c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = c.older ? arcdata::readOldTae3(c.rows) : arcdata::readTae3(tae3With(c.rows));
    EXPECT_EQ(t.rows.size(), c.kept);
    EXPECT_EQ(t.error, c.error);
  }
}

TEST(Tae3Reader, HeaderOnlyOrNoTdLineGivesNoRows) {
  EXPECT_TRUE(
      arcdata::readTae3(std::vector<std::string>(9, "    0.147 1001.3  -2.5 85 270    3  1.8")).rows.empty());
  EXPECT_TRUE(
      arcdata::readOldTae3({"  H  P  T", "        0.150 1001.0   -2.0  80  270    4   2.0"}).rows.empty());
}

} // namespace
