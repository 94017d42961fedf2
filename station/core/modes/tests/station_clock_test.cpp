// The station clock: the system's on hardware, a faster one in training.
#include "platform/tick.h"
#include "station/station_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace station;

namespace {

TEST(StationClock, TimerPeriodsShrinkWithTheSpeed) {
  const struct {
    double speed;
    int stationMs, realMs;
  } cases[] = {{1, 1000, 1000}, {1, 0, 1}, {20, 1000, 50}, {20, 10000, 500}, {40, 2000, 50}, {1000, 10, 1}};
  for (const auto &c : cases) {
    const ScaledStationClock clock(c.speed);
    EXPECT_EQ(clock.timerMs(c.stationMs), c.realMs) << c.speed << " " << c.stationMs;
  }
  EXPECT_EQ(systemClock().timerMs(2000), 2000);
  EXPECT_EQ(systemClock().speed(), 1.0);
}

TEST(StationClock, ScaledTicksAndCalendarRunFasterTogether) {
  const ScaledStationClock clock(50);
  // Each station reading is bracketed by system ones, so no load on the
  // machine can make the comparison fail.
  const uint32_t a0 = platform::tickCount();
  const uint32_t tick0 = clock.tickCount();
  const std::time_t time0 = clock.now();
  const uint32_t b0 = platform::tickCount();
  while (platform::tickCount() - b0 < 200) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const uint32_t a1 = platform::tickCount();
  const uint32_t stationMs = clock.tickCount() - tick0;
  const std::time_t seconds = clock.now() - time0;
  const uint32_t b1 = platform::tickCount();
  EXPECT_GE(stationMs + 100u, 50u * (a1 - b0));
  EXPECT_LE(stationMs, 50u * (b1 - a0) + 100u);
  EXPECT_GE(seconds, std::time_t(50u * (a1 - b0) / 1000) - 1);
  EXPECT_LE(seconds, std::time_t(50u * (b1 - a0) / 1000) + 1);
}

} // namespace
