#pragma once
// The control panel's hand-over to the flight recorder. The panel decides
// when; the recorder (with its flight start dialog) does the work. Everything
// is called on the user-interface thread.
namespace station {

class FlightRecording {
public:
  virtual ~FlightRecording() = default;
  // The flight button with no flight recorded: shows the flight start dialog
  // and, when the operator confirms, starts the flight record. True when a
  // record was started.
  virtual bool startFlight() = 0;
  // The flight button pressed to end the recorded flight.
  virtual void endFlight() = 0;
  // A mode command (switch on or off, check-up, preparation) drops any open
  // record: files closed, no protocol entry.
  virtual void abandonFlight() = 0;
  // The panel's recording timer, every ProtocolDelay milliseconds from the
  // panel's creation on, whether or not a flight runs.
  virtual void recordTick() = 0;
};

// Until a recorder is attached: no flight can start, and there is nothing to
// end, abandon or record.
class NoFlightRecording : public FlightRecording {
public:
  bool startFlight() override { return false; }
  void endFlight() override {}
  void abandonFlight() override {}
  void recordTick() override {}
};

} // namespace station
