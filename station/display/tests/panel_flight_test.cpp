// The flight button of the control panel through the real recorder, against
// the radar complex model behind the link, on a station clock the rig moves:
// prepared with the wizards, the flight start dialog ticks "Автопуск", the
// runtime detects the release of the simulated balloon, timer 1 records, and
// lock 14 with the flight button ends the flight.
#include "flightmodel/flightmodel.h"
#include "panel_rig.h"
#include "station/flight_file_names.h"
#include "station/launch_detector.h"
#include "station/strformat.h"
#include "station_flight_recording.h"

#include <QTimer>
#include <bit>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace station;

WizardAction act(const char *caption, int press, std::vector<std::pair<int, std::string>> fields = {}) {
  return {caption, std::move(fields), press};
}

std::string dword(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
  return buf;
}

std::vector<std::string> lines(const std::filesystem::path &file) {
  return platform::readTextLines(file).value_or(std::vector<std::string>{});
}

// The panel prepared with the wizards, the antenna on the launch pad of a
// mid-latitude sounding, and the flight recording behind the flight button.
struct FlightRig {
  std::unique_ptr<PanelRig> panelRig;
  std::unique_ptr<StationFlightRecording> recording;
  PanelRig &rig() { return *panelRig; }
};

PanelOptions padOptions() {
  flightmodel::FlightSettings settings;
  settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
  const flightmodel::SondeState pad = flightmodel::Flight(settings).at(0);
  const double az = pad.radar.azimuth * 180 / M_PI, el = pad.radar.elevation * 180 / M_PI;
  PanelOptions o;
  // The balloon at its own pace: the detection's two seconds of station
  // time see it climb about ten metres, as a station's would.
  o.simOptions = {"--flight",
                  "midlatitude",
                  "--speed",
                  "1",
                  "--launch-after",
                  "100000",
                  "--antenna",
                  std::to_string(std::lround(az / 0.018)) + "," + std::to_string(std::lround(el / 0.018))};
  o.extraValues = {"\"ProtocolDelay\"=dword:000003e8", "\"DistanceShift\"=dword:00000000",
                   "\"Point1Azimuth\"=dword:" + dword(float(az)),
                   "\"Point1Elevation\"=dword:" + dword(float(el))};
  o.stepped = true;
  return o;
}

void prepare(FlightRig &f) {
  f.panelRig = std::make_unique<PanelRig>(padOptions());
  PanelRig &rig = f.rig();
  ASSERT_TRUE(rig.simReady());
  f.recording = std::make_unique<StationFlightRecording>(rig.panel->runtime(), rig.events, *rig.services,
                                                         rig.panel.get(), false);
  rig.panel->setFlightRecording(f.recording.get());

  WizardScript &s = rig.script;
  s.add(act("Включение комплекса - Шаг 1/2", 12324));
  s.add(act("Включение комплекса - Шаг 2/2", 1));
  s.add(act("Контроль функционирования - Шаг 1/2", 12324));
  s.add(act("Контроль функционирования - Шаг 2/2", 1, {{1006, "0"}}));
  s.add(act("Подготовка полета - Шаг 1/6", 12324));
  s.add(act("Подготовка полета - Шаг 2/6", 12324, {{1013, "0"}, {1011, "A1234"}}));
  s.add(act("Подготовка полета - Шаг 3/6", 12324));
  s.add(act("Подготовка полета - Шаг 4/6", 12324));
  s.add(act("Подготовка полета - Шаг 5/6", 12324, {{1023, "17.0"}, {1022, "80"}, {1024, "1013.3"}}));
  s.add(act("Подготовка полета - Шаг 6/6", 1));
  rig.click(kButtonPower);
  rig.click(kButtonCheckUp);
  rig.click(kButtonPrepare);
  ASSERT_EQ(s.remaining(), 0u);
  ASSERT_TRUE(rig.button(kButtonFlight)->isEnabled());
}

// The operator ticks "Автопуск"; the balloon goes once the detection has had
// its heights on the ground (a few periods of station time). opened: the
// station time the dialog was opened.
void release(PanelRig &rig, std::time_t *opened = nullptr) {
  rig.script.add(act("Начало полета - Шаг 1/1", 0, {{1006, "1"}}));
  if (opened) {
    *opened = rig.clock.now();
  }
  rig.after(10 * LaunchDetector::kPeriodMs, [&] { rig.radar->release(); });
  rig.click(kButtonFlight);
  ASSERT_TRUE(rig.script.mismatches.empty()) << rig.script.mismatches.front();
  ASSERT_EQ(rig.state.FlightRunning, 1) << "the dialog closed on the release";
}

TEST(PanelFlight, AutoLaunchFromTheFlightButtonRecordsUntilTheEnd) {
  FlightRig f;
  ASSERT_NO_FATAL_FAILURE(prepare(f));
  PanelRig &rig = f.rig();
  const std::size_t before = rig.logMessages().size();
  std::time_t opened = 0;
  ASSERT_NO_FATAL_FAILURE(release(rig, &opened));
  EXPECT_TRUE(rig.button(kButtonFlight)->isChecked());
  EXPECT_TRUE(rig.lock(kLockFlight)->isChecked());
  // Named after the release, some seconds before the rig's clock's now.
  std::tm launch{};
  const std::time_t launchTime = rig.state.FlightStartTime.get();
  gmtime_r(&launchTime, &launch);
  EXPECT_LE(rig.clock.now() - launchTime, 30);
  EXPECT_EQ(rig.state.FlightBase.get(), strftimeString("/%Y%m%d-%H%M", launch));
  const std::filesystem::path base = rig.dir / rig.state.FlightBase.get().substr(1);

  // Timer 1 records a row a second.
  ASSERT_TRUE(waitUntil([&] { return lines(base.string() + ".crd").size() >= 8; }));
  rig.clickLock(kLockFlight);
  rig.click(kButtonFlight);
  EXPECT_EQ(rig.state.FlightRunning, 0);
  std::tm ended{};
  const std::time_t endTime = rig.clock.now();
  gmtime_r(&endTime, &ended);

  const auto crd = lines(base.string() + ".crd");
  ASSERT_GE(crd.size(), 8u);
  EXPECT_EQ(crd[0], crd[1]) << "the moment of release, then its own sample";
  EXPECT_TRUE(crd[2].starts_with("4\t")) << crd[2];
  EXPECT_EQ(lines(base.string() + ".tu").size(), crd.size());
  EXPECT_EQ(lines(base.string() + ".tu")[0], "0\t17.00\t80.00");
  const auto info = lines(base.string() + ".info");
  EXPECT_EQ(info.size(), 13u) << "no start lines with processor type 0";
  EXPECT_EQ(info.back(), "SondeSerialNumber:\tA1234") << "as typed in the preparation wizard";
  const auto protocol = lines(base.string() + ".prot");
  EXPECT_NE(
      std::find(protocol.begin(), protocol.end(), strftimeString("* Время выпуска: %d/%m/%Y %H:%M", launch)),
      protocol.end());
  EXPECT_NE(std::find(protocol.begin(), protocol.end(),
                      strftimeString("* Зондирование прекращено: %d/%m/%Y %H:%M", ended)),
            protocol.end());
  const auto log = rig.logMessages();
  EXPECT_EQ(std::vector<std::string>(log.begin() + std::ptrdiff_t(before), log.end()),
            (std::vector<std::string>{"Flight: begun", "Drive mode changed: Distant", "Flight: ended"}));
  // The detection's trace, named when "Автопуск" was ticked.
  std::vector<std::string> traces;
  for (const auto &e : std::filesystem::directory_iterator(rig.dir.path())) {
    if (e.path().extension() == ".file1") {
      traces.push_back(e.path().stem().string());
    }
  }
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_GE(traces[0], FlightFileNames::detectionBase(opened).substr(1));
  EXPECT_LE(traces[0], FlightFileNames::detectionBase(launchTime).substr(1));
  // The check-up's raw file goes on under the flight's name.
  EXPECT_TRUE(std::filesystem::exists(base.string() + ".cd"));
  rig.screenshot("panel-flight-ended.png");
}

TEST(PanelFlight, SwitchingOffDuringARecordingAsksFirstAndEndsTheSounding) {
  FlightRig f;
  ASSERT_NO_FATAL_FAILURE(prepare(f));
  PanelRig &rig = f.rig();
  ASSERT_NO_FATAL_FAILURE(release(rig));
  const std::filesystem::path base = rig.dir / rig.state.FlightBase.get().substr(1);
  ASSERT_TRUE(waitUntil([&] { return lines(base.string() + ".crd").size() >= 3; }));

  // Lock 11 cleared, "Выкл.компл.": a stray Enter keeps the recording.
  rig.clickLock(kLockPower);
  rig.prompt.asked.clear();
  rig.click(kButtonPower);
  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  const platform::PromptRequest &asked = rig.prompt.asked[0];
  EXPECT_EQ(asked.caption, "Выключение комплекса");
  EXPECT_NE(asked.text.find("Прекратить зондирование"), std::string::npos) << asked.text;
  EXPECT_EQ(asked.defaultAnswer, platform::PromptAnswer::No);
  EXPECT_EQ(rig.state.FlightRunning, 1);
  EXPECT_TRUE(rig.state_().complexOn);
  EXPECT_EQ(rig.button(kButtonPower)->text(), QString::fromUtf8("Выкл.компл."));

  // Yes: the sounding ends in the protocol and the work log, then the complex goes off.
  rig.prompt.answers = {platform::PromptAnswer::Yes};
  rig.click(kButtonPower);
  EXPECT_EQ(rig.state.FlightRunning, 0);
  EXPECT_FALSE(rig.state_().complexOn);
  const auto protocol = lines(base.string() + ".prot");
  EXPECT_NE(std::find_if(protocol.begin(), protocol.end(),
                         [](const std::string &l) { return l.starts_with("* Зондирование прекращено: "); }),
            protocol.end());
  const auto log = rig.logMessages();
  const auto ended = std::find(log.begin(), log.end(), "Зондирование прекращено");
  ASSERT_NE(ended, log.end());
  EXPECT_NE(std::find(ended, log.end(), "Complex off: done"), log.end());
}

TEST(PanelFlight, EndingTheProgramDuringARecordingAsksWithNoAsTheDefault) {
  FlightRig f;
  ASSERT_NO_FATAL_FAILURE(prepare(f));
  PanelRig &rig = f.rig();
  ASSERT_NO_FATAL_FAILURE(release(rig));
  rig.clickLock(kLockExit);
  rig.prompt.asked.clear();
  rig.click(kButtonExit);
  ASSERT_EQ(rig.prompt.asked.size(), 1u);
  EXPECT_EQ(rig.prompt.asked[0].caption, "Конец программы");
  EXPECT_EQ(rig.prompt.asked[0].defaultAnswer, platform::PromptAnswer::No);
  EXPECT_EQ(rig.state.FlightRunning, 1) << "the default keeps the recording";
  const auto log = rig.logMessages();
  EXPECT_EQ(std::find(log.begin(), log.end(), "Application exit: done"), log.end());
}

} // namespace
