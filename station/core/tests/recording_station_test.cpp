// The station's recording path against radar-complex-sim over real
// pseudo-terminals: the release is detected, the flight is recorded every
// ProtocolDelay, handed off on the two questions, and the processor's KN-4 of
// the recorded flight agrees with the simulator's truth. Then the same
// station killed in the middle of a flight.
#include "recording_rig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

namespace {

// Groups of part A after "TTAA", the closing "=" removed.
std::vector<std::string> partA(const std::string &telegram) {
  std::istringstream in(telegram);
  std::vector<std::string> groups;
  std::string word;
  bool inA = false;
  while (in >> word) {
    if (word == "TTAA") {
      inA = true;
      continue;
    }
    if (!inA) {
      continue;
    }
    const bool last = word.back() == '=';
    if (last) {
      word.pop_back();
    }
    groups.push_back(word);
    if (last) {
      break;
    }
  }
  return groups;
}

struct StandardLevel {
  double pressure;
  int hhh;                 // coded height
  std::optional<double> t; // °C
  std::optional<double> direction, speed;
};

// The standard levels of part A: groups of three after the surface.
std::vector<StandardLevel> standardLevels(const std::vector<std::string> &g) {
  std::vector<StandardLevel> levels;
  const std::map<std::string, double> pressures = {{"00", 1000}, {"92", 925}, {"85", 850}, {"70", 700},
                                                   {"50", 500},  {"40", 400}, {"30", 300}, {"25", 250},
                                                   {"20", 200},  {"15", 150}, {"10", 100}};
  for (std::size_t i = 5; i + 2 < g.size() && pressures.count(g[i].substr(0, 2)); i += 3) {
    StandardLevel l{pressures.at(g[i].substr(0, 2)), std::stoi(g[i].substr(2)), {}, {}, {}};
    if (g[i + 1].substr(0, 3) != "///") {
      const int v = std::stoi(g[i + 1].substr(0, 3));
      l.t = (v % 2 ? -1 : 1) * v / 10.0;
    }
    const std::string &w = g[i + 2];
    if (w.substr(2) != "///") {
      int fff = std::stoi(w.substr(2));
      double d = std::stoi(w.substr(0, 2)) * 10.0;
      if (fff >= 500) {
        fff -= 500;
        d += 5;
      }
      l.direction = d;
      l.speed = fff;
    }
    levels.push_back(l);
  }
  return levels;
}

// The height the code stands for that lies nearest to `near`: metres modulo
// 1000 below 700 hPa... up to 700 hPa, decametres modulo 1000 above.
double codedHeight(const StandardLevel &l, double near) {
  const double unit = l.pressure >= 700 ? 1 : 10;
  const double period = 1000 * unit;
  const double base = l.hhh * unit;
  return base + period * std::round((near - base) / period);
}

double angleDifference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

TEST(RecordingStation, DetectsTheReleaseAndRecordsAFlightTheProcessorReadsBack) {
  RecordingRig rig(8);
  ASSERT_TRUE(rig.sim->ready()) << rig.sim->error();
  const auto pid = rig.start({"--answers", "yes,yes", "--until-km", "21"});
  ASSERT_TRUE(pid);
  int status = -1;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto s = platform::pollProcessExit(*pid);
        status = s.value_or(-1);
        return s.has_value();
      },
      std::chrono::seconds(600)));
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(rig.logged("Flight: begun"));
  ASSERT_TRUE(rig.logged("Flight: ended"));
  const std::string base = rig.base();
  ASSERT_FALSE(base.empty());

  // The trace of the detection ends with the release and its rising heights.
  const std::filesystem::path month = std::filesystem::path(base).parent_path();
  std::string trace;
  for (const auto &f : std::filesystem::directory_iterator(month)) {
    if (f.path().extension() == ".file1") {
      trace = readBytes(f.path());
    }
  }
  ASSERT_NE(trace.find("\r\n\r\n"), std::string::npos);

  // Time-0 rows, the early ascent at 0, 4, 6, ..., then a row every 10 s.
  const Rows crd = readRows(base + ".crd", 4), tu = readRows(base + ".tu", 3),
             tu2 = readRows(base + ".tu2", 3);
  ASSERT_TRUE(crd.whole && tu.whole && tu2.whole);
  ASSERT_GT(crd.rows.size(), 300u);
  EXPECT_EQ(crd.rows.size(), tu.rows.size());
  EXPECT_EQ(crd.rows.size(), tu2.rows.size());
  EXPECT_EQ(crd.rows[0][0], 0);
  EXPECT_EQ(crd.rows[1], crd.rows[0]) << "the sample of the last plateau tick: the moment of release";
  EXPECT_EQ(crd.rows[2][0], 4) << "pre-launch rows at 0, 4, 6, ...";
  std::size_t firstTick = 3;
  while (firstTick < crd.rows.size() && crd.rows[firstTick][0] - crd.rows[firstTick - 1][0] == 2) {
    ++firstTick;
  }
  const double lastPreLaunch = crd.rows[firstTick - 1][0];
  EXPECT_GE(crd.rows[firstTick][0], lastPreLaunch + 10 - 1);
  for (std::size_t i = 0; i < crd.rows.size(); ++i) {
    EXPECT_EQ(tu.rows[i][0], crd.rows[i][0]);
    EXPECT_EQ(tu2.rows[i][0], crd.rows[i][0]);
    if (i > 1) {
      ASSERT_GT(crd.rows[i][0], crd.rows[i - 1][0]) << "row " << i;
    }
  }
  const double meanGap =
      (crd.rows.back()[0] - crd.rows[firstTick][0]) / double(crd.rows.size() - 1 - firstTick);
  EXPECT_NEAR(meanGap, 10.0, 0.2);
  EXPECT_EQ(tu.rows[0], (std::vector<double>{0, 17.0, 80.0})) << "the ground observation";
  EXPECT_EQ(tu2.rows.back(), (std::vector<double>{tu2.rows.back()[0], 999.9, 999.9})) << "no radar server";
  const std::string info = readBytes(base + ".info");
  EXPECT_TRUE(info.starts_with("StationSynopticIndex:\t27612\r\n"));
  EXPECT_TRUE(info.ends_with("NebulosityCode:\t70502\r\nRadioZondType:\t//\r\n"));

  // Both questions answered Yes: the processor on fresh copies.
  const std::string scratchBase = (rig.scratch() / std::filesystem::path(base).filename()).string();
  const std::string argv = readBytes(rig.argvLog());
  EXPECT_NE(argv.find("[" + scratchBase + "]\n[PreGroundLayer]\n"), std::string::npos) << argv;
  EXPECT_NE(argv.find("[" + scratchBase + "]\n[KN4TelegrammAB]\n"), std::string::npos) << argv;
  for (const char *ext : {".crd", ".info", ".tu"}) {
    EXPECT_TRUE(std::filesystem::exists(scratchBase + ext)) << ext;
  }

  // The processor on the recorded base, against the truth.
  const auto out = rig.station / "kn4.txt";
  ASSERT_EQ(runToFile({std::string(AERO_BIN_DIR) + "/ZufProcessor", "--batch", base, "KN4TelegrammAB"}, out),
            0);
  const std::string telegram = readBytes(out);
  const auto levels = standardLevels(partA(telegram));
  ASSERT_GE(levels.size(), 10u) << telegram;
  const flightmodel::Atmosphere &air = rig.flight->atmosphere();
  double worstHeight850 = 0, worstHeight = 0, worstT = 0, worstTSurface = 0, worstSpeed = 0,
         worstDirection = 0;
  for (const StandardLevel &l : levels) {
    SCOPED_TRACE(l.pressure);
    ASSERT_TRUE(l.t && l.speed && l.direction);
    const double h = air.heightAtPressure(l.pressure);
    const double dh = codedHeight(l, h) - h;
    const double dt = *l.t - air.temperature(h);
    const flightmodel::Wind w = air.wind(h);
    std::printf("%4.0f hPa: height %8.1f (%+5.1f) T %6.1f (%+5.2f) wind %3.0f/%2.0f (%+5.1f)\n", l.pressure,
                h, dh, air.temperature(h), dt, w.direction, w.speed, *l.speed - w.speed);
    double &height = l.pressure == 850 ? worstHeight850 : worstHeight;
    height = std::max(height, std::fabs(dh));
    double &temperature = l.pressure == 1000 ? worstTSurface : worstT;
    temperature = std::max(temperature, std::fabs(dt));
    worstSpeed = std::max(worstSpeed, std::fabs(*l.speed - w.speed));
    if (w.speed > 5) {
      worstDirection = std::max(worstDirection, angleDifference(*l.direction, w.direction));
    }
  }
  std::printf("worst: 850 hPa height %.1f m, other heights %.1f m, temperature %.2f C (1000 hPa %.2f C), "
              "wind %.1f m/s %.0f deg\n",
              worstHeight850, worstHeight, worstT, worstTSurface, worstSpeed, worstDirection);
  // At 20 times the speed one acquisition cycle is seconds of flight: the
  // filtered position lags the telemetry by some 20 m. That is a few tenths
  // of a degree where the lapse is normal and most of a degree in the
  // surface inversion, where 1000 hPa lies.
  EXPECT_LE(worstHeight850, 10.0);
  EXPECT_LE(worstHeight, 50.0);
  EXPECT_LE(worstT, 0.6);
  EXPECT_LE(worstTSurface, 1.2);
  EXPECT_LE(worstSpeed, 2.5);
  EXPECT_LE(worstDirection, 10.0);
}

TEST(RecordingStation, KilledInTheMiddleOfAFlightLeavesEveryRowWholeAndProcessable) {
  RecordingRig rig(2);
  ASSERT_TRUE(rig.sim->ready()) << rig.sim->error();
  const auto pid = rig.start({"--plain"});
  ASSERT_TRUE(pid);
  // Some 2.5 km of flight, then a kill at an odd moment between two ticks.
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string base = rig.base();
        return !base.empty() && readRows(base + ".crd", 4).rows.size() >= 50;
      },
      std::chrono::seconds(300)));
  std::this_thread::sleep_for(std::chrono::milliseconds(137));
  ::kill(*pid, SIGKILL);
  ASSERT_TRUE(
      waitUntil([&] { return platform::pollProcessExit(*pid).has_value(); }, std::chrono::seconds(30)));

  const std::string base = rig.base();
  const Rows crd = readRows(base + ".crd", 4), tu = readRows(base + ".tu", 3),
             tu2 = readRows(base + ".tu2", 3);
  EXPECT_TRUE(crd.whole);
  EXPECT_TRUE(tu.whole);
  EXPECT_TRUE(tu2.whole);
  // The kill may fall between the rows of one tick.
  EXPECT_LE(crd.rows.size() - tu2.rows.size(), 1u);
  EXPECT_LE(tu.rows.size(), crd.rows.size());
  EXPECT_GE(tu.rows.size(), tu2.rows.size());
  const auto info = platform::readTextLines(base + ".info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size(), 16u);
  EXPECT_EQ(info->back(), "RadioZondType:\t//");
  EXPECT_FALSE(rig.logged("Flight: ended"));

  const auto out = rig.station / "kn4.txt";
  ASSERT_EQ(runToFile({std::string(AERO_BIN_DIR) + "/ZufProcessor", "--batch", base, "KN4TelegrammAB"}, out),
            0);
  const auto levels = standardLevels(partA(readBytes(out)));
  ASSERT_GE(levels.size(), 3u) << readBytes(out);
  EXPECT_EQ(levels[2].pressure, 850);
}

} // namespace
