// The acquisition loop against the radar complex model behind its link: its
// raw data file, the receiver sweep, the zone, the flip-over pause and
// stopping.
#include "acquisition_sim_fixture.h"
#include "platform/textfile.h"
#include "testing/in_process_radar.h"

#include <gtest/gtest.h>

#include <regex>

using namespace telemetry;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> rawLines(const std::filesystem::path &p) {
  auto lines = platform::readTextLines(p);
  return lines ? *lines : std::vector<std::string>{};
}

int linesOfKind(const std::vector<std::string> &lines, char kind) {
  return int(std::count_if(lines.begin(), lines.end(),
                           [kind](const std::string &l) { return !l.empty() && l[0] == kind; }));
}

// The loop stepped on the test's thread against the radar model in the same
// process, on station time the test moves: LoopDelay before every phase, the
// flip-over pause when the loop tells it.
class SteppedLoop : public ::testing::Test {
protected:
  explicit SteppedLoop(std::vector<std::string> options = {}) {
    std::string error;
    radar = InProcessRadar::fromSimOptions(
        options, [this] { return double(ms) / 1000.0; }, error);
    EXPECT_TRUE(radar) << error;
  }
  void SetUp() override {
    ASSERT_TRUE(radar);
    ASSERT_EQ(link.open(radar->transport()), kLinkOk);
    auto s = fastSettings(archive.path());
    s.LoopDelay = 500;
    loop.setSettings(s);
    loop.setStepped(true, [this](std::chrono::milliseconds d) { ms += uint64_t(d.count()); });
  }
  void TearDown() override { loop.stop(); }
  void runCycles(long n) {
    for (long i = 0; i < 4 * n; ++i) {
      ms += loop.settings().LoopDelay;
      ASSERT_TRUE(loop.step());
    }
  }

  uint64_t ms = 0; // station time since the start
  std::unique_ptr<InProcessRadar> radar;
  TempDir archive;
  SerialLink link;
  MeasurementState state;
  CountingObserver observer;
  AcquisitionLoop loop{link, state, observer};
};

TEST_F(SteppedLoop, RawFileMatchesTheGoldenLines) {
  auto s = loop.settings();
  s.ReceiverType = 1;
  loop.setSettings(s);
  ASSERT_TRUE(loop.start());
  EXPECT_FALSE(loop.start()) << "one start at a time";
  EXPECT_TRUE(loop.running());
  ASSERT_NO_FATAL_FAILURE(runCycles(3));
  ASSERT_TRUE(loop.stop());
  EXPECT_FALSE(loop.running());

  const auto path = loop.rawFilePath();
  EXPECT_EQ(path.parent_path(), archive.path());
  EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\d{8}-\d{4}\.cd)")));
  const std::string bytes = readBytes(path);
  // The sonde stands still at the launch point, so every cycle writes the
  // same three lines: range, telemetry and receiver.
  const std::string golden = readBytes(std::string(AERO_SOURCE_DIR) +
                                       "/station/telemetry/acquisition/tests/golden/acquisition_type1.cd");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(bytes.substr(0, golden.size()), golden);

  const auto lines = rawLines(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "") << "every line starts with its line end";
  const std::regex d(R"(D\t\d+\t\d+\t\d+\t[0-9a-f]{2})");
  const std::regex t(R"(T\t\d+\t\d+\t\d+\t\d+\t\d+\t[0-9a-f]{2})");
  const std::regex f(R"(F\t\d+\t\d+\t\d+\t\d+\t[0-9a-f]{2})");
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::regex &kind = lines[i][0] == 'D' ? d : lines[i][0] == 'T' ? t : f;
    EXPECT_TRUE(std::regex_match(lines[i], kind)) << lines[i];
  }
  EXPECT_EQ(loop.cycles(), 3);
  EXPECT_EQ(linesOfKind(lines, 'D'), 3);
  EXPECT_EQ(linesOfKind(lines, 'T'), 3);
  EXPECT_EQ(linesOfKind(lines, 'F'), 3);

  // Notifications: modules once per cycle, the parameter window after every
  // phase, range and transceiver after their polls.
  EXPECT_EQ(observer.count("modules"), 3);
  EXPECT_EQ(observer.count("phase0"), 3);
  EXPECT_EQ(observer.count("phase3"), 3);
  EXPECT_EQ(observer.count("range"), 3);
  EXPECT_EQ(observer.count("transceiver"), 3);
  EXPECT_EQ(observer.count("tuned1957"), 3) << "the sonde sends on channel 7";

  // The live values meanwhile: 0.12 km, 15 degrees and 65 %.
  EXPECT_NEAR(state.Fix.get().Range, 0.12, 0.01);
  const TelemetryChannel ch = state.Channels[0].get();
  EXPECT_NEAR(ch.Temperature, 15.0, 0.3);
  EXPECT_NEAR(ch.Humidity, 65.0, 0.5);
  EXPECT_EQ(state.BestChannel, 7);

  // Nothing more is written after the stop.
  EXPECT_FALSE(loop.step());
  EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(SteppedLoop, SweepOfTwentyOneCyclesWritesOneLine) {
  ASSERT_TRUE(loop.start());
  ASSERT_NO_FATAL_FAILURE(runCycles(22));
  ASSERT_TRUE(loop.stop());
  const auto lines = rawLines(loop.rawFilePath());
  EXPECT_EQ(linesOfKind(lines, 'F'), 1);
  EXPECT_EQ(state.BestChannel, 7);
  const auto levels = state.ChannelLevels.get();
  EXPECT_GT(levels[7], levels[6]);
  EXPECT_GT(levels[7], levels[8]);
  const auto f = std::find_if(lines.begin(), lines.end(), [](const std::string &l) { return l[0] == 'F'; });
  ASSERT_NE(f, lines.end());
  EXPECT_EQ(*f, "F\t0\t7\t7\t01");
  // The sweep walks 1950..1970 (codes 39000..39400), then the receiver is
  // tuned to the strongest channel.
  const uint8_t mpp = kModuleAddress[kModuleTransceiver];
  EXPECT_EQ(radar->requestsSeen("57 58 98 40", mpp), 2) << "1950 in the first and the 22nd cycle";
  EXPECT_EQ(radar->requestsSeen("57 E8 99 40", mpp), 1) << "1970";
  EXPECT_EQ(radar->requestsSeen("53 E4 98 40", mpp), 1) << "channel 7";
}

TEST_F(SteppedLoop, QueuedZoneCommandsKeepTheZone) {
  auto box = std::make_shared<LinkMailbox>();
  ASSERT_TRUE(loop.start());
  // Each phase runs the queue first.
  const auto done = [&] {
    loop.step();
    return box->take();
  };
  ASSERT_EQ(link.queueZone(8, 1, box), kLinkOk);
  ASSERT_TRUE(done());
  EXPECT_EQ(state.NearZone, 0);
  ASSERT_EQ(link.queueRangeFinderWork(1, 2, 2, box, false), kLinkOk);
  ASSERT_TRUE(done());
  EXPECT_EQ(state.RangeFinderMode, 2);
  ASSERT_EQ(link.queueZone(4, 3, box), kLinkOk);
  ASSERT_TRUE(done());
  EXPECT_EQ(state.NearZone, 1);
}

class FarSonde : public SteppedLoop {
protected:
  // Straight ahead, 130 km out: beyond what the coarse count holds.
  FarSonde() : SteppedLoop({"--sonde", "130,0,0.5"}) {}
};

TEST_F(FarSonde, StatusBit7AndTheSwitchToTheFarZone) {
  state.AutoZoneSwitch = 1;
  ASSERT_TRUE(loop.start());
  ASSERT_NO_FATAL_FAILURE(runCycles(4));
  ASSERT_TRUE(loop.stop());
  EXPECT_NEAR(state.Fix.get().Range, 130.0, 0.015);
  EXPECT_EQ(state.NearZone, 0);
  EXPECT_EQ(state.AutoDrive, 1);
  const auto lines = rawLines(loop.rawFilePath());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "D\t0\t7\t9\t80") << "5.5 km past 124.5: 7 fine and 9 coarse counts";
  EXPECT_EQ(radar->requestsSeen("22 B1", kModuleAddress[kModuleTracking]), 1);
  EXPECT_EQ(radar->requestsSeen("52 08", kModuleAddress[kModuleTransceiver]), 1);
}

class FlipOver : public SteppedLoop {
protected:
  // The antenna has turned 18001 codes (324 degrees) round.
  FlipOver() : SteppedLoop({"--antenna", "18001,3000"}) {}
};

TEST_F(FlipOver, AfterThePauseTheLoopGoesOn) {
  ASSERT_TRUE(loop.start());
  ASSERT_NO_FATAL_FAILURE(runCycles(1));
  EXPECT_EQ(observer.count("flip shown"), 0) << "not without AutoDrive";
  state.AutoDrive = 1;
  ms += loop.settings().LoopDelay;
  const uint64_t before = ms;
  ASSERT_TRUE(loop.step());
  EXPECT_EQ(observer.count("flip shown"), 1);
  EXPECT_EQ(observer.count("flip hidden"), 1);
  EXPECT_EQ(ms - before, 17000u) << "the pause is station time the loop hands on";
  // Half a turn back (-10000) and the elevation mirrored about the zenith (+4000).
  EXPECT_EQ(radar->requestsSeen("41 04 D8 F0 0F A0", kModuleAddress[kModuleTracking]), 1);
  // The first flip sends the antenna off to 8001; the tracking offsets only
  // nudge it, so no second flip follows.
  ASSERT_NO_FATAL_FAILURE(runCycles(2));
  EXPECT_EQ(observer.count("flip shown"), 1);
}

// The stop of a running thread, which the stepped loop has not: the same
// radar model behind the link, on the machine's time.
TEST(FlipOverOnTheThread, StopDuringThePauseEndsItAndWritesNothingAfter) {
  std::string error;
  const auto radar =
      InProcessRadar::fromSimOptions({"--antenna", "18001,3000"}, InProcessRadar::realSeconds(), error);
  ASSERT_TRUE(radar) << error;
  TempDir archive;
  SerialLink link;
  ASSERT_EQ(link.open(radar->transport()), kLinkOk);
  MeasurementState state;
  CountingObserver observer;
  AcquisitionLoop loop(link, state, observer);
  loop.setSettings(fastSettings(archive.path()));
  state.AutoDrive = 1;
  ASSERT_TRUE(loop.start());
  ASSERT_TRUE(observer.waitFor("flip shown", 1, 10s));
  const std::string before = readBytes(loop.rawFilePath());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(loop.stop());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, AcquisitionLoop::kStopWait);
  EXPECT_EQ(observer.count("flip hidden"), 1);
  EXPECT_EQ(readBytes(loop.rawFilePath()), before);
  EXPECT_EQ(radar->requestsSeen("41 04 D8 F0 0F A0", kModuleAddress[kModuleTracking]), 1);
}

TEST(LoopClosedLink, IdlesAtLoopDelayAndStopsAtOnce) {
  TempDir archive;
  SerialLink link;
  MeasurementState state;
  CountingObserver observer;
  AcquisitionLoop loop(link, state, observer);
  auto s = fastSettings(archive.path());
  s.LoopDelay = 1;
  loop.setSettings(s);
  ASSERT_TRUE(loop.start());
  ASSERT_TRUE(observer.waitFor("phase3", 3, 5s));
  EXPECT_TRUE(loop.stop());
  EXPECT_TRUE(loop.rawFileOpen() == false);
  EXPECT_EQ(readBytes(loop.rawFilePath()), "");
  EXPECT_EQ(state.Channels[0].get().TempInvalid, 1) << "a failed telemetry poll";
  // Stopping a stopped loop only closes the (closed) file; a new start makes a new file.
  EXPECT_TRUE(loop.stop());
  ASSERT_TRUE(loop.start());
  EXPECT_TRUE(loop.stop());
}

TEST(LoopClosedLink, MissingArchiveDirectoryLeavesTheLoopRunning) {
  TempDir archive;
  SerialLink link;
  MeasurementState state;
  CountingObserver observer;
  AcquisitionLoop loop(link, state, observer);
  auto s = fastSettings(archive.path() / "missing");
  s.LoopDelay = 1;
  loop.setSettings(s);
  ASSERT_TRUE(loop.start());
  EXPECT_FALSE(loop.rawFileOpen());
  EXPECT_TRUE(observer.waitFor("phase3", 2, 5s));
  EXPECT_TRUE(loop.stop());
}

// On hardware the configured delay stands whatever the exchanges took; on a
// faster clock the pause gives back the station time the exchanges cost.
TEST(PhasePause, HardwareKeepsTheDelayAFasterClockGivesBackTheExchangeTime) {
  struct Case {
    long delayMs;
    long workMs;
    double speed;
    long pauseMs;
  } cases[] = {
      {500, 0, 1.0, 500}, {500, 300, 1.0, 500}, {500, 900, 1.0, 500}, // hardware: unchanged
      {25, 0, 20.0, 25},  {25, 10, 20.0, 16},   {25, 40, 20.0, 0},    // 20x: 25 - 10 * 0.95 = 15.5
      {50, 20, 10.0, 32}, {0, 5, 20.0, 0},      {500, 100, 0.0, 500},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(phasePause(std::chrono::milliseconds(c.delayMs), std::chrono::milliseconds(c.workMs), c.speed)
                  .count(),
              c.pauseMs)
        << c.delayMs << " ms delay, " << c.workMs << " ms work, speed " << c.speed;
  }
}

} // namespace
