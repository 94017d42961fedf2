// The drive at the release: a flight started with the drive not tracking
// (the operator never pressed "Дистанц.") is tracked from its first seconds,
// against the radar complex model on the station clock the test moves.
#include "runtime_fixture.h"
#include "testing/in_process_radar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDegreesPerCode = 0.018;
constexpr double kReleaseAfter = 30; // s on the pad

double angleDifference(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

struct TrackedFlight : testing::TestWithParam<int> {};

TEST_P(TrackedFlight, AnglesFollowTheSondeFromTheFirstMinute) {
  RuntimeRig rig;
  const uint32_t t0 = rig.clock.tick;
  flightmodel::FlightSettings settings;
  settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
  auto sonde = std::make_unique<radarsim::FlightSonde>(settings, 1.0, kReleaseAfter);
  const radarsim::SondeView pad = sonde->at(0);
  InProcessRadarOptions options;
  options.antenna = std::make_pair(std::round(pad.azimuthDeg / kDegreesPerCode),
                                   std::round(pad.elevationDeg / kDegreesPerCode));
  InProcessRadar radar(
      std::move(sonde), [&rig, t0] { return double(uint32_t(rig.clock.tick - t0)) / 1000.0; }, options);
  ASSERT_EQ(rig.link.open(radar.transport()), telemetry::kLinkOk);
  ASSERT_TRUE(rig.runtime->create());

  // The drive as the operator left it: manual (0) or distant already (1).
  rig.state.AutoDrive = GetParam();
  telemetry::AcquisitionSettings s;
  s.LoopDelay = 500;
  s.DistanceShift = 0;
  s.ArchiveFileDir = (rig.dir / "archive").string();
  rig.loop().setSettings(s);
  rig.loop().setStepped(true, [&rig](std::chrono::milliseconds d) { rig.clock.advance(uint32_t(d.count())); });
  ASSERT_TRUE(rig.loop().start());
  auto phase = [&] {
    rig.clock.advance(s.LoopDelay);
    ASSERT_TRUE(rig.loop().step());
    rig.runtime->pump();
  };
  while (radar.sonde().flightSeconds <= 0) {
    phase();
  }
  rig.runtime->startFlight();
  ASSERT_TRUE(rig.runtime->flightRunning());
  EXPECT_EQ(rig.state.AutoDrive, 1);
  const double startAz = rig.state.AzimuthCode * kDegreesPerCode;
  const double startEl = rig.state.ElevationCode * kDegreesPerCode;

  double worst = 0;
  while (radar.sonde().flightSeconds < 60) {
    phase();
    const radarsim::SondeView truth = radar.sonde();
    if (truth.flightSeconds > 20) {
      worst = std::max({worst, angleDifference(rig.state.AzimuthCode * kDegreesPerCode, truth.azimuthDeg),
                        std::abs(rig.state.ElevationCode * kDegreesPerCode - truth.elevationDeg)});
    }
  }
  rig.runtime->endFlight();
  ASSERT_TRUE(rig.loop().stop());

  const radarsim::SondeView truth = radar.sonde();
  EXPECT_GT(angleDifference(truth.elevationDeg, startEl) + angleDifference(truth.azimuthDeg, startAz), 2.0)
      << "the sonde moved in its first minute";
  EXPECT_LT(worst, 2.0) << "the antenna followed it";
  // The drive was switched once, by the runtime, only where it was not tracking.
  const int switched = radar.requestsSeen("22 B1");
  const std::string log = readBytes(rig.dir / "orlend_log.txt");
  if (GetParam() == 0) {
    EXPECT_GE(switched, 1) << radar.trace();
    EXPECT_EQ(countOf(log, "Drive mode changed: Distant"), 1u) << log;
  } else {
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(countOf(log, "Drive mode changed"), 0u) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(DriveAtRelease, TrackedFlight, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int> &i) { return i.param ? "Distant" : "Manual"; });

} // namespace
