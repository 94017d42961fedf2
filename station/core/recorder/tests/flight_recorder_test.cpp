// The flight recorder's files: what a start writes, what each tick appends,
// the two invalid-value rules, the channel layouts, files that cannot be
// created, a second flight in the same minute, the end and the abandon.
#include "recorder_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using station::FlightRecorder;

// Records each hook call as a string in call order, so a test can compare the exact sequence; the
// lambdas capture this, so the HookLog must outlive any hook the recorder may still call.
struct HookLog {
  std::vector<std::string> calls;
  FlightRecorder::Hooks hooks() {
    return {[this](bool on) { calls.push_back(on ? "panel on" : "panel off"); },
            [this] { calls.push_back("ticked"); }, [this] { calls.push_back("zone box"); }};
  }
};

// A start with no pre-launch samples puts the launch row at time 0, and each tick adds a row 10 s
// later: the ranges 0.35 and 1.2346 km become 350 and 1235 m, and 36, 40, 37.5 and 45 degrees
// become 0.62832, 0.69813, 0.65450 and 0.78540 rad.
TEST(FlightRecorder, PlainStartWritesTheLaunchDataThenOneRowPerTick) {
  RecorderStation s;
  HookLog hooks;
  s.recorder->setHooks(hooks.hooks());
  // The first value is the temperature error and the second the humidity error: 0.4 and -2.5 reach
  // the .info file in that order.
  s.state.OnGroundError.set({0.4, -2.5});
  s.recorder->start();

  // The base name is the start minute as YYYYMMDD-HHMM, after a slash.
  EXPECT_EQ(s.state.FlightBase.get(), "/20260115-0000");
  EXPECT_EQ(s.state.FlightStartTime.get(), s.time.now);
  EXPECT_EQ(s.state.FlightRunning, 1);
  EXPECT_EQ(s.state.GroundLayerPending, 1);
  EXPECT_EQ(s.state.KN4ABPending, 1);
  EXPECT_EQ(s.state.AutoZoneSwitch, 1);
  EXPECT_EQ(s.state.FlightStartTick, s.time.tick);
  EXPECT_EQ(s.text(".info"), "StationSynopticIndex:\t27612\r\n"
                             "StationLongitude:\t-37\r\n"
                             "StationLattitude:\t55\r\n"
                             "StationHeightAboveSeaLevel:\t187\r\n"
                             "OnGroundPressure:\t993.6\r\n"
                             "OnGroundWindDirection:\t270.\r\n"
                             "OnGroundWindVelocity:\t3.\r\n"
                             "OnGroundHumidityError:\t-2.5\r\n"
                             "OnGroundTemperatureError:\t0.4\r\n"
                             "StartYear:\t2026\r\n"
                             "StartMonth:\t01\r\n"
                             "StartDay:\t15\r\n"
                             "StartHour:\t00\r\n"
                             "StartMinute:\t00\r\n"
                             "NebulosityCode:\t/////\r\n"
                             "RadioZondType:\t 9\r\n");

  s.setRadar(0.35, 36.0, 40.0);
  s.setChannel(0, 16.5, 72.25);
  s.setChannel(1, 16.75, 70.0);
  s.tick();
  s.setRadar(1.2346, 37.5, 45.0);
  s.setChannel(0, 15.0, 80.0);
  s.setChannel(1, 15.25, 79.5);
  s.tick();

  // Each row holds the time, the range in metres, then the azimuth and the elevation in radians.
  EXPECT_EQ(s.text(".crd"), "0\t120\t0.61087\t0.02618\r\n"
                            "10\t350\t0.62832\t0.69813\r\n"
                            "20\t1235\t0.65450\t0.78540\r\n");
  // With the default source, channel 0 goes to .tu and channel 1 to .tu2; both start from the same
  // row at time 0, before any channel value set here.
  EXPECT_EQ(s.text(".tu"), "0\t18.40\t71.00\r\n"
                           "10\t16.50\t72.25\r\n"
                           "20\t15.00\t80.00\r\n");
  EXPECT_EQ(s.text(".tu2"), "0\t18.40\t71.00\r\n"
                            "10\t16.75\t70.00\r\n"
                            "20\t15.25\t79.50\r\n");
  // The default source writes no .tu1.
  EXPECT_FALSE(std::filesystem::exists(s.file(".tu1")));

  // The run's protocol became the flight's, with the launch entry.
  EXPECT_FALSE(std::filesystem::exists(s.archive / "Protocol.txt"));
  // The protocol is compared in its file form, made by toTextFileForm from the header and the
  // launch entry.
  EXPECT_EQ(s.text(".prot"),
            platform::toTextFileForm(station::OperatorProtocol::header("Долгопрудный", 27612) +
                                     "\n* Время выпуска: 15/01/2026 00:00\n"));
  EXPECT_EQ(s.events(), std::vector<std::string>{"Flight: begun"});
  // Both "panel on" and "zone box" come at the start; each tick adds one "ticked".
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"panel on", "zone box", "ticked", "ticked"}));
}

// The pre-launch times {2, 4, 6} date the release 6 s before now, so the tick lands at 6 + 10 =
// 16. The samples at 2 and 4 become rows, but the newest one (6) does not. Each sample holds the
// azimuth, the range in metres, the elevation, then the temperature and humidity of channel 0 and
// of channel 1, so 170.4 is written as 170.
TEST(FlightRecorder, DetectedLaunchStartsAtTheFirstSampleAndWritesAllButTheNewest) {
  RecorderStation s;
  s.time.now += 63; // 00:01:03, six seconds after the release at 00:00:57
  s.state.PreLaunchTimes.set({2, 4, 6});
  s.state.PreLaunchSamples.set({{0.61087, 150.0, 0.05, 17.5, 70.0, 17.0, 69.0},
                                {0.61500, 170.4, 0.10, 17.25, 70.5, 999.9, 999.9},
                                {0.62000, 190.0, 0.15, 17.0, 71.0, 16.5, 70.0}});
  s.recorder->start();
  // The start time is now minus the last pre-launch time, 63 - 6 = 57 s.
  EXPECT_EQ(s.state.FlightStartTime.get(), s.time.now - 6);
  EXPECT_EQ(s.state.FlightBase.get(), "/20260115-0000") << "named after the release, not after now";
  s.tick();

  EXPECT_EQ(s.text(".crd"), "0\t120\t0.61087\t0.02618\r\n"
                            "2\t150\t0.61087\t0.05000\r\n"
                            "4\t170\t0.61500\t0.10000\r\n"
                            "16\t120\t0.61087\t0.02618\r\n");
  EXPECT_EQ(s.text(".tu"), "0\t18.40\t71.00\r\n"
                           "2\t17.50\t70.00\r\n"
                           "4\t17.25\t70.50\r\n"
                           "16\t17.25\t70.50\r\n");
  EXPECT_EQ(s.text(".tu2"), "0\t18.40\t71.00\r\n"
                            "2\t17.00\t69.00\r\n"
                            "4\t999.90\t999.90\r\n"
                            "16\t17.75\t69.50\r\n");
  // A sample's 999.9 from a detection goes into .tu2 unchanged.
  EXPECT_TRUE(s.text(".prot").ends_with(platform::toTextFileForm("\n* Время выпуска: 15/01/2026 00:00\n")));
}

// Source 0 puts channel 0 in .tu and channel 1 in .tu2. Source 1 puts channel 1 in .tu and channel
// 0 in .tu1. Source 2 writes no telemetry file.
TEST(FlightRecorder, TelemetrySourceChoosesWhichChannelIsThePrimaryFile) {
  struct Case {
    int source;
    std::vector<std::string> present, absent;
    std::string primary; // the second row of ".tu"
  };
  const std::vector<Case> cases = {
      {0, {".tu", ".tu2"}, {".tu1"}, "10\t17.25\t70.50\r\n"},
      {1, {".tu", ".tu1"}, {".tu2"}, "10\t17.75\t69.50\r\n"},
      {2, {}, {".tu", ".tu1", ".tu2"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    RecorderStation s;
    s.config->TelemetrySource = c.source;
    s.recorder->start();
    s.tick();
    for (const auto &ext : c.present) {
      EXPECT_TRUE(std::filesystem::exists(s.file(ext))) << ext;
    }
    for (const auto &ext : c.absent) {
      EXPECT_FALSE(std::filesystem::exists(s.file(ext))) << ext;
    }
    // An empty primary means no .tu exists to read.
    if (!c.primary.empty()) {
      EXPECT_EQ(s.text(".tu"), "0\t18.40\t71.00\r\n" + c.primary);
    }
    if (c.source == 1) {
      EXPECT_EQ(s.text(".tu1"), "0\t18.40\t71.00\r\n10\t17.25\t70.50\r\n");
    }
    EXPECT_EQ(s.text(".crd"), "0\t120\t0.61087\t0.02618\r\n10\t120\t0.61087\t0.02618\r\n");
    // A source that writes no telemetry files still reports no missing file.
    EXPECT_EQ(s.events(), std::vector<std::string>{"Flight: begun"}) << "nothing missing to report";
  }
}

// On channel 0 a set flag writes 999.9 only when it was also set at the tick before. On channel 1
// a set flag writes 999.9 at once.
TEST(FlightRecorder, ChannelZeroShowsOneBadReadingChannelOneNone) {
  RecorderStation s;
  s.recorder->start();
  // Per tick: channel 0 temperature and humidity flags, channel 1 flags.
  struct Step {
    int t0, u0, t1, u1;
  };
  // Tracing channel 0 temperature flags 0,1,1,0,1 gives value, value, 999.9, value, value.
  // Humidity flags 0,0,1,1,0 give 999.9 only at 40. Channel 1 flags put 999.9 at 20 for the
  // temperature and at 30 for the humidity.
  const std::vector<Step> steps = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}};
  for (const Step &st : steps) {
    s.setChannel(0, 16.0, 75.0, st.t0, st.u0);
    s.setChannel(1, 15.5, 74.0, st.t1, st.u1);
    s.tick();
  }
  EXPECT_EQ(s.text(".tu"), "0\t18.40\t71.00\r\n"
                           "10\t16.00\t75.00\r\n"
                           "20\t16.00\t75.00\r\n"   // first bad temperature: its value still shows
                           "30\t999.90\t75.00\r\n"  // second in a row
                           "40\t16.00\t999.90\r\n"  // humidity's second
                           "50\t16.00\t75.00\r\n"); // bad again, but the tick before was good
  EXPECT_EQ(s.text(".tu2"), "0\t18.40\t71.00\r\n"
                            "10\t15.50\t74.00\r\n"
                            "20\t999.90\t74.00\r\n"
                            "30\t15.50\t999.90\r\n"
                            "40\t15.50\t74.00\r\n"
                            "50\t15.50\t74.00\r\n");
}

// Each tick ages the server's channel-1 readings by 10 s. The temperature is already invalid at 20
// s, and the humidity first at 30 s.
TEST(FlightRecorder, RadarServerSilenceMakesChannelOneStaleWithOrWithoutAFlight) {
  RecorderStation s;
  s.tick(); // no flight: only the ages move
  EXPECT_EQ(s.state.Channels[1].get().TempInvalid, 0);
  s.recorder->start();
  s.tick(); // 20 s without a temperature
  s.tick(); // 30 s without a humidity
  s.recorder->serverAges().temperatureMs = 0;
  // Both the age and the channel's flag are reset, so the next row shows the temperature again.
  s.state.Channels[1].update([](telemetry::TelemetryChannel &ch) { ch.TempInvalid = 0; });
  s.tick();
  EXPECT_EQ(s.text(".tu2"), "0\t18.40\t71.00\r\n"
                            "10\t999.90\t69.50\r\n"
                            "20\t999.90\t999.90\r\n"
                            "30\t17.75\t999.90\r\n");
  // One 10 s tick has passed since the temperature reset. The humidity was never reset: four ticks
  // give 40000 ms.
  EXPECT_EQ(s.recorder->serverAges().temperatureMs, 10000u);
  EXPECT_EQ(s.recorder->serverAges().humidityMs, 40000u);
}

// A directory with the file's name blocks only .tu2. The other files and the ticks go on.
TEST(FlightRecorder, AFileThatCannotBeCreatedIsSkippedAndNamedOnce) {
  RecorderStation s;
  std::filesystem::create_directory(s.archive / "20260115-0000.tu2"); // in the way of the file
  s.recorder->start();
  s.tick();
  s.tick();
  EXPECT_EQ(s.text(".tu"), "0\t18.40\t71.00\r\n10\t17.25\t70.50\r\n20\t17.25\t70.50\r\n");
  // The three rows are the same but for the times: "10" and "20" each add one character, hence the
  // +2.
  EXPECT_EQ(s.text(".crd").size(), 3 * std::string("0\t120\t0.61087\t0.02618\r\n").size() + 2);
  // The failure is reported once, before the begin line, though two ticks pass.
  EXPECT_EQ(s.events(),
            (std::vector<std::string>{"*Flight file cannot be created: \"" + s.file(".tu2").string() + "\"",
                                      "Flight: begun"}));

  // No archive directory at all: every file is reported, the ticks run on.
  RecorderStation gone;
  // A directory that does not exist makes every file fail, and the protocol cannot move there
  // either.
  gone.config->ArchiveFileDir = (gone.archive / "missing").string();
  gone.recorder->start();
  gone.tick();
  const auto messages = gone.events();
  // There are four files because the default source writes no .tu1.
  ASSERT_EQ(messages.size(), 4u + 1 + 1) << "four files, the protocol that cannot move, the begin line";
  for (const char *ext : {".crd", ".info", ".tu", ".tu2"}) {
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "*Flight file cannot be created: \"" + gone.config->ArchiveFileDir +
                            "/20260115-0000" + ext + "\""),
              messages.end())
        << ext;
  }
}

// When a second start finds files under the same minute's base, it moves them to "-1". A .KN4 file
// moves with them, but the protocol stays.
TEST(FlightRecorder, ASecondFlightInTheSameMinuteKeepsTheFirstOnesFiles) {
  RecorderStation s;
  s.recorder->start();
  s.tick();
  s.recorder->end();
  writeBytes(s.file(".KN4"), "telegram of the first flight");
  const std::string first = s.text(".crd");

  s.time.advance(20000); // 00:00:30, the same minute
  s.setRadar(0.2, 40.0, 3.0);
  s.recorder->start();
  s.tick();

  const auto moved = s.archive / "20260115-0000-1";
  EXPECT_EQ(readBytes(moved.string() + ".crd"), first);
  EXPECT_EQ(readBytes(moved.string() + ".KN4"), "telegram of the first flight");
  for (const char *ext : {".info", ".tu", ".tu2"}) {
    EXPECT_TRUE(std::filesystem::exists(moved.string() + ext)) << ext;
  }
  EXPECT_FALSE(std::filesystem::exists(s.file(".KN4")));
  // The new radar values give these rows: 0.2 km becomes 200 m, 40 degrees becomes 0.69813 rad and
  // 3 degrees becomes 0.05236 rad.
  EXPECT_EQ(s.text(".crd"), "0\t200\t0.69813\t0.05236\r\n10\t200\t0.69813\t0.05236\r\n");
  // The protocol is the run's: it stays, and holds both launches.
  EXPECT_FALSE(std::filesystem::exists(moved.string() + ".prot"));
  const std::string protocol = platform::cp1251ToUtf8(s.text(".prot"));
  EXPECT_NE(protocol.find("Зондирование прекращено"), std::string::npos);
  // A first match that differs from the last one proves the protocol holds two launch entries.
  EXPECT_NE(protocol.rfind("* Время выпуска"), protocol.find("* Время выпуска"));
  const std::string base = (s.archive / "20260115-0000").string();
  EXPECT_EQ(s.events(), (std::vector<std::string>{"Flight: begun", "Flight: ended",
                                                  "Flight: files of an earlier flight \"" + base +
                                                      "\" moved to \"" + base + "-1\"",
                                                  "Flight: begun"}));

  // A third one takes the next free name.
  s.recorder->end();
  // "-1" is taken, so the second flight's files go to "-2". The first flight's .KN4 stays at "-1".
  s.recorder->start();
  EXPECT_TRUE(std::filesystem::exists(s.archive / "20260115-0000-2.crd"));
  EXPECT_TRUE(std::filesystem::exists(s.archive / "20260115-0000-1.KN4"));
}

// End closes the flight with an event and a protocol entry, and it fires no "panel off". A later
// tick writes nothing.
TEST(FlightRecorder, EndKeepsThePanelAbandonIsSilent) {
  RecorderStation s;
  HookLog hooks;
  s.recorder->setHooks(hooks.hooks());
  s.recorder->start();
  s.tick();
  s.time.advance(120000);
  s.recorder->end();
  s.tick();
  EXPECT_EQ(s.state.FlightRunning, 0);
  const std::string crd = s.text(".crd");
  EXPECT_EQ(std::count(crd.begin(), crd.end(), '\n'), 2) << "nothing after the end";
  EXPECT_TRUE(
      s.text(".prot").ends_with(platform::toTextFileForm("\n* Зондирование прекращено: 15/01/2026 00:02\n")));
  EXPECT_EQ(s.events(), (std::vector<std::string>{"Flight: begun", "Flight: ended"}));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"panel on", "zone box", "ticked"}));

  // A mode command during the next flight.
  RecorderStation m;
  HookLog mh;
  m.recorder->setHooks(mh.hooks());
  m.state.PreLaunchTimes.set({0, 4});
  // Two empty samples make this start a detected one, with files already written before the
  // abandon.
  m.state.PreLaunchSamples.set({{}, {}});
  m.recorder->start();
  m.recorder->launchTrace().open(m.archive / "trace.file1", platform::OpenMode::Truncate);
  const std::string protocolBefore = m.text(".prot");
  const std::string crdBefore = m.text(".crd");
  // Abandon adds no event and no protocol entry. It clears the pre-launch times, closes the trace
  // and turns the panel off.
  m.recorder->abandon();
  m.tick();
  EXPECT_EQ(m.state.FlightRunning, 0);
  EXPECT_TRUE(m.state.PreLaunchTimes.get().empty());
  EXPECT_FALSE(m.recorder->launchTrace().isOpen());
  EXPECT_EQ(m.text(".crd"), crdBefore);
  EXPECT_EQ(m.text(".prot"), protocolBefore);
  EXPECT_EQ(m.events(), std::vector<std::string>{"Flight: begun"});
  EXPECT_EQ(mh.calls, (std::vector<std::string>{"panel on", "zone box", "panel off"}));
}

TEST(FlightRecordFormat, InfoLinesFollowTheirFormatRules) {
  struct Case {
    const char *what;
    station::FlightInfo info;
    std::string expected; // the lines after the ground errors
  };
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so the date prints as 2025, 03 and 07.
  t.tm_year = 125;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  auto info = [&](bool start, const char *cloud, const char *fm) {
    station::FlightInfo v;
    v.start = start ? std::optional<std::tm>(t) : std::nullopt;
    v.cloud = cloud;
    v.fmCode = fm;
    return v;
  };
  // The cloud code is padded on the left to five characters and the probe code to two. Longer
  // codes stay as they are, and Cyrillic text is padded by characters, not by bytes.
  const std::vector<Case> cases = {
      {"no start lines", info(false, "/////", "//"), "NebulosityCode:\t/////\nRadioZondType:\t//\n"},
      {"start lines", info(true, "70502", "9"),
       "StartYear:\t2025\nStartMonth:\t03\nStartDay:\t07\nStartHour:\t09\nStartMinute:\t05\n"
       "NebulosityCode:\t70502\nRadioZondType:\t 9\n"},
      {"short and long codes", info(false, "5", "ABC"), "NebulosityCode:\t    5\nRadioZondType:\tABC\n"},
      {"Cyrillic pads by characters", info(false, "Ясно", "Я"),
       "NebulosityCode:\t Ясно\nRadioZondType:\t Я\n"},
  };
  for (const Case &c : cases) {
    const std::string text = station::infoText(c.info);
    // The 30 skips "OnGroundTemperatureError:\t0.0\n" (25 + 1 + 3 + 1). infoText ends its lines
    // with "\n", while the recorder's .info file holds "\r\n".
    EXPECT_EQ(text.substr(text.find("OnGroundTemperatureError:\t0.0\n") + 30), c.expected) << c.what;
  }
  station::FlightInfo v;
  v.stationIndex = 2796;
  v.groundWindDirection = 270;
  v.groundWindSpeed = 12.5f;
  v.groundPressure = 1000;
  v.humidityError = 0.05;
  const std::string text = station::infoText(v);
  // The index is zero-padded to five digits. The wind prints with no decimals but keeps its point,
  // so 12.5 shows as "12."; the pressure and the error keep one decimal.
  for (const char *line :
       {"StationSynopticIndex:\t02796\n", "OnGroundWindDirection:\t270.\n", "OnGroundWindVelocity:\t12.\n",
        "OnGroundPressure:\t1000.0\n", "OnGroundHumidityError:\t0.1\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// Types 0 and 3 write no start lines. Type 1 writes UTC and type 2 local time, while the base name
// is always local: 02:30.
TEST(FlightRecorder, StartLinesByProcessorType) {
  // 23:30 UTC on the 14th is 02:30 local on the 15th three hours east.
  ::setenv("TZ", "MSK-3", 1);
  ::tzset();
  const struct Case {
    uint32_t type;
    std::string day, hour;
  } cases[] = {{0, "", ""}, {1, "14", "23"}, {2, "15", "02"}, {3, "", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    RecorderStation s;
    ::setenv("TZ", "MSK-3", 1);
    ::tzset();
    s.time.now = 1768433400; // 2026-01-14 23:30 UTC
    s.config->AeroProcessorType = c.type;
    s.recorder->start();
    const std::string info = s.text(".info");
    EXPECT_EQ(s.state.FlightBase.get(), "/20260115-0230");
    if (c.day.empty()) {
      EXPECT_EQ(info.find("Start"), std::string::npos);
    } else {
      EXPECT_NE(info.find("StartDay:\t" + c.day + "\r\nStartHour:\t" + c.hour + "\r\nStartMinute:\t30\r\n"),
                std::string::npos);
    }
  }
  ::setenv("TZ", "UTC", 1);
  ::tzset();
}

} // namespace
