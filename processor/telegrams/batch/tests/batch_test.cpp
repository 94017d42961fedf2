// The batch mode on simulated mid-latitude soundings: every group of parts A
// to D decodes back into levels of the flight's own profiles, within the
// precision of the code, and the tropopauses and the jet of the truth are there.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/maximal_wind_levels.h"
#include "engine/missing.h"
#include "engine/profiles_analyser.h"
#include "engine/standard_pressures.h"
#include "telegrams/batch.h"

#include "platform/process.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/wait.h>

using namespace zuf;

namespace {

int runFlightSim(const std::vector<std::string> &args) {
  std::vector<std::string> argv{std::string(AERO_BIN_DIR) + "/flight-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  return platform::runProcess(argv).value_or(-1);
}

// The groups of each part, the TT group excluded and the closing "=" removed.
std::map<std::string, std::vector<std::string>> splitParts(const std::string &text) {
  std::map<std::string, std::vector<std::string>> parts;
  std::istringstream in(text);
  std::string word, current;
  while (in >> word) {
    if (current.empty()) {
      current = word;
      continue;
    }
    const bool last = word.back() == '=';
    if (last) {
      word.pop_back();
    }
    if (!word.empty()) {
      parts[current].push_back(word);
    }
    if (last) {
      current.clear();
    }
  }
  return parts;
}

std::optional<double> decodeTemperature(const std::string &g) {
  if (g.substr(0, 3) == "///") {
    return std::nullopt;
  }
  const int v = std::stoi(g.substr(0, 3));
  return (v % 2 ? -1 : 1) * v / 10.0;
}

std::optional<double> decodeDepression(const std::string &g) {
  if (g.substr(3, 2) == "//") {
    return std::nullopt;
  }
  const int v = std::stoi(g.substr(3, 2));
  return v <= 50 ? v / 10.0 : v - 50.0;
}

struct Wind {
  std::optional<double> direction, speed;
};

Wind decodeWind(const std::string &g) {
  if (g == "00000") {
    return {std::nullopt, 0.0};
  }
  Wind w;
  int fff = g.substr(2) == "///" ? -1 : std::stoi(g.substr(2));
  if (g.substr(0, 2) != "//") {
    double d = std::stoi(g.substr(0, 2)) * 10.0;
    if (fff >= 500) {
      fff -= 500;
      d += 5;
    }
    w.direction = d;
  }
  if (fff >= 0) {
    w.speed = fff;
  }
  return w;
}

double angleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// Checks the decoded values of one level against the profiles over the
// heights [h1, h2] that the coded pressure stands for.
class LevelChecker {
public:
  LevelChecker(const ProbeDataProfile &probe, const WindProfile &wind) : probe_(probe), wind_(wind) {}

  // The heights of p - precision and p + precision, held to the profile's ends.
  std::pair<double, double> heightsOf(double p, double precision) const {
    const auto &P = probe_.pressures();
    const auto &H = probe_.heights();
    auto at = [&](double q) {
      if (q >= P.front()) {
        return double(H.front());
      }
      if (q <= P.back()) {
        return double(H.back());
      }
      return probe_.heightAtPressure(q);
    };
    return {at(p + precision), at(p - precision)};
  }

  void temperature(const std::string &g, std::pair<double, double> h, const std::string &where) const {
    check(
        decodeTemperature(g), h, [&](double z) { return probe_.temperatureAt(z); }, 0.2, where + " " + g);
    const auto dd = decodeDepression(g);
    if (dd) {
      // "50" stands for 5.0 up to 5.4 (a rounding of 5.5 or more gives 56).
      const double value = *dd == 5.0 ? 5.2 : *dd;
      const double precision = *dd == 5.0 ? 0.3 : *dd < 5 ? 0.1 : 0.6;
      check(
          value, h, [&](double z) { return probe_.dewPointDepressionAt(z); }, precision, where + " " + g);
    }
  }

  void wind(const std::string &g, std::pair<double, double> h, const std::string &where) const {
    const Wind w = decodeWind(g);
    ASSERT_TRUE(w.speed.has_value()) << where << " " << g;
    check(
        w.speed, h, [&](double z) { return wind_.speedAt(z); }, 0.6, where + " " + g);
    if (w.direction && *w.speed > 2) {
      double best = 360;
      for (int k = 0; k <= 10; ++k) {
        best = std::min(
            best, angleDifference(*w.direction, wind_.directionAt(h.first + k * (h.second - h.first) / 10)));
      }
      EXPECT_LE(best, 6) << where << " " << g;
    }
  }

private:
  // The decoded value lies within precision of the profile's values over the heights.
  template <class F>
  void check(std::optional<double> decoded, std::pair<double, double> h, F profile, double precision,
             const std::string &where) const {
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k <= 10; ++k) {
      const double v = profile(h.first + k * (h.second - h.first) / 10);
      if (isValid(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    ASSERT_EQ(decoded.has_value(), lo <= hi) << where;
    if (decoded) {
      EXPECT_GE(*decoded, lo - precision) << where;
      EXPECT_LE(*decoded, hi + precision) << where;
    }
  }

  const ProbeDataProfile &probe_;
  const WindProfile &wind_;
};

struct Decoded {
  std::vector<double> tropopauseHeights;
  std::vector<double> maxWindHeights, maxWindSpeeds;
  std::size_t shearGroups = 0;
  std::size_t standardLevels = 0, significantLevels = 0;
};

// Extra flight-sim options of each simulated flight.
class BatchOnSimulatedFlight : public ::testing::TestWithParam<std::vector<std::string>> {
protected:
  void SetUp() override {
    std::vector<std::string> args{"--out",           dir.path().string(),
                                  "--base",          "f",
                                  "--launch",        "2026-01-15 00:00",
                                  "--atmosphere",    "midlatitude",
                                  "--station-index", "27612",
                                  "--cloud",         "70502",
                                  "--truth",         (dir / "truth.csv").string()};
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    ASSERT_EQ(runFlightSim(args), 0);
    ASSERT_TRUE(read(collector, dir / "f.crd", dir / "f.tu", dir / "f.info"));
    readTruth(dir / "truth.csv");
    analyser = std::make_unique<ProfilesAnalyser>(collector);
    analyser->calculateWindProfile();
  }

  int batch(const std::string &kind, std::string &out, std::string &err, const std::string &base = "f") {
    std::ostringstream o, e;
    const int code = runBatch({dir / base, kind, false}, standardTelegramKinds(), Kn4Headers{}, o, e);
    out = o.str();
    err = e.str();
    return code;
  }

  // Decodes the standard and the special levels of part A or C.
  void decodeStandardPart(const std::vector<std::string> &g, bool upper, Decoded &d) {
    const LevelChecker check(*analyser->probeProfile(), *analyser->windProfile());
    const auto &probe = *analyser->probeProfile();
    std::size_t i = 2;
    if (!upper) {
      ASSERT_EQ(g[i].substr(0, 2), "99");
      i += 3;
    }
    while (i + 2 < g.size() && g[i].substr(0, 2) != "88") {
      const int pp = std::stoi(g[i].substr(0, 2));
      const double p = upper ? pp : (pp == 0 ? 1000 : pp == 92 ? 925 : pp == 10 ? k100hPa : pp * 10);
      const double h = probe.heightAtPressure(p);
      const int hhh = std::stoi(g[i].substr(2));
      const double coded = p >= 700 ? std::fmod(h, 1000) : std::fmod(h / 10, 1000);
      EXPECT_LE(std::min(std::fabs(coded - hhh), 1000 - std::fabs(coded - hhh)), 1.0) << g[i];
      check.temperature(g[i + 1], {h, h}, g[i]);
      check.wind(g[i + 2], {h, h}, g[i]);
      ++d.standardLevels;
      i += 3;
    }
    ASSERT_LT(i, g.size());
    if (g[i] == "88999") {
      ++i;
    }
    while (i + 2 < g.size() && g[i].substr(0, 2) == "88") {
      const int ppp = std::stoi(g[i].substr(2));
      const double p = upper ? ppp / 10.0 : (ppp < 100 ? ppp + 1000 : ppp);
      const auto h = check.heightsOf(p, upper ? 0.05 : 0.5);
      d.tropopauseHeights.push_back((h.first + h.second) / 2);
      check.temperature(g[i + 1], h, g[i]);
      check.wind(g[i + 2], h, g[i]);
      i += 3;
    }
    if (i < g.size() && g[i] == "77999") {
      ++i;
    }
    while (i + 1 < g.size() && (g[i].substr(0, 2) == "77" || g[i].substr(0, 2) == "66")) {
      const int ppp = std::stoi(g[i].substr(2));
      const double p = upper ? ppp / 10.0 : (ppp < 100 ? ppp + 1000 : ppp);
      const auto h = check.heightsOf(p, upper ? 0.05 : 0.5);
      d.maxWindHeights.push_back((h.first + h.second) / 2);
      check.wind(g[i + 1], h, g[i]);
      d.maxWindSpeeds.push_back(*decodeWind(g[i + 1]).speed);
      i += 2;
    }
    while (i < g.size() && g[i].size() == 5 && g[i][0] == '4') {
      ++d.shearGroups;
      ++i;
    }
    EXPECT_EQ(i, g.size()) << "undecoded groups from " << (i < g.size() ? g[i] : "");
  }

  // Decodes the significant levels of part B or D.
  void decodeSignificantPart(const std::vector<std::string> &g, bool upper, Decoded &d) {
    const LevelChecker check(*analyser->probeProfile(), *analyser->windProfile());
    std::size_t i = 2;
    bool windSection = false;
    int expectedNumber = upper ? 1 : 0;
    while (i < g.size() && g[i] != "31313") {
      if (g[i] == "21212") {
        windSection = true;
        expectedNumber = upper ? 1 : 0;
        ++i;
        continue;
      }
      ASSERT_LT(i + 1, g.size());
      ASSERT_EQ(g[i][0], g[i][1]) << g[i];
      EXPECT_EQ(g[i][0] - '0', expectedNumber) << g[i];
      expectedNumber = expectedNumber % 9 + 1;
      if (g[i].substr(2) == "///") { // a data gap
        EXPECT_EQ(g[i + 1], "/////");
        i += 2;
        continue;
      }
      const int ppp = std::stoi(g[i].substr(2));
      const double p = upper ? ppp / 10.0 : (ppp < 100 ? ppp + 1000 : ppp);
      const auto h = check.heightsOf(p, upper ? 0.05 : 0.5);
      if (windSection) {
        check.wind(g[i + 1], h, g[i]);
      } else {
        check.temperature(g[i + 1], h, g[i]);
      }
      ++d.significantLevels;
      i += 2;
    }
    if (!upper) {
      ASSERT_EQ(std::vector<std::string>(g.begin() + static_cast<std::ptrdiff_t>(i), g.end()),
                (std::vector<std::string>{"31313", "52703", "80000", "41414", "70502"}));
    } else {
      EXPECT_EQ(i, g.size());
    }
  }

  void readTruth(const std::filesystem::path &csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
      std::istringstream cells(line);
      double t = 0, h = 0, p = 0, temperature = 0, u = 0, dir = 0, speed = 0;
      char comma = 0;
      cells >> t >> comma >> h >> comma >> p >> comma >> temperature >> comma >> u >> comma >> dir >> comma >>
          speed;
      if (cells) {
        truthHeights.push_back(static_cast<float>(h));
        truthPressures.push_back(static_cast<float>(p));
        truthSpeeds.push_back(static_cast<float>(speed));
      }
    }
  }

  // Whether the truth's strongest wind between 500 and 100 hPa is a maximum-wind level with shear.
  bool truthJetHasShear() const {
    std::size_t m = truthSpeeds.size();
    for (std::size_t k = 0; k < truthSpeeds.size(); ++k) {
      if (truthPressures[k] <= 500 && truthPressures[k] >= k100hPa && truthSpeeds[k] >= 30.5 &&
          (m == truthSpeeds.size() || truthSpeeds[k] > truthSpeeds[m])) {
        m = k;
      }
    }
    return m < truthSpeeds.size() && MaximalWindLevels::isLevel(truthHeights, truthSpeeds, m);
  }

  std::vector<float> truthHeights, truthPressures, truthSpeeds;
  TempDir dir;
  FlightDataCollector collector;
  std::unique_ptr<ProfilesAnalyser> analyser;
};

} // namespace

TEST_P(BatchOnSimulatedFlight, KN4PartsDecodeIntoTheProfilesAndShowTheTruthsFeatures) {
  std::string out, err;
  ASSERT_EQ(batch("KN4Telegramm", out, err), kBatchOk) << err;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 59u) << line;
  }
  auto parts = splitParts(out);
  ASSERT_EQ(parts.size(), 4u) << out;
  for (const char *tt : {"TTAA", "TTBB", "TTCC", "TTDD"}) {
    ASSERT_GE(parts[tt].size(), 3u) << tt;
    EXPECT_EQ(parts[tt][0].substr(0, 4), "1500") << tt; // 00:00 plus half an hour
    EXPECT_EQ(parts[tt][1], "27612");
  }
  EXPECT_EQ(parts["TTAA"][0], "15001"); // up to 100 hPa and beyond
  Decoded d;
  decodeStandardPart(parts["TTAA"], false, d);
  EXPECT_EQ(d.standardLevels, 11u);
  decodeStandardPart(parts["TTCC"], true, d);
  decodeSignificantPart(parts["TTBB"], false, d);
  decodeSignificantPart(parts["TTDD"], true, d);
  EXPECT_GT(d.standardLevels, 13u);
  EXPECT_GT(d.significantLevels, 10u);

  // The truth: tropopauses at 11 and 15.5 km, a jet of 45 m/s at 10.5 km.
  ASSERT_EQ(d.tropopauseHeights.size(), 2u) << out;
  EXPECT_NEAR(d.tropopauseHeights[0], 11000, 400);
  EXPECT_NEAR(d.tropopauseHeights[1], 15500, 400);
  ASSERT_GE(d.maxWindHeights.size(), 1u) << out;
  EXPECT_NEAR(d.maxWindHeights[0], 10500, 700);
  EXPECT_NEAR(d.maxWindSpeeds[0], 45, 2.5);
  // The jet's speed falls off by less than 10 m/s within 2 km below it: no shear groups then.
  EXPECT_EQ(d.shearGroups > 0, truthJetHasShear()) << out;
}

TEST_P(BatchOnSimulatedFlight, ErrorsAndKindsNotYetBuilt) {
  std::string out, err;
  EXPECT_EQ(batch("KN4Telegramm", out, err, "missing"), kBatchInputError);
  EXPECT_EQ(err, "Не найдены входные файлы\n");
  EXPECT_EQ(batch("kn4telegramm", out, err), kBatchInputError);
  EXPECT_EQ(err, "Неизвестное название телеграммы\n");
  EXPECT_TRUE(out.empty());

  // A kind this program has no creator for yet is refused, not faked.
  const TelegramKinds kinds = standardTelegramKinds();
  if (!kinds.find("TAE3Telegramm")->makeCreator) {
    EXPECT_EQ(batch("TAE3Telegramm", out, err), kBatchNotAvailable);
    EXPECT_TRUE(out.empty());
  }

  // Every kind in turn, each under its title.
  ASSERT_EQ(batch("all", out, err), kBatchOk) << err;
  EXPECT_NE(
      out.find("Создание телеграммы КН-4 частей A и B из наблюдений от 2026\\1\\15.1.2026-0.0\nTTAA  15001"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("Создание телеграммы КН-4 частей С и D из наблюдений от "), std::string::npos);

  const auto request = parseBatchArguments({"base", "KN4Telegramm", "--archive"});
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->archive);
  EXPECT_FALSE(parseBatchArguments({"base"}));
  EXPECT_FALSE(parseBatchArguments({"base", "KN4Telegramm", "--verbose"}));
  EXPECT_FALSE(parseBatchArguments({"base", "KN4Telegramm", "extra"}));
}

INSTANTIATE_TEST_SUITE_P(Midlatitude, BatchOnSimulatedFlight,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--noise"},
                                           std::vector<std::string>{"--step", "2", "--dropouts", "--seed",
                                                                    "3"}));
