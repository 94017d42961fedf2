// The control panel with a radar server (AeroProcessorType 2): the server
// started from the catalogue, the panel shown once it answers or not created
// at all, the recording timer running on while the server is restarted; and
// the panel's settings, extra panel and status windows.
#include "main_frame.h"
#include "mode_dlg.h"
#include "panel_rig.h"
#include "runtime/station_runtime.h"
#include "settings_pages.h"
#include "settings_sheet.h"
#include "station/radar_server_link.h"
#include "status_dlg.h"
#include "testing/tcp.h"

#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using State = station::RadarServerLink::State;

namespace {

// A station whose only sonde kind is served by radar-server-sim on a port of
// the test's own.
struct ServerStation {
  uint16_t port = freeLocalPort();
  std::string command;
  PanelOptions options;

  explicit ServerStation(const std::string &serverOptions, const std::string &program = "") {
    command = program.empty() ? std::string(AERO_BIN_DIR) + "/radar-server-sim --port " +
                                    std::to_string(port) + " " + serverOptions
                              : program;
    options.radarServerPort = port;
    options.simulator = false;
    options.extraValues = {"\"AeroProcessorType\"=dword:00000002", "\"RecentSondeType\"=dword:00000000",
                           "\"ProtocolDelay\"=dword:000000c8"};
    options.sondesIni =
        "[Sonde1]\nName=\"АК2-02\"\nType=2\nFMCode=\"27\"\nTlmProcessorName=\"" + command + "\"\n";
  }
};

bool logged(const PanelRig &rig, const std::string &line) {
  const auto lines = rig.logMessages();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts the recording ticks and what the link was doing at each.
struct TickCounter : station::FlightRecording {
  station::CComplexWnd *panel = nullptr;
  int ticks = 0;
  int ticksWhileReconnecting = 0;
  bool startFlight() override { return false; }
  void endFlight() override {}
  void abandonFlight() override {}
  void recordTick() override {
    ++ticks;
    if (panel->radarServerLink()->state() == State::Reconnecting) {
      ++ticksWhileReconnecting;
    }
  }
};

TEST(PanelRadarServer, PanelAppearsOnceTheServerAnswers) {
  ServerStation station("--kind 2 --rate 10 --listen-after 1");
  PanelRig rig(station.options);
  // Not yet: the server is starting.
  EXPECT_FALSE(rig.panel->created());
  EXPECT_FALSE(rig.panel->isVisible());
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "Protocol.txt"));
  EXPECT_TRUE(logged(rig, "Server loaded: \"" + station.command + "\""));

  ASSERT_TRUE(waitUntil([&] { return rig.panel->created(); }));
  EXPECT_TRUE(rig.panel->isVisible());
  EXPECT_TRUE(logged(rig, "Socket connection established"));
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "Protocol.txt"));
  EXPECT_TRUE(rig.panel->runtime().timers().active(station::StationRuntime::kRecording));

  // Channel 1 follows the server's values.
  ASSERT_TRUE(waitUntil([&] {
    const auto ch = rig.state.Channels[1].get();
    return ch.TempInvalid == 0 && ch.HumInvalid == 0;
  }));
  EXPECT_EQ(rig.state.Channels[1].get().Temperature, 15.0);
  EXPECT_EQ(rig.state.Channels[1].get().Humidity, 65.0);

  // At the panel's end the server goes too.
  const pid_t server = *rig.panel->radarServerLink()->serverPid();
  rig.panel.reset();
  EXPECT_EQ(::kill(server, 0), -1);
}

TEST(PanelRadarServer, NoServerNoPanelAndTheWindowStaysResponsive) {
  ServerStation station("", "no-such-radar-server");
  PanelOptions options = station.options;
  options.createPanel = false;
  // Eleven attempts, a tenth of a second apart.
  options.radarServerRetry = std::chrono::milliseconds(100);
  PanelRig rig(options);
  station::CMainFrame frame(rig.images, 1080, *rig.services, &rig.events);
  frame.show();
  ASSERT_TRUE(frame.complexWnd());
  EXPECT_FALSE(frame.complexWnd()->isVisible());

  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  ASSERT_TRUE(waitUntil([&] { return frame.complexWnd() == nullptr; }));
  // A second of attempts while the event loop went on.
  EXPECT_GT(ticks, 20);
  EXPECT_TRUE(logged(rig, "Server failed to load: \"no-such-radar-server\""));
  EXPECT_TRUE(logged(rig, "Failed to connect socket"));
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "Protocol.txt"));
  frame.allowClose();
  frame.close();
}

TEST(PanelRadarServer, RecordingTicksGoOnWhileTheServerIsReloaded) {
  ServerStation station("--kind 2 --rate 10 --listen-after 0.8");
  station.options.radarServerRetry = std::chrono::milliseconds(300);
  PanelRig rig(station.options);
  TickCounter counter;
  counter.panel = rig.panel.get();
  rig.panel->setFlightRecording(&counter);
  ASSERT_TRUE(waitUntil([&] { return rig.panel->created(); }));
  station::RadarServerLink &link = *rig.panel->radarServerLink();
  const pid_t first = *link.serverPid();
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_TRUE(waitUntil([&] { return link.state() == State::Reconnecting; }));
  ASSERT_TRUE(waitUntil([&] { return link.state() == State::Connected; }));
  // The reconnection took 0.8 s at least; ticks of 200 ms went on through it.
  EXPECT_GE(counter.ticksWhileReconnecting, 2);

  const auto lines = rig.logMessages();
  const auto lost = std::find(lines.begin(), lines.end(), "Socket connection lost");
  ASSERT_NE(lost, lines.end());
  ASSERT_GE(lines.end() - lost, 3);
  EXPECT_EQ(*(lost + 1), "Server reloaded: \"" + station.command + "\"");
  EXPECT_EQ(*(lost + 2), "Socket connection reestablished");
  rig.panel->setFlightRecording(nullptr);
}

TEST(PanelWindows, SettingsExtraPanelAndStatusWindowFromThePanel) {
  PanelOptions options;
  options.extraValues = {"\"DebugStatus\"=dword:00000001"};
  PanelRig rig(options);
  ASSERT_TRUE(rig.simReady());
  ASSERT_TRUE(rig.panel->created());

  // "Настройка": No opens nothing; Yes opens the sheet, whose OK writes.
  rig.prompt.answers = {platform::PromptAnswer::No};
  rig.click(101);
  EXPECT_EQ(rig.prompt.asked.back().caption, "Настройка комплекса");
  rig.prompt.answers = {platform::PromptAnswer::Yes};
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto *sheet = qobject_cast<station::COptionsDlg *>(QApplication::activeModalWidget());
    ASSERT_TRUE(sheet);
    shown = true;
    qobject_cast<QLineEdit *>(sheet->page(0)->control(1019))->setText("20");
    sheet->findChild<QPushButton *>("IDOK")->click();
  });
  rig.click(101);
  EXPECT_TRUE(shown);
  EXPECT_EQ(rig.config->LoopDelay, 20u);
  EXPECT_NE(readBytes(rig.hive / "HKEY_LOCAL_MACHINE.reg").find("\"LoopDelay\"=dword:00000014"),
            std::string::npos);

  // A lamp click (DebugStatus set) fills the status window with that module's figures.
  rig.click(station::kLampComplex);
  auto *status = rig.panel->findChild<station::CStatusDlg *>();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->fieldText(1000).toStdString(), "Станция");
  EXPECT_EQ(status->fieldText(1001), rig.text(0));
  EXPECT_EQ(status->fieldText(1008), "-");
  // Refilled in place by the next click.
  status->fill("x", "y", {});
  rig.click(station::kLampComplex);
  EXPECT_EQ(rig.panel->findChildren<station::CStatusDlg *>().size(), 1);
  EXPECT_EQ(status->fieldText(1000).toStdString(), "Станция");
  // Closing destroys it; the next click makes a new one.
  status->close();
  ASSERT_TRUE(waitUntil([&] { return rig.panel->findChildren<station::CStatusDlg *>().isEmpty(); }));
  rig.click(station::kLampComplex);
  EXPECT_EQ(rig.panel->findChildren<station::CStatusDlg *>().size(), 1);
}

} // namespace
