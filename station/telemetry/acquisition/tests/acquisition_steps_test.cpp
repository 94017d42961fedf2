// The loop's work on each reading, fed directly. The link stays closed, so
// every command it would send fails at once with 4 (as with the complex off).
#include "platform/tick.h"
#include "range_record.h"
#include "telemetry/acquisition_steps.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace telemetry;

namespace {

struct Recorder : AcquisitionObserver {
  std::vector<std::string> events;
  void rangeRefresh() override { events.push_back("range"); }
  void transceiverRefresh() override { events.push_back("transceiver"); }
  void receiverTuned(int n) override { events.push_back("tuned " + std::to_string(n)); }
  void transmitterTuned(int mhz) override { events.push_back("transmitter " + std::to_string(mhz)); }
  void flipOverShown(std::string_view notice) override { events.push_back("shown " + std::string(notice)); }
  void flipOverHidden() override { events.push_back("hidden"); }
};

class Steps : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(raw.open(dir / "raw.cd"), RawDataFile::Opened::Created);
    settings.DistanceShift = 0;
    steps.setSettings(settings);
    steps.reset();
  }
  std::string file() { return readBytes(dir / "raw.cd"); }
  void use(uint32_t receiverType) {
    settings.ReceiverType = receiverType;
    steps.setSettings(settings);
    steps.reset();
  }

  TempDir dir;
  SerialLink link; // closed
  MeasurementState state;
  RawDataFile raw;
  Recorder observer;
  AcquisitionSettings settings;
  AcquisitionSteps steps{link, state, raw, observer};
};

TEST_F(Steps, RangeLinesFilterAndStatus) {
  // The filter needs three samples before it gives anything but 0.
  RangeRecordBytes record = rangeRecord(0x80, 2, 20);
  record[50] = 0xAB; // an echo sample, kept with the record
  for (int i = 0; i < 3; ++i) {
    steps.range(record);
  }
  EXPECT_DOUBLE_EQ(state.Fix.get().Range, (20 + 80) * 0.015 + 124.5);
  EXPECT_EQ(state.RangeStatus, 0);
  EXPECT_EQ(state.RangeRecord.get()[50], 0xAB);
  EXPECT_EQ(file(), "\r\nD\t0\t20\t2\t80\r\nD\t0\t20\t2\t80\r\nD\t0\t20\t2\t80");
  EXPECT_EQ(observer.events, (std::vector<std::string>{"range", "range", "range"}));

  // A record with status & 3 set is shown but not believed: the range stays.
  steps.range(rangeRecord(0x01, 0, 1));
  EXPECT_EQ(state.RangeStatus, 1);
  EXPECT_DOUBLE_EQ(state.Fix.get().Range, (20 + 80) * 0.015 + 124.5);
}

// Range and angles arrive in different polls; the fix holds both with the
// height they give and the station time of the step that last changed it.
TEST_F(Steps, FixTakesRangeAnglesHeightAndStationTimeTogether) {
  uint32_t now = 5'000'000;
  state.setTickSource([&now] { return now; });
  for (int i = 0; i < 3; ++i) {
    steps.range(rangeRecord(0x80, 2, 20));
  }
  const double range = (20 + 80) * 0.015 + 124.5;
  SondeFix fix = state.Fix.get();
  EXPECT_DOUBLE_EQ(fix.Range, range);
  EXPECT_TRUE(fix.RangeValid);
  EXPECT_EQ(fix.Tick, 5'000'000u);
  now += 250;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(steps.angles({1000, 2000})); // 18 and 36 degrees
  }
  fix = state.Fix.get();
  EXPECT_DOUBLE_EQ(fix.Range, range);
  EXPECT_NEAR(fix.Elevation, 36.0, 1e-9);
  EXPECT_DOUBLE_EQ(fix.Height, sondeHeightKm(range, fix.Elevation));
  EXPECT_TRUE(fix.ElevationValid);
  EXPECT_EQ(fix.Tick, 5'000'250u);
  // A reading the range finder doubts, an elevation out of its window: the
  // values stay, the fix says so.
  steps.range(rangeRecord(0x01, 0, 1));
  ASSERT_TRUE(steps.angles({1000, 13889}));
  fix = state.Fix.get();
  EXPECT_FALSE(fix.RangeValid);
  EXPECT_FALSE(fix.ElevationValid);
  EXPECT_DOUBLE_EQ(fix.Range, range);
  EXPECT_NEAR(fix.Elevation, 36.0, 1e-9);
}

// A second check-up in the same minute, or a restart right after a crash,
// opens the same raw file name again: the earlier readings stay.
TEST_F(Steps, ReopeningARawFileAppendsAndSaysSo) {
  steps.range(rangeRecord(0x80, 2, 20));
  raw.close();
  const std::string before = file();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(raw.open(dir / "raw.cd"), RawDataFile::Opened::Appended);
  EXPECT_EQ(raw.opened(), RawDataFile::Opened::Appended);
  steps.range(rangeRecord(0x80, 2, 20));
  EXPECT_EQ(file().substr(0, before.size()), before);
  EXPECT_GT(file().size(), before.size());
  // A second writer is still refused, and the file stays as it was.
  RawDataFile other;
  EXPECT_EQ(other.open(dir / "raw.cd"), RawDataFile::Opened::Failed);
  EXPECT_EQ(RawDataFile().open(dir / "no" / "dir.cd"), RawDataFile::Opened::Failed);
}

// At the launch the raw file takes the flight's name and goes on under it;
// a file already there under that name is never overwritten.
TEST_F(Steps, ARenamedRawFileGoesOnUnderItsNewNameAndOverwritesNothing) {
  steps.range(rangeRecord(0x80, 2, 20));
  const std::string before = file();
  writeBytes(dir / "taken.cd", "earlier");
  EXPECT_FALSE(raw.rename(dir / "taken.cd"));
  EXPECT_EQ(readBytes(dir / "taken.cd"), "earlier");
  EXPECT_EQ(raw.path(), dir / "raw.cd");
  ASSERT_TRUE(raw.rename(dir / "flight.cd"));
  EXPECT_TRUE(raw.rename(dir / "flight.cd")) << "already so named";
  EXPECT_FALSE(std::filesystem::exists(dir / "raw.cd"));
  steps.range(rangeRecord(0x80, 2, 20));
  const std::string after = readBytes(dir / "flight.cd");
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_GT(after.size(), before.size());
  raw.close();
  EXPECT_FALSE(raw.rename(dir / "closed.cd"));
}

TEST_F(Steps, RangeBelowTheMinimumAndTheSecondsOfAFlight) {
  state.FlightRunning = 1;
  state.FlightStartTick = platform::tickCount() - 65'500;
  for (int i = 0; i < 3; ++i) {
    steps.range(rangeRecord(0, 0, 1));
  }
  EXPECT_DOUBLE_EQ(state.Fix.get().Range, 0.03);
  EXPECT_EQ(file().substr(0, 15), "\r\nD\t65\t1\t0\t00\r\n");
}

TEST_F(Steps, FarEnoughOutTheStationTakesTheDrive) {
  state.AutoZoneSwitch = 1;
  for (int i = 0; i < 3; ++i) {
    steps.range(rangeRecord(0, 2, 0)); // 1.2 km
  }
  EXPECT_EQ(state.AutoDrive, 1);
  // The zone command failed (no line), so the near zone stays.
  EXPECT_EQ(state.NearZone, 1);

  MeasurementState quiet;
  AcquisitionSteps other(link, quiet, raw, observer);
  other.setSettings(settings);
  for (int i = 0; i < 3; ++i) {
    other.range(rangeRecord(0, 2, 0));
  }
  EXPECT_EQ(quiet.AutoDrive, 0) << "without AutoZoneSwitch";
}

TEST_F(Steps, TelemetryPeriodsFlagsAndLine) {
  state.Channels[0].update([](TelemetryChannel &ch) {
    ch.TempInvalidBefore = 1;
    ch.HumInvalidBefore = 1;
  });
  TelemetryReply good;
  good.echo = 5;
  good.status = 0x00;
  // Reference 8000 us and periods the default calibration turns into sensible values.
  good.counts = {10000, 30000, 13367, 30010};
  for (int i = 0; i < 3; ++i) {
    steps.telemetry(good);
  }
  const TelemetryChannel ch = state.Channels[0].get();
  EXPECT_EQ(ch.RefPeriod, 8000);
  EXPECT_EQ(ch.TempPeriod1, 24000);
  EXPECT_EQ(ch.HumPeriod, 10693);
  EXPECT_EQ(ch.TempPeriod2, 24008);
  EXPECT_EQ(ch.EchoByte, 5);
  EXPECT_EQ(ch.TempInvalid, 0);
  EXPECT_EQ(ch.TempInvalidBefore, 0);
  EXPECT_EQ(ch.HumInvalidBefore, 0);
  TelemetryChannel copy = ch;
  uint16_t last = 0;
  EXPECT_DOUBLE_EQ(ch.Temperature, convertTemperature(copy, last, Calibration{}));
  EXPECT_NEAR(ch.Humidity, convertHumidity(copy, Calibration{}, 0), 1e-9);
  const std::string first = "\r\nT\t0\t8000\t24000\t10693\t24008\t00\r\n";
  EXPECT_EQ(file().substr(0, first.size()), first);

  // Bit 0: both values not to be trusted; the "before" flags stay as they are.
  state.Channels[0].update([](TelemetryChannel &c) { c.TempInvalidBefore = 1; });
  TelemetryReply bad = good;
  bad.status = 0x01;
  steps.telemetry(bad);
  EXPECT_EQ(state.Channels[0].get().TempInvalid, 1);
  EXPECT_EQ(state.Channels[0].get().HumInvalid, 1);
  EXPECT_EQ(state.Channels[0].get().TempInvalidBefore, 1);
  EXPECT_NE(file().find("\r\nT\t0\t8000\t24000\t10693\t24008\t01"), std::string::npos);

  state.Channels[0].update([](TelemetryChannel &c) { c.TempInvalid = c.HumInvalid = 0; });
  steps.telemetryLost();
  EXPECT_EQ(state.Channels[0].get().TempInvalid, 1);
  EXPECT_EQ(state.Channels[0].get().HumInvalid, 1);
}

TEST_F(Steps, AnglesWindowNormalisationAndShifts) {
  settings.AzimuthShift = 1.0f;
  settings.AzimuthShift2 = 0.5f;
  settings.ElevationShift = 0.25f;
  settings.ElevationShift2 = 0.25f;
  steps.setSettings(settings);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(steps.angles({1000, 2000})); // 18 and 36 degrees
  }
  EXPECT_NEAR(state.Fix.get().Azimuth, 19.5, 1e-9);
  EXPECT_NEAR(state.Fix.get().Elevation, 36.5, 1e-9);
  // In the far zone the second shifts are left out.
  state.NearZone = 0;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(steps.angles({1000, 2000}));
  }
  EXPECT_NEAR(state.Fix.get().Azimuth, 19.0, 1e-9);
  EXPECT_NEAR(state.Fix.get().Elevation, 36.25, 1e-9);

  // 250 degrees of elevation is not believed; the azimuth of the same reading is.
  settings = {};
  steps.setSettings(settings);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(steps.angles({2000, 13889}));
  }
  EXPECT_NEAR(state.Fix.get().Azimuth, 36.0, 1e-9);
  EXPECT_NEAR(state.Fix.get().Elevation, 36.25, 1e-9);
  EXPECT_EQ(state.ElevationCode, 13889);

  // 95 degrees is shown as 85 with the azimuth turned round.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(steps.angles({2000, 5278}));
  }
  EXPECT_NEAR(state.Fix.get().Elevation, 180.0 - 5278 * 0.018, 1e-9);
  EXPECT_NEAR(state.Fix.get().Azimuth, 216.0, 1e-9);
}

TEST_F(Steps, FlipOverOnlyWithAutoDrive) {
  std::vector<long> pauses;
  steps.setPause(std::chrono::milliseconds(17000), [&](std::chrono::milliseconds d) {
    pauses.push_back(long(d.count()));
    return true;
  });
  EXPECT_TRUE(steps.angles({18001, 3000}));
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(observer.events.empty());

  state.AutoDrive = 1;
  EXPECT_TRUE(steps.angles({18000, 3000}));
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(steps.angles({18001, 3000}));
  EXPECT_EQ(pauses, std::vector<long>{17000});
  EXPECT_EQ(observer.events, (std::vector<std::string>{"shown Переброс... Подождите немного", "hidden"}));

  // A stop during the pause ends the phase.
  steps.setPause(std::chrono::milliseconds(17000), [](std::chrono::milliseconds) { return false; });
  EXPECT_FALSE(steps.angles({-18001, 3000}));
}

TEST_F(Steps, SweepOfTwentyOneChannelsEndsWithOneLine) {
  use(0);
  EXPECT_EQ(steps.channel(), 10);
  for (int n = 0; n < kReceiverChannels; ++n) {
    EXPECT_EQ(steps.sweepPosition(), 1950 + n);
    const uint16_t level = uint16_t(n == 7 ? 50 : 10);
    steps.afcLevels({level, level, level, uint16_t(level + 1)});
    if (n < kReceiverChannels - 1) {
      EXPECT_EQ(file(), "");
    }
  }
  EXPECT_EQ(steps.sweepPosition(), 1950);
  EXPECT_EQ(state.BestChannel, 7);
  EXPECT_EQ(state.ChannelLevels.get()[7], 201);
  EXPECT_EQ(steps.channel(), 7);
  EXPECT_EQ(file(), "\r\nF\t0\t7\t7\t01");
  EXPECT_EQ(observer.events, (std::vector<std::string>{"tuned 1957", "transceiver"}));

  // Without the channel search the receiver stays where it is.
  state.ChannelSearch = 0;
  for (int n = 0; n < kReceiverChannels; ++n) {
    steps.afcLevels({uint16_t(n == 3 ? 90 : 1), 0, 0, 0});
  }
  EXPECT_EQ(state.BestChannel, 3);
  EXPECT_EQ(steps.channel(), 7);
  EXPECT_EQ(file(), "\r\nF\t0\t7\t7\t01\r\nF\t0\t3\t7\t00");
}

TEST_F(Steps, ReceiverTypesOneAndTwo) {
  ReceiverStateBytes rs{};
  rs[4] = 180;
  rs[8 + 12] = 99;
  use(1);
  EXPECT_EQ(steps.channel(), 0);
  steps.receiver(std::nullopt, std::nullopt);
  EXPECT_EQ(file(), "") << "a failed poll writes nothing";
  steps.receiver(rs, std::nullopt);
  EXPECT_EQ(state.BestChannel, 12);
  EXPECT_EQ(file(), "\r\nF\t0\t180\t12\t12\t01");
  EXPECT_EQ(observer.events, (std::vector<std::string>{"tuned 1962", "transceiver"}));

  use(2);
  observer.events.clear();
  state.SenderFollow = 1;
  // The extra poll decides success.
  steps.receiver(rs, std::nullopt);
  EXPECT_TRUE(observer.events.empty());
  steps.receiver(std::nullopt, ReceiverExtraBytes{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(state.ReceiverExtra.get()[5], 6);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"tuned 1962", "transmitter 1682", "transceiver"}));
  state.SenderFollow = 0;
  observer.events.clear();
  steps.receiver(rs, ReceiverExtraBytes{});
  EXPECT_EQ(observer.events, (std::vector<std::string>{"tuned 1962", "transceiver"}));
}

TrackRecord trackRecord(std::array<uint16_t, 4> s) {
  TrackRecord r{};
  r[0] = 0x11;
  setTrackSignals(r, s);
  return r;
}

TEST_F(Steps, TrackingRingAndSmoothing) {
  steps.tracking(trackRecord({300, 100, 100, 300}));
  EXPECT_EQ(state.TrackReply.get(), trackRecord({300, 100, 100, 300}));
  // Near zone: the reply unchanged.
  EXPECT_EQ(state.TrackSmoothed.get(), trackRecord({300, 100, 100, 300}));
  TrackingHistory h = state.Tracking.get();
  EXPECT_EQ(h.RingIndex, 1);
  EXPECT_EQ(h.SignalRing[0][0], 300);

  // Far zone: the mean of the ring, all six weighing the same without drive.
  state.NearZone = 0;
  for (int i = 0; i < 6; ++i) {
    steps.tracking(trackRecord({600, 0, 0, 60}));
  }
  EXPECT_EQ(state.Tracking.get().RingIndex, 1);
  EXPECT_EQ(trackSignals(state.TrackSmoothed.get()), (std::array<uint16_t, 4>{600, 0, 0, 60}));
  steps.tracking(trackRecord({0, 0, 0, 0}));
  EXPECT_EQ(trackSignals(state.TrackSmoothed.get()), (std::array<uint16_t, 4>{500, 0, 0, 50}));
  EXPECT_EQ(state.TrackSmoothed.get()[0], 0x11) << "status bytes are kept";
}

} // namespace
