#pragma once
// The station program's application object: creates the shared objects in
// their fixed order, owns them for the run and tears them down in reverse.
#include <memory>
#include <string>

#include "platform/prompt.h"
#include "station/training_run.h"

#include <optional>

namespace telemetry {
class SerialLink;
class MeasurementState;
} // namespace telemetry

namespace station {

class WorkLog;
class StationConfig;
class CRuzSondes;
class CMainFrame;
class StationImages;
class OperatorProtocol;
class AcquisitionEvents;
class WizardScript;
class StationFlightRecording;
class StationClock;
class StationRuntime;
class RuntimeDriver;
class QuestionBox;
struct StationServices;

struct RunOptions {
  bool unattended = false;
  std::string screenshot; // PNG of the main window once shown
  double quitAfter = -1;  // seconds until the orderly exit; negative: never
  // Training mode: the station's own simulators, configuration in memory
  // only, a separate archive.
  std::optional<TrainingOptions> training;
  std::string operatorScript; // the scripted operator's file
};

class COrlendApp {
public:
  COrlendApp(RunOptions options, platform::Prompt &prompt);
  ~COrlendApp();

  // The start-up steps. Returns the process exit code to end with at once,
  // or -1 when the program runs.
  int initInstance();
  // Tears down in reverse order; the work log closes last.
  void exitInstance();

  WorkLog &log() { return *log_; }
  StationConfig &config() { return *config_; }
  CRuzSondes &sondes() { return *sondes_; }
  CMainFrame *mainFrame() { return frame_.get(); }
  platform::Prompt &prompt() { return prompt_; }
  telemetry::SerialLink &link() { return *link_; }
  telemetry::MeasurementState &state() { return *state_; }
  AcquisitionEvents &acquisitionEvents() { return *events_; }
  StationServices &services() { return *services_; }
  StationFlightRecording *flightRecording() { return recording_.get(); }
  StationRuntime &runtime() { return *runtime_; }

  // The orderly exit: closes the frame, ends the runtime off this thread and
  // leaves the event loop with code once it has ended.
  void requestExit(int code = 0);
  // The longest the event loop waits for the runtime's end (real ms).
  static constexpr int kExitWaitMs = 10000;
  // The training run's simulators; null outside training mode.
  TrainingSimulators *training() { return training_.get(); }

private:
  // Starts the simulators and points this run's configuration at them.
  bool startTraining();
  RunOptions options_;
  platform::Prompt &prompt_;
  std::unique_ptr<WorkLog> log_;
  std::unique_ptr<TrainingSimulators> training_;
  std::unique_ptr<StationClock> clock_; // training mode's; the system's otherwise
  std::unique_ptr<telemetry::SerialLink> link_;
  std::unique_ptr<telemetry::MeasurementState> state_;
  std::unique_ptr<OperatorProtocol> protocol_;
  std::unique_ptr<StationConfig> config_;
  std::unique_ptr<CRuzSondes> sondes_;
  std::unique_ptr<AcquisitionEvents> events_;
  std::unique_ptr<WizardScript> wizardScript_;
  std::unique_ptr<StationServices> services_;
  std::unique_ptr<QuestionBox> questions_; // until the flight recording brings its own
  std::unique_ptr<StationRuntime> runtime_;
  std::unique_ptr<RuntimeDriver> driver_;
  std::unique_ptr<StationImages> images_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<StationFlightRecording> recording_;
  std::string archiveYear_;
  std::string archiveMonth_;
  bool leaving_ = false;
};

} // namespace station
