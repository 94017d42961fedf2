// The BUFR report of simulated soundings, decoded by ecCodes: the header, the
// levels of the profiles, the standard levels against the processor's own
// TAE-3 table, the flags against the KN-4 telegram, the drift against the
// simulator's truth, and missing values written as missing.
#include "bufr/temp_bufr.h"

#include "decoded_temp.h"
#include "engine/standard_pressures.h"
#include "simulated_flight.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/tae3_telegramm_creator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

using namespace zuf;

namespace {

constexpr double kKelvin = 273.15;

double angleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// One row of the TAE-3 table; empty fields are missing.
struct Tae3Row {
  std::string pressure; // as printed
  double height = 0;    // m
  std::optional<double> temperature, direction, speed, depression;
};

std::optional<double> field(const std::string &line, std::size_t &pos, std::size_t width) {
  const std::string text = pos < line.size() ? line.substr(pos, width) : std::string();
  pos += width;
  if (text.find_first_not_of(' ') == std::string::npos) {
    return std::nullopt;
  }
  return std::stod(text);
}

// The rows after the column header, field by field (a humidity of 100 takes one character more).
std::vector<Tae3Row> tae3Rows(const std::vector<std::string> &lines) {
  std::vector<Tae3Row> rows;
  bool body = false;
  for (const std::string &line : lines) {
    if (!body) {
      body = line.find("H      P     T  U   D    V   TD") != std::string::npos;
      continue;
    }
    // The mark may hold two Cyrillic letters (four bytes).
    std::size_t pos = line.compare(0, 4, "ТР") == 0 ? 4 : 2;
    Tae3Row row;
    row.height = field(line, pos, 7).value() * 1000;
    const std::size_t p = pos;
    field(line, pos, 7);
    row.pressure = line.substr(p, 7);
    row.pressure.erase(0, row.pressure.find_first_not_of(' '));
    row.temperature = field(line, pos, 6);
    const bool wideHumidity =
        pos + 3 < line.size() && std::isdigit(static_cast<unsigned char>(line[pos + 3]));
    field(line, pos, wideHumidity ? 4 : 3);
    row.direction = field(line, pos, 4);
    row.speed = field(line, pos, 5);
    row.depression = field(line, pos, 5);
    rows.push_back(row);
  }
  return rows;
}

// The groups of parts A and C that name a tropopause (88PPP) or a maximum
// wind (77PPP, 66PPP), as pressures in hPa.
struct Kn4Special {
  std::vector<double> tropopauses, maximumWinds;
  std::vector<std::pair<int, int>> shears; // 4vbva: the shear below and above
};

Kn4Special kn4Special(const std::string &text, std::size_t standardA, std::size_t standardC) {
  Kn4Special s;
  std::istringstream in(text);
  std::string word;
  std::vector<std::string> groups;
  auto scan = [&](bool upper) {
    // TT group and its day/hour and index, the surface in A, then the standard levels.
    std::size_t i = 3 + (upper ? 3 * standardC : 3 + 3 * standardA);
    while (i < groups.size()) {
      const std::string &g = groups[i];
      const std::string nn = g.substr(0, 2);
      const auto ppp = [&] { return upper ? std::stoi(g.substr(2)) / 10.0 : std::stoi(g.substr(2)); };
      if (nn == "88" && g != "88999") {
        s.tropopauses.push_back(ppp());
        i += 3;
      } else if ((nn == "77" || nn == "66") && g != "77999") {
        s.maximumWinds.push_back(ppp());
        i += 2;
        for (; i < groups.size() && groups[i][0] == '4'; ++i) {
          s.shears.emplace_back(std::stoi(groups[i].substr(1, 2)), std::stoi(groups[i].substr(3, 2)));
        }
      } else {
        ++i;
      }
    }
  };
  bool upper = false;
  while (in >> word) {
    if (word == "TTAA" || word == "TTCC") {
      groups.clear();
      upper = word == "TTCC";
    }
    const bool last = word.back() == '=';
    if (last) {
      word.pop_back();
    }
    if (!word.empty()) {
      groups.push_back(word);
    }
    if (last && !groups.empty() && (groups[0] == "TTAA" || groups[0] == "TTCC")) {
      scan(upper);
      groups.clear();
    }
  }
  return s;
}

// The pressures (hPa) of the levels carrying a flag.
std::vector<double> flaggedPressures(const DecodedTemp &d, std::uint32_t flag) {
  std::vector<double> p;
  for (std::size_t i = 0; i < d.levels(); ++i) {
    if (static_cast<std::uint32_t>(d.flags[i]) & flag) {
      p.push_back(d.pressure[i] / 100);
    }
  }
  return p;
}

void expectSamePressures(std::vector<double> bufr, std::vector<double> kn4, double tolerance,
                         const char *what) {
  std::sort(bufr.begin(), bufr.end());
  std::sort(kn4.begin(), kn4.end());
  ASSERT_EQ(bufr.size(), kn4.size()) << what;
  for (std::size_t i = 0; i < bufr.size(); ++i) {
    EXPECT_NEAR(bufr[i], kn4[i], tolerance) << what;
  }
}

struct Truth {
  double east = 0, north = 0; // m
};

std::map<int, Truth> readTruth(const std::filesystem::path &csv) {
  std::map<int, Truth> truth;
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<double> cells;
    std::istringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) {
      cells.push_back(std::stod(cell));
    }
    if (cells.size() >= 9) {
      truth[static_cast<int>(cells[0])] = {cells[7], cells[8]};
    }
  }
  return truth;
}

struct Flight {
  const char *atmosphere;
  const char *launch;
  const char *longitude; // positive to the west, as the station keeps it
  const char *latitude;
  double east; // the report's longitude
  friend std::ostream &operator<<(std::ostream &out, const Flight &f) { return out << f.atmosphere; }
};

// The report in each template: heights to 0.1 gpm in 3 09 057, to 1 gpm in 3 09 052.
class SimulatedReport : public ::testing::TestWithParam<std::tuple<Flight, BufrTemplate>> {
protected:
  void SetUp() override {
    const Flight &f = flightParam();
    sim.emplace(std::vector<std::string>{"--launch", f.launch, "--atmosphere", f.atmosphere,
                                         "--station-index", "27612", "--lat", f.latitude, "--lon",
                                         f.longitude, "--alt", "150", "--cloud", "62654", "--fm-code", "27"});
    ASSERT_TRUE(sim->creator);
    decoded = decodeTemp(encodeSoundingBufr(flight(), form()));
  }
  KN4TelegrammCreator &flight() { return *sim->creator; }
  static const Flight &flightParam() { return std::get<0>(GetParam()); }
  static BufrTemplate form() { return std::get<1>(GetParam()); }
  static bool wigos() { return form() == BufrTemplate::HighResolution309057; }
  // A height as the report carries it.
  static double reported(double height) {
    return wigos() ? std::round(height * 10) / 10 : std::round(height);
  }
  static bool sameHeight(double a, double b) { return std::fabs(a - b) < 1e-6; }

  std::optional<SimulatedFlight> sim;
  DecodedTemp decoded;
};

TEST_P(SimulatedReport, HeaderNamesStationLaunchAndPlace) {
  const DecodedTemp &d = decoded;
  EXPECT_EQ(d.descriptors, std::vector<long>{wigos() ? 309057 : 309052});
  const std::map<std::string, double> expected{
      {"edition", 4},
      {"dataCategory", 2},
      {"internationalDataSubCategory", 4},
      {"numberOfSubsets", 1},
      {"blockNumber", 27},
      {"stationNumber", 612},
      {"radiosondeType", 27},
      {"solarAndInfraredRadiationCorrection", 5},
      {"trackingTechniqueOrStatusOfSystem", 3},
      {"measuringEquipmentType", 3},
      {"timeSignificance", 18},
      {"second", 0},
      {"heightOfStationGroundAboveMeanSeaLevel", 150},
      {"height", 150},
      {"#1#verticalSignificanceSurfaceObservations", 7},
      {"cloudAmount", 6},
      {"heightOfBaseOfCloud", 1000},
      {"#1#cloudType", 32},
      {"#2#cloudType", 25},
      {"#3#cloudType", 14},
  };
  for (const auto &[key, value] : expected) {
    EXPECT_EQ(d.header.at(key), value) << key;
  }
  EXPECT_NEAR(d.header.at("latitude"), std::stod(flightParam().latitude), 1e-9);
  EXPECT_NEAR(d.header.at("longitude"), flightParam().east, 1e-9);
  const FlightInfo &info = sim->collector.info();
  for (const auto &[key, value] : std::map<std::string, int>{{"year", info.startYear},
                                                             {"month", info.startMonth},
                                                             {"day", info.startDay},
                                                             {"hour", info.startHour},
                                                             {"minute", info.startMinute}}) {
    EXPECT_EQ(d.header.at(key), value) << key;
    std::string typical = "typical" + key;
    typical[7] = static_cast<char>(std::toupper(typical[7]));
    EXPECT_EQ(d.header.at(typical), value) << typical;
  }
}

TEST_P(SimulatedReport, EveryProfilePointIsALevelInAscendingOrder) {
  const DecodedTemp &d = decoded;
  const ProbeDataProfile &probe = *flight().analyser().probeProfile();
  std::vector<double> heights;
  for (float h : probe.heights()) {
    if (isValid(h)) {
      heights.push_back(reported(h));
    }
  }
  ASSERT_GT(heights.size(), 100u);
  ASSERT_GE(d.levels(), heights.size());
  std::size_t next = 0, surfaces = 0;
  double lastHeight = -1e9, lastTime = -1;
  for (std::size_t i = 0; i < d.levels(); ++i) {
    if (missing(d.height[i])) {
      continue;
    }
    EXPECT_GE(d.height[i], lastHeight) << i; // two heights may round to the same metre
    lastHeight = d.height[i];
    if (!missing(d.time[i])) {
      EXPECT_GE(d.time[i], lastTime) << i;
      lastTime = d.time[i];
    }
    if (next < heights.size() && sameHeight(d.height[i], heights[next])) {
      ++next;
    }
    if (static_cast<std::uint32_t>(d.flags[i]) & kSurfaceLevel) {
      ++surfaces;
      EXPECT_EQ(d.time[i], 0);
      EXPECT_EQ(d.height[i], 150);
      EXPECT_NEAR(d.pressure[i] / 100, probe.pressures().front(), 0.05);
    }
  }
  EXPECT_EQ(next, heights.size()) << "profile points missing from the report";
  EXPECT_EQ(surfaces, 1u);
  EXPECT_GT(lastTime, 5000); // up to the end of the flight
}

TEST_P(SimulatedReport, StandardLevelsAgreeWithTheTae3Table) {
  TAE3TelegrammCreator tae3(std::make_unique<ProfilesAnalyser>(sim->collector));
  MemoryDataOutServer sink;
  tae3.createTelegramm(sink);
  const std::vector<Tae3Row> rows = tae3Rows(sink.lines());
  ASSERT_FALSE(rows.empty());

  const StandardLevels &standard = flight().standardLevels();
  ASSERT_GE(standard.count(), 12u);
  std::size_t checked = 0;
  for (std::size_t k = 0; k < standard.count(); ++k) {
    const double p = StandardLevels::pressure(k) == k100hPa ? 100 : StandardLevels::pressure(k);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", p);
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Tae3Row &r) { return r.pressure == text; });
    ASSERT_NE(row, rows.end()) << text;
    std::size_t i = 0;
    while (i < decoded.levels() && !((static_cast<std::uint32_t>(decoded.flags[i]) & kStandardLevel) &&
                                     decoded.pressure[i] == p * 100)) {
      ++i;
    }
    ASSERT_LT(i, decoded.levels()) << "no standard level at " << text;
    SCOPED_TRACE(text);
    EXPECT_NEAR(decoded.height[i], row->height, 1.0);
    ASSERT_EQ(missing(decoded.temperature[i]), !row->temperature);
    if (row->temperature) {
      EXPECT_NEAR(decoded.temperature[i] - kKelvin, *row->temperature, 0.06);
    }
    ASSERT_EQ(missing(decoded.dewPoint[i]), !(row->temperature && row->depression));
    if (row->depression) {
      EXPECT_NEAR(decoded.dewPoint[i] - kKelvin, *row->temperature - *row->depression, 0.11);
    }
    ASSERT_EQ(missing(decoded.speed[i]), !row->speed);
    if (row->speed) {
      EXPECT_NEAR(decoded.speed[i], *row->speed, 0.55);
      if (row->direction && *row->speed > 0) {
        EXPECT_LE(angleDifference(decoded.direction[i], *row->direction), 1.0);
      }
    }
    ++checked;
  }
  EXPECT_EQ(flaggedPressures(decoded, kStandardLevel).size(), checked);
}

TEST_P(SimulatedReport, FlagsNameTheTelegramsLevels) {
  MemoryDataOutServer sink;
  flight().createTelegramm(sink);
  std::size_t lower = 0;
  while (lower < flight().standardLevels().count() && StandardLevels::pressure(lower) >= k100hPa) {
    ++lower;
  }
  const Kn4Special kn4 = kn4Special(sink.text(), lower, flight().standardLevels().count() - lower);
  // The telegram codes pressures to whole hPa (tenths above 100 hPa).
  expectSamePressures(flaggedPressures(decoded, kTropopauseLevel), kn4.tropopauses, 0.56, "tropopauses");
  expectSamePressures(flaggedPressures(decoded, kMaximumWindLevel), kn4.maximumWinds, 0.56, "maximum winds");
  if (std::string(flightParam().atmosphere) == "midlatitude") {
    EXPECT_EQ(kn4.tropopauses.size(), 2u);
    EXPECT_GE(kn4.maximumWinds.size(), 1u);
  }
  if (std::string(flightParam().atmosphere) == "jet") {
    EXPECT_GE(kn4.shears.size(), 1u);
  }
  // The wind shears: as many as the telegram's 4vbva groups, with their whole m/s.
  ASSERT_EQ(decoded.shearBelow.size(), kn4.shears.size());
  ASSERT_EQ(decoded.shearPressure.size(), kn4.shears.size());
  for (std::size_t k = 0; k < kn4.shears.size(); ++k) {
    EXPECT_EQ(decoded.shearFlags[k], kMaximumWindLevel);
    EXPECT_NEAR(std::fmod(decoded.shearBelow[k], 100), kn4.shears[k].first + 0.5, 0.55);
    EXPECT_NEAR(std::fmod(decoded.shearAbove[k], 100), kn4.shears[k].second + 0.5, 0.55);
    const double p = decoded.shearPressure[k] / 100;
    EXPECT_NE(std::find_if(kn4.maximumWinds.begin(), kn4.maximumWinds.end(),
                           [&](double w) { return std::fabs(w - p) < 0.56; }),
              kn4.maximumWinds.end())
        << p;
  }
  // Significant points are levels of the report with their flags.
  const auto flaggedHeights = [&](std::uint32_t flag) {
    std::vector<double> h;
    for (std::size_t i = 0; i < decoded.levels(); ++i) {
      if (static_cast<std::uint32_t>(decoded.flags[i]) & flag) {
        h.push_back(decoded.height[i]);
      }
    }
    return h;
  };
  const std::vector<double> temperature = flaggedHeights(kSignificantTemperatureLevel);
  for (float h : flight().temperaturePoints().selectedHeights()) {
    EXPECT_NE(std::find_if(temperature.begin(), temperature.end(),
                           [&](double t) { return sameHeight(t, reported(h)); }),
              temperature.end())
        << h;
  }
  EXPECT_EQ(flaggedHeights(kSignificantHumidityLevel).size(),
            flight().humidityPoints().selectedHeights().size());
  EXPECT_FALSE(flaggedHeights(kSignificantWindLevel).empty());
}

// The simulator places the sonde at a distance along the surface in the
// direction of its azimuth; the report's displacement must lead back there.
TEST_P(SimulatedReport, DriftFollowsTheTruth) {
  const std::map<int, Truth> truth = readTruth(sim->dir / "truth.csv");
  constexpr double kRadian = M_PI / 180;
  const double lat0 = std::stod(flightParam().latitude) * kRadian;
  std::size_t compared = 0;
  double farthest = 0;
  for (std::size_t i = 0; i < decoded.levels(); ++i) {
    if (missing(decoded.time[i]) || missing(decoded.dLat[i]) || std::fmod(decoded.time[i], 10) != 0) {
      continue;
    }
    const auto t = truth.find(static_cast<int>(decoded.time[i]));
    if (t == truth.end()) {
      continue;
    }
    // Great-circle distance and initial bearing from the station.
    const double lat = lat0 + decoded.dLat[i] * kRadian;
    const double dLon = decoded.dLon[i] * kRadian;
    const double a = std::pow(std::sin((lat - lat0) / 2), 2) +
                     std::cos(lat0) * std::cos(lat) * std::pow(std::sin(dLon / 2), 2);
    const double distance = 2 * 6371000.0 * std::asin(std::sqrt(a));
    const double bearing =
        std::atan2(std::sin(dLon) * std::cos(lat),
                   std::cos(lat0) * std::sin(lat) - std::sin(lat0) * std::cos(lat) * std::cos(dLon));
    const double expected = std::hypot(t->second.east, t->second.north);
    SCOPED_TRACE(decoded.time[i]);
    EXPECT_NEAR(distance, expected, 5 + 0.002 * expected);
    if (expected > 2000) {
      EXPECT_LE(angleDifference(bearing / kRadian, std::atan2(t->second.east, t->second.north) / kRadian),
                0.2);
    }
    farthest = std::max(farthest, expected);
    ++compared;
  }
  EXPECT_GT(compared, 100u);
  EXPECT_GT(farthest, 20000);
}

INSTANTIATE_TEST_SUITE_P(
    Atmospheres, SimulatedReport,
    ::testing::Combine(::testing::Values(Flight{"isa", "2026-01-15 00:00", "150", "-33", -150},
                                         Flight{"midlatitude", "2026-07-03 11:30", "-37", "55", 37},
                                         Flight{"jet", "2026-01-15 00:00", "-37", "55", 37}),
                       ::testing::Values(BufrTemplate::HighResolution309057,
                                         BufrTemplate::HighResolution309052)),
    [](const auto &info) {
      return std::string(std::get<0>(info.param).atmosphere) +
             (std::get<1>(info.param) == BufrTemplate::HighResolution309057 ? "_309057" : "_309052");
    });

// Telemetry and radar gaps: what is not known is BUFR missing, never -9999 or
// 999.9 turned into a number.
TEST(TempReport, GapsAreMissingNotNumbers) {
  SimulatedFlight sim(
      {"--launch", "2026-01-15 00:00", "--atmosphere", "midlatitude", "--dropouts", "--noise"});
  ASSERT_TRUE(sim.creator);
  const DecodedTemp d = decodeTemp(encodeSoundingBufr(*sim.creator));
  std::size_t missingDewPoints = 0;
  for (std::size_t i = 0; i < d.levels(); ++i) {
    for (double t : {d.temperature[i], d.dewPoint[i]}) {
      if (!missing(t)) {
        EXPECT_GT(t, 150);
        EXPECT_LT(t, 330);
      }
    }
    if (!missing(d.dewPoint[i])) {
      EXPECT_LE(d.dewPoint[i], d.temperature[i]);
    } else if (!missing(d.temperature[i])) {
      ++missingDewPoints;
    }
    if (!missing(d.pressure[i])) {
      EXPECT_GT(d.pressure[i], 100);
      EXPECT_LT(d.pressure[i], 110000);
    }
    if (!missing(d.speed[i])) {
      EXPECT_GE(d.speed[i], 0);
      EXPECT_LT(d.speed[i], 150);
    }
  }
  EXPECT_GT(missingDewPoints, 0u); // the humidity gaps
  // No radiosonde type in the information file: the sonde part B names (52703, type 27).
  // No clouds: missing.
  EXPECT_DOUBLE_EQ(d.header.at("radiosondeType"), 27);
  EXPECT_TRUE(missing(d.header.at("cloudAmount")));
  EXPECT_TRUE(missing(d.header.at("#1#cloudType")));
}

// A flight without radiosonde samples still makes a report: the standard
// levels with their pressures only.
TEST(TempReport, FlightWithoutProbeSamples) {
  SimulatedFlight sim({"--launch", "2026-01-15 00:00"}, true);
  ASSERT_TRUE(sim.creator);
  const DecodedTemp d = decodeTemp(encodeSoundingBufr(*sim.creator));
  for (std::size_t i = 0; i < d.levels(); ++i) {
    EXPECT_TRUE(missing(d.temperature[i]));
    EXPECT_TRUE(missing(d.height[i]));
  }
}

} // namespace
