#include "engine/debug_output.h"
#include "engine/exceptions.h"
#include "engine/missing.h"
#include "engine/profiles_analyser.h"
#include "engine/sun.h"
#include "engine/temperature_radiation_error.h"
#include "synthetic_flight.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zuf;

namespace {
// A collector with hand-placed samples: (time, height, north, east) seen from a station at 150 m.
FlightDataCollector handFlight(const std::vector<std::array<double, 4>> &track,
                               const std::vector<std::array<double, 3>> &probe) {
  FlightDataCollector c;
  c.info().stationHeight = 150;
  c.info().groundPressure = 1000;
  for (const auto &p : track) {
    const auto s = synthetic::radarSees({p[1], p[2], p[3]}, 150);
    c.addCoordinates(s.azimuth, s.elevation, s.range, p[0]);
  }
  for (const auto &p : probe) {
    c.addProbeData(p[1], p[2], p[0]);
  }
  return c;
}
} // namespace

TEST(ProfilesAnalyser, CartesianCoordinatesStartAtTheStation) {
  synthetic::Flight f;
  f.track = [](double t) { return synthetic::Position{150 + 5 * t, 3 * t, -2 * t}; };
  const ProfilesAnalyser a(synthetic::collect(f));
  ASSERT_EQ(a.heights().size(), 61u);
  for (std::size_t i = 0; i < a.heights().size(); i += 10) {
    const double t = a.times()[i];
    EXPECT_NEAR(a.heights()[i], 150 + 5 * t, 0.05);
    EXPECT_NEAR(a.xs()[i], 3 * t, 0.05);  // north
    EXPECT_NEAR(a.ys()[i], -2 * t, 0.05); // east
  }
  EXPECT_EQ(a.windProfile(), nullptr);
  EXPECT_EQ(a.probeProfile(), nullptr);
}

TEST(ProfilesAnalyser, ValidationFiltersSamples) {
  auto c = handFlight(
      {{0, 150, 0, 0},
       {10, 200, 0, 0},
       {20, 190, 0, 0},  // below the last kept point
       {30, 260, 0, 0},  // 60 m in 20 s from the point at 10 s: kept
       {40, 500, 0, 0},  // 24 m/s: too fast
       {50, 300, 0, 0}}, // 2 m/s from 30 s
      {{0, 15, 50}, {10, 14, 101}, {20, -95, 50}, {30, 13, -1}, {40, 999.9, 999.9}, {50, 12, 100}});
  ProfilesAnalyser a(c);
  a.calculateProbeDataProfile();
  EXPECT_EQ(a.times(), (std::vector<float>{0, 10, 30, 50}));
  EXPECT_EQ(a.heights().size(), 4u);
  EXPECT_EQ(a.xs().size(), 4u);
  // -95 °C and the 999.9 mark remove samples; humidities outside 0..100 become missing.
  EXPECT_EQ(a.collector().probeTimes(), (std::vector<float>{0, 10, 30, 50}));
  EXPECT_EQ(a.collector().humidities(), (std::vector<float>{50, kMissing, kMissing, 100}));
  // The analyser's copy changed, the original did not.
  EXPECT_EQ(c.probeTimes().size(), 6u);
}

TEST(ProfilesAnalyser, EndSynchronisationTable) {
  struct Case {
    const char *name;
    std::vector<double> radarTimes;
    std::vector<double> probeTimes;
    std::vector<float> expectedRadar;
    std::vector<float> expectedProbe;
  } cases[] = {
      {"sonde 3 s longer", {0, 10, 20, 30}, {0, 10, 20, 33}, {0, 10, 20, 30}, {0, 10, 20, 30}},
      {"sonde ends on a radar time", {0, 10, 20}, {0, 10, 20, 25}, {0, 10, 20}, {0, 10, 20}},
      {"sonde much longer", {0, 10, 20}, {0, 5, 15, 25, 35, 45}, {0, 10, 20}, {0, 5, 15, 20}},
      {"radar longer", {0, 10, 20, 30, 40, 50}, {0, 10, 23}, {0, 10, 20, 23}, {0, 10, 23}},
      {"radar ends on a sonde time", {0, 10, 20, 30}, {0, 10, 20}, {0, 10, 20}, {0, 10, 20}},
      {"equal ends", {0, 10}, {0, 10}, {0, 10}, {0, 10}},
      {"one radar sample", {0}, {0, 10, 20}, {0}, {0}},
      {"one sonde sample", {0, 10, 20}, {5}, {0, 5}, {5}},
      {"one of each", {0}, {5}, {0}, {5}},
      {"no sonde samples", {0, 10}, {}, {0, 10}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<double, 4>> track;
    for (double t : c.radarTimes) {
      track.push_back({t, 150 + 5 * t, 0, 0});
    }
    std::vector<std::array<double, 3>> probe;
    for (double t : c.probeTimes) {
      probe.push_back({t, 15 - 0.0325 * t, 50});
    }
    ProfilesAnalyser a(handFlight(track, probe));
    a.calculateWindProfile();
    EXPECT_EQ(a.times(), c.expectedRadar);
    EXPECT_EQ(a.collector().probeTimes(), c.expectedProbe);
    if (!a.times().empty()) {
      // The track stays on the same straight ascent when its end is moved back.
      EXPECT_NEAR(a.heights().back(), 150 + 5 * a.times().back(), 0.05);
    }
  }
}

TEST(ProfilesAnalyser, MovedProbeEndInterpolatesOnlyBetweenValidValues) {
  ProfilesAnalyser a(handFlight({{0, 150, 0, 0}, {10, 200, 0, 0}, {20, 250, 0, 0}},
                                {{0, 15, 50}, {13, 14, 101}, {23, 11, 60}}));
  a.calculateProbeDataProfile();
  // Moved from 23 s back to 20 s: temperature 14 + (11 - 14) * 0.7; the humidity next to a missing one stays.
  EXPECT_EQ(a.collector().probeTimes().back(), 20);
  EXPECT_NEAR(a.collector().temperatures().back(), 11.9, 1e-5);
  EXPECT_EQ(a.collector().humidities().back(), 60);
  EXPECT_EQ(a.collector().humidities()[1], kMissing);
}

TEST(ProfilesAnalyser, ProbeProfileOfAnIsaNightFlight) {
  // ICAO temperatures to 32 km in dry air; the truth pressure integrates g/R exactly, the
  // processor the g/R of its below-ground formula, 0.004 % smaller: ln(p/p0) scales by that ratio.
  const double gOverR = 9.80665 / 287.05287;
  const double ratio = 1 / 29.272290849481884 / gOverR;
  struct Layer {
    double base, t, lapse;
  };
  const Layer layers[] = {{0, 15, -0.0065}, {11000, -56.5, 0}, {20000, -56.5, 0.001}, {32000, -44.5, 0.0028}};
  const auto isaT = [&](double h) {
    const Layer *l = &layers[0];
    for (const auto &x : layers) {
      if (h >= x.base) {
        l = &x;
      }
    }
    return l->t + l->lapse * (h - l->base);
  };
  const auto isaP = [&](double h) {
    double p = 1013.25;
    for (std::size_t i = 0; i < 4; ++i) {
      const double top = i + 1 < 4 ? layers[i + 1].base : 1e9;
      const double z = std::min(h, top) - layers[i].base;
      const double tb = layers[i].t + 273.15;
      if (z <= 0) {
        break;
      }
      p *= layers[i].lapse == 0 ? std::exp(-gOverR * z / tb)
                                : std::pow(tb / (tb + layers[i].lapse * z), gOverR / layers[i].lapse);
    }
    return p;
  };
  synthetic::Flight f;
  f.stationHeight = 0;
  f.groundPressure = 1013.25;
  f.duration = 6400;
  f.track = [](double t) { return synthetic::Position{5 * t, 2 * t, 4 * t}; };
  f.temperature = isaT;
  f.humidity = [](double) { return 0.0; };
  ProfilesAnalyser a(synthetic::collect(f));
  const ProbeDataProfile &p = a.calculateProbeDataProfile();
  ASSERT_EQ(p.heights().size(), 641u);
  for (std::size_t i = 0; i < p.heights().size(); i += 40) {
    const double h = p.heights()[i];
    const double expected = 1013.25 * std::pow(isaP(h) / 1013.25, ratio);
    EXPECT_NEAR(p.pressures()[i] / expected, 1, 2e-5) << h;
    EXPECT_NEAR(p.temperatures()[i], isaT(h), 1e-3) << h; // no radiation correction at night
  }
  // Heights of standard pressures: where the processor's pressure meets them.
  for (double level : {850.0, 500.0, 100.0, 10.0}) {
    const double truthLevel = 1013.25 * std::pow(level / 1013.25, 1 / ratio);
    double lo = 0, hi = 40000;
    for (int k = 0; k < 60; ++k) {
      const double mid = (lo + hi) / 2;
      (isaP(mid) > truthLevel ? lo : hi) = mid;
    }
    EXPECT_NEAR(p.heightAtPressure(level), lo, 1.5) << level;
  }
  // So the standard levels lie at their ICAO heights.
  const double icao[][2] = {{850, 1457}, {500, 5574}, {100, 16180}, {10, 31055}};
  for (const auto &l : icao) {
    EXPECT_NEAR(p.heightAtPressure(l[0]), l[1], 3) << l[0];
  }
  // The 100 hPa split leaves the wind profile rising and complete to the top.
  const WindProfile &w = a.calculateWindProfile();
  for (std::size_t i = 1; i < w.heights().size(); ++i) {
    EXPECT_GT(w.heights()[i], w.heights()[i - 1]);
    EXPECT_NEAR(w.speeds()[i], std::hypot(2, 4), 1e-3);
    EXPECT_NEAR(w.directionAt(w.heights()[i]), 180 + std::atan2(4, 2) * 180 / std::numbers::pi, 0.01);
  }
  EXPECT_EQ(w.heights().back(), a.heights().back());
}

TEST(ProfilesAnalyser, RadiationCorrectionUsesTheSunOfEachSample) {
  // A morning ascent at 55° N, 37° E: the sun rises by degrees while the sonde climbs.
  synthetic::Flight f;
  f.duration = 6000;
  f.longitude = -37; // east of Greenwich, counted negative
  f.latitude = 55;
  f.year = 2026;
  f.month = 7;
  f.day = 15;
  f.hour = 2;
  f.minute = 30;
  const auto air = [](double h) { return std::max(15 - 0.0065 * h, -56.5); };
  f.temperature = air;
  ProfilesAnalyser a(synthetic::collect(f));
  const ProbeDataProfile &p = a.calculateProbeDataProfile();
  ASSERT_EQ(p.heights().size(), 601u);
  const double early = sunElevation(-37, 0, 55, 0, 2026, 7, 15, 2, 30, 0);
  const double late = sunElevation(-37, 0, 55, 0, 2026, 7, 15, 2, 30, 6000);
  ASSERT_GT(late - early, 10);
  for (std::size_t i = 0; i < p.heights().size(); i += 50) {
    const double h = p.heights()[i];
    const double elevation = sunElevation(-37, 0, 55, 0, 2026, 7, 15, 2, 30, 10.0 * static_cast<double>(i));
    EXPECT_NEAR(p.temperatures()[i], air(h) - TemperatureRadiationError::getError(h, elevation), 1e-4) << h;
  }
  // The top is corrected for the sun it was taken under, not the sun an hour after launch.
  const double top = p.heights().back();
  const double anHourIn = sunElevation(-37, 0, 55, 0, 2026, 7, 15, 3, 30, 0);
  EXPECT_GT(TemperatureRadiationError::getError(top, late) -
                TemperatureRadiationError::getError(top, anHourIn),
            0.3);
}

TEST(ProfilesAnalyser, BuildsProfilesOnceAndCopesWithTooFewSamples) {
  ProfilesAnalyser a(synthetic::collect(synthetic::Flight{}));
  const WindProfile *w = &a.calculateWindProfile();
  const ProbeDataProfile *p = a.probeProfile();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(&a.calculateWindProfile(), w);
  EXPECT_EQ(&a.calculateProbeDataProfile(), p);

  ProfilesAnalyser empty{FlightDataCollector()};
  EXPECT_TRUE(empty.calculateWindProfile().heights().empty());
  EXPECT_EQ(empty.calculateProbeDataProfile().heightAtPressure(500), kMissing);
  ProfilesAnalyser single(handFlight({{0, 150, 0, 0}}, {{0, 15, 50}}));
  EXPECT_EQ(single.calculateProbeDataProfile().pressures(), (std::vector<float>{1000}));
  EXPECT_EQ(single.calculateWindProfile().heights().size(), 1u);
}

TEST(ProfilesAnalyser, MaximumXErrorOfAChord) {
  const std::vector<float> h{0, 100, 200, 300, 400};
  const std::vector<float> v{0, 5, kMissing, 1, 4};
  std::size_t worst = 99;
  EXPECT_DOUBLE_EQ(ProfilesAnalyser::getMaximumXError(h, v, 0, 4, worst), 4); // 5 against the chord's 1
  EXPECT_EQ(worst, 1u);
  EXPECT_DOUBLE_EQ(ProfilesAnalyser::getMaximumXError(h, v, 3, 4, worst), 0);
  EXPECT_EQ(worst, 4u);
  const std::vector<float> flat{0, 0, 100};
  try {
    ProfilesAnalyser::getMaximumXError(flat, v, 0, 1, worst);
    FAIL();
  } catch (const ZufException &e) {
    EXPECT_STREQ(e.what(), "ProfilesAnalyser::getMaximumXError: Horisontal line is not supported");
  }
  EXPECT_THROW(ProfilesAnalyser::getMaximumXError(h, v, 0, 9, worst), ZufException);
}

TEST(ProfilesAnalyser, TraceLinesAtLevel13) {
  TempDir dir;
  DebugOutput::open(dir.path());
  auto &group = TDiagGroup::profilesAnalyser();
  group.setEnabled(true);
  group.setLevel(13);
  {
    ProfilesAnalyser a(synthetic::collect(synthetic::Flight{}));
    a.calculateWindProfile();
    a.calculateWindProfile();
  }
  group.setEnabled(false);
  group.setLevel(3);
  DebugOutput::close();
  const std::string log = readBytes(dir / "zufLog.log");
  std::size_t at = 0;
  for (const char *text :
       {"Constucting ProfilesAnalyser...", "calculateCartesianCoordinates() entering...",
        "calculateCartesianCoordinates() leaving...", "Constucting ProfilesAnalyser done.",
        "calculateWindProfile() entering...", "validateProfile() entering...", "validateProfile() leaving...",
        "syncronizeProbeDataAndCoordinatesEnds() entering...",
        "syncronizeProbeDataAndCoordinatesEnds() leaving...", "calculateProbeDataProfile() entering...",
        "calculateProbeDataProfile() leaving...", "calculateWindProfile() leaving...",
        "calculateWindProfile() entering...", "calculateWindProfile() profile exists leaving...",
        "Destucting ProfilesAnalyser...", "Destucting ProfilesAnalyser done."}) {
    const auto found = log.find(text, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found;
  }
  EXPECT_NE(log.find("Trace profiles_analyser.cpp:"), std::string::npos);
  EXPECT_NE(log.find(" [ProfilesAnalyser]\tConstucting"), std::string::npos);
}
