#pragma once
// The station runtime with every shared object of a run, on a station clock
// the test moves by hand: a registry hive, a work log, the sonde catalogue,
// a closed serial link and the measurement state; the runtime brings its own
// acquisition loop.
#include "argv_records.h"
#include "platform/prompt.h"
#include "platform/textfile.h"
#include "runtime/station_runtime.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"
#include "telemetry/sonde_catalogue.h"
#include "testing/tempdir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

inline std::size_t countOf(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The loop's thread reads it while the test moves it.
struct HandClock : station::StationClock {
  std::atomic<uint32_t> tick = 4000000000u; // the wrap of the tick count comes within the flight
  std::atomic<std::time_t> t = 1768435200;  // 2026-01-15 00:00:00 UTC
  uint32_t sub = 0;
  std::time_t now() const override { return t; }
  uint32_t tickCount() const override { return tick; }
  void advance(uint32_t ms) {
    tick += ms;
    sub += ms;
    t += sub / 1000;
    sub %= 1000;
  }
};

// Questions kept open until the test answers them.
class OpenQuestions : public station::QuestionBox {
public:
  void ask(const platform::PromptRequest &request, Answered answered) override {
    open.push_back({request, std::move(answered)});
  }
  void answer(platform::PromptAnswer a) {
    auto q = std::move(open.front());
    open.pop_front();
    q.second(a);
  }
  std::deque<std::pair<platform::PromptRequest, Answered>> open;
};

// What the runtime published, in order.
struct NewsLog : station::RuntimeObserver {
  std::vector<std::string> news;
  std::vector<station::StationSecond> seconds;
  std::vector<double> ascentRates;
  void created(bool connected) override { news.push_back(connected ? "created" : "not created"); }
  void secondTicked(const station::StationSecond &s) override { seconds.push_back(s); }
  void minuteTicked(double rate) override { ascentRates.push_back(rate); }
  void telegramKindsEnabled(const std::vector<std::string> &kinds, bool on) override {
    std::string k;
    for (const auto &kind : kinds) {
      k += (k.empty() ? "" : ",") + kind;
    }
    news.push_back(std::string(on ? "kinds on " : "kinds off ") + k);
  }
  void autoZoneSwitchSet() override { news.push_back("zone switch"); }
  void launchDetected() override { news.push_back("released"); }
  void handedOff(const std::string &kind, bool started) override {
    news.push_back("handed off " + kind + (started ? "" : " (not started)"));
  }
  void acquisitionStopped(bool ended) override { news.push_back(ended ? "stopped" : "stop pending"); }
  std::vector<std::string> writeFaults;
  void writeFaultChanged(const std::string &text) override { writeFaults.push_back(text); }
  void shutDown() override { news.push_back("shut down"); }
};

struct RuntimeRig {
  TempDir dir;
  TempDir hive;
  HandClock clock;
  station::WorkLog log{[this] { return clock.t.load(); }};
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  NewsLog news;
  station::OperatorProtocol protocol{log};
  platform::ScriptedPrompt prompt;
  OpenQuestions questions;
  std::unique_ptr<station::StationServices> services;
  std::unique_ptr<station::StationRuntime> runtime;
  telemetry::AcquisitionLoop &loop() { return runtime->loop(); }

  // The runtime's news go to `observer` instead of `news` when one is given
  // (the windows' Qt signals).
  explicit RuntimeRig(const std::vector<std::string> &values = {},
                      station::RuntimeObserver *observer = nullptr) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    std::filesystem::create_directories(dir / "archive");
    std::filesystem::create_directories(dir / "scratch");
    std::string reg = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n";
    reg += "\"ArchiveFileDir\"=\"" + (dir / "archive").string() + "\"\r\n";
    reg += "\"TempFileDir\"=\"" + (dir / "scratch").string() + "\"\r\n";
    reg += "\"StationLocation\"=\"Долгопрудный\"\r\n";
    reg += "\"StationIndex\"=dword:00006bdc\r\n";
    reg += "\"AeroProcessorType\"=dword:00000001\r\n";
    reg += "\"AeroProcessorName\"=\"" + std::string(AERO_BIN_DIR) + "/argv-recorder\"\r\n";
    reg += "\"ProtocolDelay\"=dword:00002710\r\n"; // 10 s
    // No line behind the complex: its commands fail at once.
    reg += "\"LineComm\"=\"" + (dir / "no-such-port").string() + ":9600,n,8,1\"\r\n";
    reg += "\"LineSel\"=\"" + (dir / "no-such-selector").string() + "\"\r\n";
    reg += "\"LoopDelay\"=dword:00000005\r\n";
    for (const auto &v : values) {
      reg += v + "\r\n";
    }
    writeBytes(hive / "HKEY_LOCAL_MACHINE.reg", reg);
    log.open(dir / "orlend_log.txt");
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, log);
    sondes = std::make_unique<station::CRuzSondes>(
        std::vector<std::string>{"[Sonde1]", "Name=\"МРЗ-3А\"", "Type=0", "FMCode=\"09\""}, log);
    state.setTickSource([this] { return clock.tick.load(); });
    state.setCalendarSource([this] { return clock.t.load(); });
    services = std::make_unique<station::StationServices>(station::StationServices{
        *config, log, *sondes, link, state, nullptr, protocol, prompt, clock, nullptr});
    runtime = std::make_unique<station::StationRuntime>(*services, questions, observer ? *observer : news);
    services->runtime = runtime.get();
    ::setenv("AERO_ARGV_LOG", (dir / "argv.log").c_str(), 1);
  }
  ~RuntimeRig() {
    runtime.reset();
    ::unsetenv("AERO_ARGV_LOG");
    ::unsetenv("WINREG_DIR");
  }

  // Moves the station clock in steps of at most `stepMs`, pumping after each.
  void run(uint32_t ms, uint32_t stepMs = 500) {
    while (ms > 0) {
      const uint32_t step = std::min(ms, stepMs);
      clock.advance(step);
      runtime->pump();
      ms -= step;
    }
  }
  // Pumps until the background work is done (real time: copies and processes).
  bool settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (runtime->backgroundBusy()) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      runtime->pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    runtime->pump();
    return true;
  }
  // Pumps until the condition holds, the processors and the background work
  // taking real time; false after a ceiling.
  bool pumpUntil(const std::function<bool()> &condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      runtime->pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::string archived(const std::string &name) const { return readBytes(dir / "archive" / name); }
  // The stand-in processor's record once `n` of them have written it (they
  // run on their own; a ceiling keeps a lost one from hanging the test).
  std::string processorsSeen(std::size_t n) const { return argvRecords(dir / "argv.log", n); }
};
