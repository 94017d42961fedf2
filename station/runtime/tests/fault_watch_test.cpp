// The station's fault watch on the in-process radar model and a hand-moved
// clock: each link fault is named in the work log within one acquisition
// cycle of its first occurrence, once as it begins and once as it ends, and
// the log grows by a bounded amount however long the line stays bad. Flight
// files and registry values that cannot be written are faults as well.
#include "runtime_fixture.h"
#include "testing/in_process_radar.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using telemetry::kLinkFaultKinds;
using telemetry::kLinkModules;

struct WatchedRig {
  RuntimeRig rig;
  uint32_t startTick = rig.clock.tick;
  std::unique_ptr<InProcessRadar> radar;
  std::vector<std::vector<station::ActiveFault>> shown;

  explicit WatchedRig(InProcessRadarOptions options) {
    radar = std::make_unique<InProcessRadar>(
        std::make_unique<radarsim::LaunchPointSonde>(),
        [this] { return double(rig.clock.tick - startTick) / 1000.0; }, std::move(options));
    EXPECT_EQ(rig.link.open(radar->transport()), telemetry::kLinkOk);
    telemetry::AcquisitionSettings s = telemetry::acquisitionSettings(*rig.config);
    s.LoopDelay = 500;
    rig.loop().setSettings(s);
    rig.loop().setStepped(true,
                          [this](std::chrono::milliseconds d) { rig.clock.advance(uint32_t(d.count())); });
    rig.runtime->faults().setListener(
        [this](const std::vector<station::ActiveFault> &a) { shown.push_back(a); });
    EXPECT_TRUE(rig.loop().start());
  }
  ~WatchedRig() {
    rig.loop().stop();
    // The runtime's end closes the faults that last; "shown" is gone by then.
    rig.runtime->faults().setListener({});
  }
  void cycle() {
    for (int p = 0; p < 4; ++p) {
      rig.clock.advance(500);
      ASSERT_TRUE(rig.loop().step());
    }
  }
  std::string log() const { return readBytes(rig.dir / "orlend_log.txt"); }
};

const char *const kModules[kLinkModules] = {"transceiver", "range finder", "tracking",
                                            "telemetry",   "angles",       "AFC"};
const char *const kKinds[kLinkFaultKinds] = {"no reply", "truncated reply", "garbled reply", "bad checksum",
                                             "line error"};

TEST(FaultWatch, LinkFaultsAreNamedWithinACycleAndTheLogStaysBounded) {
  struct Case {
    const char *what;
    InProcessRadarOptions options;
  };
  std::vector<Case> cases(4);
  cases[0] = {"a silent telemetry module", {}};
  cases[0].options.silent = {telemetry::kModuleAddress[telemetry::kModuleTelemetry]};
  cases[1] = {"--corrupt 0.05", {}};
  cases[1].options.faults.corrupt = 0.05;
  cases[2] = {"--garbage 0.2", {}};
  cases[2].options.faults.garbage = 0.2;
  cases[3] = {"--truncate 0.2 --bad-checksum 0.1", {}};
  cases[3].options.faults.truncate = 0.2;
  cases[3].options.faults.badChecksum = 0.1;

  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    WatchedRig w(c.options);
    std::map<std::string, int> firstSeen; // fault -> cycle of its first occurrence
    const std::size_t logAtStart = w.log().size();
    constexpr int kCycles = 300; // ten minutes of 2 s cycles
    for (int i = 0; i < kCycles; ++i) {
      ASSERT_NO_FATAL_FAILURE(w.cycle());
      for (int m = 0; m < kLinkModules; ++m) {
        const auto counts = w.rig.link.faultCounts(m);
        for (int k = 0; k < kLinkFaultKinds; ++k) {
          if (counts[k] > 0) {
            firstSeen.try_emplace(std::string(kModules[m]) + " link: " + kKinds[k], i);
          }
        }
      }
      // The hook at the start of the next cycle has named what this one met.
      const std::string log = w.log();
      for (const auto &[fault, cycle] : firstSeen) {
        if (cycle < i) {
          ASSERT_NE(log.find("*Fault begun: " + fault), std::string::npos) << fault << " at cycle " << i;
        }
      }
    }
    ASSERT_FALSE(firstSeen.empty()) << "the model made no fault";
    const std::string log = w.log();
    // A fault begins again only after a quiet minute: at most once a minute.
    for (const auto &[fault, cycle] : firstSeen) {
      EXPECT_LE(countOf(log, "*Fault begun: " + fault), 1u + kCycles * 2 / 60) << fault;
    }
    const double perMinute = double(log.size() - logAtStart) / (kCycles * 2 / 60.0);
    std::printf("%s: %zu faults, %.0f bytes of work log a minute\n", c.what, firstSeen.size(), perMinute);
    EXPECT_LT(perMinute, 1000.0);
    ASSERT_FALSE(w.shown.empty());
    EXPECT_FALSE(w.shown.back().empty()) << "the screen lists the faults while they last";
  }
}

TEST(FaultWatch, ASilentModuleEndsItsFaultWithTheCountAfterAQuietMinute) {
  const uint8_t telemetryLine = telemetry::kModuleAddress[telemetry::kModuleTelemetry];
  InProcessRadarOptions options;
  options.silent = {telemetryLine};
  WatchedRig w(options);
  for (int i = 0; i < 2; ++i) {
    w.cycle();
  }
  EXPECT_EQ(countOf(w.log(), "*Fault begun: telemetry link: no reply"), 1u);
  ASSERT_FALSE(w.shown.empty());
  ASSERT_EQ(w.shown.back().size(), 1u);
  EXPECT_EQ(w.shown.back()[0].screen, "МТЛМ: нет ответа");
  for (int i = 0; i < 28; ++i) {
    w.cycle();
  }
  const long silent = w.rig.link.faultCounts(telemetry::kModuleTelemetry)[0];
  w.radar->setSilent(telemetryLine, false);
  for (int i = 0; i < 32; ++i) {
    w.cycle();
  }
  const std::string log = w.log();
  EXPECT_EQ(countOf(log, "*Fault begun:"), 1u);
  EXPECT_NE(log.find("*Fault ended: telemetry link: no reply (" + std::to_string(silent) + " in "),
            std::string::npos)
      << log;
  EXPECT_TRUE(w.shown.back().empty());
}

TEST(FaultWatch, ARangeThatStaysInvalidInAFlight) {
  {
    WatchedRig healthy({});
    ASSERT_TRUE(healthy.rig.runtime->create());
    healthy.rig.runtime->startFlight();
    for (int i = 0; i < 40; ++i) {
      healthy.cycle();
    }
    EXPECT_EQ(countOf(healthy.log(), "*Fault"), 0u) << "a range finder that measures";
  }
  InProcessRadarOptions options;
  options.silent = {telemetry::kModuleAddress[telemetry::kModuleRangeFinder]};
  WatchedRig w(options);
  ASSERT_TRUE(w.rig.runtime->create());
  for (int i = 0; i < 20; ++i) {
    w.cycle();
  }
  EXPECT_EQ(countOf(w.log(), "range stays invalid"), 0u) << "no flight, no range expected";
  w.rig.runtime->startFlight();
  for (int i = 0; i < 14; ++i) {
    w.cycle();
  }
  EXPECT_EQ(countOf(w.log(), "range stays invalid"), 0u) << "not yet for 30 s";
  for (int i = 0; i < 3; ++i) {
    w.cycle();
  }
  EXPECT_EQ(countOf(w.log(), "*Fault begun: range stays invalid"), 1u);
  w.rig.runtime->endFlight();
  w.cycle();
  EXPECT_EQ(countOf(w.log(), "*Fault ended: range stays invalid ("), 1u);
}

TEST(FaultWatch, FlightFilesAndRegistryValuesThatCannotBeWritten) {
  RuntimeRig rig;
  ASSERT_TRUE(rig.runtime->create());
  // The archive is gone: none of the flight's files can be created.
  std::filesystem::remove_all(rig.dir / "archive");
  rig.runtime->startFlight();
  ASSERT_EQ(rig.runtime->faults().active().size(), 1u);
  EXPECT_EQ(rig.runtime->faults().active()[0].screen, "Файл полета не создан");
  EXPECT_GE(rig.runtime->faults().active()[0].count, 3);
  rig.run(20000);
  rig.runtime->endFlight();
  EXPECT_TRUE(rig.runtime->faults().active().empty());

  // The hive's directory is gone: the values cannot be written back.
  const std::string hive = readBytes(rig.hive / "HKEY_LOCAL_MACHINE.reg");
  std::filesystem::remove_all(rig.hive.path());
  rig.config->writeDword("RecentSondeType", 1);
  rig.config->writeFloat("RecentParmA", 0.5f);
  ASSERT_EQ(rig.runtime->faults().active().size(), 1u);
  EXPECT_EQ(rig.runtime->faults().active()[0].count, 2);
  std::filesystem::create_directories(rig.hive.path());
  writeBytes(rig.hive / "HKEY_LOCAL_MACHINE.reg", hive);
  rig.config->writeDword("RecentSondeType", 1);
  EXPECT_TRUE(rig.runtime->faults().active().empty());

  const std::string log = readBytes(rig.dir / "orlend_log.txt");
  EXPECT_EQ(countOf(log, "*Fault begun: flight file cannot be created"), 1u);
  EXPECT_EQ(countOf(log, "*Fault ended: flight file cannot be created ("), 1u);
  EXPECT_EQ(countOf(log, "*Fault begun: registry value cannot be written"), 1u);
  EXPECT_NE(log.find("*Fault ended: registry value cannot be written (2 in "), std::string::npos) << log;
}

} // namespace
