// The profiles of a simulated ICAO standard atmosphere night flight against its truth.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/profiles_analyser.h"
#include "engine/series.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "platform/process.h"

using namespace zuf;

namespace {

constexpr double kProcessorConstant = 0.03421818619196536; // K/m, the processor's g/R

struct TruthRow {
  double time, height, pressure, temperature, humidity, windDirection, windSpeed;
};

std::vector<TruthRow> readTruth(const std::filesystem::path &csv) {
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line); // header
  std::vector<TruthRow> rows;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    TruthRow r{};
    char comma = 0;
    cells >> r.time >> comma >> r.height >> comma >> r.pressure >> comma >> r.temperature >> comma >>
        r.humidity >> comma >> r.windDirection >> comma >> r.windSpeed;
    if (cells) {
      rows.push_back(r);
    }
  }
  return rows;
}

int runFlightSim(const std::vector<std::string> &args) {
  std::vector<std::string> argv{std::string(AERO_BIN_DIR) + "/flight-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto pid = platform::spawnProcess(argv);
  if (!pid) {
    return -1;
  }
  int status = 0;
  waitpid(*pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class IsaFlight : public ::testing::Test {
protected:
  void SetUp() override {
    // 01:00 UTC in January at 55° N, 37° E: the sun is far below the horizon an hour later too.
    ASSERT_EQ(runFlightSim({"--out", dir.path().string(), "--base", "isa", "--atmosphere", "isa", "--launch",
                            "2026-01-15 00:00", "--step", "10", "--truth", (dir / "truth.csv").string()}),
              0);
    truth = readTruth(dir / "truth.csv");
    ASSERT_GT(truth.size(), 600u);
    ASSERT_TRUE(read(collector, dir / "isa.crd", dir / "isa.tu", dir / "isa.info"));
    // What the processor's constant makes of the truth temperatures: ln p integrated
    // from the ground pressure of the information file, row by row.
    logP.push_back(std::log(collector.info().groundPressure));
    for (std::size_t k = 1; k < truth.size(); ++k) {
      const double dz = truth[k].height - truth[k - 1].height;
      logP.push_back(logP.back() -
                     dz * kProcessorConstant * 0.5 *
                         (1 / (truth[k - 1].temperature + 273.15) + 1 / (truth[k].temperature + 273.15)));
    }
  }

  // Height at which the expected pressure reaches p, interpolating ln p between truth rows.
  double expectedHeight(double p) const {
    const double target = std::log(p);
    for (std::size_t k = 1; k < truth.size(); ++k) {
      if (logP[k] <= target) {
        const double f = (logP[k - 1] - target) / (logP[k - 1] - logP[k]);
        return truth[k - 1].height + f * (truth[k].height - truth[k - 1].height);
      }
    }
    return NAN;
  }

  TempDir dir;
  std::vector<TruthRow> truth;
  std::vector<double> logP;
  FlightDataCollector collector;
};

} // namespace

TEST_F(IsaFlight, PressuresAndStandardLevelHeights) {
  ProfilesAnalyser analyser(collector);
  const ProbeDataProfile &profile = analyser.calculateProbeDataProfile();
  ASSERT_EQ(profile.heights().size(), truth.size());
  for (std::size_t k = 1; k < truth.size(); ++k) {
    // The record keeps slant range to 1 m and angles to 1e-5 rad: heights carry up to
    // about 2 m of rounding, which is the pressure tolerance here.
    const double expected = std::exp(logP[k]);
    const double tolerance = expected * 2.0 * kProcessorConstant / (truth[k].temperature + 273.15);
    EXPECT_NEAR(profile.pressureAt(truth[k].height), expected, tolerance) << truth[k].height;
    EXPECT_NEAR(profile.temperatures()[k], truth[k].temperature, 0.006); // no radiation correction
  }
  // The ICAO heights of 850, 500, 100 and 10 hPa are 1457, 5574, 16180 and 31055 m; the
  // processor's constant puts them about 0.16 % lower.
  const double icao[] = {1457, 5574, 16180, 31055};
  const double levels[] = {850, 500, 100, 10};
  for (int i = 0; i < 4; ++i) {
    const double h = profile.heightAtPressure(levels[i]);
    EXPECT_NEAR(h, expectedHeight(levels[i]), 3.0) << levels[i];
    EXPECT_NEAR((icao[i] - h) / icao[i], 0.0016, i == 0 ? 0.0025 : 0.0004) << levels[i];
  }
}

TEST_F(IsaFlight, WindProfileFollowsTheTruthWind) {
  ProfilesAnalyser analyser(collector);
  const WindProfile &wind = analyser.calculateWindProfile();
  ASSERT_GT(wind.heights().size(), 20u);
  // The isa wind blows from the west; its speed varies with height. The nodes' winds are
  // differences of positions at most a kilometre of height apart.
  EXPECT_EQ(wind.directions()[0], 270);
  EXPECT_EQ(wind.speeds()[0], 5);
  std::vector<float> truthHeights, truthSpeeds;
  for (const auto &r : truth) {
    truthHeights.push_back(static_cast<float>(r.height));
    truthSpeeds.push_back(static_cast<float>(r.windSpeed));
    ASSERT_EQ(r.windDirection, 270);
  }
  // The ends of the two segments (at 100 hPa and at the top) have one-sided differences
  // that lag by half a kilometre of the 2.4 m/s per km shear above the tropopause.
  const double split = analyser.probeProfile()->heightAtPressure(99.95);
  for (std::size_t i = 1; i < wind.heights().size(); ++i) {
    const double h = wind.heights()[i];
    const bool segmentEnd = i + 1 == wind.heights().size() || std::fabs(h - split) < 60;
    const double truthSpeed = interpolateAt(truthHeights, truthSpeeds, std::min(h, truth.back().height), 0);
    EXPECT_NEAR(wind.directions()[i], 270, 0.5) << h;
    EXPECT_NEAR(wind.speeds()[i], truthSpeed, segmentEnd ? 1.5 : 0.5) << h;
  }
  // One point at the 100 hPa split, none below the station or above the top.
  EXPECT_EQ(wind.heights().front(), 0);
  EXPECT_NEAR(wind.heights().back(), 32000, 3);
}
