#pragma once
// StationModes with every shared object of a run, a panel stand-in that
// finishes or cancels wizards as told, and a recorder stand-in.
#include "log_fixture.h"
#include "platform/prompt.h"
#include "platform/registry.h"
#include "station/operator_protocol.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_modes.h"
#include "station/station_services.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/sonde_catalogue.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct FixedClock : station::StationClock {
  std::time_t t = 1736240703; // 2025-01-07 09:05:03 UTC
  std::time_t now() const override { return t; }
};

// Records what the modes ask of the panel; wizards end as queued (finish
// when nothing is queued).
struct FakeView : station::ModesView {
  std::deque<bool> wizardAnswers;
  bool extraPanel = false;
  std::vector<std::string> calls;
  bool warmUpTimer = false;
  int redraws = 0;

  bool next() {
    if (wizardAnswers.empty()) {
      return true;
    }
    const bool a = wizardAnswers.front();
    wizardAnswers.pop_front();
    return a;
  }
  void panelChanged() override { ++redraws; }
  bool runPowerOnWizard() override {
    calls.push_back("power-on wizard");
    return next();
  }
  bool runCheckUpWizard(bool &open) override {
    calls.push_back("check-up wizard");
    open = extraPanel;
    return next();
  }
  bool runPreFlightWizard() override {
    calls.push_back("pre-flight wizard");
    return next();
  }
  void setWarmUpTimer(bool running) override { warmUpTimer = running; }
  void openModeDialog() override { calls.push_back("open mode dialog"); }
  void closeModeDialog() override { calls.push_back("close mode dialog"); }
  void openSettings() override { calls.push_back("settings"); }
  void openStatusDialog(const std::string &title, const std::string &condition, int module) override {
    calls.push_back("status " + title + " | " + condition + " | " + std::to_string(module));
  }
  void closeProgram() override { calls.push_back("close program"); }
};

struct FakeRecorder : station::FlightRecording {
  bool confirm = true;
  std::vector<std::string> calls;
  bool startFlight() override {
    calls.push_back("start");
    return confirm;
  }
  void endFlight() override { calls.push_back("end"); }
  void abandonFlight() override { calls.push_back("abandon"); }
  void recordTick() override { calls.push_back("tick"); }
};

struct ModesRig {
  TempDir hive;
  LogFixture f;
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  telemetry::AcquisitionObserver observer;
  telemetry::AcquisitionLoop loop{link, state, observer};
  station::OperatorProtocol protocol{f.log};
  platform::ScriptedPrompt prompt;
  FixedClock clock;
  FakeView view;
  FakeRecorder recorder;
  std::unique_ptr<station::StationServices> services;
  std::unique_ptr<station::StationModes> modes;

  // values: extra registry lines of the station key ("\"Name\"=dword:...").
  explicit ModesRig(uint32_t receiverType = 0, const std::vector<std::string> &values = {}) {
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n";
    reg += "\"ReceiverType\"=dword:0000000" + std::to_string(receiverType) + "\r\n";
    reg += "\"LineComm\"=\"" + (f.dir / "no-such-port").string() + ":9600,n,8,1\"\r\n";
    reg += "\"LineSel\"=\"" + (f.dir / "no-such-selector").string() + "\"\r\n";
    reg += "\"ArchiveFileDir\"=\"" + f.dir.path().string() + "\"\r\n";
    reg += "\"LoopDelay\"=dword:00000005\r\n";
    reg += "\"StationLocation\"=\"Долгопрудный\"\r\n";
    reg += "\"StationIndex\"=dword:00000aec\r\n";
    for (const auto &v : values) {
      reg += v + "\r\n";
    }
    writeBytes(hive / "HKEY_LOCAL_MACHINE.reg", reg);
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, f.log);
    sondes = std::make_unique<station::CRuzSondes>(std::vector<std::string>{"[Sonde1]", "Name=\"МРЗ-3А\"",
                                                                            "Type=0", "[Sonde2]",
                                                                            "Name=\"И-2012\"", "Type=1"},
                                                   f.log);
    protocol.create(f.dir / "Protocol.txt", config->StationLocation, config->StationIndex);
    services = std::make_unique<station::StationServices>(station::StationServices{
        *config, f.log, *sondes, link, state, &loop, protocol, prompt, clock, nullptr});
    modes = std::make_unique<station::StationModes>(*services, view);
    modes->setFlightRecording(&recorder);
    firstMessage = f.messages().size();
  }
  ~ModesRig() {
    modes.reset();
    loop.stop();
    ::unsetenv("WINREG_DIR");
  }

  const station::PanelState &panel() const { return modes->panel(); }
  // Work log messages written since the rig was built.
  std::vector<std::string> newMessages() const {
    const auto all = f.messages();
    return std::vector<std::string>(all.begin() + static_cast<long>(firstMessage), all.end());
  }
  std::string protocolText() const {
    const auto lines = platform::readTextLines(f.dir / "Protocol.txt");
    std::string out;
    for (const auto &l : lines.value_or(std::vector<std::string>{})) {
      out += l + "\n";
    }
    return out;
  }

  std::size_t firstMessage = 0;
};
