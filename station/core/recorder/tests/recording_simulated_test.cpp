// The station's recording path in the test's own process: the radar complex
// model behind the serial link's transport, the acquisition loop stepped and
// the detection and recording timers fired on a station clock the test moves.
// The release is detected, the flight recorded every ProtocolDelay and handed
// off on the two questions, and the processor's KN-4 of the recorded flight
// agrees with the flight model's truth.
#include "kn4_part_a.h"
#include "recording_rig.h"
#include "station/archive_dirs.h"
#include "station/launch_detector.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_config.h"
#include "station/telegram_handoff.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/sonde_catalogue.h"
#include "testing/in_process_radar.h"
#include "testing/manual_station_clock.h"

#include <gtest/gtest.h>

namespace {

// The pieces recording-station wires, on the station clock of the test.
struct SimulatedStation {
  // The balloon goes a minute after the start, once the detection has its
  // window of ground heights.
  static constexpr double kReleaseAfter = 60;

  RecordingRig rig{std::nullopt};
  ManualStationClock clock{RecordingRig::kNight};
  std::unique_ptr<InProcessRadar> radar;
  station::WorkLog log;
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  std::unique_ptr<station::OperatorProtocol> protocol;
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  telemetry::AcquisitionObserver observer;
  std::unique_ptr<telemetry::AcquisitionLoop> loop;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<station::PromptQuestionBox> questions;
  std::unique_ptr<station::FlightRecorder> recorder;
  std::unique_ptr<station::TelegramHandOff> handOff;

  ~SimulatedStation() { finish(); }

  // Stops the loop and sees the started processors off.
  void finish() {
    if (loop) {
      loop->stop();
    }
    link.close();
    for (int i = 0; i < 500 && handOff && handOff->processorsRunning() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void start() {
    const flightmodel::SondeState pad = rig.flight->at(0);
    InProcessRadarOptions options;
    options.antenna = std::make_pair(double(RecordingRig::code(pad.radar.azimuth)),
                                     double(RecordingRig::code(pad.radar.elevation)));
    radar = std::make_unique<InProcessRadar>(
        std::make_unique<radarsim::FlightSonde>(rig.settings, 1.0, kReleaseAfter), clock.seconds(), options);
    ASSERT_TRUE(log.open(rig.station / "orlend_log.txt"));
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, log);
    const std::time_t startTime = clock.now();
    std::tm local{};
    localtime_r(&startTime, &local);
    config->ArchiveFileDir = station::prepareArchiveMonthDirectory(config->ArchiveFileDir, local);
    sondes = std::make_unique<station::CRuzSondes>(rig.station / "sondes.ini", log);
    protocol = std::make_unique<station::OperatorProtocol>(log);
    protocol->create(config->ArchiveFileDir + "/Protocol.txt", config->StationLocation, config->StationIndex);

    ASSERT_EQ(link.open(radar->transport()), telemetry::kLinkOk);
    state.setTickSource([this] { return clock.tickCount(); });
    loop = std::make_unique<telemetry::AcquisitionLoop>(link, state, observer);
    loop->setSettings(telemetry::acquisitionSettings(*config));
    loop->setStepped(true);
    state.AutoDrive = 1;
    state.AutoZoneSwitch = 1;
    ASSERT_TRUE(loop->start());

    prompt.answers = {platform::PromptAnswer::Yes, platform::PromptAnswer::Yes};
    questions = std::make_unique<station::PromptQuestionBox>(prompt);
    recorder = std::make_unique<station::FlightRecorder>(*config, *sondes, state, log, *protocol,
                                                         station::FlightClock::of(clock));
    handOff = std::make_unique<station::TelegramHandOff>(*config, state, *questions);
    recorder->setHooks(station::handOffHooks(*handOff));
  }

  // One phase of the loop after LoopDelay of station time; the trend
  // filters' sample clock reads the same clock.
  void phase() {
    clock.advance(config->LoopDelay);
    loop->step();
  }
  // Runs phases until `period` has passed since `last`, which then moves on.
  void runUntil(uint64_t &last, uint32_t period) {
    while (clock.elapsedMs() < last + period) {
      phase();
    }
    last += period;
  }

  bool detectRelease(std::chrono::seconds within) {
    station::LaunchDetector detector(*config, state, recorder->launchTrace(),
                                     station::FlightClock::of(clock));
    detector.arm();
    uint64_t last = clock.elapsedMs();
    while (clock.elapsedMs() < uint64_t(std::chrono::milliseconds(within).count())) {
      runUntil(last, station::LaunchDetector::kPeriodMs);
      if (detector.tick()) {
        return true;
      }
    }
    return false;
  }

  // Records a row every ProtocolDelay until the sonde is above `untilKm`.
  void record(double untilKm) {
    recorder->start();
    uint64_t last = clock.elapsedMs();
    do {
      runUntil(last, config->ProtocolDelay);
      recorder->tick();
    } while (state.Fix.get().Height <= untilKm);
    recorder->end();
  }
};

TEST(SimulatedRecording, DetectsTheReleaseAndRecordsAFlightTheProcessorReadsBack) {
  SimulatedStation s;
  ASSERT_NO_FATAL_FAILURE(s.start());
  ASSERT_TRUE(s.detectRelease(std::chrono::minutes(10)));
  s.record(21.0);
  s.finish();
  ASSERT_TRUE(s.rig.logged("Flight: begun"));
  ASSERT_TRUE(s.rig.logged("Flight: ended"));
  const std::string base = s.rig.base();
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
  const std::string scratchBase = (s.rig.scratch() / std::filesystem::path(base).filename()).string();
  const std::string argv = readBytes(s.rig.argvLog());
  EXPECT_NE(argv.find("[" + scratchBase + "]\n[PreGroundLayer]\n"), std::string::npos) << argv;
  EXPECT_NE(argv.find("[" + scratchBase + "]\n[KN4TelegrammAB]\n"), std::string::npos) << argv;
  for (const char *ext : {".crd", ".info", ".tu"}) {
    EXPECT_TRUE(std::filesystem::exists(scratchBase + ext)) << ext;
  }

  // The processor on the recorded base, against the truth.
  const auto out = s.rig.station / "kn4.txt";
  ASSERT_EQ(runToFile({std::string(AERO_BIN_DIR) + "/ZufProcessor", "--batch", base, "KN4TelegrammAB"}, out),
            0);
  const std::string telegram = readBytes(out);
  const auto levels = standardLevels(partA(telegram));
  ASSERT_GE(levels.size(), 10u) << telegram;
  const flightmodel::Atmosphere &air = s.rig.flight->atmosphere();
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
  // One acquisition cycle is two seconds of flight: the filtered position
  // lags the telemetry by some metres. That is a few tenths of a degree where
  // the lapse is normal and most of a degree in the surface inversion, where
  // 1000 hPa lies.
  EXPECT_LE(worstHeight850, 10.0);
  EXPECT_LE(worstHeight, 50.0);
  EXPECT_LE(worstT, 0.6);
  EXPECT_LE(worstTSurface, 1.2);
  EXPECT_LE(worstSpeed, 2.5);
  EXPECT_LE(worstDirection, 10.0);
}

} // namespace
