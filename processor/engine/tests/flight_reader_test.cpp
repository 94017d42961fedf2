#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace zuf;

namespace {
const std::filesystem::path kData = std::filesystem::path(AERO_SOURCE_DIR) / "processor/engine/tests/data";

std::string withLineEnds(const std::string &crlf, const std::string &end) {
  return std::regex_replace(crlf, std::regex("\r\n"), end);
}

// What a flight needs of its ".info" file.
const char *kInfoHead = "StationSynopticIndex:\t07612\r\nStationLongitude:\t37\r\nStationLattitude:\t55\r\n"
                        "StationHeightAboveSeaLevel:\t147\r\nOnGroundPressure:\t995.3\r\nStartYear:\t2026\r\n"
                        "StartMonth:\t08\r\nStartDay:\t09\r\nStartHour:\t23\r\nStartMinute:\t05\r\n";
} // namespace

TEST(FlightReader, ReadsTheThreeRecordFiles) {
  FlightDataCollector c;
  ASSERT_TRUE(read(c, kData / "short.crd", kData / "short.tu", kData / "short.info"));
  const FlightInfo &i = c.info();
  EXPECT_EQ(i.stationIndex, 7612);
  EXPECT_EQ(i.stationLongitude, 37);
  EXPECT_EQ(i.stationLatitude, 55);
  EXPECT_EQ(i.stationHeight, 147);
  EXPECT_FLOAT_EQ(i.groundPressure, 995.3f);
  EXPECT_EQ(i.groundWindDirection, 270);
  EXPECT_EQ(i.groundWindSpeed, 3);
  EXPECT_FLOAT_EQ(i.groundHumidityError, -1.5f);
  EXPECT_FLOAT_EQ(i.groundTemperatureError, 0.3f);
  EXPECT_EQ(i.startYear, 2026);
  EXPECT_EQ(i.startMonth, 8); // "08" is decimal
  EXPECT_EQ(i.startDay, 9);
  EXPECT_EQ(i.startHour, 23);
  EXPECT_EQ(i.startMinute, 5);
  EXPECT_EQ(i.nebulosityCode, "/////");
  EXPECT_EQ(i.radiosondeType, "90");

  // The repeated time 20 keeps its first line; the 999.90 humidity mark is kept as read.
  EXPECT_EQ(c.probeTimes(), (std::vector<float>{0, 10, 20, 30}));
  EXPECT_EQ(c.temperatures(), (std::vector<float>{-2.5f, -2.9f, -3.3f, -3.8f}));
  EXPECT_EQ(c.humidities(), (std::vector<float>{85, 86.1f, 999.9f, 88}));
  // Times 20 (again) and 15 go back and are dropped; the last line, cut after three numbers, is dropped.
  EXPECT_EQ(c.coordinateTimes(), (std::vector<float>{0, 10, 20, 30}));
  EXPECT_EQ(c.ranges(), (std::vector<float>{120, 180, 260, 350}));
  EXPECT_EQ(c.azimuths()[2], 0.8f);
  EXPECT_EQ(c.elevations()[3], 0.55f);
}

TEST(FlightReader, AnyLineEndReadsTheSame) {
  const std::string info = readBytes(kData / "short.info");
  const std::string tu = readBytes(kData / "short.tu");
  const std::string crd = readBytes(kData / "short.crd");
  for (const char *end : {"\n", "\r", "\r\n"}) {
    FlightDataCollector c;
    ASSERT_TRUE(readFlightTexts(c, withLineEnds(info, end), withLineEnds(tu, end), withLineEnds(crd, end)));
    EXPECT_EQ(c.info().startMinute, 5);
    EXPECT_EQ(c.probeTimes().size(), 4u);
    EXPECT_EQ(c.coordinateTimes().size(), 4u);
  }
}

TEST(FlightReader, InfoWordStreamTable) {
  struct Case {
    const char *text;
    bool ok;
    std::function<void(const FlightInfo &)> check;
  } cases[] = {
      // A cloud code without value would take the next key as its code: longer than a cloud code can be.
      {"NebulosityCode:\r\nStartYear:\t2026\r\n", false, nullptr},
      {"NebulosityCode:\r\nxyz\t2026\r\n", true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.nebulosityCode, "xyz");
         EXPECT_EQ(i.startYear, 0);
       }},
      // Keys need their exact case and colon.
      {"StationLongitude\t37\r\nstationlattitude:\t55\r\n", true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.stationLongitude, 0);
         EXPECT_EQ(i.stationLatitude, 0);
       }},
      // The last of a repeated key wins; the error fields stay missing when absent.
      {"OnGroundPressure:\t990\r\nOnGroundPressure:\t1001.5\r\n", true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.groundPressure, 1001.5f);
         EXPECT_EQ(i.groundHumidityError, kMissing);
         EXPECT_EQ(i.groundTemperatureError, kMissing);
         EXPECT_EQ(i.nebulosityCode, "");
       }},
      // The sonde type code is one word; its blanks of padding go.
      {"RadioZondType:\t 9\r\nStartYear:\t2026\r\n", true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.radiosondeType, "9");
         EXPECT_EQ(i.startYear, 2026);
       }},
      {"OnGroundPressure:\tabc\r\n", false, nullptr},
      {"StartYear:\t2026.5\r\n", false, nullptr},
      {"StartYear:\t99999999999\r\n", false, nullptr},
      // Launch dates and times out of range would overflow later (the hour after, the year before).
      {"StartHour:\t2147483647\r\n", false, nullptr},
      {"StartHour:\t24\r\n", false, nullptr},
      {"StartHour:\t-1\r\n", false, nullptr},
      {"StartYear:\t-2147483648\r\n", false, nullptr},
      {"StartYear:\t0\r\n", false, nullptr},
      {"StartMonth:\t13\r\n", false, nullptr},
      {"StartDay:\t0\r\n", false, nullptr},
      {"StartMinute:\t60\r\n", false, nullptr},
      {"StartYear:\t9999\r\nStartMonth:\t12\r\nStartDay:\t31\r\nStartHour:\t23\r\nStartMinute:\t59\r\n", true,
       [](const FlightInfo &i) { EXPECT_EQ(i.startMinute, 59); }},
      // Newer stations' keys after the others; older files lack them and keep the defaults.
      {"StartMinute:\t5\r\nWigosId:\t0-20000-0-27612\r\nSondeSerialNumber:\t\xc0"
       "123\r\nStartSecond:\t59\r\n",
       true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.wigosId, "0-20000-0-27612");
         EXPECT_EQ(i.sondeSerialNumber, "А123"); // code page 1251 read as UTF-8
         EXPECT_EQ(i.startSecond, 59);
       }},
      {"StartMinute:\t5\r\n", true,
       [](const FlightInfo &i) {
         EXPECT_EQ(i.wigosId, "");
         EXPECT_EQ(i.sondeSerialNumber, "");
         EXPECT_EQ(i.startSecond, 0);
       }},
      {"StartSecond:\t60\r\n", false, nullptr},
      {"", true, nullptr},
      {"StationLongitude:", true, nullptr}, // a key at the very end has nothing to read
      // Not finite, out of range, or longer than the field can be.
      {"OnGroundPressure:\tnan\r\n", false, nullptr},
      {"OnGroundPressure:\t1e308\r\n", false, nullptr},
      {"OnGroundPressure:\t1e999\r\n", false, nullptr},
      {"StationLattitude:\t91\r\n", false, nullptr},
      {"OnGroundWindDirection:\t-1\r\n", false, nullptr},
      {"StationSynopticIndex:\t100000\r\n", false, nullptr},
      {"NebulosityCode:\t705021\r\n", false, nullptr},
      {"NebulosityCode:\t 7050\r\n", true, [](const FlightInfo &i) { EXPECT_EQ(i.nebulosityCode, "7050"); }},
      {"RadioZondType:\t12345\r\n", false, nullptr},
      // The station's "not measured" mark is a value of the two error fields.
      {"OnGroundHumidityError:\t-9999.0\r\nOnGroundTemperatureError:\t101\r\n", false, nullptr},
      {"OnGroundHumidityError:\t-9999.0\r\n", true,
       [](const FlightInfo &i) { EXPECT_EQ(i.groundHumidityError, kMissing); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    FlightInfo info;
    EXPECT_EQ(readFlightInfo(c.text, info), c.ok);
    if (c.check) {
      c.check(info);
    }
  }
}

TEST(FlightReader, MissingOrBadFilesFail) {
  TempDir dir;
  writeBytes(dir / "f.info", kInfoHead);
  writeBytes(dir / "f.tu", "");
  writeBytes(dir / "f.crd", "0\t100\t0\t0.1\r\n");
  {
    FlightDataCollector c; // an empty ".tu" is no failure
    EXPECT_TRUE(read(c, dir / "f.crd", dir / "f.tu", dir / "f.info"));
    EXPECT_TRUE(c.probeTimes().empty());
    EXPECT_EQ(c.coordinateTimes().size(), 1u);
  }
  for (const char *missing : {"f.info", "f.tu", "f.crd"}) {
    SCOPED_TRACE(missing);
    TempDir other;
    for (const char *name : {"f.info", "f.tu", "f.crd"}) {
      if (std::string(name) != missing) {
        std::filesystem::copy_file(dir / name, other / name);
      }
    }
    FlightDataCollector c;
    EXPECT_FALSE(read(c, other / "f.crd", other / "f.tu", other / "f.info"));
  }
  FlightDataCollector c;
  EXPECT_FALSE(read(c, dir / "f.crd", dir.path(), dir / "f.info")); // a directory is no file
  writeBytes(dir / "bad.info", "StationHeightAboveSeaLevel:\tx\r\n");
  EXPECT_FALSE(read(c, dir / "f.crd", dir / "f.tu", dir / "bad.info"));
  std::string why;
  writeBytes(dir / "late.info", std::string(kInfoHead) + "\r\nStartHour:\t2147483647\r\n");
  EXPECT_EQ(readFlight(c, dir / "f.crd", dir / "f.tu", dir / "late.info", why), FlightReadStatus::Bad);
  EXPECT_EQ(why, "Ошибка в файле " + (dir / "late.info").string() +
                     ", строка 12, поле StartHour: значение 2147483647 вне допустимого диапазона от 0 до 23");
  // A missing file is the only "not found"; an empty ".info" is a bad one.
  why.clear();
  EXPECT_EQ(readFlight(c, dir / "f.crd", dir / "f.tu", dir / "none.info", why), FlightReadStatus::Missing);
  writeBytes(dir / "empty.info", "");
  EXPECT_EQ(readFlight(c, dir / "f.crd", dir / "f.tu", dir / "empty.info", why), FlightReadStatus::Bad);
  EXPECT_NE(why.find("нет значения StationSynopticIndex:"), std::string::npos) << why;
}

// A file far larger than any flight (a wrong file picked, a runaway writer) is
// refused before it is read into memory.
TEST(FlightReader, AFileAboveTheCeilingIsRefusedWithItsReason) {
  TempDir dir;
  writeBytes(dir / "f.info", kInfoHead);
  writeBytes(dir / "f.tu", "");
  { std::ofstream big(dir / "f.crd", std::ios::binary); }
  std::filesystem::resize_file(dir / "f.crd", (256ull << 20) + 1); // sparse: no disk used
  FlightDataCollector c;
  std::string why;
  EXPECT_FALSE(read(c, dir / "f.crd", dir / "f.tu", dir / "f.info", &why));
  EXPECT_NE(why.find("f.crd"), std::string::npos) << why;
  EXPECT_NE(why.find("256 MiB"), std::string::npos) << why;
}

// Only the last line may be incomplete (a crash cut it); any other names its line.
TEST(FlightReader, AnIncompleteLineBeforeTheLastIsAnError) {
  struct Case {
    const char *tu;
    std::size_t rows; // or, when bad, the line the error names
    bool ok;
  } cases[] = {
      {"0 1 2\r\n1 1 2\r\n", 2, true},
      {"0 1 2\r\n1 1 2\r\n\r\n", 2, true},
      {"0 1 2 extra\r\n1 +1 -2\r\n", 2, true},
      {"0 .5 2.\r\n", 1, true},
      {"0 1 2\r\n1 1", 1, true},
      {"0 1 2\r\n1 1\r\n", 1, true},
      {"0 1 1e999\r\n", 0, true},
      {"0 1 2\r\n\r\n2 1 2\r\n", 2, false},
      {"0 1 2\r\n1 1\r\n2 1 2\r\n", 2, false},
      {"x\r\n0 1 2\r\n", 1, false},
      {"0 inf 2\r\n1 1 2\r\n", 1, false},
      // Out of range even on the last line: that is no cut.
      {"0 1 2\r\n1 -300 2\r\n", 2, false},
      {"0 1 2\r\n-1 1 2", 2, false},
      {"0 1 999.9\r\n", 1, true}, // the station's mark of an invalid value
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tu);
    FlightDataCollector col;
    std::string why;
    ASSERT_EQ(readFlightTexts(col, kInfoHead, c.tu, "", &why), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(col.probeTimes().size(), c.rows);
    } else {
      EXPECT_NE(why.find("Ошибка в файле .tu, строка " + std::to_string(c.rows) + ", поле "),
                std::string::npos)
          << why;
    }
  }
  FlightDataCollector col;
  std::string why;
  EXPECT_FALSE(readFlightTexts(col, kInfoHead, "", "0\t1e308\t0.1\t0.1\r\n1\t1e308\t0.1\t0.1\r\n", &why));
  EXPECT_EQ(why, "Ошибка в файле .crd, строка 1, поле наклонная дальность: значение 1e+308 вне допустимого "
                 "диапазона от 0 до 1e+06");
}
