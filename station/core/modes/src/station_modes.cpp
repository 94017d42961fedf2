/*
 * Carries out the panel's mode commands on the station services. Each command sets buttons and
 * locks in PanelState and runs its wizard through the view. On success it writes a protocol entry
 * and a log line; it then calls changed() so the view redraws. Switch-on enables the check-up; a
 * passed check-up enables preparation and warm-up; preparation enables flight. The acquisition
 * loop and the link are driven through the runtime when there is one, and directly otherwise. The
 * recording goes through recording_, which falls back to an internal recorder that does nothing.
 */
#include "station/station_modes.h"

#include <algorithm>

#include "platform/prompt.h"
#include "runtime/station_runtime.h"
#include "station/operator_protocol.h"
#include "station/protocol_entries.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/acquisition_settings.h"
#include "telemetry/measurement_state.h"
#include "telemetry/pre_flight.h"
#include "telemetry/serial_link.h"
#include "telemetry/sonde_catalogue.h"

#include <algorithm>

namespace station {
namespace {

// Receives the completions of the panel's own queued commands and drops every one.
class IgnoredCompletions : public telemetry::LinkCompletionTarget {
public:
  void post(const telemetry::LinkMessage &) override {}
};

// A Yes/No question whose default answer the caller chooses.
platform::PromptRequest question(const char *caption, const char *text, platform::PromptAnswer byDefault) {
  platform::PromptRequest r;
  r.caption = caption;
  r.text = text;
  r.buttons = platform::PromptButtons::YesNo;
  r.icon = platform::PromptIcon::Question;
  r.defaultAnswer = byDefault;
  return r;
}

} // namespace

// target_ exists before any command can be queued with it.
StationModes::StationModes(StationServices &services, ModesView &view)
    : s_(services), view_(view), panel_(initialPanel(services.config.ReceiverType)),
      target_(std::make_shared<IgnoredCompletions>()) {
  // The conversion works with the stored calibration from the start.
  telemetry::applyCalibration(s_.state, s_.config, s_.sondes);
}

StationModes::~StationModes() = default;

// Null puts back the internal recorder, so recording_ is never null.
void StationModes::setFlightRecording(FlightRecording *recording) {
  recording_ = recording ? recording : &noRecording_;
}

void StationModes::changed() {
  view_.panelChanged();
}

void StationModes::abandonFlight() {
  recording_->abandonFlight();
}

// closeLink is true only on switch-off.
void StationModes::stopLoop(bool closeLink) {
  // The loop may be waiting for a transaction on the line, and the link's
  // close for its end: a runtime does both off this thread.
  if (s_.runtime) {
    s_.runtime->stopAcquisition(closeLink);
  } else {
    s_.loop->stop();
    if (closeLink) {
      s_.link.close();
    }
  }
}

void StationModes::parameterScreen(bool on) {
  if (onParameterScreen) {
    onParameterScreen(on);
  }
}

void StationModes::parameterTabs(bool on) {
  if (onParameterTabs) {
    onParameterTabs(on);
  }
}

void StationModes::setRowState(int row, int state) {
  station::setRowState(panel_, row, state);
  changed();
}

// With no flight running it returns true without asking.
bool StationModes::stopRecordingFirst(const char *caption, const char *question) {
  if (s_.state.FlightRunning == 0) {
    return true;
  }
  // A stray click must not end a sounding: No unless the operator says so.
  if (s_.prompt.ask(station::question(caption, question, platform::PromptAnswer::No)) !=
      platform::PromptAnswer::Yes) {
    return false;
  }
  recording_->endFlight();
  s_.log.write("Зондирование прекращено");
  return true;
}

// The time is read before the wizard, so the protocol stamp is the time of the press, not of the
// wizard's end.
void StationModes::switchPower() {
  const std::time_t pressed = s_.clock.now();
  if (panel_.complexOn &&
      !stopRecordingFirst("Выключение комплекса",
                          "Идет запись полета.\n\nПрекратить зондирование и выключить комплекс?")) {
    return;
  }
  abandonFlight();
  PanelButton &power = panel_.button(kButtonPower);
  power.enabled = false;
  power.pressed = true;
  changed();

  // The state flips before the wizard; if the wizard is cancelled, the else branch restores it and
  // the power button, leaving the panel as it was.
  panel_.complexOn = !panel_.complexOn;
  if (panel_.complexOn) {
    if (view_.runPowerOnWizard()) {
      power.text = "Выкл.компл.";
      parameterScreen(true);
      // After a switch-off whose close may still wait for the line, the
      // runtime opens the link once that has ended.
      const auto opened = [self = std::weak_ptr<StationModes *>(self_)](int rc) {
        if (const auto alive = self.lock()) {
          StationModes &m = **alive;
          // Any code other than kLinkOk makes the link row a fault: weight 100, so the complex
          // reads as failed.
          station::setRowState(m.panel_, 1, rc == telemetry::kLinkOk ? kRowNormal : kRowFault);
          m.changed();
        }
      };
      if (s_.runtime) {
        s_.runtime->openLink(s_.config.LineComm, s_.config.LineSel, opened);
      } else {
        opened(s_.link.open(s_.config.LineComm, s_.config.LineSel));
      }
      // A normal row 0 clears the power weight; from then on the complex status follows the rows.
      station::setRowState(panel_, 0, kRowNormal);
      for (int r = 1; r <= panel_.rowCount; ++r) {
        panel_.rows[r].lampEnabled = true;
      }
      s_.protocol.write(protocolStamp(kEntryComplexOn, pressed));
      s_.log.write("Complex on: done");
    } else {
      power.enabled = true;
      panel_.complexOn = false;
    }
  } else {
    // A plain notice, not a question; the switch-off goes ahead whatever the answer.
    s_.prompt.ask({"Выключение комплекса", "Комплекс выключен"});
    stopLoop(true);
    power.text = "Вкл.компл.";
    parameterScreen(false);
    parameterTabs(false);
    // Each row goes back to unknown with its lamp disabled. Row 0 as a fault restores the power
    // weight of 100, so the complex reads as off.
    for (int r = 1; r <= panel_.rowCount; ++r) {
      panel_.rows[r].lampEnabled = false;
      station::setRowState(panel_, r, kRowUnknown);
    }
    station::setRowState(panel_, 0, kRowFault);
    power.enabled = true;
    for (int id : {kLockCheckUp, kLockPrepare, kLockFlight}) {
      panel_.lock(id) = {false, false};
    }
    for (int id : {kButtonCheckUp, kButtonPrepare, kButtonFlight}) {
      panel_.button(id).pressed = false;
    }
    panel_.button(kButtonPrepare).enabled = false;
    panel_.button(kButtonFlight).enabled = false;
    view_.closeModeDialog();
    panel_.button(kButtonWarmUp).enabled = false;
    // A warm-up left running would move the antenna again at the next switch-on.
    stopWarmUp();
    s_.protocol.write(protocolStamp(kEntryComplexOff, pressed));
    s_.log.write("Complex off: done");
  }
  // While the complex is on, lock 11 is checked and enabled, which keeps the power button disabled
  // until the operator clears the lock.
  panel_.lock(kLockPower) = {panel_.complexOn, panel_.complexOn};
  panel_.button(kButtonCheckUp).enabled = panel_.complexOn;
  power.pressed = false;
  changed();
}

void StationModes::checkUp() {
  abandonFlight();
  view_.closeModeDialog();
  // The loop is started only if it is not already running; a repeated check-up keeps the running
  // loop.
  if (s_.runtime ? !s_.runtime->acquisitionRunning() : !s_.loop->running()) {
    // LoopDelay is clamped to the int range before timerMs scales it to the station clock.
    telemetry::AcquisitionSettings settings = telemetry::acquisitionSettings(s_.config);
    // The loop's phases are station time: a faster clock polls faster.
    settings.LoopDelay = static_cast<uint32_t>(
        s_.clock.timerMs(static_cast<int>(std::min<uint32_t>(settings.LoopDelay, 0x7FFFFFFF))));
    settings.ClockSpeed = s_.clock.speed();
    if (s_.runtime) {
      s_.runtime->startAcquisition(settings);
    } else {
      s_.loop->setSettings(settings);
      s_.loop->start();
    }
  }
  s_.link.resetStatistics();
  // A new check-up withdraws the tabs and undoes preparation and flight: their locks are cleared
  // and the flight button is disabled.
  parameterTabs(false);
  panel_.lock(kLockPrepare) = {false, false};
  panel_.lock(kLockFlight) = {false, false};
  panel_.button(kButtonPrepare).pressed = false;
  panel_.button(kButtonFlight).pressed = false;
  panel_.button(kButtonFlight).enabled = false;
  changed();

  bool extraPanel = false;
  // On success the check-up lock is checked and the button is shown pressed, and preparation and
  // warm-up become available.
  if (view_.runCheckUpWizard(extraPanel)) {
    if (extraPanel) {
      view_.openModeDialog();
    }
    const std::time_t done = s_.clock.now();
    parameterTabs(true);
    panel_.lock(kLockCheckUp) = {true, true};
    panel_.button(kButtonCheckUp).enabled = false;
    panel_.button(kButtonCheckUp).pressed = true;
    panel_.button(kButtonPrepare).enabled = true;
    panel_.button(kButtonWarmUp).enabled = true;
    s_.protocol.write(protocolStamp(kEntryCheckUpPassed, done));
    s_.log.write("Complex check-up: done");
  } else {
    panel_.button(kButtonWarmUp).enabled = false;
    // With its button disabled the warm-up could not be stopped any more,
    // and its steps would pile up in the queue of the stopped loop.
    stopWarmUp();
    panel_.lock(kLockCheckUp) = {false, false};
    panel_.button(kButtonPrepare).enabled = false;
    // A cancelled check-up stops the loop, including one that this call started.
    stopLoop();
  }
  changed();
}

// The commands are queued before the wizard runs, and their completions go to the ignoring target.
// Each is tagged with the lamp of its row: kLampComplex + 1 is row 1, so kLampFirstRow + 6 is row
// 7.
void StationModes::queuePreFlightCommands() {
  telemetry::SerialLink &link = s_.link;
  const StationConfig &c = s_.config;
  // Only the low 16 bits are sent: 70000 becomes 4464.
  const auto low16 = [](int64_t v) { return static_cast<uint16_t>(v & 0xFFFF); };
  link.queueDriveParameter(40, low16(c.DriveParm1), kLampComplex, target_, true);
  link.queueDriveParameter(42, low16(c.DriveParm2), kLampComplex, target_, true);
  link.queueDriveParameter(44, low16(c.LoclDriveScaleNear), kLampComplex, target_, true);
  // The near-zone coefficient again for parameter 46: the drives have always
  // been set up this way.
  link.queueDriveParameter(46, low16(c.LoclDriveScaleNear), kLampComplex, target_, true);
  // Receiver type 0 starts the row-7 module; any other type starts the receiver on row 2.
  if (c.ReceiverType == 0) {
    link.queueAfcStart(kLampFirstRow + 6, target_, true);
  } else {
    link.queueReceiverStart(kLampFirstRow + 1, target_, true);
  }
  link.queueZone(4, kLampFirstRow + 1, target_);
  link.queueRangeFinderWork(0, 0, kLampFirstRow + 2, target_, true);
  link.queueTrackingWork(177, kLampFirstRow + 3, target_, true);
  link.queueTelemetryStart(kLampFirstRow + 4, target_, true);
}

// A cancelled wizard only clears the preparation lock; the flight button stays disabled and its
// text is back to "Полет".
void StationModes::prepareFlight() {
  abandonFlight();
  view_.closeModeDialog();
  queuePreFlightCommands();
  PanelButton &flightButton = panel_.button(kButtonFlight);
  flightButton.enabled = false;
  flightButton.pressed = false;
  flightButton.text = "Полет";
  panel_.lock(kLockFlight) = {false, false};
  changed();

  if (view_.runPreFlightWizard()) {
    const std::time_t done = s_.clock.now();
    // On success the check-up button is no longer shown pressed, preparation is, and flight
    // becomes enabled.
    panel_.lock(kLockCheckUp) = {true, true};
    panel_.button(kButtonCheckUp).enabled = false;
    panel_.button(kButtonCheckUp).pressed = false;
    panel_.lock(kLockPrepare) = {true, true};
    panel_.button(kButtonPrepare).enabled = false;
    panel_.button(kButtonPrepare).pressed = true;
    flightButton.enabled = true;
    SondeTypeEntry sonde = s_.sondes.entryOrFresh(s_.config.RecentSondeType);
    // The block records the ground deviations stored in the measurement state when the wizard
    // ended.
    const telemetry::GroundDeviation dev = s_.state.OnGroundError.get();
    for (const std::string &piece :
         preFlightBlock(s_.config, sonde.Name, sonde.Type, dev.Temperature, dev.Humidity, done)) {
      s_.protocol.write(piece);
    }
    s_.log.write("Flight preparation: done");
  } else {
    panel_.lock(kLockPrepare) = {false, false};
  }
  changed();
}

// The button's text picks the action: lockClicked on lock 14 sets "Конец полета", which ends the
// recording; any other text starts one. If the recorder refuses the start, the flight button stays
// enabled and the lock stays clear.
void StationModes::flight() {
  PanelButton &prepare = panel_.button(kButtonPrepare);
  prepare.enabled = false;
  prepare.pressed = false;
  PanelButton &flightButton = panel_.button(kButtonFlight);
  if (flightButton.text == "Конец полета") {
    recording_->endFlight();
    panel_.lock(kLockFlight).enabled = false;
    flightButton.enabled = false;
    flightButton.pressed = true;
  } else {
    // The panel is redrawn with preparation disabled before the recorder is asked to start.
    changed();
    if (recording_->startFlight()) {
      panel_.lock(kLockFlight) = {true, true};
      flightButton.enabled = false;
      flightButton.pressed = true;
    }
  }
  changed();
}

// During a recording the stop question defaults to No. Otherwise a plain confirmation is asked,
// which defaults to Yes.
void StationModes::exitProgram() {
  if (s_.state.FlightRunning != 0) {
    if (!stopRecordingFirst("Конец программы",
                            "Идет запись полета.\n\nПрекратить зондирование и завершить программу?")) {
      return;
    }
  } else if (s_.prompt.ask(question("Конец программы", "Вы уверены?", platform::PromptAnswer::Yes)) !=
             platform::PromptAnswer::Yes) {
    return;
  }
  stopLoop();
  s_.log.write("Application exit: done");
  view_.closeProgram();
}

// Unknown lock ids are ignored. The paired button is the lock id minus 10, so lock 14 is button 4,
// and clearing a lock enables its button.
void StationModes::lockClicked(int lockId, bool checked) {
  if (!panel_.locks.count(lockId)) {
    return;
  }
  panel_.lock(lockId).checked = checked;
  PanelButton &paired = panel_.button(lockId - 10);
  paired.enabled = !checked;
  if (lockId == kLockCheckUp || lockId == kLockPrepare || lockId == kLockFlight) {
    paired.pressed = false;
  }
  // Lock 14 sets the end-of-flight text on any click, whichever way the box goes.
  if (lockId == kLockFlight) {
    paired.text = "Конец полета";
  }
  changed();
}

void StationModes::options() {
  if (s_.prompt.ask(question("Настройка комплекса",
                             "Будьте осторожны! Неправильная настройка может привести к неработоспособности "
                             "комплекса\n\nПродолжить настройку?",
                             platform::PromptAnswer::No)) == platform::PromptAnswer::Yes) {
    view_.openSettings();
  }
}

// The timer is stopped only if it was running, but the button is always shown released.
void StationModes::stopWarmUp() {
  if (panel_.warmUpActive) {
    view_.setWarmUpTimer(false);
    panel_.warmUpActive = false;
  }
  panel_.button(kButtonWarmUp).pressed = false;
}

// A second press while the warm-up runs stops it.
void StationModes::warmUp() {
  if (panel_.warmUpActive) {
    // The drives get no stop command; they simply receive no more steps.
    stopWarmUp();
  } else if (s_.prompt.ask(
                 question("Прогрев двигателей",
                          "Будьте осторожны! При прогреве происходит вращение двигателей и ухудшается "
                          "прием сигналов радиозонда.\n\nНачать прогрев?",
                          platform::PromptAnswer::No)) == platform::PromptAnswer::Yes) {
    // Both bounds start at the present codes, so the first swing turns back 50 codes out.
    sweep_.start(s_.state.AzimuthCode.load(), s_.state.ElevationCode.load());
    view_.setWarmUpTimer(true);
    panel_.warmUpActive = true;
  }
  panel_.button(kButtonWarmUp).pressed = panel_.warmUpActive;
  changed();
}

void StationModes::warmUpTick() {
  if (!panel_.warmUpActive) {
    return;
  }
  // The new steps are worked out from the codes measured now.
  sweep_.tick(s_.state.AzimuthCode.load(), s_.state.ElevationCode.load());
  // Refused while the link is closed: the antenna then stays where it is.
  s_.link.queueDriveOffsets(static_cast<int16_t>(sweep_.azimuth.step),
                            static_cast<int16_t>(sweep_.elevation.step), 0, target_);
}

void StationModes::recordTick() {
  recording_->recordTick();
}

// Lamps answer only when DebugStatus is non-zero. Subtracting kLampComplex gives row 0 for the
// complex lamp, which shows the complex text for all modules (-1).
void StationModes::lampClicked(int lampId) {
  if (s_.config.DebugStatus == 0) {
    return;
  }
  const int row = lampId - kLampComplex;
  if (row < 0 || row > panel_.rowCount) {
    return;
  }
  const std::string condition = row == 0 ? panel_.complexText : panel_.rows[row].text;
  view_.openStatusDialog(rowStatusTitle(row, panel_.receiverType), condition, rowModule(row));
}

// Only the module rows, 2 and up, come from the statistics; row 1 is set when the link is opened.
void StationModes::refreshFromLink() {
  // A refresh posted by the loop just before it was stopped at switch-off
  // must not undo the switched-off rows.
  if (!panel_.complexOn) {
    return;
  }
  for (int r = 2; r <= panel_.rowCount; ++r) {
    const telemetry::LinkStatistics st = s_.link.statistics(rowModule(r));
    station::setRowState(panel_, r, rowStateFromOutcomes(st.recentSuccesses, st.recentFailures));
  }
  // The beep repeats on every refresh while the sum reads as a failure, for instance while the
  // link row is faulty.
  if (weightSum(panel_) >= 100) {
    s_.prompt.beep();
  }
  changed();
}

} // namespace station
