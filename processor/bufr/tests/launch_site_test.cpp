// The identification part of the report: the station's codes turned into the
// code figures of the WMO tables.
#include "bufr/launch_site.h"

#include "engine/flight_data_collector.h"

#include <gtest/gtest.h>

using namespace zuf;

TEST(LaunchSite, SondeTypeCodeMapsWhereItIsACodeFigure) {
  const struct {
    const char *code;
    std::optional<int> type;
  } cases[] = {{"27", 27},
               {" 9", 9},
               {"90", 90},
               {"123", 123},
               {"//", std::nullopt},
               {"", std::nullopt},
               {"  ", std::nullopt},
               {"0", std::nullopt},
               {"255", std::nullopt},
               {"2a", std::nullopt},
               {"1234", std::nullopt},
               {"-5", std::nullopt}};
  for (const auto &c : cases) {
    EXPECT_EQ(radiosondeTypeOf(c.code), c.type) << '"' << c.code << '"';
  }
}

TEST(LaunchSite, CloudGroupFields) {
  using O = std::optional<int>;
  const O none;
  const struct {
    const char *code;
    O significance, amount, base, low, middle, high;
  } cases[] = {
      // Low clouds: Nh counts them; the base class gives its lower limit.
      {"62654", 7, 6, 1000, 32, 25, 14},
      // Only middle clouds.
      {"30972", 8, 3, 2500, 30, 27, 12},
      // No cloud at all: class 9 says nothing about a base.
      {"00900", 0, 0, none, 30, 20, 10},
      // Sky obscured; the layers could not be seen.
      {"9/1//", 5, 9, 50, 62, 61, 60},
      // Nothing observed, or not a cloud group.
      {"/////", none, none, none, none, none, none},
      {"", none, none, none, none, none, none},
      {"6265", none, none, none, none, none, none},
      {"62a54", none, none, none, none, none, none},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    const LaunchClouds l = cloudsOf(c.code);
    EXPECT_EQ(l.verticalSignificance, c.significance);
    EXPECT_EQ(l.amount, c.amount);
    EXPECT_EQ(l.baseHeight, c.base);
    EXPECT_EQ(l.low, c.low);
    EXPECT_EQ(l.middle, c.middle);
    EXPECT_EQ(l.high, c.high);
  }
}

TEST(LaunchSite, StationValuesAndLongitudeCountedEast) {
  FlightInfo info;
  info.stationIndex = 27612;
  info.stationLatitude = 55;
  info.stationHeight = 147;
  info.startYear = 2026;
  info.startMonth = 7;
  info.startDay = 3;
  info.startHour = 23;
  info.startMinute = 45;
  const struct {
    float stationLongitude; // positive to the west, as the station keeps it
    double east;
  } cases[] = {{-37, 37}, {30, -30}, {0, 0}, {180, 180}, {-180, 180}, {200, 160}};
  for (const auto &c : cases) {
    info.stationLongitude = c.stationLongitude;
    const LaunchSite s = launchSiteOf(info);
    EXPECT_DOUBLE_EQ(s.longitude, c.east) << c.stationLongitude;
    EXPECT_EQ(s.blockNumber, 27);
    EXPECT_EQ(s.stationNumber, 612);
    EXPECT_EQ(s.latitude, 55);
    EXPECT_EQ(s.stationHeight, 147);
    // The information file's start lines are the launch time as they stand.
    EXPECT_EQ(s.hour, 23);
    EXPECT_EQ(s.minute, 45);
  }
  // The sonde type: the information file's code figure, else the type part B reports (52703).
  info.radiosondeType = "//";
  EXPECT_EQ(launchSiteOf(info).radiosondeType, 27);
  info.radiosondeType = "90";
  EXPECT_EQ(launchSiteOf(info).radiosondeType, 90);
}
