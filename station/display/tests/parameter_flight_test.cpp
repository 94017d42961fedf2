// The parameter screen through a simulated sounding on the hand-moved station
// clock: after the check-up the fields follow the simulator's truth, and a
// picture of every tab is kept.
#include "link_target.h"
#include "station_sim_fixture.h"
#include "telemetry/acquisition_math.h"

#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

using namespace station;
using namespace std::chrono_literals;

namespace {

constexpr double kFlight = 600;       // s of station time to fly, ten minutes of ascent
constexpr double kSample = 2;         // s of station time between two looks at the screen
constexpr uint32_t kPhaseMs = 100;    // station time of one phase of the loop
constexpr double kSettledFlight = 30; // s of flight before the filters are full
constexpr int kFilterCycles = 6;      // how many cycles a filtered value may trail the truth

// One row of the simulator's truth file, with fields in the order they are scanned. `flight` is
// the flight time that rows are measured against kSettledFlight. The checks divide range and
// height by 1000 before comparing them with the screen.
struct Truth {
  double at, flight, range, azimuth, elevation, height, temperature, humidity; // at: station s
};

// Reads the whole file again on each call because the simulator keeps appending to it. Only
// newline-terminated lines count, and comment lines and lines without all eight numbers are
// dropped. Rows stay in file order, and the binary searches below need them to ascend in `at`.
std::vector<Truth> readTruth(const std::filesystem::path &path) {
  std::vector<Truth> rows;
  std::string text = readBytes(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      break; // a line still being written
    }
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    Truth t{};
    if (!line.empty() && line[0] != '#' &&
        std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &t.at, &t.flight, &t.range, &t.azimuth,
                    &t.elevation, &t.height, &t.temperature, &t.humidity) == 8) {
      rows.push_back(t);
    }
  }
  return rows;
}

// Smallest separation of two bearings on the circle. For a=359 and b=1, |a-b| is 358, fmod leaves
// 358, and min(358, 2) gives 2. For a difference of 725, fmod leaves 5.
double angleDifference(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

// One look at the screen. The fields are kept as text so the " ?" doubt mark can still be counted.
// `at` is the station second at which they were read.
struct Shown {
  double at;
  QString range, height, azimuth, elevation, temperature, humidity;
};

double number(const QString &text) {
  QString t = text;
  t.remove(" ?");
  return t.toDouble();
}

TEST(ParameterScreenInFlight, FieldsFollowTheSimulatedSoundingAndEveryTabIsPictured) {
  TempDir work;
  const auto truthPath = work / "truth.txt";
  // The flight runs on the station clock.
  StationOnSim station(
      {"--flight", "midlatitude", "--speed", "1", "--launch-after", "100000", "--truth", truthPath.string()});
  ASSERT_NO_FATAL_FAILURE(station.start(kPhaseMs));
  telemetry::MeasurementState &state = station.objects.state;

  // Point the antenna at the balloon waiting at the launch point.
  ASSERT_TRUE(pumpUntil([&] { return !readTruth(truthPath).empty() && station.loop().cycles() >= 2; }));
  const Truth launch = readTruth(truthPath).back();
  // Turns the target angles into drive codes, rounds them, and subtracts the current code, which
  // gives the offset the drive is asked to move. Both offsets are narrowed to int16_t in the call
  // below.
  const int az = int(std::lround(launch.azimuth / telemetry::kDegreesPerCode)) - state.AzimuthCode;
  const int el = int(std::lround(launch.elevation / telemetry::kDegreesPerCode)) - state.ElevationCode;
  auto owner = std::make_shared<SilentLinkTarget>();
  ASSERT_EQ(station.objects.link.queueDriveOffsets(int16_t(az), int16_t(el), 0, owner), telemetry::kLinkOk);
  // Waits until both axes are within two codes of the launch bearing.
  ASSERT_TRUE(pumpUntil([&] {
    return std::abs(state.AzimuthCode + 0.0 - launch.azimuth / telemetry::kDegreesPerCode) <= 2 &&
           std::abs(state.ElevationCode + 0.0 - launch.elevation / telemetry::kDegreesPerCode) <= 2;
  }));

  // Automatic zone switching and automatic drive are switched on before release, so the station
  // itself tracks the rising balloon.
  state.AutoZoneSwitch = 1;
  state.AutoDrive = 1;
  station.sim().release();
  const double released = station.seconds();

  std::vector<Shown> shown;
  bool pictured = false;
  // Each pass runs 2000 ms of station time and then copies six fields, which gives about 300
  // samples over 600 s.
  while (station.seconds() - released < kFlight) {
    station.run(uint32_t(kSample * 1000));
    shown.push_back({station.seconds(), station.field("range"), station.field("height"),
                     station.field("azimuth"), station.field("elevation"), station.field("temperature"),
                     station.field("humidity")});
    // Done once, past 60 % of the flight (360 s), when the graphs hold data. processEvents lets
    // each tab switch repaint before the grab, and tab 0 is restored afterwards.
    if (!pictured && station.seconds() - released > 0.6 * kFlight) {
      const char *names[] = {"coordinates", "range", "tracking", "transceiver", "telegrams"};
      for (int i = 0; i < 5; ++i) {
        station.wnd->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString file = QString::fromStdString(
            artifactPath(std::string("parameter-tab") + char('0' + i) + "-" + names[i] + ".png"));
        EXPECT_TRUE(station.wnd->grab().save(file, "PNG")) << file.toStdString();
      }
      station.wnd->tabs()->setCurrentIndex(0);
      pictured = true;
    }
  }
  // The loop is stopped before the final read, so that read holds every complete line.
  station.stop();
  const auto truth = readTruth(truthPath);
  ASSERT_GT(truth.size(), 100u);

  // One field's check: its tolerance, its error against one truth row, and counts kept across all
  // samples.
  struct Check {
    const char *name;
    double tolerance;
    std::function<double(const Shown &, const Truth &)> error;
    int failures = 0;
    double worst = 0;
  };
  std::vector<Check> checks = {
      {"range", 0.06,
       [](const Shown &s, const Truth &t) { return std::abs(number(s.range) - t.range / 1000); }},
      {"height", 0.06,
       [](const Shown &s, const Truth &t) { return std::abs(number(s.height) - t.height / 1000); }},
      {"azimuth", 2.0,
       [](const Shown &s, const Truth &t) { return angleDifference(number(s.azimuth), t.azimuth); }},
      {"elevation", 2.0,
       [](const Shown &s, const Truth &t) { return std::abs(number(s.elevation) - t.elevation); }},
      {"temperature", 0.6,
       [](const Shown &s, const Truth &t) { return std::abs(number(s.temperature) - t.temperature); }},
      {"humidity", 3.5,
       [](const Shown &s, const Truth &t) { return std::abs(number(s.humidity) - t.humidity); }},
  };
  // A shown value stems from a reading of the last few cycles before it was
  // read off the screen; the truth file has a line every 20 ms.
  const std::vector<double> ends = station.cycleEnds();
  int checked = 0, doubtful = 0;
  for (const Shown &s : shown) {
    // `done` is the number of loop cycles that had ended by the time of this sample, so ends[done
    // - 1] is the last finished cycle.
    const size_t done = size_t(std::upper_bound(ends.begin(), ends.end(), s.at) - ends.begin());
    if (done <= size_t(kFilterCycles)) {
      continue;
    }
    // The window reaches back kFilterCycles cycles, less a 50 ms margin. With done=20 it starts at
    // ends[13] - 0.05, which takes in truth rows written just before that cycle ended.
    const double windowStart = ends[done - 1 - kFilterCycles] - 0.05;
    // The rows in [from, to) run from the window start up to the sample time. Both searches rely
    // on truth rows ascending in `at`.
    auto from = std::lower_bound(truth.begin(), truth.end(), windowStart,
                                 [](const Truth &t, double m) { return t.at < m; });
    auto to =
        std::upper_bound(truth.begin(), truth.end(), s.at, [](double m, const Truth &t) { return m < t.at; });
    // A sample is skipped when no truth row falls in its window, or while the filters are still
    // filling.
    if (from == to || from->flight < kSettledFlight) {
      continue;
    }
    ++checked;
    // The bool sum adds one per sample that shows any doubt mark, not one per mark.
    doubtful += s.range.endsWith(" ?") || s.temperature.endsWith(" ?") || s.humidity.endsWith(" ?");
    for (Check &c : checks) {
      // A shown value passes if it matches any truth instant in the window, since the filtered
      // value may trail by up to kFilterCycles cycles.
      double best = 1e300;
      for (auto t = from; t != to; ++t) {
        best = std::min(best, c.error(s, *t));
      }
      c.failures += best > c.tolerance;
      // Debug output: whichever check missed, it prints the range and humidity texts and the range
      // of the last row in the window.
      if (best > c.tolerance && std::getenv("SHOW_MISSES")) {
        std::printf("%s miss %.3f at flight %.1f shown %s/%s truth %.3f\n", c.name, best, from->flight,
                    s.range.toStdString().c_str(), s.humidity.toStdString().c_str(), (to - 1)->range / 1000);
      }
      c.worst = std::max(c.worst, best);
    }
  }
  EXPECT_GT(checked, 150);
  EXPECT_EQ(doubtful, 0) << "a tracked sonde with its telemetry heard is shown without doubt marks";
  for (const Check &c : checks) {
    EXPECT_EQ(c.failures, 0) << c.name << ": worst " << c.worst << " over " << checked << " samples";
    std::printf("%-12s worst %.3f (tolerance %.2f)\n", c.name, c.worst, c.tolerance);
  }
  // The minute rings must hold at least ten height entries, and the tenth must exceed the first.
  const telemetry::MinuteRings rings = state.Minutes.get();
  EXPECT_GE(rings.Height.count, 10);
  EXPECT_GT(rings.Height.values[9], rings.Height.values[0]) << "the trail climbs";
}

} // namespace
