// The rules behind the parameter screen's fields and the panels' buttons:
// formats, doubt marks, clocks, range window commands, nudge steps and the
// transmitter's limits.
#include "panel_commands.h"
#include "parameter_texts.h"
#include "runtime/station_readings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace station;

namespace {

TEST(ValueTexts, DoubtMarksFollowRangeStatusInvalidFlagsAndStatusMasks) {
  telemetry::MeasurementState state;
  state.Fix.set(telemetry::SondeFix::at(12.345, 271.5, 30.0));
  state.RangeStatus = 1;
  state.Channels[0].update([](telemetry::TelemetryChannel &ch) {
    ch.Temperature = -12.34;
    ch.Humidity = 55.6;
    ch.TempInvalid = 0;
    // HumInvalid 1 marks the humidity text, while TempInvalid 0 leaves "-12.3" bare. The two flags
    // act on their own fields.
    ch.HumInvalid = 1;
    ch.Status = 0x04;
    ch.RefPeriod = 1000;
    ch.TempPeriod1 = 2000;
    ch.HumPeriod = 3000;
  });
  ValueTexts v = valueTexts(StationReadings(state), 0);
  EXPECT_EQ(v.range, "12.35 ?");
  EXPECT_EQ(v.height, "6.18 ?"); // 12.345 sin 30 + (12.345 cos 30)^2 5.887e-5
  EXPECT_EQ(v.azimuth, "271.50") << "angles never get the mark";
  EXPECT_EQ(v.elevation, "30.00");
  EXPECT_EQ(v.temperature, "-12.3");
  EXPECT_EQ(v.humidity, "56 ?");
  EXPECT_EQ(v.refPeriod, "1000");
  EXPECT_EQ(v.tempPeriod, "2000");
  EXPECT_EQ(v.humPeriod, "3000 ?") << "status 0x04 marks only the humidity period";

  struct Case {
    uint8_t status;
    bool ref, temp, hum;
  };
  // Each case rewrites only Status. Bit 0x01 marks the reference period, 0x02 the temperature
  // period, and 0x10 all three, while 0x08 marks none. Together with 0x04 above, this maps each
  // status bit to the periods it marks.
  for (const Case c :
       {Case{0x00, false, false, false}, Case{0x01, true, false, false}, Case{0x02, false, true, false},
        Case{0x10, true, true, true}, Case{0x08, false, false, false}}) {
    state.Channels[0].update([&](telemetry::TelemetryChannel &ch) { ch.Status = c.status; });
    v = valueTexts(StationReadings(state), 0);
    EXPECT_EQ(v.refPeriod.ends_with(" ?"), c.ref) << int(c.status);
    EXPECT_EQ(v.tempPeriod.ends_with(" ?"), c.temp) << int(c.status);
    EXPECT_EQ(v.humPeriod.ends_with(" ?"), c.hum) << int(c.status);
  }

  // With the fix unchanged, clearing RangeStatus alone removes the range's mark.
  state.RangeStatus = 0;
  EXPECT_EQ(valueTexts(StationReadings(state), 0).range, "12.35");
}

TEST(ValueTexts, TelemetrySourceChoosesTheChannel) {
  telemetry::MeasurementState state;
  state.Channels[0].update([](telemetry::TelemetryChannel &ch) { ch.Temperature = 1.0; });
  state.Channels[1].update([](telemetry::TelemetryChannel &ch) {
    ch.Temperature = 2.0;
    ch.TempInvalid = 0;
  });
  // Channel 0's TempInvalid keeps its default, so only the first three characters of its text are
  // compared. Channel 1 with TempInvalid 0 must read exactly "2.0".
  EXPECT_EQ(valueTexts(StationReadings(state), 0).temperature.substr(0, 3), "1.0");
  EXPECT_EQ(valueTexts(StationReadings(state), 1).temperature, "2.0");
}

// Saves TZ and tells an unset TZ from an empty one, so TearDown can restore or unset it and later
// tests see the zone they started with.
class Clocks : public ::testing::Test {
protected:
  void SetUp() override {
    const char *tz = std::getenv("TZ");
    saved_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    ::setenv("TZ", "UTC-5", 1); // local time five hours ahead of universal time
    ::tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::string saved_;
  bool hadTz_ = false;
};

TEST_F(Clocks, ModeChoosesUniversalLocalOrMovedLocalTime) {
  const std::time_t t = 1700000000; // 14/11/23 22:13:20 UTC
  struct Case {
    uint32_t mode;
    int32_t diff;
    bool update;
    const char *date, *time;
  };
  // Mode 0 gives universal time and mode 1 local time (22:13 + 5 h = 03:13 next day). Mode 2 takes
  // diff hours off local time, so 2 gives 01:13 and -3 gives 06:13. Mode 3 asks for no update and
  // leaves both texts empty.
  for (const Case c : {Case{0, 0, true, "14/11/23", "22:13:20"}, Case{1, 0, true, "15/11/23", "03:13:20"},
                       Case{2, 2, true, "15/11/23", "01:13:20"}, Case{2, -3, true, "15/11/23", "06:13:20"},
                       Case{3, 0, false, "", ""}}) {
    const ClockTexts ct = clockTexts(t, c.mode, c.diff);
    EXPECT_EQ(ct.update, c.update) << c.mode;
    EXPECT_EQ(ct.date, c.date) << c.mode << " " << c.diff;
    EXPECT_EQ(ct.time, c.time) << c.mode << " " << c.diff;
  }
  EXPECT_STREQ(clockLabel(0), "Гринв.");
  EXPECT_STREQ(clockLabel(1), "Мест.");
  EXPECT_STREQ(clockLabel(2), "Моск.");
}

TEST(FlightTime, ElapsedSecondsRollOverAtTwentyFourHours) {
  // Stopped, the flight shows 0. Running, it shows now minus start (5000 - 1000 = 4000). The texts
  // count seconds modulo a day, so 25 h 61 s reads 01:01:01.
  EXPECT_EQ(flightElapsed(false, 5000, 1000), 0);
  EXPECT_EQ(flightElapsed(true, 5000, 1000), 4000);
  EXPECT_EQ(flightElapsed(true, 999, 1000), 0) << "a clock set back shows no negative time";
  EXPECT_EQ(flightTimeText(0), "00:00:00");
  EXPECT_EQ(flightTimeText(3 * 3600 + 25 * 60 + 7), "03:25:07");
  EXPECT_EQ(flightTimeText(24 * 3600 - 1), "23:59:59");
  EXPECT_EQ(flightTimeText(24 * 3600), "00:00:00");
  EXPECT_EQ(flightTimeText(25 * 3600 + 61), "01:01:01");
}

TEST(AscentRate, OneMinuteOfClimb) {
  // A change of 0.3 between the two heights reads as 5.0, the same as 300 m over 60 s. Swapping
  // the direction of the change flips the sign.
  EXPECT_EQ(ascentRateText(ascentRate(0.3, 0.0)), "5.0");
  EXPECT_EQ(ascentRateText(ascentRate(1.0, 1.3)), "-5.0");
  EXPECT_EQ(ascentRateText(ascentRate(0, 0)), "0.0");
}

TEST(RangeButtons, CommandsInBothModes) {
  struct Case {
    int button, mode;
    uint8_t status, coarse;
    int step;
    bool sent;
    uint8_t kind, p1, p2;
  };
  // Each row gives the inputs, then whether a command is sent and its kind, P1 and P2. In test
  // mode, Closer takes the step off P1, so 50 becomes 40. Below zero it gives 0, or 253 when
  // status has 0x80. In work mode, falling below zero from the 0x80 window gives 253 with P2 0.
  // Rising past 253 from window 0 gives 0 with P2 0x80. Start and End give 0 and 253 in both
  // modes. In work mode they copy the whole status into P2, while Closer and Farther carry only
  // its 0x80 bit.
  const Case cases[] = {
      // Test mode: МИД 11 with P2 0.
      {kRangeCloser, 0, 0x00, 50, 10, true, 20, 40, 0},
      {kRangeCloser, 0, 0x00, 5, 10, true, 20, 0, 0},
      {kRangeCloser, 0, 0x80, 5, 10, true, 20, 253, 0},
      {kRangeFarther, 0, 0x00, 50, 1, true, 20, 51, 0},
      {kRangeFarther, 0, 0x00, 250, 10, true, 20, 0, 0}, // 260 is not below 254 and e is clear
      {kRangeStart, 0, 0x83, 50, 10, true, 20, 0, 0},
      {kRangeEnd, 0, 0x83, 50, 10, true, 20, 253, 0},
      // Work mode: МИД 13 with P2 from the window.
      {kRangeCloser, 2, 0x80, 50, 10, true, 21, 40, 0x80},
      {kRangeCloser, 2, 0x00, 50, 10, true, 21, 40, 0},
      {kRangeCloser, 2, 0x80, 9, 10, true, 21, 253, 0},
      {kRangeCloser, 2, 0x00, 9, 10, true, 21, 0, 0},
      {kRangeFarther, 2, 0x80, 243, 10, true, 21, 253, 0x80},
      {kRangeFarther, 2, 0x00, 250, 10, true, 21, 0, 0x80},
      {kRangeFarther, 2, 0x01, 100, 10, true, 21, 110, 0},
      {kRangeStart, 2, 0x81, 100, 10, true, 21, 0, 0x81},
      {kRangeEnd, 2, 0x02, 100, 10, true, 21, 253, 0x02},
      // No command in other modes, nor for the step toggle.
      {kRangeCloser, 1, 0x00, 50, 10, false, 0, 0, 0},
      {kRangeStepToggle, 2, 0x00, 50, 10, false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const auto cmd = rangeButtonCommand(c.button, c.mode, c.status, c.coarse, c.step);
    SCOPED_TRACE(testing::Message() << "button " << c.button << " mode " << c.mode << " status "
                                    << int(c.status) << " coarse " << int(c.coarse) << " step " << c.step);
    // A presence mismatch ends the test here, and the if guards the dereference when no command is
    // expected.
    ASSERT_EQ(cmd.has_value(), c.sent);
    if (cmd) {
      EXPECT_EQ(cmd->kind, c.kind);
      EXPECT_EQ(cmd->P1, c.p1);
      EXPECT_EQ(cmd->P2, c.p2);
    }
  }
}

TEST(RangeButtons, StepToggleAndTipAndWindowStart) {
  // Toggling switches the step between readings 6.0 and 0.6, and toggling twice returns it to 6.0.
  // With N=10, status bit 0x80 moves the window start from 6.0 to 130.5, and the tip adds "(+208)"
  // to N.
  EXPECT_EQ(rangeStepText(10), "6.0");
  EXPECT_EQ(rangeStepText(toggledRangeStep(10)), "0.6");
  EXPECT_EQ(rangeStepText(toggledRangeStep(toggledRangeStep(10))), "6.0");
  EXPECT_EQ(rangeTipText(0x00, 10, 20), "D=6.3\nN=10");
  EXPECT_EQ(rangeTipText(0x80, 10, 20), "D=130.8\nN=10(+208)");
  EXPECT_DOUBLE_EQ(rangeWindowStart(0x00, 10), 6.0);
  EXPECT_DOUBLE_EQ(rangeWindowStart(0x80, 10), 130.5);
}

TEST(NudgeStep, CyclesThroughNineValuesBackToTheStart) {
  std::vector<std::string> shown;
  int step = kNudgeStepStart;
  shown.push_back(nudgeStepText(step));
  for (int i = 0; i < 9; ++i) {
    step = nextNudgeStep(step);
    shown.push_back(nudgeStepText(step));
  }
  // Nine calls walk from "30" down through "0.1" and then back to "30". The raw step ends at 1666.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"30", "15", "7.5", "3.7", "1.9", "0.9", "0.5", "0.2", "0.1", "30"}));
  EXPECT_EQ(step, 1666);
}

TEST(Transceiver, FrequenciesAndLimits) {
  // The code is 1965 × 20 = 39300. The displayed frequency is 280 below the code's unit, so 1965
  // gives 1.685. The transmitter follows the receiver plus an offset, clamped to 1670..1690. So
  // 1685 + 3 = 1688 stays, 1680 + 30 = 1710 becomes 1690, and 1670 - 30 = 1640 becomes 1670.
  EXPECT_EQ(receiverFrequencyText(1960), "Fc=1.680");
  EXPECT_EQ(receiverFrequencyText(1965), "Fc=1.685");
  EXPECT_EQ(receiverChannelCode(1965), 39300);
  EXPECT_EQ(limitTransmitterMhz(followingTransmitterMhz(1965, 3)), 1688);
  EXPECT_EQ(limitTransmitterMhz(followingTransmitterMhz(1960, 30)), 1690);
  EXPECT_EQ(limitTransmitterMhz(followingTransmitterMhz(1950, -30)), 1670);
  EXPECT_EQ(transmitterFrequencyText(1690), "Fc=1.690");
}

} // namespace
