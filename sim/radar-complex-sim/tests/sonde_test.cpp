// The simulated sonde's sensor in the sun: it must read what the flight
// model's sonde launched at the same place and calendar time reads, with the
// calendar running as fast as the simulation.
#include "radarsim/sonde.h"

#include <gtest/gtest.h>

namespace {

constexpr double kSummerMorning = 1782036000; // 2026-06-21 10:00 UTC
constexpr double kWinterNight = 1797811200;   // 2026-12-21 00:00 UTC

flightmodel::FlightSettings midlatitude() {
  flightmodel::FlightSettings s;
  s.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
  s.stationHeight = 187;
  return s;
}

TEST(FlightSondeSun, ReadsAsTheFlightModelLaunchedAtTheSameCalendarTime) {
  struct Case {
    double calendar;
    double speed;
    double releasedAt; // simulator seconds
    double flightTime; // s since the release
  } cases[] = {
      {kSummerMorning, 1, 0, 3600},
      {kSummerMorning, 20, 12.5, 3600},
      {kSummerMorning, 20, 12.5, 600},
      {kWinterNight, 20, 3, 3000},
  };
  for (const Case &c : cases) {
    radarsim::FlightSonde sonde(midlatitude(), c.speed, 86400, radarsim::SunSite{56, 37, c.calendar});
    sonde.release(c.releasedAt);
    const radarsim::SondeView v = sonde.at(c.releasedAt + c.flightTime / c.speed);

    flightmodel::FlightSettings launched = midlatitude();
    launched.site = flightmodel::LaunchSite{std::time_t(c.calendar + c.releasedAt * c.speed), 56, 37};
    const flightmodel::SondeState truth = flightmodel::Flight(launched).at(c.flightTime);
    EXPECT_NEAR(v.temperatureC, truth.sensorTemperature, 1e-6) << c.calendar << " speed " << c.speed;
    if (c.calendar == kSummerMorning && c.flightTime == 3600) {
      EXPECT_GT(v.temperatureC - truth.temperature, 0.5) << "the sun heats the sensor high up";
    }
    if (c.calendar == kWinterNight) {
      EXPECT_EQ(v.temperatureC, truth.temperature) << "no heating at night";
    }
  }
}

TEST(FlightSondeSun, WithoutASiteTheSensorReadsTheAir) {
  radarsim::FlightSonde sonde(midlatitude(), 1, 0);
  const flightmodel::SondeState air = flightmodel::Flight(midlatitude()).at(3600);
  EXPECT_EQ(sonde.at(3600).temperatureC, air.temperature);
}

} // namespace
