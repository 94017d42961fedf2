#pragma once
// The run's shared objects as the control panel and its wizards reach them.
// Their owners (the application, the runtime) keep them; this only refers
// to them.
#include <chrono>
#include <cstdint>

namespace platform {
class Prompt;
}
namespace telemetry {
class SerialLink;
class MeasurementState;
class AcquisitionLoop;
} // namespace telemetry

namespace station {

class StationConfig;
class WorkLog;
class CRuzSondes;
class OperatorProtocol;
class StationClock;
class WizardScript;
class StationRuntime;

struct StationServices {
  StationConfig &config;
  WorkLog &log;
  CRuzSondes &sondes;
  telemetry::SerialLink &link;
  telemetry::MeasurementState &state;
  // The acquisition loop. Null when the station runtime is to create and own
  // it; it fills this in for the modes and windows then.
  telemetry::AcquisitionLoop *loop;
  OperatorProtocol &protocol;
  platform::Prompt &prompt;
  const StationClock &clock;
  // Drives the wizards instead of the operator (tests, unattended runs).
  WizardScript *wizardScript = nullptr;
  // The radar server's local port when not the station's usual one
  // (training mode's simulated server); 0 for the usual.
  uint16_t radarServerPort = 0;
  // The wait between connection attempts to the radar server; tests shorten it.
  std::chrono::milliseconds radarServerRetryInterval{1000};
  // The runtime that starts and stops the acquisition loop off the owner's
  // thread; without one the modes do it themselves.
  StationRuntime *runtime = nullptr;
};

} // namespace station
