// The radar server's frames: how each text reads by sonde Type, and what it
// does to channel 1, the calibration and the configuration.
#include "log_fixture.h"
#include "platform/registry.h"
#include "station/server_channel.h"
#include "station/server_frame.h"
#include "station/station_config.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

using station::ServerMessage;
using Kind = station::ServerMessage::Kind;

namespace {

std::array<uint8_t, 128> frameOf(const std::string &text, char fill = '\0') {
  std::array<uint8_t, 128> f;
  f.fill(static_cast<uint8_t>(fill));
  std::memcpy(f.data(), text.data(), std::min(text.size(), f.size()));
  return f;
}

struct Case {
  const char *text;
  int type;
  Kind kind;
  char channel = 0;
  double a = 0; // reference or value
  double b = 0; // channel frequency
  const char *code = "";
};

TEST(ServerFrame, TextsReadByType) {
  const Case cases[] = {
      {"1 2500.0 3012.5", 0, Kind::Frequency, '1', 2500.0, 3012.5},
      {"H\t+2500 5e3", 1, Kind::Frequency, 'H', 2500.0, 5000.0},
      {"X 2000.0 1000.0", 0, Kind::Frequency, 'X', 2000.0, 1000.0},
      {"12500 3000", 0, Kind::Frequency, '1', 2500.0, 3000.0}, // "%c" takes one byte, digit or not
      {"1 2500.0 3012.5 trailing words", 0, Kind::Frequency, '1', 2500.0, 3012.5},
      {"TLM T1 -12.4", 2, Kind::Temperature, 0, -12.4},
      {"xyz H1 87.0 unused", 2, Kind::Humidity, 0, 87.0},
      {"TLM T1 12.5degC", 2, Kind::Temperature, 0, 12.5}, // the number before the unit
      {"abc CV SA 0.0925", 2, Kind::Coefficient, 0, 0.0925, 0, "SA"},
      {"  TLM   CV   AM   -1e-3  ", 2, Kind::Coefficient, 0, -0.001, 0, "AM"},
      // Unknown characters are the caller's business; unknown names and codes are not messages.
      {"TLM X1 5.0", 2, Kind::Ignored},
      {"TLM CV ZZ 1.0", 2, Kind::Ignored},
      {"TLM t1 5.0", 2, Kind::Ignored},
      // Fields missing or unreadable: nothing is used.
      {"", 0, Kind::Ignored},
      {"H", 0, Kind::Ignored},
      {"1 2500.0", 0, Kind::Ignored},
      {"1 2500.0 abc", 1, Kind::Ignored},
      {"1 nan 3000", 0, Kind::Ignored},
      {"1 2500,0 3000", 0, Kind::Ignored},
      {"TLM", 2, Kind::Ignored},
      {"TLM T1", 2, Kind::Ignored},
      {"TLM T1 abc", 2, Kind::Ignored},
      {"TLM H1 inf", 2, Kind::Ignored},
      {"TLM CV SA", 2, Kind::Ignored},
      {"TLM CV SA 1e60", 2, Kind::Ignored},                            // beyond single precision
      {"TLM T1 1.00000000000000000000000000000000", 2, Kind::Ignored}, // 34 characters
      // A frequency text under a value Type and the other way round.
      {"1 2500.0 3012.5", 2, Kind::Ignored},
      {"TLM T1 -12.4", 0, Kind::Ignored},
      // Types outside 0..2 interpret nothing.
      {"1 2500.0 3012.5", 3, Kind::Ignored},
      {"TLM T1 -12.4", -1, Kind::Ignored},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" type " << c.type);
    const ServerMessage m = station::interpretServerMessage(c.text, c.type);
    ASSERT_EQ(m.kind, c.kind);
    if (c.kind == Kind::Frequency) {
      EXPECT_EQ(m.channel, c.channel);
      EXPECT_DOUBLE_EQ(m.reference, c.a);
      EXPECT_DOUBLE_EQ(m.frequency, c.b);
    } else if (c.kind != Kind::Ignored) {
      EXPECT_DOUBLE_EQ(m.value, c.a);
      EXPECT_EQ(m.code, c.code);
    }
  }
}

TEST(ServerFrame, TextEndsAtTheFirstZeroOrTheFrameEnd) {
  auto f = frameOf("TLM T1 -12.4");
  f[20] = 'x'; // bytes after the terminator are ignored
  EXPECT_EQ(station::serverFrameText(f), "TLM T1 -12.4");

  const auto full = frameOf("TLM T1 -12.4", ' ');
  const std::string_view text = station::serverFrameText(full);
  EXPECT_EQ(text.size(), 128u);
  const ServerMessage m = station::interpretServerMessage(text, 2);
  EXPECT_EQ(m.kind, Kind::Temperature);
  EXPECT_DOUBLE_EQ(m.value, -12.4);

  // A frame of digits only, no terminator: read as its 128 bytes, not beyond.
  std::array<uint8_t, 129> padded{};
  padded.fill('7');
  padded[128] = ' ';
  const std::string_view all = station::serverFrameText(std::span<const uint8_t, 128>(padded.data(), 128));
  EXPECT_EQ(all.size(), 128u);
  EXPECT_EQ(station::interpretServerMessage(all, 0).kind, Kind::Ignored);
}

TEST(ServerFrame, NumbersIgnoreACommaLocale) {
  const char *old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "the ru_RU.UTF-8 locale is needed";
  const ServerMessage f = station::interpretServerMessage("2 2500.5 3012.25", 0);
  const ServerMessage v = station::interpretServerMessage("TLM T1 -12.4", 2);
  const ServerMessage c = station::interpretServerMessage("TLM CV SB 3421.7", 2);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_DOUBLE_EQ(f.reference, 2500.5);
  EXPECT_DOUBLE_EQ(f.frequency, 3012.25);
  EXPECT_DOUBLE_EQ(v.value, -12.4);
  EXPECT_DOUBLE_EQ(c.value, 3421.7);
}

TEST(ServerFrame, LogTextStaysOnOneLine) {
  EXPECT_EQ(station::serverMessageLogText("TLM T1 1\r\nforged line"), "TLM T1 1  forged line");
}

class ServerChannel : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_TRUE(key);
    key->set("RecentParmA", {platform::registry::kBinary, {0xCD, 0xCC, 0xCC, 0x3D}}); // 0.1f
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, f.log);
  }
  void TearDown() override { ::unsetenv("WINREG_DIR"); }

  bool apply(const char *text, int type) {
    return station::applyServerMessage(station::interpretServerMessage(text, type), state.Channels[1],
                                       state.Converter, ages, config.get());
  }
  telemetry::TelemetryChannel channel() const { return state.Channels[1].get(); }

  TempDir hive;
  LogFixture f;
  std::unique_ptr<station::StationConfig> config;
  telemetry::MeasurementState state;
  station::ServerDataAges ages;
};

TEST_F(ServerChannel, FrequencyMessagesStorePeriodsAndConvert) {
  ASSERT_TRUE(apply("H 2500.0 5000.0", 0));
  auto ch = channel();
  EXPECT_EQ(ch.RefPeriod, 400);
  EXPECT_EQ(ch.HumPeriod, 200);
  EXPECT_EQ(ch.HumInvalid, 0);
  const telemetry::TelemetryChannel before = ch;

  // An unknown channel character still brings its reference period, and nothing else.
  ASSERT_TRUE(apply("X 2000.0 1000.0", 0));
  ch = channel();
  EXPECT_EQ(ch.RefPeriod, 500);
  EXPECT_EQ(ch.HumPeriod, before.HumPeriod);
  EXPECT_EQ(ch.TempPeriod1, before.TempPeriod1);
  EXPECT_EQ(ch.TempPeriod2, before.TempPeriod2);
  EXPECT_EQ(ch.Humidity, before.Humidity);
  EXPECT_EQ(ch.TempInvalid, 1); // nothing has cleared it yet

  // A period the conversion rejects still counts as fresh data on channel 1.
  ages.temperatureMs = 15000;
  ASSERT_TRUE(apply("1 2500.0 3012.5", 0));
  ch = channel();
  EXPECT_EQ(ch.TempPeriod1, 331);
  EXPECT_EQ(ch.Temperature, 0.0); // the empty second period was chosen
  EXPECT_EQ(ch.TempInvalid, 0);
  EXPECT_EQ(ages.temperatureMs, 0u);

  // Periods that the default calibration turns into 15 °C.
  ASSERT_TRUE(apply("1 125.0 113.5783", 0)); // 8000 us, 8804 us
  ASSERT_TRUE(apply("2 125.0 113.5783", 0));
  ch = channel();
  EXPECT_EQ(ch.TempPeriod2, 8804);
  EXPECT_NEAR(ch.Temperature, 15.0, 0.05);
}

TEST_F(ServerChannel, ValueMessagesAndCoefficientsInMemoryOnly) {
  ages.temperatureMs = 5000;
  ages.humidityMs = 5000;
  ASSERT_TRUE(apply("TLM T1 -12.4", 2));
  ASSERT_TRUE(apply("TLM H1 87.0", 2));
  auto ch = channel();
  EXPECT_EQ(ch.Temperature, -12.4);
  EXPECT_EQ(ch.Humidity, 87.0);
  EXPECT_EQ(ch.TempInvalid + ch.HumInvalid, 0);
  EXPECT_EQ(ages.temperatureMs + ages.humidityMs, 0u);

  // Ready values are taken as they come: no conversion, no clamping.
  ASSERT_TRUE(apply("TLM H1 120.5", 2));
  EXPECT_EQ(channel().Humidity, 120.5);

  ASSERT_TRUE(apply("abc CV SA 0.0925", 2));
  EXPECT_EQ(config->RecentParmA, 0.0925f);
  EXPECT_EQ(state.Converter.calibration().A, 0.0925f);
  ASSERT_TRUE(apply("TLM CV R2 30.5", 2));
  EXPECT_EQ(config->RecentParmR02, 30.5f);
  // The registry keeps what it had.
  auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
  ASSERT_TRUE(key);
  const auto stored = key->query("RecentParmA", 4);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->data, (std::vector<uint8_t>{0xCD, 0xCC, 0xCC, 0x3D}));
  EXPECT_FALSE(key->query("RecentParmR02", 4));

  // Ignored messages change nothing at all.
  const auto before = channel();
  const auto cal = state.Converter.calibration();
  for (const char *text : {"TLM CV ZZ 1.0", "TLM T1", "TLM T1 abc", "TLM Q1 5", "TLM CV SB"}) {
    EXPECT_FALSE(apply(text, 2)) << text;
  }
  EXPECT_EQ(channel().Temperature, before.Temperature);
  EXPECT_EQ(channel().Humidity, before.Humidity);
  EXPECT_EQ(state.Converter.calibration().B, cal.B);
}

TEST_F(ServerChannel, StaleValuesGoInvalidAndRecover) {
  ASSERT_TRUE(apply("TLM T1 5.0", 2));
  ASSERT_TRUE(apply("TLM H1 50.0", 2));
  struct Step {
    uint32_t elapsed;
    int tempInvalid;
    int humInvalid;
  };
  // Ten-second recording ticks: the temperature goes at 20 s, the humidity at 30 s.
  for (const Step s : {Step{10000, 0, 0}, Step{9999, 0, 0}, Step{1, 1, 0}, Step{9999, 1, 0}, Step{1, 1, 1}}) {
    station::ageServerChannel(ages, s.elapsed, state.Channels[1]);
    EXPECT_EQ(channel().TempInvalid, s.tempInvalid) << ages.temperatureMs;
    EXPECT_EQ(channel().HumInvalid, s.humInvalid) << ages.humidityMs;
  }
  ASSERT_TRUE(apply("TLM T1 4.0", 2));
  EXPECT_EQ(channel().TempInvalid, 0);
  EXPECT_EQ(channel().HumInvalid, 1);
  station::ageServerChannel(ages, 10000, state.Channels[1]);
  EXPECT_EQ(channel().TempInvalid, 0);
  // Ages never wrap around to fresh.
  ages.humidityMs = 0xFFFFFFF0u;
  station::ageServerChannel(ages, 100, state.Channels[1]);
  EXPECT_EQ(ages.humidityMs, 0xFFFFFFFFu);
}

} // namespace
