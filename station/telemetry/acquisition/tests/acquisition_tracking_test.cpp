// The closed loop: the station tracks a simulated sonde through ten minutes
// of ascent, and its range, height, temperature and humidity follow the
// flight model's truth. The loop is stepped against the radar complex model
// behind its link, on station time the test moves.
#include "acquisition_sim_fixture.h"
#include "testing/in_process_radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>

using namespace telemetry;

namespace {

constexpr double kReleaseAfter = 30; // s of station time on the pad
constexpr double kFlightEnd = 625;   // s of flight to cover
constexpr double kSettled = 20;      // s of flight before the filters have their samples
constexpr int kFilterCycles = 4;     // how far a filtered value may lag, in cycles

struct Sample {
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
  std::function<double(const Sample &, const radarsim::SondeView &)> error;
  int failures = 0;
  double worst = 0;
};

TEST(AcquisitionTracking, FollowsTheSondeThroughTenMinutesOfAscent) {
  uint64_t ms = 0; // station time since the start
  flightmodel::FlightSettings settings;
  settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
  auto sonde = std::make_unique<radarsim::FlightSonde>(settings, 1.0, kReleaseAfter);
  // The antenna points at the launch point, where the sonde waits.
  const radarsim::SondeView pad = sonde->at(0);
  InProcessRadarOptions options;
  options.antenna = std::make_pair(std::round(pad.azimuthDeg / kDegreesPerCode),
                                   std::round(pad.elevationDeg / kDegreesPerCode));
  InProcessRadar radar(
      std::move(sonde), [&ms] { return double(ms) / 1000.0; }, options);

  TempDir work;
  SerialLink link;
  ASSERT_EQ(link.open(radar.transport()), kLinkOk);
  MeasurementState state;
  // The trend filters' sample clock: the station time of the test.
  state.setTickSource([&ms] { return uint32_t(ms); });
  CountingObserver observer;
  AcquisitionLoop loop(link, state, observer);
  auto s = fastSettings(work.path());
  s.LoopDelay = 500;
  loop.setSettings(s);
  loop.setStepped(true, [&ms](std::chrono::milliseconds d) { ms += uint64_t(d.count()); });
  state.AutoZoneSwitch = 1;
  state.AutoDrive = 1;
  ASSERT_TRUE(loop.start());

  std::vector<Check> checks = {
      {"antenna azimuth", 2.0,
       [](const Sample &s, const radarsim::SondeView &t) {
         return angleDifference(s.antennaAz, t.azimuthDeg);
       }},
      {"antenna elevation", 2.0,
       [](const Sample &s, const radarsim::SondeView &t) { return std::abs(s.antennaEl - t.elevationDeg); }},
      {"range", 50.0,
       [](const Sample &s, const radarsim::SondeView &t) { return std::abs(s.rangeM - t.rangeKm * 1000); }},
      {"height", 50.0,
       [](const Sample &s, const radarsim::SondeView &t) { return std::abs(s.heightM - t.heightM); }},
      {"temperature", 0.5,
       [](const Sample &s, const radarsim::SondeView &t) {
         return std::abs(s.temperature - t.temperatureC);
       }},
      {"humidity", 3.0,
       [](const Sample &s, const radarsim::SondeView &t) { return std::abs(s.humidity - t.humidityPct); }},
  };
  // The truth at every phase of the last cycles: what a value read after a
  // cycle may stem from.
  std::deque<radarsim::SondeView> window;
  double firstChecked = 0, lastChecked = 0;
  int checked = 0;
  while (radar.sonde().flightSeconds < kFlightEnd + kSettled) {
    for (int phase = 0; phase < 4; ++phase) {
      ms += loop.settings().LoopDelay;
      ASSERT_TRUE(loop.step());
      window.push_back(radar.sonde());
    }
    while (window.size() > size_t(4 * (kFilterCycles + 1))) {
      window.pop_front();
    }
    if (loop.cycles() <= kFilterCycles || window.front().flightSeconds < kSettled) {
      continue;
    }
    const TelemetryChannel ch = state.Channels[0].get();
    const SondeFix fix = state.Fix.get();
    const Sample sample{state.AzimuthCode * kDegreesPerCode,
                        state.ElevationCode * kDegreesPerCode,
                        fix.Range * 1000,
                        fix.Height * 1000,
                        ch.Temperature,
                        ch.Humidity};
    ++checked;
    firstChecked = checked == 1 ? window.front().flightSeconds : firstChecked;
    lastChecked = window.front().flightSeconds;
    for (Check &c : checks) {
      double best = 1e300;
      for (const radarsim::SondeView &t : window) {
        best = std::min(best, c.error(sample, t));
      }
      c.failures += best > c.tolerance;
      c.worst = std::max(c.worst, best);
    }
  }
  ASSERT_TRUE(loop.stop());
  EXPECT_EQ(state.NearZone, 0) << "switched to the far zone beyond 1 km";
  EXPECT_GE(lastChecked - firstChecked, 600.0) << "ten minutes of ascent";
  EXPECT_GT(checked, 250);
  for (const Check &c : checks) {
    EXPECT_EQ(c.failures, 0) << c.name << ": worst " << c.worst << " over " << checked << " cycles";
    std::printf("%-18s worst %.3f (tolerance %.1f)\n", c.name, c.worst, c.tolerance);
  }
}

} // namespace
