// What other threads may touch: the diagnostic log and the collector's listeners
// (run under ThreadSanitizer too).
#include "engine/debug_output.h"
#include "engine/flight_data_collector.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

using namespace zuf;

TEST(DebugOutputThreads, LinesFromManyThreadsStayWhole) {
  TempDir dir;
  DebugOutput::open(dir.path());
  TDiagGroup group("OSExceptions", true, 10);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&group, t] {
      for (int i = 0; i < 200; ++i) {
        DebugOutput::write(group, "Trace", "thread " + std::to_string(t) + " line " + std::to_string(i),
                           "f.cpp", i);
      }
    });
  }
  for (auto &th : threads) {
    th.join();
  }
  DebugOutput::close();
  const std::string log = readBytes(dir / "zufLog.log");
  const std::regex line(
      "\\[\\d\\d:\\d\\d:\\d\\d\\] Trace f\\.cpp:\\d+ \\[OSExceptions\\]\tthread \\d line \\d+\r\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()), 800);
}

TEST(CollectorListenerThreads, ListenersCanBeReplacedWhileSamplesArrive) {
  FlightDataCollector collector;
  std::atomic<int> calls{0};
  std::atomic<bool> done{false};
  std::thread replacer([&] {
    while (!done) {
      collector.setProbeDataListener([&](double, double, double) { ++calls; });
      collector.setCoordinatesListener([&](double, double, double, double) { ++calls; });
      collector.setProbeDataListener({});
    }
  });
  for (int i = 0; i < 5000; ++i) {
    collector.addProbeData(10, 50, i);
    collector.addCoordinates(0, 0.5, 100 + i, i);
  }
  done = true;
  replacer.join();
  EXPECT_EQ(collector.probeTimes().size(), 5000u);
  EXPECT_EQ(collector.coordinateTimes().size(), 5000u);
}
