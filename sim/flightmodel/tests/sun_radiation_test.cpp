#include "flightmodel/flight.h"
#include "flightmodel/radiation.h"
#include "flightmodel/sun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flightmodel;

namespace {
std::time_t utc(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return timegm(&tm);
}
} // namespace

TEST(Sun, HighestAndLowestOnTheSolstice) {
  // 55° N, 37° E on 21 June 2026: highest at about 09:34 UTC (local noon less the
  // equation of time) at 90 − 55 + 23.44 degrees, lowest at 90 − 55 − 23.44 below.
  double highest = -90, highestAt = 0, lowest = 90;
  for (double t = double(utc(2026, 6, 21, 0, 0)); t < double(utc(2026, 6, 22, 0, 0)); t += 60) {
    const double e = sunElevation(t, 55, 37);
    if (e > highest) {
      highest = e;
      highestAt = t;
    }
    lowest = std::min(lowest, e);
  }
  EXPECT_NEAR(highest, 58.44, 0.1);
  EXPECT_NEAR(highestAt, double(utc(2026, 6, 21, 9, 34)), 4 * 60);
  EXPECT_NEAR(lowest, -11.56, 0.1);
  // At the December solstice the noon sun over the equator stands 23.44° off the zenith.
  EXPECT_NEAR(sunElevation(double(utc(2025, 12, 21, 12, 2)), 0, 0), 66.56, 0.15);
}

TEST(SensorHeating, ByHeightAndSunElevation) {
  const struct {
    double height, elevation, expected;
  } cases[] = {
      {1000, 10, 0.2},    {10500, 7.5, (0.3 + 0.3 + 0.3 + 0.4) / 4}, // bilinear
      {-500, 45, 0},      {50000, 45, 12.6},                         // the table's ends
      {20000, -6, 0},     {43000, -6, 2.2},
      {43000, -6.01, 0},  {43000, 90, 15.5}, // night; the sun in the zenith
      {30000, -3.5, 0.6},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(sensorHeating(c.height, c.elevation), c.expected, 1e-9) << c.height << " " << c.elevation;
  }
  EXPECT_EQ(sensorHeating(10000, NAN), 0);
}

TEST(SensorHeating, OnlyTheSensorIsHeatedAndOnlyByDay) {
  FlightSettings s;
  s.site = LaunchSite{utc(2026, 6, 21, 9, 0), 55, 37};
  const Flight day(s);
  const SondeState high = day.at(5000); // 25 km
  EXPECT_NEAR(high.sunElevation, sunElevation(double(s.site->launch) + 5000, 55, 37), 1e-9);
  EXPECT_GT(high.sunElevation, 50);
  EXPECT_NEAR(high.temperature, Atmosphere(AtmosphereKind::Isa).temperature(high.height), 1e-9);
  EXPECT_NEAR(high.sensorTemperature - high.temperature, sensorHeating(high.height, high.sunElevation), 1e-9);
  EXPECT_GT(high.sensorTemperature - high.temperature, 3);

  s.site->launch = utc(2026, 6, 21, 21, 0);
  const SondeState night = Flight(s).at(5000);
  EXPECT_LT(night.sunElevation, -6);
  EXPECT_EQ(night.sensorTemperature, night.temperature);
  s.site.reset();
  const SondeState unknown = Flight(s).at(5000);
  EXPECT_EQ(unknown.sensorTemperature, unknown.temperature);
}
