#include "engine/debug_output.h"
#include "engine/flight_data_collector.h"
#include "engine/meteo.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zuf;

namespace {
// Feeds a vertical climb: elevation 90°, so the slant range is the height.
void climb(FlightDataCollector &c, double fromTime, double toTime, double step, double rate, double h0 = 0) {
  for (double t = fromTime; t <= toTime; t += step) {
    c.addCoordinates(0, std::numbers::pi / 2, h0 + rate * (t - fromTime), t);
  }
}
} // namespace

TEST(CircularBuffer, PushGetKeep) {
  CircularBuffer<CrdAndTimePair> ring;
  for (int i = 0; i < 20; ++i) {
    ring.push({double(i), double(i * 10)});
  }
  EXPECT_EQ(ring.count(), 16u);
  EXPECT_EQ(ring.get(0).height, 19);
  EXPECT_EQ(ring.get(15).height, 4);
  ring.keep(3);
  EXPECT_EQ(ring.count(), 3u);
  EXPECT_EQ(ring.get(2).height, 17);
  ring.keep(10); // never grows
  EXPECT_EQ(ring.count(), 3u);
  ring.push({20, 200});
  EXPECT_EQ(ring.count(), 4u);
  EXPECT_EQ(ring.get(3).height, 17);
}

TEST(FlightDataCollector, DropsSamplesWhoseTimeDoesNotAdvance) {
  FlightDataCollector c;
  int probeCalls = 0;
  int coordinateCalls = 0;
  c.setProbeDataListener([&](double, double, double) { ++probeCalls; });
  c.setCoordinatesListener([&](double, double, double, double) { ++coordinateCalls; });
  for (double t : {0.0, 1.0, 1.0, 0.5, 2.0}) {
    c.addProbeData(-1, 50, t);
    c.addCoordinates(0, 0.5, 100 + t, t);
  }
  EXPECT_EQ(c.probeTimes(), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(c.coordinateTimes(), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(probeCalls, 5);      // every offered probe sample
  EXPECT_EQ(coordinateCalls, 3); // only the accepted coordinates
}

TEST(FlightDataCollector, CopyKeepsDataButNoListeners) {
  std::uint32_t tick = 5000;
  FlightDataCollector c([&] { return tick; });
  c.info().groundPressure = 1000;
  c.info().nebulosityCode = "/////";
  c.addProbeData(1, 2, 3);
  c.addCoordinates(0.1, 0.2, 300, 3);
  int calls = 0;
  c.setProbeDataListener([&](double, double, double) { ++calls; });
  FlightDataCollector copy(c);
  EXPECT_EQ(copy.temperatures(), c.temperatures());
  EXPECT_EQ(copy.ranges(), c.ranges());
  EXPECT_EQ(copy.info().groundPressure, 1000);
  EXPECT_EQ(copy.info().nebulosityCode, "/////");
  EXPECT_EQ(copy.startTick(), 5000u);
  EXPECT_EQ(copy.recentHeights().count(), 0u);
  copy.addProbeData(1, 2, 4);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.probeTimes().size(), 1u);
  // Seconds since construction, two decimals.
  EXPECT_DOUBLE_EQ(c.getFlightTime(5000 + 12345), 12.35);
  EXPECT_DOUBLE_EQ(c.getFlightTime(5000 + 12344), 12.34);
}

TEST(FlightDataCollector, AscentCheckFlagsImplausibleRates) {
  FlightDataCollector c;
  int over100 = 0, over30 = 0;
  c.setOutOfRangeFor100sListener([&] { ++over100; });
  c.setOutOfRangeFor30sListener([&] { ++over30; });
  climb(c, 0, 100, 10, 5); // 5 m/s: plausible
  EXPECT_FALSE(c.ascentLost());
  // A jump of 2 km: 20 s since the last accepted sample, so not yet lost.
  c.addCoordinates(0, std::numbers::pi / 2, 2500, 110);
  EXPECT_FALSE(c.ascentLost());
  EXPECT_EQ(over30, 0);
  c.addCoordinates(0, std::numbers::pi / 2, 2600, 140); // 40 s since the last accepted
  EXPECT_TRUE(c.ascentLost());
  EXPECT_EQ(over30, 1);
  EXPECT_EQ(over100, 0);
  c.addCoordinates(0, std::numbers::pi / 2, 2700, 210); // 110 s
  EXPECT_EQ(over100, 1);
  EXPECT_EQ(over30, 2);
  c.addCoordinates(0, std::numbers::pi / 2, 1000, 220); // back to 5 m/s from the last accepted
  EXPECT_FALSE(c.ascentLost());
}

TEST(FlightDataCollector, DescentOverAMinuteIsReported) {
  struct Case {
    double rate;
    double seconds;
    bool descent;
  } cases[] = {
      {5, 200, false},  // ascending
      {-3, 200, false}, // slow descent
      {-15, 200, true}, // burst
      {-15, 50, false}, // not yet a minute of data
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rate);
    FlightDataCollector col;
    int descents = 0;
    col.setDescentListener([&] { ++descents; });
    climb(col, 0, c.seconds, 10, c.rate, 20000);
    EXPECT_EQ(descents > 0, c.descent);
  }
  FlightDataCollector col;
  climb(col, 0, 1000, 10, 5);
  // Only the pairs within 120 s of the newest stay.
  EXPECT_EQ(col.recentHeights().count(), 13u);
}

TEST(FlightDataCollector, HeightIndicatorExtrapolatesWithTheLastRate) {
  std::uint32_t tick = 0;
  FlightDataCollector c([&] { return tick; });
  std::vector<double> published;
  c.setHeightPublisher([&](double h) { published.push_back(h); });
  const double up = std::numbers::pi / 2;
  c.addCoordinates(0, up, 0, 0); // first reference, height 0
  tick = 2000;
  c.addCoordinates(0, up, 200, 40); // 2 s later: publishes 200 m, rate (200 - 0) / 40
  ASSERT_EQ(published.size(), 1u);
  EXPECT_NEAR(published[0], 200, 1e-6);
  tick = 4000;
  c.addCoordinates(0, up, 999, 50); // extrapolated from the reference at 40 s
  ASSERT_EQ(published.size(), 2u);
  EXPECT_NEAR(published[1], 200 + 5 * 10, 1e-6);
  tick = 4500;
  c.addCoordinates(0, up, 999, 55); // under a second of wall clock: nothing published
  EXPECT_EQ(published.size(), 2u);
  EXPECT_NEAR(c.currentHeight(), 250, 1e-6);
}

TEST(FlightDataCollector, HeightIndicatorTracesAtLevel12) {
  TempDir dir;
  DebugOutput::open(dir.path());
  auto &group = TDiagGroup::coordinatesThread();
  std::uint32_t tick = 0;
  FlightDataCollector c([&] { return tick; });
  c.addCoordinates(0, std::numbers::pi / 2, 0, 0);
  tick = 2000;
  c.addCoordinates(0, std::numbers::pi / 2, 100, 20); // the group's level 10 keeps it quiet
  group.setEnabled(true);
  group.setLevel(12);
  tick = 4000;
  c.addCoordinates(0, std::numbers::pi / 2, 200, 40);
  group.setEnabled(false);
  group.setLevel(10);
  DebugOutput::close();
  const std::string log = readBytes(dir / "zufLog.log");
  EXPECT_EQ(log.find("Indicating height:100"), std::string::npos);
  EXPECT_NE(log.find(" [CoordinatesThread]\tIndicating height:200\r\n"), std::string::npos) << log;
}
