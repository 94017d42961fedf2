#include "record_format.h"

#include <gtest/gtest.h>

using namespace flightsim;

TEST(RecordFormat, CoordinateAndTelemetryLines) {
  struct Case {
    std::string line;
    const char *expected;
  };
  const Case cases[] = {
      // metres without decimals, radians with five, from km and degrees
      {crdLine(0, 0, 90, 45), "0\t0\t1.57080\t0.78540\r\n"},
      {crdLine(10, 0.0715, 270, 1.5), "10\t72\t4.71239\t0.02618\r\n"},
      {crdLine(4294967295u, 123.4564, 359.9999, 89.9999), "4294967295\t123456\t6.28318\t1.57079\r\n"},
      {tuLine(0, 20.0f, 60.0f), "0\t20.00\t60.00\r\n"},
      {tuLine(20, -56.504, 3.2), "20\t-56.50\t3.20\r\n"},
      {tuLine(30, kInvalidTelemetry, kInvalidTelemetry), "30\t999.90\t999.90\r\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.line, c.expected);
}

TEST(RecordFormat, InfoFileKeysAndFieldForms) {
  InfoValues v;
  v.stationIndex = 1234;
  v.longitude = -37;
  v.latitude = 55;
  v.altitude = 187;
  v.groundPressure = 990.4f;
  v.groundWindDirection = 270;
  v.groundWindSpeed = 3.6f;
  v.humidityError = -1.2f;
  v.temperatureError = 0;
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 5;
  start.tm_hour = 7;
  start.tm_min = 3;
  v.start = start;
  v.cloud = "8";
  v.fmCode = "9";
  EXPECT_EQ(infoText(v), "StationSynopticIndex:\t01234\r\n"
                         "StationLongitude:\t-37\r\n"
                         "StationLattitude:\t55\r\n"
                         "StationHeightAboveSeaLevel:\t187\r\n"
                         "OnGroundPressure:\t990.4\r\n"
                         "OnGroundWindDirection:\t270.\r\n"
                         "OnGroundWindVelocity:\t4.\r\n"
                         "OnGroundHumidityError:\t-1.2\r\n"
                         "OnGroundTemperatureError:\t0.0\r\n"
                         "StartYear:\t2026\r\n"
                         "StartMonth:\t01\r\n"
                         "StartDay:\t05\r\n"
                         "StartHour:\t07\r\n"
                         "StartMinute:\t03\r\n"
                         "NebulosityCode:\t    8\r\n"
                         "RadioZondType:\t 9\r\n");
  v.start.reset();
  v.cloud = "/////";
  std::string noStart = infoText(v);
  EXPECT_EQ(noStart.find("Start"), std::string::npos);
  EXPECT_NE(noStart.find("OnGroundTemperatureError:\t0.0\r\nNebulosityCode:\t/////\r\n"), std::string::npos);
}
