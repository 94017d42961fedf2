#include "telegrams/launch_time.h"

#include <gtest/gtest.h>

using namespace zuf;

TEST(LaunchTime, MovesAcrossDayMonthAndYearEnds) {
  struct Case {
    int year, month, day, hour, minute;
    double seconds;
    const char *expected;
  } cases[] = {
      {2004, 3, 5, 6, 7, 0, "5.3.2004 6:07"},
      {2004, 3, 5, 23, 10, 5400, "6.3.2004 0:40"},
      {2004, 3, 5, 23, 10, 5459.9, "6.3.2004 0:40"}, // seconds are dropped
      {2005, 1, 31, 23, 45, 1800, "1.2.2005 0:15"},
      {2004, 2, 28, 23, 30, 1800, "29.2.2004 0:00"},
      {2003, 2, 28, 23, 30, 1800, "1.3.2003 0:00"},
      {2004, 12, 31, 23, 59, 60, "1.1.2005 0:00"},
      {2004, 3, 5, 6, 7, 3 * 86400.0, "8.3.2004 6:07"},
      {2004, 13, 40, 23, 50, 1800, "40.13.2004 0:20"}, // no calendar date: only the time moves
  };
  for (const auto &c : cases) {
    FlightInfo info;
    info.startYear = c.year;
    info.startMonth = c.month;
    info.startDay = c.day;
    info.startHour = c.hour;
    info.startMinute = c.minute;
    EXPECT_EQ(dayMonthYearTime(launchTimePlus(info, c.seconds)), c.expected);
  }
}

TEST(LaunchTime, ObservationIsTheNominalHour) {
  struct Case {
    int day, hour, minute;
    int observedDay, observedHour;
  } cases[] = {
      {31, 23, 15, 1, 0},   // 45 minutes before 00 UTC: that hour's sounding, on the next day
      {31, 23, 14, 31, 23}, // earlier: the nearest hour
      {31, 23, 29, 1, 0},   {31, 23, 45, 1, 0},   {31, 0, 20, 31, 0}, // a late launch stays with its hour
      {31, 5, 15, 31, 6},   {31, 11, 0, 31, 11},                      // 60 minutes early is not 12's sounding
      {31, 12, 40, 31, 13}, // an hour between the synoptic ones: the nearest
      {31, 14, 20, 31, 14}, {31, 14, 30, 31, 15},
  };
  for (const auto &c : cases) {
    FlightInfo info;
    info.startYear = 2005;
    info.startMonth = 12;
    info.startDay = c.day;
    info.startHour = c.hour;
    info.startMinute = c.minute;
    const CivilTime t = observationTime(info);
    EXPECT_EQ(t.day, c.observedDay) << c.hour << ":" << c.minute;
    EXPECT_EQ(t.hour, c.observedHour) << c.hour << ":" << c.minute;
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.year, c.observedDay == 1 ? 2006 : 2005);
  }
}
