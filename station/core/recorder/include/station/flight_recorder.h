#pragma once
// The flight recorder: opens a flight's record files at the launch, appends a
// coordinate row and a row to each telemetry file on every recording tick,
// and closes them at the end of the flight. Every line reaches the file with
// its own write, so a killed program leaves every row written so far whole.
//
//   FlightRecorder recorder(config, sondes, state, log, protocol, FlightClock::system());
//   recorder.setHooks({...});        // telegram panel, prompts, zone box
//   recorder.start();                // flight button, after the start dialog
//   recorder.tick();                 // every ProtocolDelay ms, flight or not
//   recorder.end();                  // "Конец полета"
//   recorder.abandon();              // before every mode command
#include "platform/textfile.h"
#include "station/flight_clock.h"
#include "station/flight_file_names.h"
#include "station/server_channel.h"

#include <filesystem>
#include <functional>
#include <string>

namespace telemetry {
class MeasurementState;
}

namespace station {

class StationConfig;
class CRuzSondes;
class WorkLog;
class OperatorProtocol;

class FlightRecorder {
public:
  struct Hooks {
    std::function<void(bool)> enableTelegramPanel; // at a start (true) and an abandon (false)
    std::function<void()> recordTicked;            // after the rows of a flight tick: the prompts
    std::function<void()> autoZoneSwitchSet;       // the transceiver panel's zone box follows
  };

  FlightRecorder(const StationConfig &config, const CRuzSondes &sondes, telemetry::MeasurementState &state,
                 WorkLog &log, OperatorProtocol &protocol, FlightClock clock = FlightClock::system());
  ~FlightRecorder();
  FlightRecorder(const FlightRecorder &) = delete;
  FlightRecorder &operator=(const FlightRecorder &) = delete;

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // The information file takes dT and dU of the last pre-flight check from
  // the measurement state.
  void start();
  void tick();
  void end();
  void abandon();

  bool running() const;
  // ArchiveFileDir + FlightBase: the base of the most recent flight.
  std::string basePath() const;
  const FlightClock &clock() const { return clock_; }

  // The ages of channel 1's values, which the radar server link resets and
  // every recording tick advances: the link's own when there is one.
  void setServerAges(ServerDataAges *ages) { ages_ = ages ? ages : &ownAges_; }
  ServerDataAges &serverAges() { return *ages_; }

  // The launch detection's trace; open from "Автопуск" to the next mode command.
  platform::TextFileWriter &launchTrace() { return trace_; }

private:
  bool openFile(platform::TextFileWriter &file, const std::string &path);
  void writeInfo(const std::string &path, std::time_t start);
  void closeRecordFiles();

  const StationConfig &config_;
  const CRuzSondes &sondes_;
  telemetry::MeasurementState &state_;
  WorkLog &log_;
  OperatorProtocol &protocol_;
  FlightClock clock_;
  Hooks hooks_;

  platform::TextFileWriter crd_;
  platform::TextFileWriter telemetryA_; // channel 0, the serial telemetry module
  platform::TextFileWriter telemetryB_; // channel 1, the radar server
  platform::TextFileWriter trace_;
  ServerDataAges ownAges_;
  ServerDataAges *ages_ = &ownAges_;
};

} // namespace station
