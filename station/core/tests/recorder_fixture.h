#pragma once
// A station around the flight recorder: configuration with the default
// values, a work log, an operator protocol, a sonde catalogue, the measurement
// state and a clock the test moves by hand. Archive and scratch directories
// are temporary.
#include "log_fixture.h"
#include "station/flight_record_format.h"
#include "station/flight_recorder.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_config.h"
#include "telemetry/measurement_state.h"
#include "telemetry/sonde_catalogue.h"

#include <deque>
#include <memory>

// Seconds and milliseconds that move only when told.
struct ManualClock {
  uint32_t tick = 4000000000u;  // close to the wrap, which the arithmetic must survive
  std::time_t now = 1768435200; // 2026-01-15 00:00:00 UTC

  void advance(uint32_t ms) {
    tick += ms;
    sub += ms;
    now += sub / 1000;
    sub %= 1000;
  }
  station::FlightClock clock() {
    return {[this] { return tick; }, [this] { return now; }};
  }
  uint32_t sub = 0;
};

// Questions kept open until the test answers them.
class HeldQuestions : public station::QuestionBox {
public:
  void ask(const platform::PromptRequest &request, Answered answered) override {
    open.push_back({request, std::move(answered)});
    asked.push_back(request);
  }
  void answer(platform::PromptAnswer a) {
    auto q = std::move(open.front());
    open.pop_front();
    q.second(a);
  }
  std::deque<std::pair<platform::PromptRequest, Answered>> open;
  std::vector<platform::PromptRequest> asked;
};

struct RecorderStation {
  LogFixture f;
  TempDir hive;
  TempDir archive;
  TempDir scratch;
  ManualClock time;
  std::unique_ptr<station::StationConfig> config;
  std::unique_ptr<station::CRuzSondes> sondes;
  telemetry::MeasurementState state;
  station::OperatorProtocol protocol{f.log};
  std::unique_ptr<station::FlightRecorder> recorder;

  RecorderStation() {
    ::setenv("WINREG_DIR", hive.path().c_str(), 1);
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, f.log);
    config->ArchiveFileDir = archive.path().string();
    config->TempFileDir = scratch.path().string();
    config->StationIndex = 27612;
    config->StationAltitude = 187;
    config->RecentGroundTemp = 18.4f;
    config->RecentGroundHumy = 71.0f;
    config->RecentGroundPres = 993.6f;
    config->RecentGroundWD = 270.0f;
    config->RecentGroundWS = 3.0f;
    config->AeroProcessorType = 1;
    sondes = std::make_unique<station::CRuzSondes>(
        std::vector<std::string>{"[Sonde0]", "Name=\"МРЗ-3А\"", "Type=0", "FMCode=\"9\""}, f.log);
    protocol.create(archive / "Protocol.txt", "Долгопрудный", 27612);
    recorder =
        std::make_unique<station::FlightRecorder>(*config, *sondes, state, f.log, protocol, time.clock());
    // The sonde on the launch pad: 120 m away, 1.5 degrees up.
    setRadar(0.12, 35.0, 1.5);
    setChannel(0, 17.25, 70.5);
    setChannel(1, 17.75, 69.5);
    setupMessages = f.messages().size();
  }
  ~RecorderStation() { ::unsetenv("WINREG_DIR"); }

  void setRadar(double rangeKm, double azimuthDeg, double elevationDeg) {
    state.Fix.set(telemetry::SondeFix::at(rangeKm, azimuthDeg, elevationDeg));
  }
  void setChannel(int n, double t, double u, int tempInvalid = 0, int humInvalid = 0) {
    state.Channels[n].update([&](telemetry::TelemetryChannel &ch) {
      ch.Temperature = t;
      ch.Humidity = u;
      ch.TempInvalid = tempInvalid;
      ch.HumInvalid = humInvalid;
    });
    if (n == 1) {
      recorder->serverAges().temperatureMs = 0;
      recorder->serverAges().humidityMs = 0;
    }
  }
  // One recording period later.
  void tick() {
    time.advance(config->ProtocolDelay);
    recorder->tick();
  }
  std::filesystem::path file(const std::string &ext) const {
    return archive.path() / (state.FlightBase.get().substr(1) + ext);
  }
  std::string text(const std::string &ext) const { return readBytes(file(ext)); }
  // Work log messages since the set-up (the configuration's own are left out).
  std::vector<std::string> events() const {
    const auto all = f.messages();
    return {all.begin() + std::ptrdiff_t(std::min(setupMessages, all.size())), all.end()};
  }
  std::size_t setupMessages = 0;
};
