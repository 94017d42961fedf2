// The profiles of simulated flights against their truth.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/missing.h"
#include "engine/profiles_analyser.h"

#include "platform/process.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace zuf;

namespace {

constexpr double kGravityOverR = 1 / 29.272290849481884; // K/m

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
  return platform::runProcess(argv).value_or(-1);
}

// A night flight (01:00 UTC in January at 55° N, 37° E: the sun is far below the horizon
// an hour later too) of flight-sim with its truth table.
class SimulatedFlight : public ::testing::Test {
protected:
  void simulate(const std::vector<std::string> &options) {
    std::vector<std::string> args{"--out",    dir.path().string(), "--base",  "f",
                                  "--launch", "2026-01-15 00:00",  "--truth", (dir / "truth.csv").string()};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(runFlightSim(args), 0);
    truth = readTruth(dir / "truth.csv");
    ASSERT_GT(truth.size(), 600u);
    ASSERT_TRUE(read(collector, dir / "f.crd", dir / "f.tu", dir / "f.info"));
    // The truth's pressures (hydrostatic in the virtual temperature) from the
    // ground pressure of the information file, which the operator typed to 0.1 hPa.
    const double scale = collector.info().groundPressure / truth.front().pressure;
    for (const TruthRow &r : truth) {
      logP.push_back(std::log(r.pressure * scale));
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

  // Pressures at the truth heights and the heights of standard pressures against the truth.
  // heightError is what the record's rounding (1 m of range, 1e-5 rad) or the simulated
  // noise can shift a height by.
  void checkPressures(const ProbeDataProfile &profile, double heightError) const {
    for (std::size_t k = 1; k < truth.size() && truth[k].height <= profile.heights().back(); ++k) {
      const double expected = std::exp(logP[k]);
      const double tolerance = expected * heightError * kGravityOverR / (truth[k].temperature + 273.15);
      EXPECT_NEAR(profile.pressureAt(truth[k].height), expected, tolerance) << truth[k].height;
    }
    for (double level : {850.0, 500.0, 100.0, 10.0}) {
      EXPECT_NEAR(profile.heightAtPressure(level), expectedHeight(level), heightError + 1) << level;
    }
  }

  // A node's wind is a difference of positions between its neighbouring nodes, so it is
  // some average of the truth wind over that layer: it must lie within the truth's range
  // there, give or take what the record's rounding or the simulated noise adds. Directions
  // are compared where the wind is strong enough to have a clear direction.
  struct WindTolerance {
    double speed, direction, topHeight;
  };
  void checkWind(const ProfilesAnalyser &analyser, const WindTolerance &tol) const {
    const WindProfile &wind = *analyser.windProfile();
    const auto &h = wind.heights();
    ASSERT_GT(h.size(), 20u);
    for (std::size_t i = 1; i < h.size(); ++i) {
      const double lo = h[i - 1];
      const double hi = i + 1 < h.size() ? h[i + 1] : h[i];
      double minSpeed = 1e9, maxSpeed = -1e9, minDirection = 1e9, maxDirection = -1e9;
      for (const auto &r : truth) {
        // The rows of the layer and the one on either side of it.
        if (r.height >= lo - 50 && r.height <= hi + 50) {
          minSpeed = std::min(minSpeed, r.windSpeed);
          maxSpeed = std::max(maxSpeed, r.windSpeed);
          minDirection = std::min(minDirection, r.windDirection);
          maxDirection = std::max(maxDirection, r.windDirection);
        }
      }
      EXPECT_GE(wind.speeds()[i], minSpeed - tol.speed) << h[i];
      EXPECT_LE(wind.speeds()[i], maxSpeed + tol.speed) << h[i];
      if (minSpeed > 5) {
        EXPECT_GE(wind.directions()[i], minDirection - tol.direction) << h[i];
        EXPECT_LE(wind.directions()[i], maxDirection + tol.direction) << h[i];
      }
    }
    EXPECT_NEAR(h.front(), collector.info().stationHeight, 0.01);
    EXPECT_NEAR(h.back(), truth.back().height, tol.topHeight);
  }

  TempDir dir;
  std::vector<TruthRow> truth;
  std::vector<double> logP;
  FlightDataCollector collector;
};

class IsaFlight : public SimulatedFlight {
protected:
  void SetUp() override { simulate({"--atmosphere", "isa-dry"}); }
};

class TropicalFlight : public SimulatedFlight {
protected:
  void SetUp() override { simulate({"--atmosphere", "tropical"}); }
};

class MidlatitudeFlight : public SimulatedFlight {
protected:
  void SetUp() override { simulate({"--atmosphere", "midlatitude"}); }
};

class NoisyFlight : public SimulatedFlight {
protected:
  void SetUp() override { simulate({"--atmosphere", "midlatitude", "--noise", "--dropouts", "--seed", "7"}); }
};

} // namespace

TEST_F(IsaFlight, ProfilesFollowTheTruth) {
  ProfilesAnalyser analyser(collector);
  analyser.calculateWindProfile();
  const ProbeDataProfile &profile = *analyser.probeProfile();
  ASSERT_EQ(profile.heights().size(), truth.size());
  checkPressures(profile, 2);
  for (std::size_t k = 0; k < truth.size(); ++k) {
    EXPECT_NEAR(profile.temperatures()[k], truth[k].temperature, 0.006); // no radiation correction
  }
  // The ICAO heights of 850, 500, 100 and 10 hPa are 1457, 5574, 16180 and 31055 m; the
  // ground pressure typed to 1013.3 hPa lifts them by 0.4 m.
  const double icao[] = {1457, 5574, 16180, 31055};
  const double levels[] = {850, 500, 100, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(profile.heightAtPressure(levels[i]), icao[i], 3) << levels[i];
  }
  // The isa wind blows from the west at every height.
  const WindProfile &wind = *analyser.windProfile();
  EXPECT_EQ(wind.directions()[0], 270);
  EXPECT_EQ(wind.speeds()[0], 5);
  checkWind(analyser, {0.05, 0.2, 3});
}

TEST_F(MidlatitudeFlight, ProfilesFollowTheTruth) {
  // An inversion, two tropopauses and a 45 m/s jet.
  ProfilesAnalyser analyser(collector);
  analyser.calculateWindProfile();
  checkPressures(*analyser.probeProfile(), 2);
  checkWind(analyser, {0.05, 0.2, 3});
}

TEST_F(TropicalFlight, MoistAirPressuresFollowTheTruth) {
  // 28 °C and 85 % at the ground: dry integration would put 500 hPa some 30 m low.
  ProfilesAnalyser analyser(collector);
  analyser.calculateWindProfile();
  checkPressures(*analyser.probeProfile(), 2);
}

TEST_F(NoisyFlight, ProfilesStayCloseToTheTruth) {
  // Sensor and radar noise, telemetry gaps written as 999.9 and frozen radar coordinates.
  ProfilesAnalyser analyser(collector);
  analyser.calculateWindProfile();
  const ProbeDataProfile &profile = *analyser.probeProfile();
  EXPECT_LT(profile.heights().size(), truth.size()); // the 999.9 temperatures are gone
  for (std::size_t i = 1; i < analyser.heights().size(); ++i) {
    EXPECT_GT(analyser.heights()[i], analyser.heights()[i - 1]); // frozen coordinates are gone
  }
  for (std::size_t k = 0; k < profile.pressures().size(); ++k) {
    EXPECT_NE(profile.pressures()[k], kMissing) << k;
  }
  checkPressures(profile, 10);
  checkWind(analyser, {1.5, 5, 100});
}
