// The telegrams of simulated soundings against the simulator's truth: the
// standard levels of KN-4, the dew-point groups of dry air, the layer means of
// the wind, the radiation correction of day, morning and evening flights, a real
// sounding flown again through the simulator, strong inversions, part B read
// alone and injected spikes.
#include "engine/averaged_wind.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/missing.h"
#include "engine/profiles_analyser.h"
#include "engine/standard_pressures.h"
#include "sounding_truth.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/layer_telegramm_creator.h"
#include "telegrams/pre_layer_telegramm_creator.h"

#include "telegrams/memory_data_out_server.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

using namespace zuf;

namespace {

// One five-character level of part A or C: the level's pressure, its height
// group and the groups of temperature and wind.
struct CodedLevel {
  double pressure;
  std::string height, temperature, wind;
};

// The groups of each part (TTAA … TTDD), without the TT group and the "=".
std::map<std::string, std::vector<std::string>> partsOf(const std::vector<std::string> &lines) {
  std::map<std::string, std::vector<std::string>> parts;
  for (const std::string &line : lines) {
    std::istringstream words(line);
    std::string part, word;
    words >> part;
    while (words >> word) {
      if (word.back() == '=') {
        word.pop_back();
      }
      parts[part].push_back(word);
    }
  }
  return parts;
}

// The standard levels of part A (after the surface) or C, up to the tropopause groups.
std::vector<CodedLevel> standardLevelsOf(const std::vector<std::string> &groups, bool upper) {
  std::vector<CodedLevel> levels;
  std::size_t i = upper ? 2 : 5;
  for (; i + 2 < groups.size(); i += 3) {
    const std::string pp = groups[i].substr(0, 2);
    if (pp == "88" || pp == "77" || pp == "66" || groups[i] == "NIL") {
      break;
    }
    const int code = std::stoi(pp);
    const double p = upper ? code : code == 0 ? 1000 : code == 92 ? 925 : code * 10;
    levels.push_back({p, groups[i].substr(2), groups[i + 1], groups[i + 2]});
  }
  return levels;
}

std::optional<double> temperatureOf(const std::string &g) {
  if (g.substr(0, 3) == "///") {
    return std::nullopt;
  }
  const int v = std::stoi(g.substr(0, 3));
  return (v % 2 ? -1 : 1) * v / 10.0;
}

std::optional<double> depressionOf(const std::string &g) {
  if (g.substr(3, 2) == "//") {
    return std::nullopt;
  }
  const int v = std::stoi(g.substr(3, 2));
  return v <= 50 ? v / 10.0 : v - 50.0;
}

std::optional<truth::Wind> windOf(const std::string &g) {
  if (g == "00000") {
    return truth::Wind{0, 0};
  }
  if (g.find('/') != std::string::npos) {
    return std::nullopt;
  }
  int fff = std::stoi(g.substr(2));
  double d = std::stoi(g.substr(0, 2)) * 10.0;
  if (fff >= 500) {
    fff -= 500;
    d += 5;
  }
  return truth::Wind{d, double(fff)};
}

// How far a coded height lies from a height in metres, the code being metres
// (from 700 hPa down) or decametres modulo 1000; it includes the rounding.
double heightError(const CodedLevel &l, double metres) {
  const double unit = l.pressure >= 700 ? 1 : 10;
  const double period = 1000 * unit;
  const double coded = std::stoi(l.height) * unit;
  auto distance = [&](double decoded) {
    const double d = std::fmod(std::fabs(decoded - metres), period);
    return std::min(d, period - d);
  };
  // From 700 hPa down, 500 and more may also be a height below sea level.
  return l.pressure >= 700 && coded > 500 ? std::min(distance(coded), distance(500 - coded))
                                          : distance(coded);
}

struct Tolerance {
  double height;      // m, the processor's heights of the standard levels from 850 to 100 hPa
  double temperature; // °C
  double speed;       // m/s
  double direction;   // degrees, where the wind is over 5 m/s
  // m above the ground whose temperatures are not compared (the ground point
  // is the operator's reading, the profile runs from it to the first sample).
  double surfaceLayer = 100;
};

struct Kind {
  const char *name;
  std::vector<std::string> options;
  Tolerance tolerance;
};

std::ostream &operator<<(std::ostream &out, const Kind &k) {
  return out << k.name;
}

// A simulated flight, its truth, its analyser and the KN-4 telegram of all four parts.
class SimulatedSounding {
public:
  explicit SimulatedSounding(std::vector<std::string> options) {
    std::vector<std::string> args{"--out",   dir.path().string(),      "--base",          "f",
                                  "--truth", (dir / "t.csv").string(), "--station-index", "27612"};
    args.insert(args.end(), options.begin(), options.end());
    ok = truth::runFlightSim(args) == 0 && read(collector, dir / "f.crd", dir / "f.tu", dir / "f.info");
    table = std::make_unique<truth::Table>(dir / "t.csv");
    auto analyser = std::make_unique<ProfilesAnalyser>(collector);
    creator = std::make_unique<KN4TelegrammCreator>(std::move(analyser), 3, std::vector<std::string>{},
                                                    std::vector<std::string>{}, std::vector<std::string>{},
                                                    std::vector<std::string>{});
    MemoryDataOutServer sink;
    creator->createTelegramm(sink);
    lines = sink.lines();
    parts = partsOf(lines);
  }

  ProfilesAnalyser &analyser() { return creator->analyser(); }
  const truth::Table &truth() const { return *table; }

  TempDir dir;
  bool ok = false;
  FlightDataCollector collector;
  std::unique_ptr<truth::Table> table;
  std::unique_ptr<KN4TelegrammCreator> creator;
  std::vector<std::string> lines;
  std::map<std::string, std::vector<std::string>> parts;
};

// A night launch (00:00 UTC in January at 55° N, 37° E): no radiation correction.
const std::vector<std::string> kNight = {"--launch", "2026-01-15 00:00"};

std::vector<std::string> night(std::vector<std::string> options) {
  options.insert(options.end(), kNight.begin(), kNight.end());
  return options;
}

class AgainstTruth : public ::testing::TestWithParam<Kind> {
protected:
  void SetUp() override {
    flight = std::make_unique<SimulatedSounding>(night(GetParam().options));
    ASSERT_TRUE(flight->ok);
  }
  std::unique_ptr<SimulatedSounding> flight;
};

} // namespace

TEST_P(AgainstTruth, StandardLevelsLieOnTheTruth) {
  const Tolerance tol = GetParam().tolerance;
  const truth::Table &t = flight->truth();
  const StandardLevels &levels = flight->creator->standardLevels();
  std::vector<CodedLevel> coded = standardLevelsOf(flight->parts["TTAA"], false);
  const auto upper = standardLevelsOf(flight->parts["TTCC"], true);
  coded.insert(coded.end(), upper.begin(), upper.end());
  ASSERT_EQ(coded.size(), levels.count()) << flight->lines[0];
  const double ground = t.rows().front().height;
  double worstHeight = 0, worstTemperature = 0, worstSpeed = 0, worstDirection = 0;
  for (std::size_t k = 0; k < levels.count(); ++k) {
    const double p = StandardLevels::pressure(k);
    const double h = t.heightAt(p);
    SCOPED_TRACE(std::to_string(p) + " hPa at " + std::to_string(h) + " m");
    if (!(h > ground)) {
      continue; // under the ground the processor extrapolates
    }
    const truth::Row air = t.at(h);
    if (p <= 850 && p >= k100hPa) {
      EXPECT_NEAR(levels.heights()[k], h, tol.height);
      worstHeight = std::max(worstHeight, std::fabs(levels.heights()[k] - h));
    }
    EXPECT_LE(heightError(coded[k], h), tol.height + 5) << coded[k].height;
    if (h < ground + tol.surfaceLayer) {
      continue;
    }
    const auto temperature = temperatureOf(coded[k].temperature);
    ASSERT_TRUE(temperature);
    EXPECT_NEAR(*temperature, air.temperature, tol.temperature + 0.1) << coded[k].temperature;
    worstTemperature = std::max(worstTemperature, std::fabs(*temperature - air.temperature));
    if (const auto depression = depressionOf(coded[k].temperature)) {
      // Whole degrees from 5.5 °C up; the two formulas of the dew point differ a little.
      EXPECT_NEAR(*depression, truth::dewPointDepression(air.temperature, air.humidity), 1.5)
          << coded[k].temperature;
    }
    const auto wind = windOf(coded[k].wind);
    ASSERT_TRUE(wind) << coded[k].wind;
    EXPECT_NEAR(wind->speed, air.speed, tol.speed + 0.5) << coded[k].wind;
    worstSpeed = std::max(worstSpeed, std::fabs(wind->speed - air.speed));
    if (air.speed > 5) {
      EXPECT_LE(truth::angleBetween(wind->direction, air.direction), tol.direction + 5) << coded[k].wind;
      worstDirection = std::max(worstDirection, truth::angleBetween(wind->direction, air.direction));
    }
  }
  RecordProperty("worst_height_dm", static_cast<int>(std::round(worstHeight * 10)));
  RecordProperty("worst_temperature_cK", static_cast<int>(std::round(worstTemperature * 100)));
  RecordProperty("worst_speed_dm_s", static_cast<int>(std::round(worstSpeed * 10)));
  RecordProperty("worst_direction_deg", static_cast<int>(std::round(worstDirection)));
}

TEST_P(AgainstTruth, DryAirIsNeverCodedSaturated) {
  // Every temperature group of the four parts, at the pressure it is coded for.
  const truth::Table &t = flight->truth();
  int dry = 0;
  // (level group, temperature group) of the surface, the tropopauses and the
  // significant levels of temperature.
  std::vector<std::tuple<std::string, std::string, std::string>> coded;
  for (const auto &[part, groups] : flight->parts) {
    const bool upper = part == "TTCC" || part == "TTDD";
    if (part == "TTBB" || part == "TTDD") {
      for (std::size_t i = 2; i + 1 < groups.size() && groups[i] != "21212" && groups[i] != "31313"; i += 2) {
        coded.emplace_back(part, groups[i], groups[i + 1]);
      }
    } else {
      std::size_t i = (upper ? 2 : 5) + 3 * standardLevelsOf(groups, upper).size();
      if (!upper) {
        coded.emplace_back(part, groups[2], groups[3]); // the surface
      }
      for (; i + 1 < groups.size() && groups[i].substr(0, 2) == "88" && groups[i] != "88999"; i += 3) {
        coded.emplace_back(part, groups[i], groups[i + 1]);
      }
    }
  }
  for (const auto &[part, level, g] : coded) {
    if (level.find('/') != std::string::npos || g.substr(3, 2) == "//") {
      continue;
    }
    const bool upper = part == "TTCC" || part == "TTDD";
    const int ppp = std::stoi(level.substr(2));
    const double p = upper ? ppp / 10.0 : ppp < 100 ? ppp + 1000 : ppp;
    const double h = t.heightAt(p);
    if (!(h > t.rows().front().height)) {
      continue;
    }
    const truth::Row air = t.at(h);
    const double e = truth::vapourPressure(air.temperature, air.humidity);
    const double depression = truth::dewPointDepression(air.temperature, air.humidity);
    if (e < 1.5e-4) {
      ++dry;
      EXPECT_EQ(g.substr(3, 2), "//") << part << " " << level << " " << g;
    } else if (depression > 1) {
      EXPECT_NE(g.substr(3, 2), "00") << part << " " << level << " " << g;
    }
  }
  // Standard levels too: no "00" above a truly dry standard level.
  const StandardLevels &levels = flight->creator->standardLevels();
  for (std::size_t k = 0; k < levels.count(); ++k) {
    const double h = t.heightAt(StandardLevels::pressure(k));
    if (!(h > t.rows().front().height)) {
      continue;
    }
    const truth::Row air = t.at(h);
    const double d = levels.dewPointDepressions()[k];
    if (truth::vapourPressure(air.temperature, air.humidity) < 1.5e-4) {
      ++dry;
      EXPECT_EQ(d, kMissing) << StandardLevels::pressure(k);
    } else if (isValid(d)) {
      EXPECT_NEAR(d, truth::dewPointDepression(air.temperature, air.humidity), 1.5)
          << StandardLevels::pressure(k);
    }
  }
  RecordProperty("dry_groups", dry);
}

TEST_P(AgainstTruth, LayerMeansAreTheVectorMeansOfTheTruth) {
  const WindProfile &wind = *flight->analyser().windProfile();
  const AveragedWindInLayers means(wind.heights(), wind.directions(), wind.speeds());
  const truth::Table &t = flight->truth();
  ASSERT_EQ(means.speeds().size(), kMeanWindLayerTops.size());
  double worstSpeed = 0, worstDirection = 0;
  for (std::size_t k = 0; k < means.speeds().size(); ++k) {
    // The processor closes each mean at the first wind node at or above the
    // layer's top; the truth's mean runs to the top itself.
    const truth::Wind mean = t.meanWind(kMeanWindLayerTops[k]);
    SCOPED_TRACE("layer to " + std::to_string(kMeanWindLayerTops[k]) + " m");
    EXPECT_NEAR(means.speeds()[k], mean.speed, 1.0);
    worstSpeed = std::max(worstSpeed, std::fabs(means.speeds()[k] - mean.speed));
    if (mean.speed > 3) {
      EXPECT_LE(truth::angleBetween(means.directions()[k], mean.direction), 5);
      worstDirection = std::max(worstDirection, truth::angleBetween(means.directions()[k], mean.direction));
    }
  }
  RecordProperty("worst_speed_cm_s", static_cast<int>(std::round(worstSpeed * 100)));
  RecordProperty("worst_direction_ddeg", static_cast<int>(std::round(worstDirection * 10)));
  // The telegram's groups are those means, in m/s and km/h.
  LayerTelegrammCreator layer(std::make_unique<ProfilesAnalyser>(flight->collector));
  MemoryDataOutServer sink;
  layer.createTelegramm(sink);
  ASSERT_EQ(sink.lines().size(), 3u);
  for (int line = 0; line < 2; ++line) {
    std::istringstream words(sink.lines()[line]);
    std::string word;
    for (int skip = 0; skip < 3; ++skip) {
      words >> word;
    }
    for (std::size_t k = 0; k < means.speeds().size(); ++k) {
      ASSERT_TRUE(words >> word);
      const int whole = static_cast<int>(line == 0 ? means.speeds()[k] : means.speeds()[k] * 3.6);
      int tens = static_cast<int>(means.directions()[k] * 0.1);
      tens = whole == 0 ? 0 : tens == 0 ? 36 : tens;
      // From 100 on the speed is given in tens and the direction carries 50.
      const int ff = whole >= 100 ? whole / 10 : whole;
      const int dd = whole >= 100 ? tens + 50 : tens;
      auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
      EXPECT_EQ(word, std::to_string(k + 1) + two(dd) + two(ff));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    NightFlights, AgainstTruth,
    ::testing::Values(Kind{"isa_dry", {"--atmosphere", "isa-dry"}, {5, 0.2, 1.5, 5}},
                      Kind{"midlatitude", {"--atmosphere", "midlatitude"}, {3, 0.3, 2, 5}},
                      Kind{"polar_winter", {"--atmosphere", "polar-winter", "--lat", "70"}, {3, 0.3, 2, 5}},
                      Kind{"jet", {"--atmosphere", "jet"}, {3, 0.3, 2, 5}},
                      Kind{"tropical", {"--atmosphere", "tropical", "--lat", "5"}, {3, 0.3, 2, 5}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

class DayFlight : public ::testing::TestWithParam<Kind> {};

} // namespace

TEST_P(DayFlight, RadiationCorrectionGivesTheAirTemperatureFrom100hPaUp) {
  // 08:30 UTC at 37° E: the sun the processor takes, an hour later, stands near
  // its noon height; the sensor is heated by the sun of each moment.
  std::vector<std::string> options = GetParam().options;
  options.insert(options.end(), {"--launch", "2026-06-21 08:30"});
  SimulatedSounding flight(options);
  ASSERT_TRUE(flight.ok);
  const truth::Table &t = flight.truth();
  const double h100 = t.heightAt(100);
  ASSERT_TRUE(h100 > 0);
  const truth::Row top = t.rows().back();
  EXPECT_GT(top.sensorTemperature - top.temperature, 2.5); // what there was to correct
  const ProbeDataProfile &probe = flight.analyser().calculateProbeDataProfile();
  double worst = 0;
  int compared = 0;
  for (std::size_t i = 0; i < probe.heights().size(); ++i) {
    const double h = probe.heights()[i];
    const double air = t.at(h).temperature;
    if (h < h100 || !isValid(probe.temperatures()[i]) || std::isnan(air)) {
      continue;
    }
    const double error = probe.temperatures()[i] - air;
    worst = std::max(worst, std::fabs(error));
    ++compared;
    EXPECT_NEAR(error, 0, 0.5) << h;
  }
  EXPECT_GT(compared, 200);
  RecordProperty("worst_error_mK", static_cast<int>(worst * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    DayFlights, DayFlight,
    ::testing::Values(Kind{"isa_dry", {"--atmosphere", "isa-dry"}, {}},
                      Kind{"midlatitude", {"--atmosphere", "midlatitude"}, {}},
                      Kind{"polar_winter", {"--atmosphere", "polar-winter", "--lat", "62"}, {}},
                      Kind{"jet", {"--atmosphere", "jet"}, {}},
                      Kind{"tropical", {"--atmosphere", "tropical", "--lat", "5"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

const std::string kNorman = std::string(AERO_SOURCE_DIR) + "/sim/flightmodel/tests/data/72357-2011052212.txt";

// The sounding's own lines of the standard levels: pressure → height, temperature, direction, knots.
std::map<double, std::array<double, 4>> standardLinesOf(const std::string &path) {
  std::map<double, std::array<double, 4>> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::vector<double> v;
    for (double x; cells >> x;) {
      v.push_back(x);
    }
    if (v.size() == 11 && (v[0] == 925 || v[0] == 850 || v[0] == 700 || v[0] == 500 || v[0] == 400 ||
                           v[0] == 300 || v[0] == 250 || v[0] == 200 || v[0] == 150 || v[0] == 100)) {
      lines[v[0]] = {v[1], v[2], v[6], v[7]};
    }
  }
  return lines;
}

} // namespace

TEST(ObservedSounding, KN4ReproducesTheSoundingsStandardLevels) {
  // The morning sounding of Norman (35° N, 97° W), launched at 11:00 UTC and
  // flown again through the simulator: part A must give back its own lines.
  SimulatedSounding flight({"--atmosphere", kNorman, "--launch", "2011-05-22 11:00", "--lat", "35", "--lon",
                            "97", "--station-index", "72357"});
  ASSERT_TRUE(flight.ok);
  const auto given = standardLinesOf(kNorman);
  ASSERT_EQ(given.size(), 10u);
  const auto coded = standardLevelsOf(flight.parts["TTAA"], false);
  double worstHeight = 0, worstTemperature = 0, worstDirection = 0, worstSpeed = 0;
  int compared = 0;
  for (const CodedLevel &l : coded) {
    const auto it = given.find(l.pressure);
    if (it == given.end()) {
      continue; // 1000 hPa lies under the ground
    }
    const auto [height, temperature, direction, knots] = it->second;
    SCOPED_TRACE(std::to_string(l.pressure) + " hPa " + l.height + " " + l.temperature + " " + l.wind);
    const double dh = heightError(l, height);
    EXPECT_LE(dh, 20);
    const auto t = temperatureOf(l.temperature);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, temperature, 0.5);
    const auto w = windOf(l.wind);
    ASSERT_TRUE(w);
    const double speed = knots * 1852 / 3600;
    EXPECT_NEAR(w->speed, speed, 3);
    // At 100 hPa the sounding's wind veers 33° within 640 m; the wind there is
    // taken across the split, not from the layer below it.
    EXPECT_LE(truth::angleBetween(w->direction, direction), 10);
    worstHeight = std::max(worstHeight, dh);
    worstTemperature = std::max(worstTemperature, std::fabs(*t - temperature));
    worstDirection = std::max(worstDirection, truth::angleBetween(w->direction, direction));
    worstSpeed = std::max(worstSpeed, std::fabs(w->speed - speed));
    ++compared;
  }
  EXPECT_EQ(compared, 10);
  EXPECT_EQ(flight.lines[0].substr(0, 17), "TTAA  22111 72357");
  RecordProperty("worst_height_m", static_cast<int>(std::round(worstHeight)));
  RecordProperty("worst_temperature_cK", static_cast<int>(std::round(worstTemperature * 100)));
  RecordProperty("worst_direction_deg", static_cast<int>(std::round(worstDirection)));
  RecordProperty("worst_speed_dm_s", static_cast<int>(std::round(worstSpeed * 10)));
}

namespace {

// The temperature levels of part B (pressure, °C), in the order coded.
std::vector<std::pair<double, double>> significantTemperaturesOf(const std::vector<std::string> &groups) {
  std::vector<std::pair<double, double>> levels;
  for (std::size_t i = 2; i + 1 < groups.size() && groups[i] != "21212" && groups[i] != "31313"; i += 2) {
    if (groups[i].find('/') != std::string::npos) {
      continue; // a gap group
    }
    const int ppp = std::stoi(groups[i].substr(2));
    if (const auto t = temperatureOf(groups[i + 1])) {
      levels.emplace_back(ppp < 100 ? ppp + 1000 : ppp, *t);
    }
  }
  return levels;
}

// Part B read alone as a receiver reads it, its levels joined linearly in log
// pressure: the largest difference from the truth's air over the rows from
// the ground up to the pressure `top`, and the pressure where it is.
std::pair<double, double> worstOfPartB(const SimulatedSounding &flight, double top) {
  const auto levels = significantTemperaturesOf(flight.parts.at("TTBB"));
  // The truth's pressures as the processor integrates them, from the typed ground pressure.
  const double scale = flight.collector.info().groundPressure / flight.truth().rows().front().pressure;
  double worst = 0, at = 0;
  for (const truth::Row &r : flight.truth().rows()) {
    const double p = r.pressure * scale;
    if (p < top) {
      break;
    }
    for (std::size_t k = 1; k < levels.size(); ++k) {
      const auto [p0, t0] = levels[k - 1];
      const auto [p1, t1] = levels[k];
      if (p0 >= p && p >= p1 && p0 > p1) {
        const double t = t0 + (t1 - t0) * std::log(p0 / p) / std::log(p0 / p1);
        if (std::fabs(t - r.temperature) > std::fabs(worst)) {
          worst = t - r.temperature;
          at = p;
        }
        break;
      }
    }
  }
  return {worst, at};
}

class PartBAlone : public ::testing::TestWithParam<Kind> {};

} // namespace

TEST_P(PartBAlone, JoinedInLogPressureStaysWithinADegree) {
  SimulatedSounding flight(night(GetParam().options));
  ASSERT_TRUE(flight.ok);
  // The 1 °C of the selection below the tropopause, and TTT's tenths rounded down to even.
  const auto [worst, at] = worstOfPartB(flight, 100);
  EXPECT_LE(std::fabs(worst), 1.2) << worst << " °C at " << at << " hPa";
  RecordProperty("worst_cK", static_cast<int>(std::round(worst * 100)));
}

INSTANTIATE_TEST_SUITE_P(NightFlights, PartBAlone,
                         ::testing::Values(Kind{"isa", {"--atmosphere", "isa"}, {}},
                                           Kind{"isa_1500m", {"--atmosphere", "isa", "--alt", "1500"}, {}},
                                           Kind{"tropical", {"--atmosphere", "tropical", "--lat", "5"}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StrongInversions, PolarSurfaceInversionIsKept) {
  // 12 K in the lowest 200 m above a station at 50 m, every 2 s.
  SimulatedSounding flight({"--atmosphere", "polar-winter", "--launch", "2026-01-15 00:00", "--lat", "69",
                            "--lon", "-33", "--step", "2", "--alt", "50"});
  ASSERT_TRUE(flight.ok);
  const truth::Table &t = flight.truth();
  const auto coded = standardLevelsOf(flight.parts["TTAA"], false);
  ASSERT_FALSE(coded.empty());
  ASSERT_EQ(coded.front().pressure, 1000);
  const double h1000 = t.heightAt(1000);
  const auto t1000 = temperatureOf(coded.front().temperature);
  ASSERT_TRUE(t1000);
  EXPECT_NEAR(*t1000, t.at(h1000).temperature, 0.5) << coded.front().temperature;
  EXPECT_LE(heightError(coded.front(), h1000), 3);
  // Part B alone gives the whole inversion back, its top of -20 °C among it.
  const auto [worst, at] = worstOfPartB(flight, 850);
  EXPECT_LE(std::fabs(worst), 0.5) << worst << " °C at " << at << " hPa";
  const auto levels = significantTemperaturesOf(flight.parts["TTBB"]);
  EXPECT_TRUE(std::any_of(levels.begin(), levels.end(),
                          [](const auto &l) { return std::fabs(l.second + 20) <= 0.5; }));
  // The ground-layer telegram at 200 m above the station: the top of the inversion.
  PreLayerTelegrammCreator ground(std::make_unique<ProfilesAnalyser>(flight.collector));
  MemoryDataOutServer sink;
  ground.createTelegramm(sink);
  ASSERT_GT(sink.lines().size(), 2u);
  const std::string row = sink.lines()[2];
  ASSERT_EQ(row.substr(0, 3), " 20") << row;
  EXPECT_NEAR(std::stod(row.substr(17, 6)), t.at(250).temperature, 0.5) << row;
}

TEST(StrongInversions, TheStepOfAnObservedSoundingIsKept) {
  // Norman in May: 18.8 °C at 995 m, 22.2 °C at 1093 m (56 °C/km across 886 hPa), by night.
  SimulatedSounding flight(
      {"--atmosphere", kNorman, "--launch", "2011-05-22 05:00", "--lat", "35", "--lon", "97", "--step", "2"});
  ASSERT_TRUE(flight.ok);
  const auto [worst, at] = worstOfPartB(flight, 850);
  EXPECT_LE(std::fabs(worst), 0.5) << worst << " °C at " << at << " hPa";
  const ProbeDataProfile &probe = flight.analyser().calculateProbeDataProfile();
  EXPECT_NEAR(probe.temperatureAt(1093), 22.2, 0.3);
}

TEST(Spikes, InjectedSpikesAreRemovedAndTheInversionKept) {
  // Single-row glitches of ±5 °C and ±500 m in a flight with a 12 K surface inversion.
  const std::vector<std::string> options{"--atmosphere", "polar-winter", "--launch", "2026-01-15 00:00",
                                         "--alt",        "50",           "--step",   "2"};
  std::vector<std::string> spiked = options;
  spiked.insert(spiked.end(), {"--spikes", "12"});
  SimulatedSounding clean(options), flight(spiked);
  ASSERT_TRUE(clean.ok && flight.ok);
  // The temperature profile is the truth's air everywhere, the inversion too: no
  // spike is left, and no real layer was taken for one.
  const ProbeDataProfile &probe = flight.analyser().calculateProbeDataProfile();
  const truth::Table &t = flight.truth();
  double worst = 0, at = 0;
  for (const truth::Row &r : t.rows()) {
    const double v = probe.temperatureAt(r.height);
    if (isValid(v) && std::fabs(v - r.temperature) > worst) {
      worst = std::fabs(v - r.temperature);
      at = r.height;
    }
  }
  EXPECT_LT(worst, 0.3) << at << " m";
  EXPECT_LT(probe.heights().size(), clean.analyser().calculateProbeDataProfile().heights().size());
  // Nor does the radar track: the telegram's standard levels are those of the clean flight.
  const auto spikedLevels = standardLevelsOf(flight.parts["TTAA"], false);
  const auto cleanLevels = standardLevelsOf(clean.parts["TTAA"], false);
  ASSERT_EQ(spikedLevels.size(), cleanLevels.size());
  for (std::size_t k = 0; k < cleanLevels.size(); ++k) {
    SCOPED_TRACE(cleanLevels[k].pressure);
    EXPECT_EQ(spikedLevels[k].height, cleanLevels[k].height);
    EXPECT_EQ(spikedLevels[k].temperature, cleanLevels[k].temperature);
    const auto a = windOf(spikedLevels[k].wind), b = windOf(cleanLevels[k].wind);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->speed, b->speed, 1);
  }
}

namespace {

class RisingOrSettingSun : public ::testing::TestWithParam<Kind> {};

} // namespace

TEST_P(RisingOrSettingSun, TenHectopascalsWithinAFewTenths) {
  // 55° N, 37° E in July: the sun climbs from 8° to 23° in the morning ascent and
  // sinks below the horizon in the evening one.
  SimulatedSounding flight(GetParam().options);
  ASSERT_TRUE(flight.ok);
  const truth::Table &t = flight.truth();
  EXPECT_GT(std::fabs(t.rows().back().sunElevation - t.rows().front().sunElevation), 8);
  const auto coded = standardLevelsOf(flight.parts["TTCC"], true);
  ASSERT_FALSE(coded.empty());
  ASSERT_EQ(coded.back().pressure, 10);
  const auto t10 = temperatureOf(coded.back().temperature);
  ASSERT_TRUE(t10);
  EXPECT_NEAR(*t10, t.at(t.heightAt(10)).temperature, 0.3) << coded.back().temperature;
}

INSTANTIATE_TEST_SUITE_P(
    SunOfEachSample, RisingOrSettingSun,
    ::testing::Values(Kind{"morning", {"--atmosphere", "isa", "--launch", "2026-07-15 02:30"}, {}},
                      Kind{"evening", {"--atmosphere", "isa", "--launch", "2026-07-15 16:30"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });
