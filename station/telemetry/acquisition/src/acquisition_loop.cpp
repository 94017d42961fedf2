#include "telemetry/acquisition_loop.h"

#include "station/flight_file_names.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace telemetry {

std::chrono::milliseconds phasePause(std::chrono::milliseconds loopDelay,
                                     std::chrono::steady_clock::duration work, double clockSpeed) {
  if (!(clockSpeed > 1.0)) {
    return loopDelay;
  }
  const double workMs = std::chrono::duration<double, std::milli>(work).count();
  const double left = double(loopDelay.count()) - workMs * (1.0 - 1.0 / clockSpeed);
  return std::chrono::milliseconds(std::max(0L, std::lround(left)));
}

AcquisitionLoop::AcquisitionLoop(SerialLink &link, MeasurementState &state, AcquisitionObserver &observer)
    : link_(link), state_(state), observer_(observer), steps_(link, state, raw_, observer) {
  // Queued commands from the panels change the zone and the range finder mode
  // only when they succeed.
  link_.setCommandObserver([&state](const LinkCommand &c, int result) {
    if (result != kLinkOk) {
      return;
    }
    if (c.kind == kLinkZone && c.P1 == 4) {
      state.NearZone = 1;
    } else if (c.kind == kLinkZone && c.P1 == 8) {
      state.NearZone = 0;
    } else if (c.kind == kLinkRangeFinderTest) {
      state.RangeFinderMode = 0;
    } else if (c.kind == kLinkRangeFinderWork) {
      state.RangeFinderMode = 2;
    }
  });
}

AcquisitionLoop::~AcquisitionLoop() {
  stop();
  // A thread that outlived the 3 s wait is finishing its last transaction;
  // it must be gone before the objects it uses.
  if (thread_.joinable()) {
    thread_.join();
  }
  link_.setCommandObserver({});
}

void AcquisitionLoop::setSettings(const AcquisitionSettings &settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
}

AcquisitionSettings AcquisitionLoop::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AcquisitionLoop::setFlipOverPause(std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  flipOverPause_ = pause;
}

bool AcquisitionLoop::running() const {
  std::lock_guard lock(mutex_);
  return stepped_ ? steppedRunning_ : !finished_;
}

void AcquisitionLoop::setStepped(bool stepped, std::function<void(std::chrono::milliseconds)> elapse) {
  std::lock_guard lock(mutex_);
  if (finished_ && !steppedRunning_) {
    stepped_ = stepped;
    elapse_ = std::move(elapse);
  }
}

void AcquisitionLoop::begin() {
  // Named from the station's clock, like the flight's own files.
  raw_.open(station::FlightFileNames::rawData(settings_.ArchiveFileDir, state_.calendarNow()));
  stop_ = false;
  cycles_ = 0;
  nextPhase_ = 0;
}

bool AcquisitionLoop::nameRawFileAfterLaunch(std::time_t launch) {
  const std::filesystem::path now = raw_.path();
  return raw_.rename(station::FlightFileNames::rawData(now.parent_path().string(), launch));
}

bool AcquisitionLoop::step() {
  AcquisitionSettings settings;
  {
    std::lock_guard lock(mutex_);
    if (!stepped_ || !steppedRunning_) {
      return false;
    }
    settings = settings_;
  }
  steps_.setSettings(settings);
  const int phase = nextPhase_;
  if (phase == 0) {
    observer_.modulesRefresh();
    cycleHook();
  }
  poll(phase, settings);
  nextPhase_ = (phase + 1) % 4;
  if (nextPhase_ == 0) {
    ++cycles_;
  }
  return true;
}

void AcquisitionLoop::setCycleHook(std::function<void()> hook) {
  std::lock_guard lock(hookMutex_);
  cycleHook_ = std::move(hook);
}

void AcquisitionLoop::cycleHook() {
  std::lock_guard lock(hookMutex_);
  if (cycleHook_) {
    cycleHook_();
  }
}

bool AcquisitionLoop::start() {
  std::unique_lock lock(mutex_);
  if ((!finished_ && !stop_) || steppedRunning_) {
    return false;
  }
  if (stepped_) {
    begin();
    steppedRunning_ = true;
    steps_.setSettings(settings_);
    steps_.reset();
    // The caller's clock stands for the pause; nothing waits.
    steps_.setPause(flipOverPause_, [elapse = elapse_](std::chrono::milliseconds d) {
      if (elapse) {
        elapse(d);
      }
      return true;
    });
    return true;
  }
  if (thread_.joinable()) {
    // The previous thread was stopped but had not ended within the wait.
    std::thread old = std::move(thread_);
    lock.unlock();
    old.join();
    lock.lock();
  }
  begin();
  finished_ = false;
  thread_ = std::thread(&AcquisitionLoop::run, this);
  return true;
}

bool AcquisitionLoop::stop() {
  std::unique_lock lock(mutex_);
  if (steppedRunning_) {
    steppedRunning_ = false;
    lock.unlock();
    raw_.close();
    return true;
  }
  stop_ = true;
  wake_.notify_all();
  const bool ended = wake_.wait_for(lock, kStopWait, [this] { return finished_; });
  std::thread done;
  if (ended && thread_.joinable()) {
    done = std::move(thread_);
  }
  lock.unlock();
  if (done.joinable()) {
    done.join();
  }
  raw_.close();
  return ended;
}

bool AcquisitionLoop::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, duration, [this] { return stop_.load(); });
}

void AcquisitionLoop::run() {
  AcquisitionSettings settings;
  std::chrono::milliseconds flipOverPause;
  {
    std::lock_guard lock(mutex_);
    settings = settings_;
    flipOverPause = flipOverPause_;
  }
  steps_.setSettings(settings);
  steps_.reset();
  steps_.setPause(flipOverPause, [this](std::chrono::milliseconds d) { return pause(d); });

  bool going = true;
  while (going && !stopping()) {
    observer_.modulesRefresh();
    cycleHook();
    for (int p = 0; p < 4 && going; ++p) {
      going = phase(p);
    }
    if (going) {
      ++cycles_;
    }
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
}

bool AcquisitionLoop::phase(int phase) {
  if (stopping()) {
    return false;
  }
  const AcquisitionSettings settings = this->settings();
  steps_.setSettings(settings);
  if (!pause(phasePause(std::chrono::milliseconds(settings.LoopDelay), lastWork_, settings.ClockSpeed))) {
    return false;
  }
  const auto begun = std::chrono::steady_clock::now();
  const bool going = poll(phase, settings);
  lastWork_ = std::chrono::steady_clock::now() - begun;
  return going;
}

bool AcquisitionLoop::poll(int phase, const AcquisitionSettings &settings) {
  link_.processQueue();

  switch (phase) {
  case 0:
    if (settings.ReceiverType == 0) {
      steps_.tuneSweep();
    }
    break;
  case 1: {
    RangeRecordBytes record;
    if (link_.pollRange(record) == kLinkOk) {
      steps_.range(record);
    }
    break;
  }
  case 2: {
    TelemetryReply reply;
    if (link_.pollTelemetry(reply) == kLinkOk) {
      steps_.telemetry(reply);
    } else {
      steps_.telemetryLost();
    }
    break;
  }
  default:
    if (settings.ReceiverType == 0) {
      std::array<uint16_t, 4> levels{};
      if (link_.pollAfcLevels(levels) == kLinkOk) {
        steps_.afcLevels(levels);
      }
    } else {
      std::optional<ReceiverStateBytes> state(std::in_place);
      if (link_.pollReceiver(*state) != kLinkOk) {
        state.reset();
      }
      std::optional<ReceiverExtraBytes> extra;
      if (settings.ReceiverType != 1) {
        extra.emplace();
        if (link_.pollReceiverExtra(*extra) != kLinkOk) {
          extra.reset();
        }
      }
      steps_.receiver(state, extra);
    }
    break;
  }

  AngleCodes codes;
  if (link_.pollAngles(codes) == kLinkOk && !steps_.angles(codes)) {
    return false;
  }
  TrackRecord track;
  if (link_.pollTracking(track) == kLinkOk) {
    steps_.tracking(track);
  }
  observer_.phaseDone(phase);
  return true;
}

} // namespace telemetry
