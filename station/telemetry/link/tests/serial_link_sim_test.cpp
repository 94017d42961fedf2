// The serial link against radar-complex-sim over real pseudo-terminals.
#include "telemetry/serial_link.h"
#include "telemetry/telemetry_channel.h"
#include "testing/radar_sim_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace telemetry;

namespace {

class LinkWithSim : public ::testing::Test {
protected:
  // A fatal failure inside connectLink ends SetUp, and gtest then skips the test body.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(connectLink(sim, link)); }
  // Members are destroyed in reverse order, so link goes before sim.
  RadarSimProcess sim;
  SerialLink link;
};

TEST_F(LinkWithSim, EveryPollTransactionSucceeds) {
  std::array<uint8_t, 106> range{};
  ASSERT_EQ(link.pollRange(range), kLinkOk);
  // The sonde stands at the launch point, 0.12 km away.
  const int fine = range[4] | range[5] << 8;
  EXPECT_NEAR((fine + 40 * range[1]) * 0.015, 0.12, 0.015);

  std::array<uint8_t, 12> track{};
  ASSERT_EQ(link.pollTracking(track), kLinkOk);
  EXPECT_GT(track[4] | track[5] << 8, 0);

  TelemetryReply tm;
  ASSERT_EQ(link.pollTelemetry(tm), kLinkOk);
  EXPECT_EQ(tm.echo, 0x05);
  // Converted with the calibration the simulator was given (the defaults),
  // the counts give back the sonde's 15 degrees and 65 %.
  TelemetryChannel ch;
  storeModuleReading(ch, tm.echo, tm.status, tm.counts);
  uint16_t last = 0;
  EXPECT_NEAR(convertTemperature(ch, last, Calibration{}), 15.0, 0.3);
  EXPECT_NEAR(convertHumidity(ch, Calibration{}, 0), 65.0, 0.5);
  EXPECT_EQ(ch.TempInvalid + ch.HumInvalid, 0);

  std::array<uint8_t, 30> receiver{};
  ASSERT_EQ(link.pollReceiver(receiver), kLinkOk);
  std::array<uint8_t, 6> extra{};
  ASSERT_EQ(link.pollReceiverExtra(extra), kLinkOk);
  std::array<uint16_t, 4> afc{};
  ASSERT_EQ(link.pollAfcLevels(afc), kLinkOk);
  EXPECT_GT(afc[0], 0);

  AngleCodes before;
  ASSERT_EQ(link.pollAngles(before), kLinkOk);
  // A multiplier of 2 scales each offset, so 50 and 25 move the codes by 100 and 50. The 200 ms
  // sleep gives the antenna time to get there.
  link.setDriveMultiplier(2);
  ASSERT_EQ(link.sendDriveOffsets(50, 25), kLinkOk);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  AngleCodes after;
  ASSERT_EQ(link.pollAngles(after), kLinkOk);
  EXPECT_EQ(after.azimuth - before.azimuth, 100);
  EXPECT_EQ(after.elevation - before.elevation, 50);

  EXPECT_EQ(link.tuneSweep(39000 + 20 * 5, 0x40), kLinkOk);
  EXPECT_EQ(link.tuneReceiver(39000 + 20 * 7, 0x40), kLinkOk);
  EXPECT_EQ(link.setTransmitterFrequency(1677000), kLinkOk);

  // statistics(-1) totals all modules. Twelve calls were made above, and each counts once.
  const LinkStatistics all = link.statistics(-1);
  EXPECT_EQ(all.successes, 12);
  EXPECT_EQ(all.failures, 0);
  EXPECT_EQ(link.statistics(kModuleAngles).successes, 2);
  EXPECT_EQ(link.statistics(kModuleAngles).recentSuccesses, 2);
  EXPECT_EQ(link.statistics(kModuleTracking).successes, 2);
  EXPECT_EQ(link.statistics(kModuleTransceiver).successes, 5);
}

TEST_F(LinkWithSim, AntennaSlewsAtALimitedRate) {
  AngleCodes before, soon, later;
  ASSERT_EQ(link.pollAngles(before), kLinkOk);
  // No multiplier is set in this test, so the codes are expected to move by exactly the offsets
  // given.
  ASSERT_EQ(link.sendDriveOffsets(1500, -200), kLinkOk);
  ASSERT_EQ(link.pollAngles(soon), kLinkOk);
  // A poll made right away shows the move still under way.
  EXPECT_LT(soon.azimuth - before.azimuth, 1500);
  // It gets there, however busy the machine: polled until it has, with a
  // ceiling far above the second or so it takes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(link.pollAngles(later), kLinkOk);
  } while ((later.azimuth - before.azimuth != 1500 || later.elevation - before.elevation != -200) &&
           std::chrono::steady_clock::now() < until);
  EXPECT_EQ(later.azimuth - before.azimuth, 1500);
  EXPECT_EQ(later.elevation - before.elevation, -200);
}

// The --calib values are given in the order A, B, C, R01, R02, K, N, M. Converting with the same
// numbers must give back 15 degrees and 65 %, as the defaults do in the fixture tests.
TEST(LinkCalibration, TelemetryCountsFollowTheGivenCalibration) {
  RadarSimProcess sim({"--calib", "0.2,3900,90,30,29.5,95,-4,0.09"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link));
  TelemetryReply tm;
  ASSERT_EQ(link.pollTelemetry(tm), kLinkOk);
  Calibration cal;
  cal.A = 0.2f;
  cal.B = 3900.0f;
  cal.C = 90.0f;
  cal.R01 = 30.0f;
  cal.R02 = 29.5f;
  cal.K = 95.0f;
  cal.N = -4.0f;
  cal.M = 0.09f;
  TelemetryChannel ch;
  storeModuleReading(ch, tm.echo, tm.status, tm.counts);
  uint16_t last = 0;
  EXPECT_NEAR(convertTemperature(ch, last, cal), 15.0, 0.3);
  EXPECT_NEAR(convertHumidity(ch, cal, 0), 65.0, 0.5);
}

TEST_F(LinkWithSim, EveryQueuedKindRunsAndReportsToItsTarget) {
  // One mailbox collects all nineteen completions, identifiers 100 to 118, in queue order.
  auto box = std::make_shared<LinkMailbox>();
  link.setDriveMultiplier(2);
  std::vector<std::pair<uint8_t, int>> seen;
  link.setCommandObserver([&](const LinkCommand &c, int r) { seen.emplace_back(c.kind, r); });
  uint32_t id = 100;
  EXPECT_EQ(link.queueEndOfBatch(id++, box), kLinkOk);
  EXPECT_EQ(link.queueDriveParameter(0x0102, 0x0304, id++, box, true), kLinkOk);
  EXPECT_EQ(link.queueDriveOffsets(5, -3, id++, box), kLinkOk);
  EXPECT_EQ(link.queueReceiverCheckup(id++, box), kLinkOk);
  EXPECT_EQ(link.queueReceiverStart(id++, box, true), kLinkOk);
  EXPECT_EQ(link.queueZone(8, id++, box), kLinkOk);
  EXPECT_EQ(link.queueTuneReceiver(39140, 0x40, id++, box), kLinkOk);
  EXPECT_EQ(link.queueTransmitterFrequency(1680000, id++, box), kLinkOk);
  EXPECT_EQ(link.queueRangeFinderTest(1, 2, id++, box), kLinkOk);
  EXPECT_EQ(link.queueRangeFinderWork(3, 4, id++, box, true), kLinkOk);
  EXPECT_EQ(link.queueTrackingTest(id++, box), kLinkOk);
  EXPECT_EQ(link.queueTrackingWork(177, id++, box, false), kLinkOk);
  EXPECT_EQ(link.queueTelemetryCheckup(id++, box), kLinkOk);
  EXPECT_EQ(link.queueTelemetryStart(id++, box, true), kLinkOk);
  EXPECT_EQ(link.queueAngles(id++, box), kLinkOk);
  EXPECT_EQ(link.queueAfcCheckup(id++, box), kLinkOk);
  EXPECT_EQ(link.queueAfcStart(id++, box, true), kLinkOk);
  // A command of unknown kind and one allowed zero attempts are still queued and still reported.
  // Both get kLinkProtocolError, and nothing is sent for either.
  LinkCommand unknown;
  unknown.kind = 99;
  unknown.identifier = id++;
  unknown.target = box;
  EXPECT_EQ(link.queue(unknown), kLinkOk);
  LinkCommand noAttempts;
  noAttempts.kind = kLinkTelemetryStart;
  noAttempts.attempts = 0;
  noAttempts.identifier = id++;
  noAttempts.target = box;
  EXPECT_EQ(link.queue(noAttempts), kLinkOk);
  EXPECT_EQ(link.pendingCommands(), 19u);

  link.processQueue();
  EXPECT_EQ(link.pendingCommands(), 0u);
  ASSERT_EQ(box->size(), 19u);
  for (uint32_t expect = 100; expect < id; ++expect) {
    const auto m = box->take();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->message, LinkMessage::kUserMessage);
    // The first word packs the identifier above the low 16 bits and 1 in them: identifier 100
    // gives 100 * 65536 + 1 = 6553601.
    EXPECT_EQ(m->first, uint64_t(expect) * 65536 + 1);
    EXPECT_TRUE(m->isLinkCompletion());
    EXPECT_EQ(m->identifier(), expect);
    // id is 119 here, so 117 and 118, the last two queued, expect the protocol error.
    EXPECT_EQ(m->result(), expect >= id - 2 ? kLinkProtocolError : kLinkOk) << "identifier " << expect;
  }
  ASSERT_EQ(seen.size(), 19u);
  // seen[5] is the sixth command queued, the zone command, and its result is 0.
  EXPECT_EQ(seen[5], std::make_pair(uint8_t(kLinkZone), 0));
  // 16 requests went out (end of batch, unknown kind and zero attempts send nothing).
  EXPECT_EQ(link.statistics(-1).successes, 16);
  EXPECT_EQ(link.statistics(-1).failures, 0);

  sim.stop();
  const std::string trace = readBytes(sim.trace());
  for (const char *request :
       {"MSP   <- 41 00 01 02 03 04", "MSP   <- 41 04 00 0A FF FA", "MPP   <- 56 01", "MPP   <- 56 02",
        "MPP   <- 52 08", "MPP   <- 53 E4 98 40", "MPP   <- 57 80 A2 19 00 00 00 00 00 40",
        "MID   <- 11 01 02", "MID   <- 13 03 04", "MSP   <- 21 C1", "MSP   <- 22 B1", "MTLM  <- 04 00",
        "MTLM  <- 01 00", "MIU   <- 45", "MAPCH <- 21 C1", "MAPCH <- 22 B1"}) {
    EXPECT_NE(trace.find(request), std::string::npos) << request;
  }
}

// The gone mailbox is released before processing, and the angles command has an empty target.
// Neither is sent, so neither module records an outcome, while the afc command with a live target
// succeeds.
TEST_F(LinkWithSim, CommandForAGoneTargetIsDroppedUnsent) {
  auto gone = std::make_shared<LinkMailbox>();
  auto stays = std::make_shared<LinkMailbox>();
  ASSERT_EQ(link.queueTrackingTest(1, gone), kLinkOk);
  ASSERT_EQ(link.queueAfcCheckup(2, stays), kLinkOk);
  ASSERT_EQ(link.queueAngles(3, LinkTargetRef{}), kLinkOk);
  gone.reset();
  link.processQueue();
  ASSERT_EQ(stays->size(), 1u);
  EXPECT_EQ(stays->take()->identifier(), 2u);
  EXPECT_EQ(link.statistics(kModuleTracking).successes + link.statistics(kModuleTracking).failures, 0);
  EXPECT_EQ(link.statistics(kModuleAngles).successes + link.statistics(kModuleAngles).failures, 0);
  EXPECT_EQ(link.statistics(kModuleAfc).successes, 1);
}

// close both empties the queue, so the later processQueue delivers nothing, and zeroes the
// statistics.
TEST_F(LinkWithSim, CloseDropsPendingCommandsAndClearsStatistics) {
  auto box = std::make_shared<LinkMailbox>();
  AngleCodes codes;
  ASSERT_EQ(link.pollAngles(codes), kLinkOk);
  ASSERT_EQ(link.queueAngles(1, box), kLinkOk);
  link.close();
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(link.statistics(-1).successes, 0);
  link.processQueue();
  EXPECT_EQ(box->size(), 0u);
  // Polls on a closed link give 4 and are not counted.
  EXPECT_EQ(link.pollAngles(codes), kLinkNotOpen);
  EXPECT_EQ(link.statistics(-1).failures, 0);
  EXPECT_EQ(link.queueAngles(2, box), kLinkNotOpen);
  // The exclusive line can be opened again after a close.
  ASSERT_EQ(link.open(sim.lineComm("9600,n,8,1"), sim.lineSel()), kLinkOk);
  EXPECT_EQ(link.pollAngles(codes), kLinkOk);
}

// The data line is given as device path, colon, mode string. Without a colon the result is
// kLinkBadSetting. A missing device, a mode string parseModeString refuses, and a rate with no
// termios speed all give kLinkNotOpen. A closed link must refuse queueing and polling alike.
TEST(LinkOpen, FaultsOfTheLineSettings) {
  RadarSimProcess sim;
  ASSERT_TRUE(sim.ready()) << sim.error();
  auto box = std::make_shared<LinkMailbox>();
  struct Case {
    std::string name;
    std::string lineComm;
    std::string lineSel;
    int result;
    bool open;
  };
  const std::vector<Case> cases = {
      {"no colon", (sim.dir() / "data").string(), sim.lineSel(), kLinkBadSetting, false},
      {"missing device", (sim.dir() / "nothing").string() + ":9600,n,8,1", sim.lineSel(), kLinkNotOpen,
       false},
      {"bad settings", sim.lineComm("baud=9600 parity=q"), sim.lineSel(), kLinkNotOpen, false},
      {"unknown rate", sim.lineComm("12345,n,8,1"), sim.lineSel(), kLinkNotOpen, false},
      // The data line stays open when only the selector fails.
      {"missing selector", sim.lineComm(), (sim.dir() / "nothing").string(), kLinkNotOpen, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SerialLink link;
    EXPECT_EQ(link.open(c.lineComm, c.lineSel), c.result);
    EXPECT_EQ(link.isOpen(), c.open);
    if (!c.open) {
      EXPECT_EQ(link.queueAngles(1, box), kLinkNotOpen);
      link.processQueue();
      EXPECT_EQ(box->size(), 0u);
      AngleCodes codes;
      EXPECT_EQ(link.pollAngles(codes), kLinkNotOpen);
    }
  }
}

struct FaultCase {
  std::string name;
  std::vector<std::string> options;
};

// Lets gtest print a parameter by its case name instead of its raw bytes.
void PrintTo(const FaultCase &c, std::ostream *os) {
  *os << c.name;
}

class LinkFaults : public ::testing::TestWithParam<FaultCase> {};

// Each simulator fault option must turn a telemetry poll into kLinkProtocolError. The failures
// total 4: the direct poll plus three attempts of the repeatable queued command, which reports a
// single protocol error to its mailbox.
TEST_P(LinkFaults, EveryFaultIsAProtocolErrorAndCounted) {
  RadarSimProcess sim(GetParam().options);
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link));
  TelemetryReply tm;
  tm.status = 0x77;
  EXPECT_EQ(link.pollTelemetry(tm), kLinkProtocolError);
  EXPECT_EQ(tm.status, 0x77) << "a failed poll leaves the output alone";
  // A repeatable command is tried three times.
  auto box = std::make_shared<LinkMailbox>();
  ASSERT_EQ(link.queueTelemetryStart(7, box, true), kLinkOk);
  link.processQueue();
  ASSERT_EQ(box->size(), 1u);
  EXPECT_EQ(box->take()->result(), kLinkProtocolError);
  const LinkStatistics s = link.statistics(kModuleTelemetry);
  EXPECT_EQ(s.failures, 4);
  EXPECT_EQ(s.successes, 0);
  EXPECT_EQ(s.recentFailures, 4);
  EXPECT_EQ(link.statistics(-1).failures, 4);
}

// The name generator makes each case's name the suffix of its test name, as in .../silent.
INSTANTIATE_TEST_SUITE_P(Options, LinkFaults,
                         ::testing::Values(FaultCase{"silent", {"--silent", "mtlm"}},
                                           FaultCase{"corrupt", {"--corrupt", "1"}},
                                           FaultCase{"bad_checksum", {"--bad-checksum", "1"}},
                                           FaultCase{"wrong_echo", {"--wrong-echo", "1"}},
                                           FaultCase{"truncate", {"--truncate", "1"}},
                                           FaultCase{"garbage", {"--garbage", "1"}},
                                           FaultCase{"slow_bytes", {"--slow-bytes", "60"}}),
                         [](const auto &info) { return info.param.name; });

// With half the checksums corrupted under a fixed seed, 14 angle polls must give a mix of
// outcomes. The totals count all 14, while the recent counts sum to 10, the most the ring keeps.
// resetStatistics zeroes the totals without closing the link.
TEST(LinkFaultsMixed, RingHoldsTheLastTenOutcomes) {
  RadarSimProcess sim({"--bad-checksum", "0.5", "--seed", "7"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link));
  int ok = 0;
  for (int i = 0; i < 14; ++i) {
    AngleCodes codes;
    ok += link.pollAngles(codes) == kLinkOk;
  }
  const LinkStatistics s = link.statistics(kModuleAngles);
  EXPECT_EQ(s.successes, ok);
  EXPECT_EQ(s.failures, 14 - ok);
  EXPECT_GT(ok, 0);
  EXPECT_LT(ok, 14);
  EXPECT_EQ(s.recentSuccesses + s.recentFailures, 10);
  link.resetStatistics();
  EXPECT_EQ(link.statistics(-1).successes + link.statistics(-1).failures, 0);
  EXPECT_TRUE(link.isOpen());
}

// Silencing the module that answers angle polls fails only those polls; tracking on the same link
// still succeeds.
TEST(LinkFaultsSilent, OtherModulesStillAnswer) {
  RadarSimProcess sim({"--silent", "MIU"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link));
  AngleCodes codes;
  EXPECT_EQ(link.pollAngles(codes), kLinkProtocolError);
  std::array<uint8_t, 12> track{};
  EXPECT_EQ(link.pollTracking(track), kLinkOk);
  EXPECT_EQ(link.statistics(kModuleAngles).failures, 1);
  EXPECT_EQ(link.statistics(kModuleTracking).successes, 1);
}

// Once the simulator is stopped, either outcome is accepted for the poll, and either one counts as
// one angles failure.
TEST(LinkFaultsLostPeer, SimulatorGoneIsAnInputOutputErrorOrSilence) {
  auto sim = std::make_unique<RadarSimProcess>();
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(*sim, link));
  sim->stop();
  // The simulator ends cleanly on SIGTERM and takes its links with it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim->dir() / "data")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim->dir() / "selector")));
  AngleCodes codes;
  const int r = link.pollAngles(codes);
  EXPECT_TRUE(r == kLinkIoError || r == kLinkProtocolError) << r;
  EXPECT_EQ(link.statistics(kModuleAngles).failures, 1);
}

// The fine count comes from bytes 4 and 5, plus 40 counts per unit of byte 1, at 0.015 km each;
// bit 7 of byte 0 adds 124.5 km. For example, byte 1 of 2 with a fine count of 100 gives (100 +
// 80) * 0.015 = 2.7 km.
double rangeKm(const std::array<uint8_t, 106> &record) {
  return (record[4] + 256 * record[5] + 40 * record[1]) * 0.015 + ((record[0] & 0x80) ? 124.5 : 0.0);
}

TEST(LinkFlight, MeasurementsFollowTheFlightOnceReleased) {
  // Ten simulated minutes per second; the balloon waits for SIGUSR1.
  RadarSimProcess sim({"--flight", "isa", "--speed", "600", "--launch-after", "100000"});
  SerialLink link;
  ASSERT_NO_FATAL_FAILURE(connectLink(sim, link));
  std::array<uint8_t, 106> record{};
  TelemetryReply tm;
  // Each call polls afresh and converts into a new channel with the default calibration.
  auto temperature = [&] {
    EXPECT_EQ(link.pollTelemetry(tm), kLinkOk);
    TelemetryChannel ch;
    storeModuleReading(ch, tm.echo, tm.status, tm.counts);
    uint16_t last = 0;
    return convertTemperature(ch, last, Calibration{});
  };
  // The balloon has not been released yet, so the first range must stay under 50 m.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(link.pollRange(record), kLinkOk);
  EXPECT_LT(rangeKm(record), 0.05) << "still on the ground";
  EXPECT_NEAR(temperature(), 15.0, 0.3) << "the standard atmosphere at sea level";

  sim.signal(SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_EQ(link.pollRange(record), kLinkOk);
  // At least 600 s at 5 m/s: 3 km up, and further away still.
  EXPECT_GT(rangeKm(record), 3.0);
  // The bound follows the standard atmosphere's 6.5 degrees per km over at least 3 km, with 0.5 of
  // margin: 15 - 19.5 + 0.5 = -4 degrees.
  EXPECT_LT(temperature(), 15.0 - 6.5 * 3.0 + 0.5);
}

} // namespace
