#pragma once
// What the station runtime tells its windows. The acquisition loop's news
// (the base class) come on the loop's thread; everything declared here comes
// on the runtime's owner thread, from a command or from pump(). Either way an
// implementation only hands the news on (queued) and returns.
#include "station/fault_log.h"
#include "telemetry/acquisition_observer.h"

#include <ctime>
#include <string>
#include <vector>

namespace station {

// The one-second tick: station calendar time and the flight's age.
struct StationSecond {
  std::time_t now = 0;
  long flightElapsed = 0; // s since the launch, 0 without a flight
};

class RuntimeObserver : public telemetry::AcquisitionObserver {
public:
  // The radar server answered (true) or was given up (false); stations
  // without one are created at once and hear nothing.
  virtual void created(bool /*connected*/) {}
  virtual void secondTicked(const StationSecond & /*second*/) {}
  // The minute tick: the ascent rate over the last minute of station time
  // (m/s); the minute trail in the measurement state has its new point.
  virtual void minuteTicked(double /*ascentRate*/) {}
  // The telegram kinds the operator may hand off now ("" is the processor's
  // own choice), switched on at a flight start and off at a mode command.
  virtual void telegramKindsEnabled(const std::vector<std::string> & /*kinds*/, bool /*enabled*/) {}
  // The flight start set the automatic zone switch.
  virtual void autoZoneSwitchSet() {}
  // The launch detection saw the release; the flight may be started.
  virtual void launchDetected() {}
  // A hand-off's copies are made and its processor started (or not).
  virtual void handedOff(const std::string & /*kind*/, bool /*started*/) {}
  // A stop of the acquisition loop asked for with stopAcquisition() has ended.
  virtual void acquisitionStopped(bool /*threadEnded*/) {}
  // A record file or the raw data file cannot be written: the fault's text
  // ("Нет места на диске: …") while it lasts, "" once it is over.
  virtual void writeFaultChanged(const std::string & /*text*/) {}
  // The faults that last now (after one began, ended or occurred again);
  // may come on the acquisition thread.
  virtual void faultsChanged(const std::vector<ActiveFault> & /*faults*/) {}
  // Everything shutdown() ended (the loop, the radar server link and its
  // servers) has ended.
  virtual void shutDown() {}
};

} // namespace station
