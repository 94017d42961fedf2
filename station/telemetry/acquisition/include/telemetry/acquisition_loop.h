#pragma once
// The acquisition thread: polls the radar modules in four phases, keeps the
// measurement state, tracks the sonde and writes the raw data file.
//
//   AcquisitionLoop loop(link, state, observer);
//   loop.setSettings(acquisitionSettings(config));
//   loop.start();          // check-up: raw file + thread
//   ...
//   loop.stop();           // at most 3 s, then the raw file is closed
//
// Tests may drive it themselves instead: after setStepped(true), start()
// creates the raw file but no thread, and every step() runs the next phase
// on the caller's thread while the test moves the station clock.
#include "telemetry/acquisition_observer.h"
#include "telemetry/acquisition_settings.h"
#include "telemetry/acquisition_steps.h"
#include "telemetry/measurement_state.h"
#include "telemetry/raw_data_file.h"
#include "telemetry/serial_link.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace telemetry {

// The pause before a phase, `loopDelay` being the real length of the
// configured delay. On a clock `clockSpeed` times faster than the machine's
// the previous phase's exchanges still took real time, which the simulated
// sonde saw pass `clockSpeed` times faster; the pause gives that back, so that
// a cycle lasts about as long in station time as on hardware and the range
// and angle filters (means over the last cycles) trail the sonde no further.
// On hardware (speed 1) it is `loopDelay` unchanged.
std::chrono::milliseconds phasePause(std::chrono::milliseconds loopDelay,
                                     std::chrono::steady_clock::duration work, double clockSpeed);

class AcquisitionLoop {
public:
  // The link, the state and the observer must outlive the loop. The loop keeps
  // NearZone and RangeFinderMode from the link's queued zone and range finder
  // commands.
  AcquisitionLoop(SerialLink &link, MeasurementState &state, AcquisitionObserver &observer);
  ~AcquisitionLoop();
  AcquisitionLoop(const AcquisitionLoop &) = delete;
  AcquisitionLoop &operator=(const AcquisitionLoop &) = delete;

  // Any thread; a running loop takes the new values at its next phase.
  // ArchiveFileDir is used at the next start.
  void setSettings(const AcquisitionSettings &settings);
  AcquisitionSettings settings() const;
  // Runs once a cycle on the loop's thread, after the module lamps' refresh
  // (the station's fault watch). Setting it waits for a call under way.
  void setCycleHook(std::function<void()> hook);
  // The flip-over pause (17 s); shorter in tests.
  void setFlipOverPause(std::chrono::milliseconds pause);

  // Creates the raw data file "%Y%m%d-%H%M.cd" (the state's calendar time) in the
  // archive directory and starts the thread. False when a thread is running.
  // A raw file that cannot be created leaves the loop running without it.
  bool start();
  // Sets the stop flag and waits up to 3 s for the thread, then closes the
  // raw file. True when the thread has ended. A thread still busy with a
  // transaction ends on its own; it writes nothing after the close.
  bool stop();
  // Started and not stopped (with a thread, or stepped).
  bool running() const;

  // Stepped: no thread of its own; the caller runs the phases with step().
  // Nothing waits in a stepped loop: `elapse` is told the flip-over pause
  // instead, so that the caller moves its clock on by it. Only while the
  // loop is not running.
  void setStepped(bool stepped, std::function<void(std::chrono::milliseconds)> elapse = {});
  // One phase of a stepped loop (0, 1, 2, 3, then 0 again) on the caller's
  // thread, without the pause before it: the caller moves the station clock
  // by LoopDelay between steps. The module lamps are refreshed before phase
  // 0, as the thread does once a cycle. False when the loop is not running
  // stepped.
  bool step();
  // The phase the next step() runs.
  int nextPhase() const { return nextPhase_; }
  // Completed cycles since the last start.
  long cycles() const { return cycles_; }

  bool rawFileOpen() const { return raw_.isOpen(); }
  // The raw file takes the name of the flight launched at `launch` (station
  // calendar time), so that it sits beside the flight's other files; false
  // when it is not open or a file of that name is already there.
  bool nameRawFileAfterLaunch(std::time_t launch);
  std::filesystem::path rawFilePath() const { return raw_.path(); }
  // Whether the last start created its raw file or appended to one of the same minute.
  RawDataFile::Opened rawFileOpened() const { return raw_.opened(); }
  // The raw file's write faults, for the owner's thread to tell.
  std::vector<platform::RowFileStatus> takeRawFileNews() { return raw_.takeNews(); }

  static constexpr std::chrono::milliseconds kStopWait{3000};

private:
  void run();
  // The raw data file and the counters of a new start (mutex_ held).
  void begin();
  // Sleeps up to `duration`; false when the stop flag ends the wait.
  bool pause(std::chrono::milliseconds duration);
  bool stopping() const { return stop_.load(); }
  bool phase(int phase);
  bool poll(int phase, const AcquisitionSettings &settings);

  SerialLink &link_;
  [[maybe_unused]] MeasurementState &state_; // read by the steps; the loop keeps its reference
  AcquisitionObserver &observer_;
  RawDataFile raw_;
  AcquisitionSteps steps_;

  mutable std::mutex mutex_; // settings, thread handle, finished flag
  std::condition_variable wake_;
  AcquisitionSettings settings_;
  std::chrono::milliseconds flipOverPause_{17000};
  std::thread thread_;
  bool finished_ = true;
  bool stepped_ = false;
  std::function<void(std::chrono::milliseconds)> elapse_;
  bool steppedRunning_ = false;
  int nextPhase_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long> cycles_{0};
  std::mutex hookMutex_;
  std::function<void()> cycleHook_;
  void cycleHook();
  std::chrono::steady_clock::duration lastWork_{}; // the loop thread's own
};

} // namespace telemetry
