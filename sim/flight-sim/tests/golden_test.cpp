// The record files of a short ISA flight, byte for byte.
#include "sim_test_support.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

const std::string kGoldenDir = std::string(AERO_SOURCE_DIR) + "/sim/flight-sim/golden/isa-short/";

// 4 m/s to 240 m: rows every 10 s up to 60 s; heights of whole 40 m steps keep
// every temperature and humidity off a rounding tie.
const std::vector<std::string> kArgs = {"--atmosphere", "isa",      "--launch", "2026-01-15 00:00", "--step",
                                        "10",           "--ascent", "4",        "--burst",          "240"};

std::string format(const char *fmt, double a, double b, double c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

} // namespace

TEST(Golden, ShortIsaFlightMatchesTheGoldenFiles) {
  TempDir dir;
  std::vector<std::string> args = kArgs;
  args.insert(args.begin(), {"--out", dir.path().string()});
  SimRun run = runSim(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char *name : {"20260115-0000.crd", "20260115-0000.info", "20260115-0000.tu"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readBytes(dir / name), readBytes(kGoldenDir + name));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "20260115-0000.tu2"));
  EXPECT_EQ(run.out, (dir / "20260115-0000.crd").string() + "\n" + (dir / "20260115-0000.info").string() +
                         "\n" + (dir / "20260115-0000.tu").string() + "\n");
}

// Why the golden files hold what they hold: ISA at sea level, the ground
// observation as typed, UTC start lines, the station's defaults elsewhere.
TEST(Golden, InfoFileIsTheLaunchData) {
  EXPECT_EQ(readBytes(kGoldenDir + "20260115-0000.info"), "StationSynopticIndex:\t00000\r\n"
                                                          "StationLongitude:\t-37\r\n"
                                                          "StationLattitude:\t55\r\n"
                                                          "StationHeightAboveSeaLevel:\t0\r\n"
                                                          "OnGroundPressure:\t1013.3\r\n"
                                                          "OnGroundWindDirection:\t270.\r\n"
                                                          "OnGroundWindVelocity:\t5.\r\n"
                                                          "OnGroundHumidityError:\t0.0\r\n"
                                                          "OnGroundTemperatureError:\t0.0\r\n"
                                                          "StartYear:\t2026\r\n"
                                                          "StartMonth:\t01\r\n"
                                                          "StartDay:\t15\r\n"
                                                          "StartHour:\t00\r\n"
                                                          "StartMinute:\t00\r\n"
                                                          "NebulosityCode:\t/////\r\n"
                                                          "RadioZondType:\t//\r\n");
}

TEST(Golden, TelemetryRowsAreTheIsaValues) {
  // Ground row first, then 15 °C − 6.5 K/km and 60 % − 4 %/km at 40 m per row.
  std::vector<std::string> lines = crlfLines(readBytes(kGoldenDir + "20260115-0000.tu"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "0\t15.00\t60.00");
  for (int k = 1; k < 7; ++k) {
    double h = 40.0 * k;
    EXPECT_EQ(lines[k], format("%.0f\t%.2f\t%.2f", 10 * k, 15 - 0.0065 * h, 60 - 0.004 * h));
  }
}

TEST(Golden, CoordinateRowsAreTheDriftSeenOnTheEffectiveSphere) {
  // The isa wind blows from the west at 5 m/s + 25 m/s per 11 km, so at 4 m/s
  // the sonde is 5t + t²/220 m east; range and elevation by the cosine rule on
  // the 8/7-earth sphere. At launch the antenna looks along the first motion.
  const long double radius = 6371000.0L * 8 / 7;
  std::vector<std::string> lines = crlfLines(readBytes(kGoldenDir + "20260115-0000.crd"));
  ASSERT_EQ(lines.size(), 7u);
  const double stationPi = 3.1415927;
  EXPECT_EQ(lines[0], format("0\t%.0f\t%.5f\t%.5f", 0, 90 * stationPi / 180, std::atan2(4.0, 5.0)));
  for (int k = 1; k < 7; ++k) {
    long double t = 10.0L * k;
    long double east = 5 * t + t * t / 220;
    long double g = radius;
    long double target = radius + 4 * t;
    long double theta = east / radius;
    long double r = std::sqrt(g * g + target * target - 2 * g * target * std::cos(theta));
    long double elevation = std::asin((target * target - r * r - g * g) / (2 * r * g));
    EXPECT_EQ(lines[k], format((std::to_string(10 * k) + "\t%.0f\t%.5f\t%.5f").c_str(), double(r),
                               90 * stationPi / 180, double(elevation)));
  }
}
