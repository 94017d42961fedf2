#include "log_fixture.h"
#include "station/station_config.h"
#include "telemetry/check_up_test.h"
#include "telemetry/pre_flight.h"
#include "telemetry/serial_link.h"
#include "telemetry/sonde_catalogue.h"
#include "telemetry/wizard_runner.h"

#include <gtest/gtest.h>

namespace {

using namespace telemetry;
using E = StepEnd;

TEST(WizardRunner, StepsMoveAsTheirEndsSay) {
  struct Case {
    const char *name;
    int steps;
    std::vector<StepEnd> ends; // what each showing returns, in order
    std::vector<int> shown;    // the indices shown
    bool finished;
  };
  const Case cases[] = {
      {"forward to the end", 3, {E::Next, E::Next, E::Finish}, {0, 1, 2}, true},
      {"back shows the earlier step again",
       3,
       {E::Next, E::Back, E::Next, E::Next, E::Finish},
       {0, 1, 0, 1, 2},
       true},
      {"cancel anywhere", 3, {E::Next, E::Cancel}, {0, 1}, false},
      {"other shows the same step", 2, {E::Other, E::Next, E::Finish}, {0, 0, 1}, true},
      // A step that cannot be created: one back, and the list loses its last step.
      {"not created", 3, {E::Next, E::NotCreated, E::Next, E::Next}, {0, 1, 0, 1}, false},
      {"first step not created", 2, {E::NotCreated}, {0}, false},
  };
  for (const Case &c : cases) {
    std::vector<int> shown;
    std::size_t call = 0;
    const bool finished = runWizard(c.steps, [&](int index) {
      shown.push_back(index);
      return call < c.ends.size() ? c.ends[call++] : E::Cancel;
    });
    EXPECT_EQ(finished, c.finished) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

TEST(CheckUpTest, ClosedLinkFailsEveryLineAtOnceAndNeverEnds) {
  SerialLink link; // never opened
  auto mailbox = std::make_shared<LinkMailbox>();
  for (uint32_t receiverType : {0u, 1u}) {
    CheckUpTest test(receiverType);
    EXPECT_EQ(test.progressMaximum(), receiverType == 0 ? 18 : 15);
    test.queue(link, mailbox);
    EXPECT_EQ(test.line(1010), receiverType == 0 ? "1. МПП\t\t - Сбой" : "1. МУПП\t - Сбой");
    EXPECT_EQ(test.line(1013), "4. МТЛМ\t - Сбой");
    EXPECT_EQ(test.line(1015), receiverType == 0 ? "6. МАПЧ\t - Сбой" : "");
    EXPECT_EQ(test.progress(), 0);
    EXPECT_FALSE(test.finished());
    EXPECT_EQ(mailbox->size(), 0u);
  }
}

TEST(CheckUpTest, CompletionsSetTheLinesAndTheEndMarkerEndsTheTest) {
  CheckUpTest test(0);
  EXPECT_EQ(test.line(1010), "1.");
  EXPECT_EQ(test.line(1015), "");
  // The third round decides: a failure then a success reads OK.
  EXPECT_TRUE(test.complete(LinkMessage::completion(1012, kLinkProtocolError)));
  EXPECT_EQ(test.line(1012), "3. МСП\t\t - Сбой");
  EXPECT_TRUE(test.complete(LinkMessage::completion(1012, kLinkOk)));
  EXPECT_EQ(test.line(1012), "3. МСП\t\t - OK");
  EXPECT_FALSE(test.complete(LinkMessage::completion(200, kLinkOk)));
  EXPECT_FALSE(test.complete({0x0400, (uint64_t(1012) << 16) + 2, 0}));
  EXPECT_FALSE(test.finished());
  EXPECT_TRUE(test.complete(LinkMessage::completion(CheckUpTest::kEndMarker, kLinkOk)));
  EXPECT_TRUE(test.finished());
  EXPECT_EQ(test.progress(), 3);
}

TEST(PreFlightRules, FieldTextsAndNumbers) {
  const std::pair<const char *, bool> texts[] = {
      {"31.5", true}, {" -2.5e-3 ", true}, {"+4", true},   {"31,5", false}, {"", false},
      {"  ", false},  {"1.5x", false},     {"nan", false}, {"inf", false},  {"1e60", false},
  };
  for (const auto &[text, ok] : texts) {
    float v = -1;
    EXPECT_EQ(parseField(text, v), ok) << text;
  }
  float v = 0;
  ASSERT_TRUE(parseField(" -2.5e-3 ", v));
  EXPECT_FLOAT_EQ(v, -2.5e-3f);
  EXPECT_EQ(fieldText(29.7f), "29.7");
  EXPECT_EQ(fieldText(0.00123456789f), "0.00123457");
  EXPECT_EQ(fieldText(4000.0f), "4000");
}

struct ConfigFixture {
  TempDir hive;
  LogFixture f;
  std::unique_ptr<station::StationConfig> config;
  explicit ConfigFixture(const std::string &values = "") {
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    writeBytes(hive / "HKEY_LOCAL_MACHINE.reg",
               "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n" +
                   values);
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, f.log);
  }
  ~ConfigFixture() { ::unsetenv("WINREG_DIR"); }
};

TEST(PreFlightRules, AimingAtPointOne) {
  ConfigFixture fx;
  station::StationConfig &c = *fx.config;
  c.Point1Azimuth = 9.0f;
  c.Point1Elevation = 4.5f;
  EXPECT_EQ(aimAtPoint1(c, 0, 0).azimuth, 500);
  EXPECT_EQ(aimAtPoint1(c, 0, 0).elevation, 250);
  // The shift comes off first; the quotient is truncated toward zero.
  c.AzimuthShift = 0.01f;
  EXPECT_EQ(aimAtPoint1(c, 100, 0).azimuth, 499 - 100);
  c.Point1Azimuth = -9.0f;
  c.AzimuthShift = 0.0f;
  EXPECT_EQ(aimAtPoint1(c, 0, 0).azimuth, -500);
  // Offsets are kept to 16 bits.
  EXPECT_EQ(aimAtPoint1(c, 32768, 0).azimuth, static_cast<int16_t>(-500 - 32768));
}

TEST(PreFlightRules, SondeVerdictLimits) {
  ConfigFixture fx;
  MeasurementState state;
  station::StationConfig &c = *fx.config;
  c.RecentGroundTemp = 20.0f;
  c.RecentGroundHumy = 60.0f;
  struct Case {
    int source;
    double t0, u0, t1, u1; // channel 0 and channel 1 readings
    bool serviceable;
  };
  const Case cases[] = {
      {0, 19.0, 45.5, 0, 0, true},  // dU 14.5
      {0, 19.0, 45.0, 0, 0, false}, // dU 15
      {0, 18.3, 50.0, 0, 0, true},  // dT 1.7
      {0, 18.1, 50.0, 0, 0, false}, // dT 1.9: faulty here, serviceable in the protocol
      {0, 21.7, 50.0, 0, 0, true},  // dT -1.7
      {1, 0, 0, 19.5, 55.0, true},  // TelemetrySource 1 reads the server's channel
  };
  for (const Case &k : cases) {
    c.TelemetrySource = k.source;
    state.Channels[0].update([&](TelemetryChannel &ch) {
      ch.Temperature = k.t0;
      ch.Humidity = k.u0;
    });
    state.Channels[1].update([&](TelemetryChannel &ch) {
      ch.Temperature = k.t1;
      ch.Humidity = k.u1;
    });
    const SondeCheck check = checkSonde(c, state);
    EXPECT_NEAR(check.deviation.Temperature, 20.0 - (k.source ? k.t1 : k.t0), 1e-9);
    EXPECT_NEAR(check.deviation.Humidity, 60.0 - (k.source ? k.u1 : k.u0), 1e-9);
    EXPECT_EQ(check.serviceable, k.serviceable) << k.t0 << " " << k.u0;
  }
}

TEST(PreFlightRules, CalibrationReachesTheConversionWithTheSondeKind) {
  ConfigFixture fx;
  MeasurementState state;
  const station::CRuzSondes sondes({"[Sonde1]", "Name=\"A\"", "Type=0", "[Sonde2]", "Name=\"B\"", "Type=2"},
                                   fx.f.log);
  fx.config->RecentSondeType = 1;
  fx.config->RecentParmR01 = 31.5f;
  fx.config->RecentParmM1 = 3e-9f;
  applyCalibration(state, *fx.config, sondes);
  EXPECT_EQ(state.Converter.sondeType(), 2);
  EXPECT_EQ(state.Converter.calibration().R01, 31.5f);
  EXPECT_EQ(state.Converter.calibration().M1, 3e-9f);
  // An entry the catalogue does not have counts as kind 0.
  fx.config->RecentSondeType = 7;
  applyCalibration(state, *fx.config, sondes);
  EXPECT_EQ(state.Converter.sondeType(), 0);
}

TEST(PreFlightRules, EighteenValuesWrittenInTheirOrder) {
  ConfigFixture fx("\"RecentParmB\"=dword:00000001\r\n");
  fx.config->RecentParmB = 4000.0f;
  fx.config->RecentSondeNumber = "Б-17";
  fx.config->RecentGroundNebu = "8/5//";
  writePreFlightValues(*fx.config);
  std::vector<std::string> names;
  for (const std::string &m : fx.f.messages()) {
    if (m.rfind("Registry key changed: ", 0) == 0) {
      names.push_back(m.substr(22, m.find(' ', 22) - 22));
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "RecentStationMode", "RecentSondeType", "RecentSondeNumber", "RecentParmA",
                       "RecentParmB", "RecentParmC", "RecentParmR01", "RecentParmR02", "RecentParmK",
                       "RecentParmN", "RecentParmM", "RecentParmM1", "RecentGroundTemp", "RecentGroundHumy",
                       "RecentGroundPres", "RecentGroundWD", "RecentGroundWS", "RecentGroundNebu"}));
  const std::string hive = readBytes(fx.hive / "HKEY_LOCAL_MACHINE.reg");
  EXPECT_NE(hive.find("\"RecentSondeNumber\"=\"Б-17\""), std::string::npos) << hive;
  // A value already in the key keeps its place; the others follow in order.
  EXPECT_LT(hive.find("\"RecentParmB\"=dword:457a0000"), hive.find("\"RecentStationMode\"")) << hive;
}

} // namespace
