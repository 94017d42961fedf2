// A recorded flight whose telemetry comes from the radar server: a server
// that falls silent makes channel 1 stale after 20 s and 30 s and recovers
// when it speaks again; a killed server is reloaded and reconnected while
// timer 1 goes on writing a row every second. The station clock moves by
// hand, much faster than the machine's; the server sends as often as it can,
// so that only its silence leaves channel 1 unheard for 20 s of station time.
#include "flightmodel/flightmodel.h"
#include "panel_rig.h"
#include "station/launch_detector.h"
#include "station/radar_server_link.h"
#include "station_flight_recording.h"
#include "testing/tcp.h"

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

struct Row {
  int t;
  std::string temperature;
  std::string humidity;
};

std::vector<Row> rows(const std::filesystem::path &file) {
  std::vector<Row> out;
  for (const std::string &line : platform::readTextLines(file).value_or(std::vector<std::string>{})) {
    const auto a = line.find('\t');
    const auto b = line.find('\t', a + 1);
    if (a != std::string::npos && b != std::string::npos) {
      out.push_back({std::stoi(line.substr(0, a)), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
  }
  return out;
}

TEST(PanelServerFlight, StaleAndRestartedServerDuringARecordedFlight) {
  flightmodel::FlightSettings settings;
  settings.atmosphere = flightmodel::AtmosphereKind::Midlatitude;
  const flightmodel::SondeState pad = flightmodel::Flight(settings).at(0);
  const double az = pad.radar.azimuth * 180 / M_PI, el = pad.radar.elevation * 180 / M_PI;
  const uint16_t port = freeLocalPort();
  const std::string server = std::string(AERO_BIN_DIR) +
                             "/radar-server-sim --kind 2 --rate 1000 --listen-after 3 --port " +
                             std::to_string(port);
  PanelOptions o;
  // The balloon at its own pace, as the detection on station time expects.
  o.simOptions = {"--flight",
                  "midlatitude",
                  "--speed",
                  "1",
                  "--launch-after",
                  "100000",
                  "--antenna",
                  std::to_string(std::lround(az / 0.018)) + "," + std::to_string(std::lround(el / 0.018))};
  o.extraValues = {"\"ProtocolDelay\"=dword:000003e8",
                   "\"DistanceShift\"=dword:00000000",
                   "\"AeroProcessorType\"=dword:00000002",
                   "\"TelemetrySource\"=dword:00000001",
                   "\"Point1Azimuth\"=dword:" + dword(float(az)),
                   "\"Point1Elevation\"=dword:" + dword(float(el))};
  o.sondesIni = "[Sonde1]\nName=\"АК2-02\"\nType=2\nFMCode=\"27\"\nTlmProcessorName=\"" + server + "\"\n";
  o.radarServerPort = port;
  o.stepped = true;
  PanelRig rig(o);
  ASSERT_TRUE(rig.simReady());
  ASSERT_TRUE(waitUntil([&] { return rig.panel->created(); }));
  RadarServerLink &link = *rig.panel->radarServerLink();
  StationFlightRecording recording(rig.panel->runtime(), rig.events, *rig.services, rig.panel.get(), false);
  recording.recorder().setServerAges(&link.ages());
  rig.panel->setFlightRecording(&recording);

  WizardScript &s = rig.script;
  s.add(act("Включение комплекса - Шаг 1/2", 12324));
  s.add(act("Включение комплекса - Шаг 2/2", 1));
  s.add(act("Контроль функционирования - Шаг 1/2", 12324));
  s.add(act("Контроль функционирования - Шаг 2/2", 1, {{1006, "0"}}));
  s.add(act("Подготовка полета - Шаг 1/6", 12324));
  s.add(act("Подготовка полета - Шаг 2/6", 12324, {{1013, "0"}, {1011, "A1234"}}));
  s.add(act("Подготовка полета - Шаг 3/6", 12324));
  s.add(act("Подготовка полета - Шаг 4/6", 12324));
  s.add(act("Подготовка полета - Шаг 5/6", 12324, {{1023, "15.0"}, {1022, "65"}, {1024, "1013.3"}}));
  s.add(act("Подготовка полета - Шаг 6/6", 1));
  rig.click(kButtonPower);
  rig.click(kButtonCheckUp);
  rig.click(kButtonPrepare);
  ASSERT_EQ(s.remaining(), 0u);
  s.add(act("Начало полета - Шаг 1/1", 0, {{1006, "1"}}));
  rig.after(10 * LaunchDetector::kPeriodMs, [&] { rig.radar->release(); });
  rig.click(kButtonFlight);
  ASSERT_EQ(rig.state.FlightRunning, 1);
  const std::filesystem::path tu = rig.dir / (rig.state.FlightBase.get().substr(1) + ".tu");
  // The first rows hold the samples taken before the release; timer 1's own follow.
  ASSERT_TRUE(waitUntil([&] { return rows(tu).size() >= 4; }));
  const std::size_t timerRows = rows(tu).size() - 1;
  ASSERT_EQ(rows(tu).back().temperature, "15.00");

  // The server stops answering but keeps the connection.
  const pid_t first = *link.serverPid();
  ASSERT_EQ(::kill(first, SIGSTOP), 0);
  ASSERT_TRUE(waitUntil([&] { return rows(tu).back().humidity == "999.90"; }, 90000));
  ASSERT_EQ(::kill(first, SIGCONT), 0);
  ASSERT_TRUE(waitUntil([&] { return rows(tu).back().humidity == "65.00"; }, 30000));
  // Then it dies: reloaded, reconnected after its three seconds of start-up.
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_TRUE(waitUntil([&] { return link.state() == RadarServerLink::State::Reconnecting; }));
  ASSERT_TRUE(waitUntil([&] { return link.state() == RadarServerLink::State::Connected; }));
  const std::size_t reconnectedAt = rows(tu).size();
  ASSERT_TRUE(waitUntil([&] { return rows(tu).size() >= reconnectedAt + 3; }));
  rig.clickLock(kLockFlight);
  rig.click(kButtonFlight);

  const auto r = rows(tu);
  // A row every second all along: the reconnection never held up timer 1.
  for (std::size_t i = timerRows; i < r.size(); ++i) {
    EXPECT_LE(r[i].t - r[i - 1].t, 2) << "rows " << i - 1 << " and " << i;
  }
  EXPECT_EQ(rows(rig.dir / (rig.state.FlightBase.get().substr(1) + ".tu1")).size(), r.size());
  // The silence: temperature stale first (20 s), then humidity too (30 s), then both back.
  enum Phase { Fresh, TemperatureStale, BothStale, Recovered } phase = Fresh;
  int staleRows = 0;
  for (const Row &row : r) {
    const bool t = row.temperature == "999.90", h = row.humidity == "999.90";
    if (phase == Fresh && t && !h) {
      phase = TemperatureStale;
    } else if (phase == TemperatureStale && t && h) {
      phase = BothStale;
    } else if (phase == BothStale && !t && !h) {
      phase = Recovered;
    }
    staleRows += t;
    if (phase == Fresh) {
      EXPECT_FALSE(h) << "humidity may not go before temperature, t=" << row.t;
    }
  }
  EXPECT_EQ(phase, Recovered);
  EXPECT_GE(staleRows, 10);
  EXPECT_EQ(r.back().temperature, "15.00");
  EXPECT_EQ(r.back().humidity, "65.00");

  const auto log = rig.logMessages();
  const auto lost = std::find(log.begin(), log.end(), "Socket connection lost");
  ASSERT_NE(lost, log.end());
  ASSERT_GE(log.end() - lost, 3);
  EXPECT_EQ(*(lost + 1), "Server reloaded: \"" + server + "\"");
  EXPECT_EQ(*(lost + 2), "Socket connection reestablished");
}

} // namespace
