#pragma once
// The station's modes as the control panel runs them: switch on and off,
// check-up, flight preparation, flight, exit, the lock boxes, the warm-up of
// the antenna drives and the module lamps from the link statistics.
//
// StationModes keeps the panel's state and does the work; a ModesView (the
// panel window) only shows that state, runs the wizards and the dialogs, and
// keeps the timers. Everything here runs on the user-interface thread: the
// acquisition loop's once-per-cycle refresh must be handed over to that
// thread before refreshFromLink() is called.
#include "station/flight_recording.h"
#include "station/panel_state.h"
#include "station/warm_up.h"

#include <functional>
#include <memory>
#include <string>

namespace telemetry {
class LinkCompletionTarget;
}

namespace station {

struct StationServices;

class ModesView {
public:
  virtual ~ModesView() = default;
  // The panel's state changed: redraw the controls from it.
  virtual void panelChanged() = 0;
  // The three wizards; true when the operator finished them.
  virtual bool runPowerOnWizard() = 0;
  // openExtraPanel: the last step asked for the extra control panel.
  virtual bool runCheckUpWizard(bool &openExtraPanel) = 0;
  virtual bool runPreFlightWizard() = 0;
  // Timer 2, once a second while the warm-up runs.
  virtual void setWarmUpTimer(bool running) = 0;
  // The extra control panel (test and work modes of the modules).
  virtual void openModeDialog() = 0;
  virtual void closeModeDialog() = 0;
  // The settings sheet, once the operator has agreed to the warning.
  virtual void openSettings() = 0;
  // The subsystem status window; module -1 stands for all modules summed.
  virtual void openStatusDialog(const std::string &title, const std::string &condition, int module) = 0;
  // Destroys the station window, which ends the program.
  virtual void closeProgram() = 0;
};

class StationModes {
public:
  StationModes(StationServices &services, ModesView &view);
  ~StationModes();
  StationModes(const StationModes &) = delete;
  StationModes &operator=(const StationModes &) = delete;

  const PanelState &panel() const { return panel_; }
  const WarmUpSweep &warmUpSweep() const { return sweep_; }

  // The panel's commands.
  // Switching off and ending the program during a recording ask first; Yes
  // ends the sounding ("Зондирование прекращено"), No leaves everything as it was.
  void switchPower();   // button 1
  void checkUp();       // button 2
  void prepareFlight(); // button 3
  void flight();        // button 4
  void exitProgram();   // button 5
  // The operator clicked a lock box (11..15); `checked` is its new state.
  void lockClicked(int lockId, bool checked);
  void options();               // button 101
  void warmUp();                // button 102
  void lampClicked(int lampId); // 200..207
  void warmUpTick();            // timer 2
  void recordTick();            // timer 1
  // Module rows from the link's last ten exchanges per module.
  void refreshFromLink();
  void setRowState(int row, int state);

  // The panel as the target of queued commands whose completions it ignores.
  std::weak_ptr<telemetry::LinkCompletionTarget> linkTarget() const { return target_; }

  // The recorder behind the flight button and timer 1; null detaches it.
  void setFlightRecording(FlightRecording *recording);

  // The parameter screen follows the complex: its value display is on while
  // the complex is on, its tabs are usable from a passed check-up on.
  std::function<void(bool)> onParameterScreen;
  std::function<void(bool)> onParameterTabs;

private:
  void changed();
  void abandonFlight();
  // True when no flight is recorded, or the operator agreed to end it (then ended).
  bool stopRecordingFirst(const char *caption, const char *question);
  // closeLink: the switch-off's close of the serial link follows the stop.
  void stopLoop(bool closeLink = false);
  void parameterScreen(bool on);
  void parameterTabs(bool on);
  void stopWarmUp();
  void queuePreFlightCommands();

  StationServices &s_;
  ModesView &view_;
  PanelState panel_;
  WarmUpSweep sweep_;
  NoFlightRecording noRecording_;
  FlightRecording *recording_ = &noRecording_;
  // The panel is the target of its own queued commands; their completions
  // are of no interest to it.
  std::shared_ptr<telemetry::LinkCompletionTarget> target_;
  // Expires with the modes: the runtime may answer an open after they went.
  std::shared_ptr<StationModes *> self_ = std::make_shared<StationModes *>(this);
};

} // namespace station
