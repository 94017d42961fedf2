// The levels' values are the profiles' own look-ups at the level heights,
// however the levels find them.
#include "bufr/sounding_levels.h"

#include "simulated_flight.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zuf;

namespace {

struct Case {
  const char *what;
  std::vector<std::string> options;
};

class LevelValues : public ::testing::TestWithParam<Case> {};

TEST_P(LevelValues, AreTheProfilesLookups) {
  SimulatedFlight sim(GetParam().options);
  ASSERT_TRUE(sim.creator);
  const std::vector<SoundingLevel> levels = soundingLevels(*sim.creator);
  ProfilesAnalyser &analyser = sim.creator->analyser();
  const ProbeDataProfile &probe = analyser.calculateProbeDataProfile();
  const WindProfile &wind = analyser.calculateWindProfile();
  const std::vector<float> &H = probe.heights();
  std::size_t compared = 0, interpolated = 0, missingDewPoints = 0;
  for (const SoundingLevel &l : levels) {
    if (!isValid(l.height)) {
      continue;
    }
    const double h = l.height;
    SCOPED_TRACE(h);
    // A level between the profile's points takes the interpolated temperature.
    if (std::find(H.begin(), H.end(), static_cast<float>(h)) == H.end()) {
      EXPECT_EQ(l.temperature, probe.temperatureAt(h));
      ++interpolated;
    }
    const double depression = probe.dewPointDepressionAt(h);
    const double dewPoint =
        isValid(l.temperature) && isValid(depression) ? l.temperature - depression : double(kMissing);
    EXPECT_EQ(l.dewPoint, dewPoint);
    EXPECT_EQ(l.direction, wind.directionAt(h));
    EXPECT_EQ(l.speed, wind.speedAt(h));
    missingDewPoints += !isValid(l.dewPoint);
    ++compared;
  }
  EXPECT_GT(compared, 500u);
  EXPECT_GT(interpolated, 10u);
  if (std::string(GetParam().what) == "gaps") {
    EXPECT_GT(missingDewPoints, 0u); // the humidity gaps
  }
}

INSTANTIATE_TEST_SUITE_P(Flights, LevelValues,
                         ::testing::Values(Case{"jet",
                                                {"--launch", "2026-01-15 00:00", "--atmosphere", "jet"}},
                                           Case{"gaps",
                                                {"--launch", "2026-01-15 00:00", "--atmosphere",
                                                 "midlatitude", "--dropouts", "--noise", "--step", "2"}}),
                         [](const auto &info) { return std::string(info.param.what); });

} // namespace
