#pragma once
// The station runtime: the sounding without its windows. It keeps the
// station clock's timers (recording, warm-up, launch detection, the one-second
// and one-minute ticks), the flight recorder with the launch detection, the
// telegram hand-off, the radar server link and the operator protocol, and it
// starts and stops the acquisition loop. Windows send it commands and draw
// what it publishes through its RuntimeObserver; none of them advances a
// filter, a clock, a trail or a file.
//
// Commands and pump() come from one thread, the owner's (the station's event
// loop, or a test); pump() fires the timers that have come due on the station
// clock and delivers what the background work has finished, so a test moves
// its clock and pumps instead of waiting.
//
//   StationRuntime runtime(services, questions, observer, settings);
//   runtime.create();                    // server link, protocol, recording timer
//   every few ms: runtime.pump();
//   runtime.setValuesShown(true);        // complex on: the clocks tick
//   runtime.startFlight(); runtime.handOff("KN4TelegrammAB"); runtime.endFlight();
#include "runtime/background_work.h"
#include "runtime/runtime_observer.h"
#include "runtime/station_readings.h"
#include "runtime/station_timers.h"
#include "station/fault_log.h"
#include "station/flight_recorder.h"
#include "station/launch_detector.h"
#include "station/question_queue.h"
#include "station/radar_server_link.h"
#include "station/telegram_handoff.h"
#include "telemetry/acquisition_settings.h"
#include "telemetry/serial_link.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace telemetry {
class LinkCompletionTarget;
class AcquisitionLoop;
} // namespace telemetry

namespace station {

struct StationServices;
class QuestionBox;

struct RuntimeSettings {
  // The radar server's local port; 0 for the station's usual one.
  uint16_t radarServerPort = 0;
  // The pause between connection attempts to the radar server.
  std::chrono::milliseconds radarServerRetry{1000};
};

class StationRuntime {
public:
  enum Timer { kRecording = 1, kWarmUp, kLaunchDetection, kSecond, kMinute };

  // The services, the question box and the observer outlive the runtime.
  // Without a loop in the services the runtime creates the acquisition loop
  // (its news go to the observer), owns it and puts it into the services.
  StationRuntime(StationServices &services, QuestionBox &questions, RuntimeObserver &observer,
                 RuntimeSettings settings = {});
  ~StationRuntime();
  StationRuntime(const StationRuntime &) = delete;
  StationRuntime &operator=(const StationRuntime &) = delete;

  // Start-up: the radar server link where the station has one, then the
  // operator protocol "Protocol.txt" and the recording timer. True when done
  // at once; otherwise the observer's created() tells, once the server has
  // answered or been given up.
  bool create();
  bool isCreated() const { return created_; }

  // The owner's heartbeat: timers due on the station clock, finished
  // background work, the radar server link's news.
  void pump();
  // Station ms until pump() has a timer to fire (-1: none).
  int64_t untilNextTimerMs() const { return timers_.untilNextMs(); }
  // Called on other threads when pump() has news to deliver; set once, before
  // create(). It must only hand the call over to the owner's thread.
  void setNotifier(std::function<void()> notifier);

  // The complex is on (the values shown): the one-second tick keeps the
  // filters' sample clock and the flight time, the one-minute tick the
  // trail and the ascent rate. Off clears the trail.
  void setValuesShown(bool on);

  // The flight. startFlight() opens the record (after the start dialog) and
  // puts the drive into automatic tracking if it is not already there.
  // launchPressed: the operator started it with "Пуск" and keeps the drive
  // in hand; after a detected release the runtime makes the drive track.
  void startFlight(bool launchPressed = false);
  void endFlight();
  // A mode command drops any open record and the launch detection.
  void abandonFlight();
  bool flightRunning() const;
  // The flight start dialog opens: a fresh launch detection (the pre-launch
  // samples of an earlier one are dropped).
  void prepareLaunchDetection();
  // "Автопуск": the launch detection runs every 2 s of station time until
  // the release (observer's launchDetected()) or disarm.
  void armLaunchDetection();
  void disarmLaunchDetection();
  // The detection's timer stops; its trace and samples stay for the flight.
  void stopLaunchDetection() { timers_.stop(kLaunchDetection); }
  const LaunchDetector *launchDetector() const { return detector_.get(); }

  // The telegram panel: hands the flight to the processor with a kind. The
  // copies and the start happen off the owner's thread, as do the BUFR
  // reports the hand-off makes without a question.
  void handOff(const std::string &kind);

  // The warm-up of the drives: `step` every station second while on.
  void setWarmUp(bool on, std::function<void()> step);

  // The check-up starts the acquisition loop; after a stop still under way
  // it starts once that stop has ended.
  void startAcquisition(const telemetry::AcquisitionSettings &settings);
  // The acquisition loop is stopped off the owner's thread (it may wait for
  // a transaction on the line), and with closeLink (the switch-off) the
  // serial link closed after it; the observer's acquisitionStopped() tells
  // when that has happened.
  void stopAcquisition(bool closeLink = false);
  // The switch-on opens the serial link; after a stop still under way it
  // opens once that has ended. `opened` gets the open's result, at once or
  // from pump().
  void openLink(const std::string &lineComm, const std::string &lineSel, std::function<void(int)> opened);
  // Running and no stop under way.
  bool acquisitionRunning() const;
  // The end of the run: the timers stop, and the acquisition loop, the radar
  // server link and its servers are ended off the owner's thread; the
  // observer's shutDown() tells when they have. The destructor does the same
  // when this was not called, and waits for it.
  void shutdown();
  bool shuttingDown() const { return shuttingDown_; }
  // The operator chose another sonde kind: its server is ended off the
  // owner's thread, and the dropped connection brings up the new one.
  void terminateRadarServer();

  // What the recording timer does; the recorder's tick unless replaced (the
  // control panel hands it through its modes to the flight recording).
  void setRecordTick(std::function<void()> tick);
  // Where the telegram questions of a flight are asked; null for the box
  // given at construction. They are asked one at a time.
  void setQuestionBox(QuestionBox *questions) {
    questionQueue_.setShown(questions ? *questions : questions_);
  }

  telemetry::AcquisitionLoop &loop() { return *loop_; }
  // What the windows show of the acquisition.
  StationReadings readings();
  FlightRecorder &recorder() { return recorder_; }
  FaultLog &faults() { return faults_; }
  // A range invalid this long in a flight is a fault.
  static constexpr uint32_t kRangeInvalidMs = 30000;
  TelegramHandOff &telegramHandOff() { return handOff_; }
  RadarServerLink *radarServerLink() { return radarLink_.get(); }
  const StationTimers &timers() const { return timers_; }
  // Jobs posted to the background and not yet delivered.
  bool backgroundBusy() const { return work_.busy(); }

  static constexpr uint16_t kRadarServerPort = 5050;
  // The tracking module's work command for the station's own (distant) drive.
  static constexpr uint8_t kDistantDriveWork = 0xB1;

private:
  bool startRadarServerLink();
  void finishCreate();
  // Flights of the archive month left without their end entry: named in the
  // work log and the protocol, and to the operator, once each.
  void reportInterruptedFlights();
  void secondTick();
  void minuteTick();
  void detectionTick();
  void trackFromRelease();
  void notify();
  // A BUFR report made off the owner's thread, its outcome in the work log.
  void makeReport(const TelegramHandOff::ReportJob &job);
  // Once an acquisition cycle, on the loop's thread: the link's faults per
  // module and kind, and a range that stays invalid in a flight.
  void watchCycle();

  StationServices &s_;
  QuestionBox &questions_;
  RuntimeObserver &observer_;
  RuntimeSettings settings_;
  QuestionQueue questionQueue_;
  StationTimers timers_;
  // Before the recorder, which reports to it.
  FaultLog faults_;
  std::array<telemetry::LinkFaultCounts, telemetry::kLinkModules> linkFaultsSeen_{};
  std::optional<uint32_t> rangeInvalidSince_; // the loop thread's
  FlightRecorder recorder_;
  TelegramHandOff handOff_;
  std::unique_ptr<telemetry::AcquisitionLoop> ownLoop_; // null when the services brought one
  telemetry::AcquisitionLoop *loop_;
  std::unique_ptr<LaunchDetector> detector_;
  std::unique_ptr<RadarServerLink> radarLink_;
  // Owner of the runtime's own queued link commands.
  std::shared_ptr<telemetry::LinkCompletionTarget> commands_;
  // Before the work: its thread may notify until it ends.
  std::mutex notifierMutex_;
  std::function<void()> notifier_;
  BackgroundWork work_;
  int stopsPending_ = 0;
  std::function<void()> recordTick_;
  bool created_ = false;
  bool shuttingDown_ = false;
  // The last minute tick's height (km) and station tick, for the ascent rate.
  std::optional<std::pair<double, uint32_t>> lastMinute_;
};

} // namespace station
