// The closed loop: the station tracks a simulated sonde through ten minutes
// of ascent, and its range, height, temperature and humidity follow the truth
// the simulator writes down.
#include "acquisition_sim_fixture.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

using namespace telemetry;
using namespace std::chrono_literals;

namespace {

constexpr double kSpeed = 10;      // simulated seconds per second
constexpr double kFlightEnd = 625; // s of flight to cover
constexpr double kSettled = 20;    // s of flight before the filters have their samples
constexpr int kFilterCycles = 4;   // how far a filtered value may lag, in cycles

struct Truth {
  double mono, flight, range, azimuth, elevation, height, temperature, humidity;
};

std::vector<Truth> readTruth(const std::filesystem::path &path) {
  std::vector<Truth> rows;
  auto lines = platform::readTextLines(path);
  for (const auto &l : lines ? *lines : std::vector<std::string>{}) {
    Truth t{};
    if (!l.empty() && l[0] != '#' &&
        std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &t.mono, &t.flight, &t.range, &t.azimuth,
                    &t.elevation, &t.height, &t.temperature, &t.humidity) == 8) {
      rows.push_back(t);
    }
  }
  return rows;
}

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Notes when each cycle ends.
class CycleClock : public CountingObserver {
public:
  void phaseDone(int phase) override {
    CountingObserver::phaseDone(phase);
    if (phase == 3) {
      std::lock_guard lock(mutex_);
      ends_.push_back(monotonicSeconds());
    }
  }
  std::vector<double> ends() const {
    std::lock_guard lock(mutex_);
    return ends_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<double> ends_;
};

struct Sample {
  double mono;
  double antennaAz, antennaEl; // degrees of the raw codes
  double rangeM, heightM;
  double temperature, humidity;
};

double angleDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) {
    d -= 360;
  } else if (d < -180) {
    d += 360;
  }
  return std::abs(d);
}

// Whether the measured value matches the truth at some moment within the
// window the loop's filters and polls may lag by.
struct Check {
  const char *name;
  double tolerance;
  std::function<double(const Sample &, const Truth &)> error;
  int failures = 0;
  double worst = 0;
};

TEST(AcquisitionTracking, FollowsTheSondeThroughTenMinutesOfAscent) {
  TempDir work;
  const auto truthPath = work / "truth.txt";
  RadarSimProcess sim(fastSim({"--flight", "midlatitude", "--speed", std::to_string(kSpeed), "--launch-after",
                               "100000", "--truth", truthPath.string()}));
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link, kFastLine));

  // Point the antenna at the launch point, where the sonde waits.
  AngleCodes codes;
  ASSERT_EQ(link.pollAngles(codes), kLinkOk);
  const auto before = readTruth(truthPath);
  ASSERT_FALSE(before.empty());
  const int azCode = int(std::lround(before.back().azimuth / kDegreesPerCode));
  const int elCode = int(std::lround(before.back().elevation / kDegreesPerCode));
  ASSERT_EQ(link.sendDriveOffsets(azCode, elCode), kLinkOk);
  for (int i = 0; i < 100 && (codes.azimuth != azCode || codes.elevation != elCode); ++i) {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(link.pollAngles(codes), kLinkOk);
  }

  MeasurementState state;
  CycleClock observer;
  AcquisitionLoop loop(link, state, observer);
  loop.setSettings(fastSettings(work.path()));
  state.AutoZoneSwitch = 1;
  state.AutoDrive = 1;
  ASSERT_TRUE(loop.start());
  sim.signal(SIGUSR1);
  const double released = monotonicSeconds();

  // Sampled up to the end of the flight to cover and then until the filters
  // have had their cycles after it, however slowly a busy machine runs them.
  const double nominalEnd = released + kFlightEnd / kSpeed + 0.5;
  const auto cyclesAfterEnd = [&] {
    const std::vector<double> ends = observer.ends();
    return std::count_if(ends.begin(), ends.end(), [&](double t) { return t > nominalEnd; });
  };
  std::vector<Sample> samples;
  while (monotonicSeconds() < nominalEnd ||
         (cyclesAfterEnd() < kFilterCycles + 2 && monotonicSeconds() < nominalEnd + 120)) {
    std::this_thread::sleep_for(50ms);
    const TelemetryChannel ch = state.Channels[0].get();
    const SondeFix fix = state.Fix.get();
    samples.push_back({monotonicSeconds(), state.AzimuthCode * kDegreesPerCode,
                       state.ElevationCode * kDegreesPerCode, fix.Range * 1000, fix.Height * 1000,
                       ch.Temperature, ch.Humidity});
  }
  ASSERT_TRUE(loop.stop());
  EXPECT_EQ(state.NearZone, 0) << "switched to the far zone beyond 1 km";
  sim.stop();

  const auto truth = readTruth(truthPath);
  ASSERT_GT(truth.size(), 100u);
  ASSERT_GE(truth.back().flight, kFlightEnd - 10);

  std::vector<Check> checks = {
      {"antenna azimuth", 2.0,
       [](const Sample &s, const Truth &t) { return angleDifference(s.antennaAz, t.azimuth); }},
      {"antenna elevation", 2.0,
       [](const Sample &s, const Truth &t) { return std::abs(s.antennaEl - t.elevation); }},
      {"range", 50.0, [](const Sample &s, const Truth &t) { return std::abs(s.rangeM - t.range); }},
      {"height", 50.0, [](const Sample &s, const Truth &t) { return std::abs(s.heightM - t.height); }},
      {"temperature", 0.5,
       [](const Sample &s, const Truth &t) { return std::abs(s.temperature - t.temperature); }},
      {"humidity", 3.0, [](const Sample &s, const Truth &t) { return std::abs(s.humidity - t.humidity); }},
  };
  const std::vector<double> ends = observer.ends();
  double firstChecked = 0, lastChecked = 0;
  int checked = 0;
  auto from = truth.begin();
  for (const Sample &s : samples) {
    const size_t done = size_t(std::upper_bound(ends.begin(), ends.end(), s.mono) - ends.begin());
    if (done <= kFilterCycles) {
      continue;
    }
    // The truth file has a line every 20 ms.
    const double windowStart = ends[done - 1 - kFilterCycles] - 0.05;
    while (from != truth.end() && from->mono < windowStart) {
      ++from;
    }
    if (from == truth.end() || from->flight < kSettled) {
      continue;
    }
    auto to = from;
    while (to != truth.end() && to->mono <= s.mono) {
      ++to;
    }
    if (to == from) {
      continue;
    }
    ++checked;
    firstChecked = checked == 1 ? from->flight : firstChecked;
    lastChecked = from->flight;
    for (Check &c : checks) {
      double best = 1e300;
      for (auto t = from; t != to; ++t) {
        best = std::min(best, c.error(s, *t));
      }
      if (best > c.tolerance) {
        ++c.failures;
      }
      c.worst = std::max(c.worst, best);
    }
  }
  EXPECT_GE(lastChecked - firstChecked, 600.0) << "ten minutes of ascent";
  EXPECT_GT(checked, 500);
  for (const Check &c : checks) {
    EXPECT_EQ(c.failures, 0) << c.name << ": worst " << c.worst << " over " << checked << " samples";
    std::printf("%-18s worst %.3f (tolerance %.1f)\n", c.name, c.worst, c.tolerance);
  }
}

} // namespace
