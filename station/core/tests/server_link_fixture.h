#pragma once
// A station with AeroProcessorType 2 whose sonde kinds start radar-server-sim
// on a free loopback port, and the link between them. The test's thread plays
// the user-interface thread: it runs dispatch() whenever the link asks.
#include "log_fixture.h"
#include "platform/registry.h"
#include "station/radar_server_link.h"
#include "station/station_config.h"
#include "telemetry/sonde_catalogue.h"
#include "testing/tcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>

class ServerLinkFixture : public ::testing::Test {
protected:
  using Clock = std::chrono::steady_clock;

  void SetUp() override { ::setenv("WINREG_DIR", hive.path().c_str(), 1); }
  void TearDown() override {
    link.reset();
    ::unsetenv("WINREG_DIR");
  }

  std::string simCommand(const std::string &options) const {
    return std::string(AERO_BIN_DIR) + "/radar-server-sim --port " + std::to_string(port) + " --trace " +
           (log.dir / "trace.txt").string() + " " + options;
  }

  // kinds: (Type, command line) per catalogue entry.
  void makeStation(const std::vector<std::pair<int, std::string>> &kinds, uint32_t aeroProcessorType = 2,
                   uint32_t debugStatus = 0, int selected = 0) {
    auto key = platform::registry::Key::open(platform::registry::Hive::LocalMachine, "SOFTWARE\\Zuvuv", true);
    ASSERT_TRUE(key);
    key->setDword("AeroProcessorType", aeroProcessorType);
    key->setDword("DebugStatus", debugStatus);
    key->setDword("RecentSondeType", static_cast<uint32_t>(selected));
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, log.log);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      lines.push_back("[Sonde" + std::to_string(i) + "]");
      lines.push_back("Name=\"kind " + std::to_string(i) + "\"");
      lines.push_back("Type=" + std::to_string(kinds[i].first));
      lines.push_back("TlmProcessorName=\"" + kinds[i].second + "\"");
    }
    sondes = std::make_unique<station::CRuzSondes>(lines, log.log);
    station::RadarServerOptions options;
    options.port = port;
    options.retryInterval = retryInterval;
    link = std::make_unique<station::RadarServerLink>(*config, *sondes, state, log.log, options);
    link->setNotifier([this] {
      std::lock_guard lock(mutex);
      ++notifications;
      wake.notify_all();
    });
    link->setStartedHandler([this](bool ok) { started = ok; });
    firstLogLine = log.messages().size();
  }

  // Runs dispatch() as the event loop would until pred holds; false after the ceiling.
  bool pump(const std::function<bool()> &pred, std::chrono::seconds ceiling = std::chrono::seconds(30)) {
    const auto end = Clock::now() + ceiling;
    for (;;) {
      link->dispatch();
      ++dispatches;
      observe();
      if (pred()) {
        return true;
      }
      if (Clock::now() >= end) {
        return false;
      }
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return notifications != seen; });
      seen = notifications;
    }
  }
  // Called after every dispatch; tests hook into it.
  std::function<void()> observe = [] {};

  // The link's log lines since the station was made.
  std::vector<std::string> linkLog() const {
    const auto all = log.messages();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(firstLogLine), all.end());
  }
  bool logged(const std::string &line) const {
    const auto lines = linkLog();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  telemetry::TelemetryChannel channel() const { return state.Channels[1].get(); }

  TempDir hive;
  LogFixture log;
  uint16_t port = freeLocalPort();
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  telemetry::MeasurementState state;
  std::unique_ptr<station::RadarServerLink> link;
  std::optional<bool> started;
  std::size_t firstLogLine = 0;
  int dispatches = 0;
  // The wait between connection attempts, a second as on a station; tests
  // that only count attempts shorten it before makeStation.
  std::chrono::milliseconds retryInterval{1000};

  std::mutex mutex;
  std::condition_variable wake;
  int notifications = 0;
  int seen = 0;
};
