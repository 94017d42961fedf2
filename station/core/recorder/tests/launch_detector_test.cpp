// Launch detection: the window of nine heights, the two averages, the rising
// heights against the threshold, the pre-launch samples and their times, the
// trace file.
#include "recorder_fixture.h"
#include "station/launch_detector.h"

#include <gtest/gtest.h>

namespace {

using station::LaunchDetector;

struct Detection : RecorderStation {
  LaunchDetector detector{*config, state, recorder->launchTrace(), time.clock()};
  // Feeds heights, one per 2 s tick; the tick numbers (from 1) at which a
  // release was reported.
  std::vector<int> feed(const std::vector<double> &heights) {
    std::vector<int> released;
    for (double h : heights) {
      time.advance(LaunchDetector::kPeriodMs);
      ++ticks;
      if (detector.tick(h)) {
        released.push_back(ticks);
      }
    }
    return released;
  }
  int ticks = 0;
};

std::vector<double> ramp(double from, double step, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(from + step * i);
  }
  return v;
}

TEST(LaunchDetector, SteadyClimbFromTheGroundReleasesAtTheTenthTick) {
  Detection d;
  d.detector.arm();
  EXPECT_EQ(d.feed(ramp(0, 5, 10)), std::vector<int>{10});
  EXPECT_EQ(d.detector.risingHeights(), (std::vector<double>{40, 45}));
  EXPECT_EQ(d.state.PreLaunchSamples.get().size(), 2u);
  EXPECT_EQ(d.state.PreLaunchTimes.get(), (std::vector<int32_t>{0, 0}));
  // The trace: the two windows, then the release with the rising heights.
  EXPECT_EQ(readBytes(d.archive / "20260115-000000.file1"),
            "0.000000\t20.000000\r\n5.000000\r\n10.000000\r\n15.000000\r\n20.000000\r\n25.000000\r\n"
            "30.000000\r\n35.000000\r\n40.000000\t\r\n\r\n"
            "5.000000\t25.000000\r\n10.000000\r\n15.000000\r\n20.000000\r\n25.000000\r\n30.000000\r\n"
            "35.000000\r\n40.000000\r\n45.000000\t\r\n\r\n"
            "45.000000\r\n\r\n40.000000\r\n45.000000\r\n");
}

TEST(LaunchDetector, HeldAtAPlateauThenReleasedPassesFortyMetresAboveIt) {
  Detection d;
  d.detector.arm();
  EXPECT_TRUE(d.feed(std::vector<double>(12, 12.0)).empty());
  EXPECT_EQ(d.detector.threshold(), 52.0);
  EXPECT_EQ(d.detector.timeCounter(), 0);
  EXPECT_TRUE(d.state.PreLaunchTimes.get().empty()) << "a plateau tick forgets the times";
  EXPECT_EQ(d.state.PreLaunchSamples.get().size(), 4u) << "samples are kept until the release";

  // 17, 22, ... 52 are not above 52; 57 is, with the average rising every tick.
  EXPECT_EQ(d.feed(ramp(17, 5, 9)), std::vector<int>{21});
  EXPECT_EQ(d.detector.risingHeights(), (std::vector<double>{12, 17, 22, 27, 32, 37, 42, 47, 52, 57}));
  // The sample of the last plateau tick at 0, then 4, 6, ...: the flight
  // starts 18 s before now, at that last plateau tick.
  EXPECT_EQ(d.state.PreLaunchTimes.get(), (std::vector<int32_t>{0, 4, 6, 8, 10, 12, 14, 16, 18}));
  EXPECT_EQ(d.state.PreLaunchSamples.get().size(), 10u);
}

TEST(LaunchDetector, AWanderingPlateauNeverReleases) {
  Detection d;
  d.detector.arm();
  std::vector<double> h;
  for (int i = 0; i < 300; ++i) {
    h.push_back(20 + 15 * ((i * 7919) % 13) / 12.0); // 20..35 m in no order
  }
  EXPECT_TRUE(d.feed(h).empty());
}

TEST(LaunchDetector, ClearingTheBoxLeavesNoSamplesAndKeepsTheWindow) {
  Detection d;
  d.state.PreLaunchTimes.set({2, 4});
  d.state.PreLaunchSamples.set({{}, {}});
  LaunchDetector fresh(*d.config, d.state, d.recorder->launchTrace(), d.time.clock());
  EXPECT_TRUE(d.state.PreLaunchTimes.get().empty()) << "leftovers of a cancelled detection";
  EXPECT_TRUE(d.state.PreLaunchSamples.get().empty());

  d.time.advance(3500);
  d.detector.arm();
  EXPECT_EQ(d.state.FlightBase.get(), "/20260115-000003");
  EXPECT_EQ(d.state.FlightStartTime.get(), d.time.now);
  EXPECT_TRUE(d.recorder->launchTrace().isOpen());
  d.feed(std::vector<double>(11, 12.0));
  EXPECT_FALSE(d.state.PreLaunchSamples.get().empty());

  d.detector.disarm();
  EXPECT_TRUE(d.state.PreLaunchSamples.get().empty());
  EXPECT_TRUE(d.state.PreLaunchTimes.get().empty());
  EXPECT_FALSE(d.recorder->launchTrace().isOpen());

  // Ticked again: the threshold of the plateau carries over, so one tick of
  // rising above it releases.
  d.detector.arm();
  EXPECT_EQ(d.detector.threshold(), 52.0);
  EXPECT_EQ(d.feed({60.0}), std::vector<int>{12});
}

TEST(LaunchDetector, SamplesFollowTheTelemetryRulesAndAgeTheServerChannel) {
  Detection d;
  d.detector.arm();
  d.setRadar(0.024, 35.0, 30.0);
  d.setChannel(0, 17.0, 70.0, 1, 0);
  d.setChannel(1, 16.0, 60.0);
  for (int i = 0; i < 8; ++i) {
    d.detector.tick();
  }
  EXPECT_TRUE(d.state.PreLaunchSamples.get().empty()) << "no sample before the window is full";
  d.detector.tick(); // ninth: first sample
  d.detector.tick(); // tenth
  d.setChannel(0, 17.0, 70.0, 0, 1);
  d.detector.tick();
  const auto samples = d.state.PreLaunchSamples.get();
  ASSERT_EQ(samples.size(), 3u);
  const double az = 35.0 * station::kStationPi / 180, el = 30.0 * station::kStationPi / 180;
  EXPECT_DOUBLE_EQ(samples[0].azimuth, az);
  EXPECT_DOUBLE_EQ(samples[0].elevation, el);
  EXPECT_DOUBLE_EQ(samples[0].range, 24.0);
  // Channel 0: invalid since before the first sample, so 999.9 at once; the
  // humidity's first bad sample still shows.
  EXPECT_EQ(samples[0].temperature0, 17.0) << "its flag was not set at the tick before";
  EXPECT_EQ(samples[1].temperature0, 999.9);
  EXPECT_EQ(samples[2].temperature0, 17.0);
  EXPECT_EQ(samples[2].humidity0, 70.0);
  // Channel 1 ages by the recording period per sample whatever arrives: its
  // temperature is stale after the second sample, its humidity after the third.
  EXPECT_EQ(samples[1].temperature1, 16.0);
  EXPECT_EQ(samples[2].temperature1, 999.9);
  EXPECT_EQ(samples[2].humidity1, 60.0);
  EXPECT_EQ(d.state.Channels[1].get().HumInvalid, 1);
}

} // namespace
