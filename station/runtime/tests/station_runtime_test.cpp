// The runtime on a station clock moved by hand: its start-up, the clocks of
// the screen, the launch detection, a whole recorded flight with both
// telegram questions answered and the hand-offs made off the owner's thread,
// and the loop stopped off it - without any window.
#include "platform/codepage.h"
#include "runtime_fixture.h"
#include "station/station_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

using station::StationRuntime;

// A peer that holds every read on the data line until the test lets it go:
// the acquisition thread is in the middle of a transaction for as long as
// the test wants.
class HeldLine : public telemetry::LineTransport {
public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int reading = 0; // reads now held
  };
  explicit HeldLine(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  bool writeSelector(const uint8_t *, size_t, int) override { return true; }
  void discardInput() override {}
  bool write(const uint8_t *, size_t, int) override { return true; }
  long read(uint8_t *, size_t, int, int, const CompleteFn &) override {
    std::unique_lock lock(gate_->mutex);
    ++gate_->reading;
    gate_->changed.notify_all();
    gate_->changed.wait(lock, [this] { return gate_->open; });
    --gate_->reading;
    return 0;
  }

private:
  std::shared_ptr<Gate> gate_;
};

TEST(StationRuntime, CreatesItsProtocolAndTimersAndTicksOnStationTime) {
  RuntimeRig rig;
  EXPECT_TRUE(rig.runtime->create()) << "no radar server on this station";
  EXPECT_TRUE(rig.runtime->isCreated());
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "archive" / "Protocol.txt"));
  EXPECT_EQ(rig.runtime->timers().periodMs(StationRuntime::kRecording), 10000);
  EXPECT_FALSE(rig.runtime->timers().active(StationRuntime::kSecond)) << "the complex is off";

  rig.runtime->setValuesShown(true);
  rig.run(1000);
  ASSERT_EQ(rig.news.seconds.size(), 1u);
  EXPECT_EQ(rig.news.seconds[0].now, 1768435201);
  EXPECT_EQ(rig.news.seconds[0].flightElapsed, 0);

  // Straight up, the height is the range. The sonde rises 5 m/s; the minute
  // ticks measure it over the station time between their fixes, however late
  // a busy owner pumps.
  rig.run(58500);
  rig.state.Fix.set(telemetry::SondeFix::at(0.3, 10.0, 90.0, rig.clock.tick));
  rig.run(500);
  ASSERT_EQ(rig.news.ascentRates.size(), 1u);
  EXPECT_NEAR(rig.news.ascentRates[0], 5.0, 1e-9) << "the first is the height itself over a minute";
  rig.clock.advance(59500);
  rig.state.Fix.set(telemetry::SondeFix::at(0.6, 10.0, 90.0, rig.clock.tick));
  rig.clock.advance(25500); // nothing pumped for 25 s
  rig.runtime->pump();
  ASSERT_EQ(rig.news.ascentRates.size(), 2u);
  EXPECT_NEAR(rig.news.ascentRates[1], 5.0, 1e-9);
  const telemetry::MinuteRings rings = rig.state.Minutes.get();
  ASSERT_EQ(rings.Height.count, 2);
  EXPECT_FLOAT_EQ(rings.Height.values[1], 0.6f);
  EXPECT_FLOAT_EQ(rings.Azimuth.values[0], 10.0f);

  rig.runtime->setValuesShown(false);
  EXPECT_EQ(rig.state.Minutes.get().Height.count, 0);
  const std::size_t seconds = rig.news.seconds.size();
  rig.run(5000);
  EXPECT_EQ(rig.news.seconds.size(), seconds) << "the clocks stop with the complex";
}

// The sonde of a whole sounding: 12 m above the radar, straight up, until
// released, then 5 m/s.
struct Sonde {
  RuntimeRig &rig;
  std::optional<uint32_t> releasedAt;
  double heightKm() const {
    if (!releasedAt) {
      return 0.012;
    }
    return 0.012 + 0.005 * double(rig.clock.tick - *releasedAt) / 1000.0;
  }
  void fix() { rig.state.Fix.set(telemetry::SondeFix::at(heightKm(), 35.0, 90.0, rig.clock.tick)); }
  // Half a second of station time with a fresh fix.
  void step() {
    rig.clock.advance(500);
    fix();
    rig.runtime->pump();
  }
  void climbTo(double km) {
    while (heightKm() < km) {
      step();
    }
  }
};

// The control panel's modes with their wizards finished, and no window.
struct NoWindows : station::ModesView {
  void panelChanged() override {}
  bool runPowerOnWizard() override { return true; }
  bool runCheckUpWizard(bool &openExtraPanel) override {
    openExtraPanel = false;
    return true;
  }
  bool runPreFlightWizard() override { return true; }
  void setWarmUpTimer(bool) override {}
  void openModeDialog() override {}
  void closeModeDialog() override {}
  void openSettings() override {}
  void openStatusDialog(const std::string &, const std::string &, int) override {}
  void closeProgram() override {}
};

// The flight button's recording without its start dialog: the runtime's
// launch detection has already seen the release.
struct RuntimeRecording : station::FlightRecording {
  StationRuntime &runtime;
  explicit RuntimeRecording(StationRuntime &r) : runtime(r) {}
  bool startFlight() override {
    runtime.startFlight();
    return true;
  }
  void endFlight() override { runtime.endFlight(); }
  void abandonFlight() override { runtime.abandonFlight(); }
  void recordTick() override { runtime.recorder().tick(); }
};

TEST(StationRuntime, AWholeSoundingWithoutAnyWindow) {
  RuntimeRig rig;
  ::setenv("AERO_ARGV_PRODUCTS", "1", 1); // the stand-in archives the processor's products
  NoWindows view;
  station::StationModes modes(*rig.services, view);
  RuntimeRecording recording(*rig.runtime);
  modes.setFlightRecording(&recording);
  modes.onParameterScreen = [&](bool on) { rig.runtime->setValuesShown(on); };
  rig.runtime->setRecordTick([&] { modes.recordTick(); });
  ASSERT_TRUE(rig.runtime->create());
  Sonde sonde{rig, std::nullopt};
  sonde.fix();

  // Switch-on, check-up (the loop runs, the raw file named from the station
  // clock), preparation.
  modes.switchPower();
  ASSERT_TRUE(modes.panel().complexOn);
  EXPECT_TRUE(rig.runtime->timers().active(StationRuntime::kSecond));
  modes.checkUp();
  EXPECT_TRUE(rig.loop().running());
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "archive" / "20260115-0000.cd"));
  modes.prepareFlight();
  ASSERT_TRUE(modes.panel().button(station::kButtonFlight).enabled);
  // Each mode command dropped any flight and switched the telegram panel off.
  EXPECT_EQ(rig.news.news.size(), 3u);
  EXPECT_TRUE(std::all_of(rig.news.news.begin(), rig.news.news.end(),
                          [](const std::string &n) { return n.starts_with("kinds off"); }));
  rig.news.news.clear();

  // The balloon is filled for a while: the launch comes in a later minute
  // than the check-up.
  for (int i = 0; i < 130; ++i) {
    sonde.step();
  }
  // "Автопуск": the detection needs its heights on the ground first.
  rig.runtime->prepareLaunchDetection();
  rig.runtime->armLaunchDetection();
  for (int i = 0; i < 60; ++i) {
    sonde.step();
  }
  EXPECT_TRUE(rig.news.news.empty()) << rig.news.news.front();
  sonde.releasedAt = rig.clock.tick;
  while (std::find(rig.news.news.begin(), rig.news.news.end(), "released") == rig.news.news.end()) {
    ASSERT_LT(sonde.heightKm(), 0.2) << "no release seen";
    sonde.step();
  }
  modes.flight();
  EXPECT_FALSE(rig.runtime->timers().active(StationRuntime::kLaunchDetection));
  EXPECT_EQ(rig.news.news,
            (std::vector<std::string>{"released",
                                      "kinds on KN4TelegrammAB,KN4TelegrammCD,KN4Telegramm,LayerTelegramm,"
                                      "PreGroundLayer,TAE3Telegramm",
                                      "zone switch"}));
  const std::string base = rig.state.FlightBase.get();
  ASSERT_EQ(base.size(), 14u) << base;
  ASSERT_NE(base, "/20260115-0000");
  // The check-up's raw file goes on under the flight's name.
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "archive" / "20260115-0000.cd"));
  EXPECT_TRUE(rig.runtime->flightRunning());

  // Above 5 km the ground-layer question; "Yes" hands off off the owner's thread.
  sonde.climbTo(4.9);
  EXPECT_TRUE(rig.questions.open.empty());
  sonde.climbTo(5.05);
  ASSERT_EQ(rig.questions.open.size(), 1u);
  rig.questions.answer(platform::PromptAnswer::Yes);
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(rig.news.news.back(), "handed off PreGroundLayer");
  const std::string scratchBase = (rig.dir / "scratch").string() + base;
  const std::string argv = rig.processorsSeen(1);
  EXPECT_NE(argv.find("[" + scratchBase + "]\n[PreGroundLayer]\ncrd="), std::string::npos) << argv;
  for (const char *ext : {".crd", ".info", ".tu"}) {
    EXPECT_TRUE(std::filesystem::exists(scratchBase + ext)) << ext;
  }

  // A button of the telegram panel, and above 20 km the KN-4 question.
  rig.runtime->handOff("TAE3Telegramm");
  sonde.climbTo(20.05);
  ASSERT_EQ(rig.questions.open.size(), 1u);
  rig.questions.answer(platform::PromptAnswer::Yes);
  ASSERT_TRUE(rig.settle());
  // Past 100 hPa on the way the preliminary BUFR report was made, unasked.
  const std::string all = rig.processorsSeen(4);
  EXPECT_EQ(countOf(all, "argc=3"), 3u) << all;
  EXPECT_EQ(countOf(all, "[" + scratchBase + "]\n[BUFR]\n[--archive]\n"), 1u) << all;
  EXPECT_NE(all.find("[TAE3Telegramm]"), std::string::npos);
  EXPECT_NE(all.find("[KN4TelegrammAB]"), std::string::npos);
  EXPECT_EQ(readBytes(scratchBase + ".crd").size() > 0, true);

  const long flightSeconds = rig.news.seconds.back().flightElapsed;
  modes.lockClicked(station::kLockFlight, true);
  modes.flight(); // "Конец полета"
  EXPECT_FALSE(rig.runtime->flightRunning());
  // Switched off: the loop stops off this thread.
  modes.switchPower();
  ASSERT_TRUE(rig.settle());
  EXPECT_FALSE(rig.loop().running());
  EXPECT_EQ(rig.news.news.back(), "stopped");
  const std::string archiveBase = (rig.dir / "archive").string() + base;
  EXPECT_EQ(countOf(rig.processorsSeen(5), "[" + archiveBase + "]\n[BUFR]\n[--archive]\n"), 1u);
  EXPECT_TRUE(std::filesystem::exists(archiveBase + ".prelim.bufr"));
  EXPECT_TRUE(std::filesystem::exists(archiveBase + ".bufr"));

  // One row every 10 s of station time, the early ascent before them; the
  // ascent rate of every whole minute of the climb is the sonde's.
  const std::string crd = rig.archived(base.substr(1) + ".crd");
  const std::size_t rows = countOf(crd, "\r\n");
  EXPECT_NEAR(double(rows), flightSeconds / 10.0, 12.0) << flightSeconds;
  std::vector<double> climbing(rig.news.ascentRates.end() - 60, rig.news.ascentRates.end());
  for (const double rate : climbing) {
    EXPECT_NEAR(rate, 5.0, 0.01);
  }
  // The raw file, the record files and the protocol share the flight's base,
  // stamped from the station clock, and so do the hand-off's copies; only
  // the detection's trace keeps the second it was armed.
  std::set<std::string> archive;
  for (const auto &e : std::filesystem::directory_iterator(rig.dir / "archive")) {
    if (e.path().extension() != ".file1") {
      archive.insert(e.path().filename().string());
    }
  }
  const std::string stem = base.substr(1);
  // Beside the records: the products of both questions and both BUFR reports.
  EXPECT_EQ(archive, (std::set<std::string>{stem + ".cd", stem + ".crd", stem + ".info", stem + ".tu",
                                            stem + ".tu2", stem + ".prot", stem + ".GLAYER", stem + ".KN4",
                                            stem + ".SPoints", stem + ".prelim.bufr", stem + ".bufr"}));
  for (const char *ext : {".crd", ".info", ".tu"}) {
    EXPECT_TRUE(std::filesystem::exists(scratchBase + ext)) << ext;
  }
  const auto protocol = platform::readTextLines(rig.dir / "archive" / (base.substr(1) + ".prot"));
  ASSERT_TRUE(protocol.has_value());
  EXPECT_TRUE(std::any_of(protocol->begin(), protocol->end(), [](const std::string &l) {
    return l.starts_with("* Зондирование прекращено: 15/01/2026 ");
  }));

  // What the processors archived in the scratch directory during the flight
  // is kept next to its records once they have ended.
  const auto kept = [&] {
    for (const char *ext : {".GLAYER", ".KN4", ".SPoints"}) {
      if (!std::filesystem::exists(rig.dir / "archive" / (base.substr(1) + ext))) {
        return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(rig.pumpUntil(kept));
  ::unsetenv("AERO_ARGV_PRODUCTS");
  EXPECT_EQ(rig.archived(base.substr(1) + ".KN4"), "KN4TelegrammAB\n");
  EXPECT_EQ(rig.archived(base.substr(1) + ".GLAYER"), "PreGroundLayer\n");
}

// The BUFR reports without a question: the preliminary one once as the
// sonde passes 100 hPa, the complete one at the end, both made off the
// owner's thread with their outcome in the work log; each setting turns its
// own report off.
TEST(StationRuntime, BufrReportsUnaskedOffTheOwnersThreadEachWithItsSetting) {
  const struct {
    const char *what;
    std::vector<std::string> values;
    bool preliminary, complete;
  } cases[] = {
      {"both on by default", {}, true, true},
      {"preliminary off", {"\"PrelimBufrReport\"=dword:00000000"}, false, true},
      {"complete off", {"\"FinalBufrReport\"=dword:00000000"}, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeRig rig(c.values);
    ASSERT_TRUE(rig.runtime->create());
    rig.runtime->startFlight();
    const std::string base = rig.state.FlightBase.get();
    const std::string scratchBase = (rig.dir / "scratch").string() + base;
    const std::string archiveBase = (rig.dir / "archive").string() + base;
    const station::TelegramHandOff &handOff = rig.runtime->telegramHandOff();
    // Straight up, 50 m a recording period.
    double km = 0;
    const auto climb = [&] {
      km += 0.05;
      rig.state.Fix.set(telemetry::SondeFix::at(km, 35.0, 90.0, rig.clock.tick));
      rig.run(10000, 10000);
    };
    while (handOff.sondePressure() > 100) {
      ASSERT_FALSE(rig.runtime->backgroundBusy()) << km << " km: nothing is made above 100 hPa";
      ASSERT_LT(km, 30);
      climb();
    }
    EXPECT_EQ(rig.runtime->backgroundBusy(), c.preliminary);
    while (km < 25) {
      climb();
    }
    ASSERT_TRUE(rig.settle());
    rig.runtime->endFlight();
    ASSERT_TRUE(rig.settle());

    const std::string argv = readBytes(rig.dir / "argv.log");
    const std::string log = readBytes(rig.dir / "orlend_log.txt");
    EXPECT_EQ(countOf(argv, "[" + scratchBase + "]\n[BUFR]\n[--archive]\n"), c.preliminary ? 1u : 0u) << argv;
    EXPECT_EQ(countOf(argv, "[" + archiveBase + "]\n[BUFR]\n[--archive]\n"), c.complete ? 1u : 0u) << argv;
    EXPECT_EQ(countOf(argv, "argc="), std::size_t(c.preliminary) + std::size_t(c.complete)) << argv;
    for (const auto &[made, name] :
         {std::pair{c.preliminary, ".prelim.bufr"}, std::pair{c.complete, ".bufr"}}) {
      EXPECT_EQ(std::filesystem::exists(archiveBase + name), made) << name;
      EXPECT_EQ(countOf(log, "Flight: BUFR report \"" + archiveBase + name + "\" made"), made ? 1u : 0u)
          << log;
    }
    EXPECT_FALSE(std::filesystem::exists(scratchBase + ".bufr"));
  }
}

TEST(StationRuntime, TheLoopIsStoppedOffTheOwnersThreadAndRestartedInOrder) {
  RuntimeRig rig;
  telemetry::AcquisitionSettings settings;
  settings.ArchiveFileDir = (rig.dir / "archive").string();
  settings.LoopDelay = 5;
  rig.runtime->startAcquisition(settings);
  EXPECT_TRUE(rig.runtime->acquisitionRunning());
  // The raw file is named from the station clock.
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "archive" / "20260115-0000.cd"));
  rig.runtime->stopAcquisition();
  EXPECT_FALSE(rig.runtime->acquisitionRunning()) << "a stop under way counts as stopped";
  rig.runtime->startAcquisition(settings); // queued behind the stop
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(rig.news.news, std::vector<std::string>{"stopped"});
  EXPECT_TRUE(rig.runtime->acquisitionRunning());
  rig.runtime->stopAcquisition();
  ASSERT_TRUE(rig.settle());
  EXPECT_FALSE(rig.loop().running());
}

TEST(StationRuntime, TheOwnersThreadGoesOnWhileTheLoopAndTheRunEndOnAHeldLine) {
  RuntimeRig rig;
  auto gate = std::make_shared<HeldLine::Gate>();
  const auto held = [&gate](bool open) {
    std::unique_lock lock(gate->mutex);
    gate->open = open;
    gate->changed.notify_all();
    if (!open) {
      // A ceiling only: the loop's first read comes at once.
      ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->reading > 0; }));
    }
  };
  telemetry::AcquisitionSettings settings;
  settings.ArchiveFileDir = (rig.dir / "archive").string();
  settings.LoopDelay = 5;
  ASSERT_TRUE(rig.runtime->create());
  rig.runtime->setValuesShown(true);

  for (const bool wholeRun : {false, true}) {
    SCOPED_TRACE(wholeRun ? "shutdown" : "switch-off");
    rig.news.news.clear();
    rig.news.seconds.clear();
    ASSERT_EQ(rig.link.open(std::make_unique<HeldLine>(gate)), 0);
    rig.runtime->startAcquisition(settings);
    held(false);
    // The loop is held in a transaction; neither call waits for it, nor for
    // the link's close after it.
    std::optional<int> opened;
    if (wholeRun) {
      rig.runtime->shutdown();
    } else {
      rig.runtime->stopAcquisition(true);
      // A switch-on at once opens the link after that close.
      rig.runtime->openLink(rig.config->LineComm, rig.config->LineSel, [&](int rc) { opened = rc; });
    }
    EXPECT_TRUE(rig.runtime->backgroundBusy());
    EXPECT_TRUE(rig.news.news.empty());
    EXPECT_TRUE(rig.link.isOpen());
    EXPECT_FALSE(opened);
    // The owner's thread keeps the station's time meanwhile (the timers stop
    // with the run, not with the loop).
    rig.run(3000);
    EXPECT_EQ(rig.news.seconds.size(), wholeRun ? 0u : 3u);
    {
      std::lock_guard lock(gate->mutex);
      EXPECT_EQ(gate->reading, 1) << "the line is still held";
    }
    held(true);
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.news.news, std::vector<std::string>{wholeRun ? "shut down" : "stopped"});
    EXPECT_FALSE(rig.loop().running());
    EXPECT_FALSE(rig.link.isOpen());
    // The rig's line is no port: the open came after the close and failed.
    EXPECT_EQ(opened, wholeRun ? std::nullopt : std::optional<int>(telemetry::kLinkNotOpen));
  }
  // A run that has ended starts nothing again.
  rig.runtime->startAcquisition(settings);
  EXPECT_FALSE(rig.loop().running());
}

} // namespace

namespace {

// A flight still running when the station closes is ended in the log and its
// protocol; one whose record was cut off (the copy of a running flight's
// protocol stands for a killed station) is named at the next start, once.
TEST(StationRuntime, ClosingEndsTheFlightAndACutOffFlightIsNamedOnceAtTheNextStart) {
  RuntimeRig rig;
  const std::filesystem::path archive = rig.dir / "archive";
  auto restart = [&rig] {
    rig.runtime.reset();
    rig.runtime = std::make_unique<StationRuntime>(*rig.services, rig.questions, rig.news);
    rig.services->runtime = rig.runtime.get();
    return rig.runtime->create();
  };
  ASSERT_TRUE(rig.runtime->create());
  rig.runtime->startFlight();
  rig.run(30000);
  const std::string base = rig.state.FlightBase.get().substr(1);
  std::filesystem::copy_file(archive / (base + ".prot"), archive / "20260114-2300.prot");

  ASSERT_TRUE(restart());
  const auto ended = platform::readTextLines(archive / (base + ".prot"));
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(std::any_of(ended->begin(), ended->end(), [](const std::string &l) {
    return l.starts_with("* Зондирование прекращено: 15/01/2026 00:00");
  }));
  EXPECT_EQ(countOf(readBytes(rig.dir / "orlend_log.txt"), "Flight: ended"), 1u);

  // Only the cut-off flight is named: in the log, the new protocol and to the operator.
  const std::string cut = (archive / "20260114-2300").string();
  const std::string log = readBytes(rig.dir / "orlend_log.txt");
  EXPECT_EQ(countOf(log, "*Flight interrupted:"), 1u);
  EXPECT_NE(log.find("*Flight interrupted: \"" + cut + "\" was never ended"), std::string::npos);
  const std::string protocol = platform::cp1251ToUtf8(readBytes(archive / "Protocol.txt"));
  EXPECT_NE(protocol.find("* Прерванный полет: 20260114-2300 (запись не закончена)"), std::string::npos);
  ASSERT_EQ(rig.questions.open.size(), 1u);
  EXPECT_EQ(rig.questions.open[0].first.caption, "Прерванный полет");
  EXPECT_NE(rig.questions.open[0].first.text.find("20260114-2300"), std::string::npos);
  EXPECT_NE(
      platform::cp1251ToUtf8(readBytes(archive / "20260114-2300.prot")).find("* Зондирование прервано:"),
      std::string::npos);

  ASSERT_TRUE(restart());
  EXPECT_EQ(countOf(readBytes(rig.dir / "orlend_log.txt"), "*Flight interrupted:"), 1u) << "named once";
  EXPECT_EQ(rig.questions.open.size(), 1u);
}

} // namespace
