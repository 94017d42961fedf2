// The station's timers on a clock moved by hand, and the background work.
#include "runtime/background_work.h"
#include "runtime/station_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct HandClock : station::StationClock {
  uint32_t tick = 0xFFFFF000u; // just before the wrap
  std::time_t t = 1768435200;
  std::time_t now() const override { return t; }
  uint32_t tickCount() const override { return tick; }
};

TEST(StationTimers, FireOnStationTimeKeepTheirRhythmAndMayStopThemselves) {
  HandClock clock;
  station::StationTimers timers(clock);
  std::vector<std::string> fired;
  timers.start(1, 1000, [&] { fired.push_back("second@" + std::to_string(clock.tick - 0xFFFFF000u)); });
  timers.start(2, 2500, [&] {
    fired.push_back("once");
    timers.stop(2);
  });
  EXPECT_EQ(timers.untilNextMs(), 1000);
  timers.pump();
  EXPECT_TRUE(fired.empty());
  clock.tick += 999;
  timers.pump();
  EXPECT_TRUE(fired.empty());
  clock.tick += 1; // across the wrap of the tick count
  timers.pump();
  EXPECT_EQ(fired, std::vector<std::string>{"second@1000"});

  // A stalled owner: 3.7 s later each due timer fires once, the earliest first.
  clock.tick += 3700;
  timers.pump();
  EXPECT_EQ(fired, (std::vector<std::string>{"second@1000", "second@4700", "once"}));
  EXPECT_FALSE(timers.active(2));
  // ... and keeps its rhythm: next at 5000, not 5700.
  EXPECT_EQ(timers.untilNextMs(), 300);
  clock.tick += 300;
  timers.pump();
  EXPECT_EQ(fired.back(), "second@5000");

  // A restart begins a new period; a zero period is taken as 1 ms.
  timers.start(1, 0, [&] { fired.push_back("fast"); });
  EXPECT_EQ(timers.periodMs(1), 1);
  clock.tick += 1;
  timers.pump();
  EXPECT_EQ(fired.back(), "fast");
  timers.stop(1);
  EXPECT_EQ(timers.untilNextMs(), -1);
}

TEST(BackgroundWork, JobsRunInOrderOffTheCallerAndCompleteOnIt) {
  std::vector<int> order;
  std::thread::id jobThread;
  int completions = 0;
  {
    station::BackgroundWork work;
    work.post([&] {
      jobThread = std::this_thread::get_id();
      std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a slow disk
      order.push_back(1);
    });
    work.post([&] { order.push_back(2); }, [&] { ++completions; });
    EXPECT_TRUE(work.busy());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (work.busy() && std::chrono::steady_clock::now() < until) {
      work.deliver();
      std::this_thread::yield();
    }
    EXPECT_FALSE(work.busy());
    EXPECT_EQ(completions, 1);
    work.post([&] { order.push_back(3); }, [&] { ++completions; });
  }
  // The last job still ran at the end; its completion was dropped.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(completions, 1);
  EXPECT_NE(jobThread, std::this_thread::get_id());
}

} // namespace
