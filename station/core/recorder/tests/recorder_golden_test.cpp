// A detected launch recorded for a minute, byte for byte: the launch trace,
// the coordinates, both telemetry files and the information file; the same
// bytes under the operator's Russian locale, where the C library would write
// decimal commas. AERO_REGENERATE_GOLDEN=1 rewrites the files after a
// deliberate change.
#include "recorder_fixture.h"
#include "station/launch_detector.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// The slant range (km) at which a sonde seen at `elevationDeg` stands
// `heightKm` above the radar: sondeHeightKm inverted.
double slantRangeKm(double heightKm, double elevationDeg) {
  const double r = 6371.0 * 8.0 / 7.0;
  const double s = r * std::sin(elevationDeg * M_PI / 180.0);
  const double lift = heightKm * heightKm + 2 * heightKm * r;
  return lift / (s + std::sqrt(s * s + lift));
}

const std::filesystem::path kGolden =
    std::filesystem::path(AERO_SOURCE_DIR) / "station/core/recorder/tests/golden/detected-flight";

class RecorderGolden : public ::testing::TestWithParam<const char *> {
protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam(); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(RecorderGolden, DetectedFlightMatchesTheGoldenFiles) {
  RecorderStation s;
  station::LaunchDetector detector(*s.config, s.state, s.recorder->launchTrace(), s.time.clock());
  detector.arm();
  // Held at 12 m (30 degrees up, 24 m away), then rising 5 m every 2 s.
  int tick = 0;
  bool released = false;
  while (!released) {
    ++tick;
    const double height = tick <= 12 ? 12.0 : 12.0 + 5 * (tick - 12);
    s.setRadar(slantRangeKm(height / 1000, 30.0), 35.0 + 0.1 * tick, 30.0);
    s.setChannel(0, 17.0 - 0.05 * tick, 70.0 + 0.25 * tick, tick == 19 || tick == 20, 0);
    s.setChannel(1, 16.9 - 0.05 * tick, 71.0);
    s.time.advance(station::LaunchDetector::kPeriodMs);
    released = detector.tick();
  }
  s.state.OnGroundError.set({0.3, -1.2});
  s.recorder->start();
  // Four ticks: channel 0 loses its temperature for two, channel 1 hears
  // nothing after the first.
  for (int k = 1; k <= 4; ++k) {
    s.setRadar(0.05 + 0.06 * k, 37.0 + k, 30.0 - k);
    if (k == 1) {
      s.setChannel(1, 15.5, 72.5);
    }
    s.state.Channels[0].update([&](telemetry::TelemetryChannel &ch) {
      ch.Temperature = 16.0 - 0.3 * k;
      ch.Humidity = 74.0 + k;
      ch.TempInvalid = k == 2 || k == 3;
      ch.HumInvalid = 0;
    });
    s.tick();
  }
  EXPECT_EQ(tick, 21);
  EXPECT_EQ(s.state.FlightBase.get(), "/20260115-0000");

  const std::vector<std::pair<std::filesystem::path, std::string>> files = {
      {s.archive / "20260115-000000.file1", "20260115-000000.file1"},
      {s.file(".crd"), "20260115-0000.crd"},
      {s.file(".tu"), "20260115-0000.tu"},
      {s.file(".tu2"), "20260115-0000.tu2"},
      {s.file(".info"), "20260115-0000.info"},
  };
  for (const auto &[made, name] : files) {
    SCOPED_TRACE(name);
    if (std::getenv("AERO_REGENERATE_GOLDEN") && std::string(GetParam()) == "C") {
      writeBytes(kGolden / name, readBytes(made));
    }
    EXPECT_EQ(readBytes(made), readBytes(kGolden / name));
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, RecorderGolden, ::testing::Values("C", "ru_RU.UTF-8"));

} // namespace
