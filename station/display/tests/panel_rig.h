#pragma once
// The control panel with every shared object of a station run, a station
// directory of its own, a registry hive file, and (optionally) the radar
// complex model behind the link's lines in the test's own process.
// Questions are answered by a ScriptedPrompt, wizards by a WizardScript.
#include "acquisition_events.h"
#include "complex_wnd.h"
#include "platform/c_locale.h"
#include "platform/codepage.h"
#include "platform/prompt.h"
#include "platform/textfile.h"
#include "runtime/station_runtime.h"
#include "station/operator_protocol.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/wizard_script.h"
#include "station/work_log.h"
#include "station_images.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/sonde_catalogue.h"
#include "testing/in_process_radar.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

inline QApplication &testApp() {
  static int argc = 1;
  static char arg0[] = "test";
  static char *argv[] = {arg0, nullptr};
  static QApplication *a = [] {
    auto *app = new QApplication(argc, argv);
    platform::pinNumericAndTimeLocale();
    return app;
  }();
  return *a;
}

inline std::string artifactPath(const std::string &name) {
  const char *dir = std::getenv("AERO_ARTIFACTS");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(p);
  return (p / name).string();
}

// Processes events until the condition holds; false after the ceiling.
inline bool waitUntil(const std::function<bool()> &condition, int ceilingMs = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ceilingMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

struct RigClock : station::StationClock {
  std::time_t t = 1736240703; // 2025-01-07 09:05:03 UTC
  // A stepped rig's clock moves only by hand: calendar time and ticks from
  // `t` on, together.
  bool manual = false;
  std::atomic<uint64_t> elapsedMs{0};
  std::time_t now() const override { return manual ? t + std::time_t(elapsedMs.load() / 1000) : t; }
  uint32_t tickCount() const override {
    return manual ? 4000000000u + uint32_t(elapsedMs.load()) : station::StationClock::tickCount();
  }
  double seconds() const { return double(elapsedMs.load()) / 1000.0; }
};

struct PanelOptions {
  uint32_t receiverType = 0;
  bool simulator = true;                // the radar model behind LineComm/LineSel
  std::vector<std::string> simOptions;  // radar-complex-sim's, e.g. {"--silent", "msp"}
  std::vector<std::string> extraValues; // more lines of the station key
  std::string sondesIni;                // the catalogue's text; empty: three kinds without servers
  bool createPanel = true;
  // The wait between connection attempts to the radar server.
  std::chrono::milliseconds radarServerRetry{1000};
  uint16_t radarServerPort = 0; // the radar server's port; 0 for the usual
  // The station clock moves by hand: the loop runs no thread, and whenever
  // the event loop is idle (modal dialogs too) the rig moves the clock by
  // stepMs, runs the loop's next phase and pumps the runtime. Nothing waits
  // for real time; the radar model runs on the same clock.
  bool stepped = false;
  int stepMs = 25;
};

struct PanelRig {
  TempDir dir;
  TempDir hive;
  std::unique_ptr<InProcessRadar> radar;
  std::string radarError;
  station::WorkLog log;
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  station::AcquisitionEvents events;
  std::unique_ptr<telemetry::AcquisitionLoop> loop;
  std::unique_ptr<station::OperatorProtocol> protocol;
  platform::ScriptedPrompt prompt;
  station::WizardScript script;
  RigClock clock;
  station::StationImages images;
  std::unique_ptr<station::StationServices> services;
  std::unique_ptr<station::CComplexWnd> panel;
  // A stepped rig's beat, and what is due at a station time (ms since the start).
  QTimer beat;
  std::multimap<uint64_t, std::function<void()>> due;

  explicit PanelRig(const PanelOptions &o = {}) {
    testApp();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    std::string lineComm = (dir / "no-such-port").string() + ":9600,n,8,1";
    std::string lineSel = (dir / "no-such-selector").string();
    if (o.simulator) {
      // The panel opens the configured lines; the link hands it the model's.
      clock.manual = o.stepped;
      radar = InProcessRadar::fromSimOptions(o.simOptions,
                                             o.stepped
                                                 ? std::function<double()>([this] { return clock.seconds(); })
                                                 : InProcessRadar::realSeconds(),
                                             radarError);
      if (radar) {
        link.setLineOpener(radar->opener());
      }
      lineComm = (dir / "radar").string() + ":115200,n,8,1";
      lineSel = (dir / "radar-selector").string();
    }
    std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n";
    reg += "\"ReceiverType\"=dword:0000000" + std::to_string(o.receiverType) + "\r\n";
    reg += "\"LineComm\"=\"" + lineComm + "\"\r\n";
    reg += "\"LineSel\"=\"" + lineSel + "\"\r\n";
    reg += "\"ArchiveFileDir\"=\"" + dir.path().string() + "\"\r\n";
    reg += "\"LoopDelay\"=dword:00000005\r\n";
    reg += "\"StationLocation\"=\"Долгопрудный\"\r\n";
    reg += "\"StationIndex\"=dword:00000aec\r\n";
    for (const auto &v : o.extraValues) {
      reg += v + "\r\n";
    }
    writeBytes(hive / "HKEY_LOCAL_MACHINE.reg", reg);
    writeBytes(dir / "sondes.ini",
               platform::toTextFileForm(!o.sondesIni.empty()
                                            ? o.sondesIni
                                            : "[Sonde1]\nName=\"МРЗ-3А\"\nType=0\nFMCode=\"09\"\n"
                                              "[Sonde2]\nName=\"И-2012\"\nType=1\nFMCode=\"18\"\n"
                                              "[Sonde3]\nName=\"АК2-02м\"\nType=2\nFMCode=\"27\"\n"));
    log.open(dir / "orlend_log.txt");
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, log);
    sondes = std::make_unique<station::CRuzSondes>(dir / "sondes.ini", log);
    loop = std::make_unique<telemetry::AcquisitionLoop>(link, state, events);
    if (o.stepped) {
      clock.manual = true;
      state.setTickSource([this] { return clock.tickCount(); });
      state.setCalendarSource([this] { return clock.now(); });
      // The flip-over pause passes on the clock at once.
      loop->setStepped(true, [this](std::chrono::milliseconds d) { clock.elapsedMs += uint64_t(d.count()); });
      beat.setInterval(0);
      QObject::connect(&beat, &QTimer::timeout, [this, step = o.stepMs] { advance(step); });
    }
    protocol = std::make_unique<station::OperatorProtocol>(log);
    services = std::make_unique<station::StationServices>(station::StationServices{
        *config, log, *sondes, link, state, loop.get(), *protocol, prompt, clock, &script});
    services->radarServerRetryInterval = o.radarServerRetry;
    services->radarServerPort = o.radarServerPort;
    images.load();
    if (o.createPanel) {
      panel = std::make_unique<station::CComplexWnd>(*services, images, &events, nullptr);
      panel->resize(360, 900);
      // Shows itself once created (at once without a radar server).
      panel->create();
    }
    firstLine = logMessages().size();
    if (o.stepped) {
      beat.start();
    }
  }

  // Station time moves on by `ms`: the loop's phases and the runtime's
  // timers on the way, and what was due.
  void advance(int ms) {
    clock.elapsedMs += uint64_t(ms);
    if (loop->running()) {
      loop->step();
    }
    while (!due.empty() && due.begin()->first <= clock.elapsedMs.load()) {
      const auto action = due.begin()->second;
      due.erase(due.begin());
      action();
    }
    if (panel) {
      panel->runtime().pump();
    }
  }
  // `action` once `ms` more of station time have passed.
  void after(uint64_t ms, std::function<void()> action) {
    due.emplace(clock.elapsedMs.load() + ms, std::move(action));
  }
  ~PanelRig() {
    beat.stop();
    loop->stop();
    panel.reset();
    loop.reset();
    link.close();
    ::unsetenv("WINREG_DIR");
  }

  bool simReady() const { return radar != nullptr; }
  const station::PanelState &state_() const { return panel->modes().panel(); }

  QPushButton *button(int id) const { return qobject_cast<QPushButton *>(panel->control(id)); }
  QCheckBox *lock(int id) const { return qobject_cast<QCheckBox *>(panel->control(id)); }
  // Row text (row 1..7) or the complex status (0) as shown.
  QString text(int row) const;
  // The lamp's image is the one of that colour.
  bool lampShows(int lampId, station::Lamp lamp) const;
  void click(int id) { button(id)->click(); }
  void clickLock(int id) { lock(id)->click(); }

  std::vector<std::string> logMessages() const {
    std::vector<std::string> out;
    const auto lines = platform::readTextLines(dir / "orlend_log.txt");
    for (std::size_t i = 3; lines && i < lines->size(); ++i) {
      out.push_back((*lines)[i].substr(18));
    }
    return out;
  }
  // Messages since the rig was built, without registry and configuration lines.
  std::vector<std::string> modeLines() const {
    std::vector<std::string> out;
    const auto all = logMessages();
    for (std::size_t i = firstLine; i < all.size(); ++i) {
      if (all[i].rfind("Registry key changed", 0) != 0) {
        out.push_back(all[i]);
      }
    }
    return out;
  }
  std::string protocolText() const {
    const auto lines = platform::readTextLines(dir / "Protocol.txt");
    std::string out;
    for (const auto &l : lines.value_or(std::vector<std::string>{})) {
      out += l + "\n";
    }
    return out;
  }
  void screenshot(const std::string &name) const {
    panel->grab().save(QString::fromStdString(artifactPath(name)));
  }

  std::size_t firstLine = 0;
};

#include "tabbed_text.h"
#include <QLabel>

inline QString PanelRig::text(int row) const {
  QWidget *w = panel->control(1000 + row);
  if (auto *t = qobject_cast<station::TabbedText *>(w)) {
    return t->text();
  }
  if (auto *l = qobject_cast<QLabel *>(w)) {
    return l->text();
  }
  return {};
}

inline bool PanelRig::lampShows(int lampId, station::Lamp lamp) const {
  static const std::map<station::Lamp, int> ids = {{station::Lamp::Grey, station::kLampGrey},
                                                   {station::Lamp::Green, station::kLampGreen},
                                                   {station::Lamp::Yellow, station::kLampYellow},
                                                   {station::Lamp::Red, station::kLampRed}};
  const QImage shown = button(lampId)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage want = images.image(ids.at(lamp)).toImage().convertToFormat(QImage::Format_ARGB32);
  return shown == want;
}
