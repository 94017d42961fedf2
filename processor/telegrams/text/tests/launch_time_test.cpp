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

TEST(LaunchTime, ObservationIsHalfAnHourAfterLaunch) {
  FlightInfo info;
  info.startYear = 2005;
  info.startMonth = 12;
  info.startDay = 31;
  info.startHour = 23;
  info.startMinute = 29;
  EXPECT_EQ(observationTime(info).hour, 23);
  info.startMinute = 30;
  const CivilTime t = observationTime(info);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.year, 2006);
}
