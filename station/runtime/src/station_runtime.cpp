#include "runtime/station_runtime.h"

#include "platform/process.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"

#include <algorithm>
#include <filesystem>

namespace station {

StationRuntime::StationRuntime(StationServices &services, QuestionBox &questions, RuntimeObserver &observer,
                               RuntimeSettings settings)
    : s_(services), questions_(questions), observer_(observer), settings_(settings), timers_(services.clock),
      recorder_(services.config, services.sondes, services.state, services.log, services.protocol,
                FlightClock::of(services.clock)),
      handOff_(services.config, services.state, questions),
      ownLoop_(services.loop
                   ? nullptr
                   : std::make_unique<telemetry::AcquisitionLoop>(services.link, services.state, observer)),
      loop_(services.loop ? services.loop : ownLoop_.get()) {
  s_.loop = loop_;
  handOff_.setPanel(
      [this](const std::vector<std::string> &kinds, bool on) { observer_.telegramKindsEnabled(kinds, on); });
  // A "Yes" to a question of the flight takes the same way as a button.
  handOff_.setRoute([this](const std::string &kind) { handOff(kind); });
  recorder_.setHooks(handOffHooks(handOff_, [this] { observer_.autoZoneSwitchSet(); }));
  work_.setNotifier([this] { notify(); });
}

StationRuntime::~StationRuntime() {
  // The link's thread and its servers end before the objects they feed: the
  // work's destructor finishes the posted stop.
  if (!shuttingDown_ && radarLink_) {
    recorder_.setServerAges(nullptr);
    work_.post([link = std::shared_ptr<RadarServerLink>(std::move(radarLink_))] { link->stop(); });
  }
  if (ownLoop_) {
    // Its stop may wait for a transaction on the line, its thread's end too.
    s_.loop = nullptr;
    work_.post([loop = std::shared_ptr<telemetry::AcquisitionLoop>(std::move(ownLoop_))]() mutable {
      loop.reset();
    });
  }
  s_.protocol.close();
}

void StationRuntime::shutdown() {
  if (shuttingDown_) {
    return;
  }
  shuttingDown_ = true;
  for (const int id : {kRecording, kWarmUp, kLaunchDetection, kSecond, kMinute}) {
    timers_.stop(id);
  }
  // The link is no longer the owner's: pump() stops dispatching it, and the
  // recorder ages channel 1 on its own clock.
  recorder_.setServerAges(nullptr);
  std::shared_ptr<RadarServerLink> link(std::move(radarLink_));
  telemetry::AcquisitionLoop &loop = *loop_;
  telemetry::SerialLink &serial = s_.link;
  ++stopsPending_;
  work_.post(
      [&loop, &serial, link]() mutable {
        loop.stop();
        serial.close();
        if (link) {
          // Ends its servers (a grace period each) and joins its thread.
          link->stop();
          link.reset();
        }
      },
      [this] {
        --stopsPending_;
        observer_.shutDown();
      });
}

void StationRuntime::setNotifier(std::function<void()> notifier) {
  std::lock_guard lock(notifierMutex_);
  notifier_ = std::move(notifier);
}

void StationRuntime::notify() {
  std::lock_guard lock(notifierMutex_);
  if (notifier_) {
    notifier_();
  }
}

bool StationRuntime::create() {
  if (startRadarServerLink()) {
    finishCreate();
    return true;
  }
  return false;
}

bool StationRuntime::startRadarServerLink() {
  RadarServerOptions options;
  options.port = settings_.radarServerPort != 0 ? settings_.radarServerPort : kRadarServerPort;
  options.retryInterval = settings_.radarServerRetry;
  radarLink_ = std::make_unique<RadarServerLink>(s_.config, s_.sondes, s_.state, s_.log, options);
  // The link's thread only asks; its news are taken in pump().
  radarLink_->setNotifier([this] { notify(); });
  radarLink_->setStartedHandler([this](bool connected) {
    if (connected) {
      finishCreate();
    } else {
      // No server: channel 1 ages on the recorder's own clock.
      recorder_.setServerAges(nullptr);
    }
    observer_.created(connected);
  });
  // The recording tick ages what the link last received on channel 1.
  recorder_.setServerAges(&radarLink_->ages());
  return radarLink_->start() == RadarServerLink::StartOutcome::Ready;
}

void StationRuntime::finishCreate() {
  if (created_) {
    return;
  }
  s_.protocol.create(std::filesystem::path(s_.config.ArchiveFileDir) / "Protocol.txt",
                     s_.config.StationLocation, s_.config.StationIndex);
  // A zero period would make the timer spin.
  const int period = static_cast<int>(std::clamp<uint32_t>(s_.config.ProtocolDelay, 10, 0x7FFFFFFF));
  timers_.start(kRecording, period, [this] {
    if (recordTick_) {
      recordTick_();
    } else {
      recorder_.tick();
    }
  });
  created_ = true;
}

void StationRuntime::setRecordTick(std::function<void()> tick) {
  recordTick_ = std::move(tick);
}

void StationRuntime::pump() {
  if (radarLink_) {
    radarLink_->dispatch();
  }
  work_.deliver();
  timers_.pump();
}

void StationRuntime::setValuesShown(bool on) {
  if (on) {
    lastMinute_.reset();
    timers_.start(kSecond, 1000, [this] { secondTick(); });
    timers_.start(kMinute, 60 * 1000, [this] { minuteTick(); });
  } else {
    timers_.stop(kSecond);
    timers_.stop(kMinute);
    s_.state.Minutes.update([](telemetry::MinuteRings &m) {
      m.Distance.clear();
      m.Height.clear();
      m.Azimuth.clear();
    });
  }
}

void StationRuntime::secondTick() {
  telemetry::MeasurementState &state = s_.state;
  const std::time_t now = s_.clock.now();
  const std::time_t start = state.FlightStartTime.get();
  const long elapsed = state.FlightRunning != 0 && now >= start ? long(now - start) : 0;
  state.FlightElapsed = elapsed;
  observer_.secondTicked({now, elapsed});
}

void StationRuntime::minuteTick() {
  const telemetry::SondeFix fix = s_.state.Fix.get();
  // Over the station time between the fixes of two minute ticks; the first
  // takes the height itself over one minute.
  double previous = 0;
  double seconds = 60;
  if (lastMinute_) {
    previous = lastMinute_->first;
    const int32_t ms = int32_t(fix.Tick - lastMinute_->second);
    if (ms > 0) {
      seconds = ms / 1000.0;
    }
  }
  const double rate = (fix.Height - previous) * 1000.0 / seconds;
  lastMinute_ = {fix.Height, fix.Tick};
  s_.state.Minutes.update([&](telemetry::MinuteRings &m) {
    m.Distance.push(float(fix.groundDistanceKm()));
    m.Height.push(float(fix.Height));
    m.Azimuth.push(float(fix.Azimuth));
  });
  observer_.minuteTicked(rate);
}

void StationRuntime::startFlight() {
  timers_.stop(kLaunchDetection);
  recorder_.start();
  if (recorder_.running()) {
    // The raw file of the check-up is named after the launch from here on,
    // like the flight's own files.
    loop_->nameRawFileAfterLaunch(s_.state.FlightStartTime.get());
  }
}

void StationRuntime::endFlight() {
  recorder_.end();
}

void StationRuntime::abandonFlight() {
  timers_.stop(kLaunchDetection);
  recorder_.abandon();
}

bool StationRuntime::flightRunning() const {
  return recorder_.running();
}

void StationRuntime::prepareLaunchDetection() {
  timers_.stop(kLaunchDetection);
  detector_ = std::make_unique<LaunchDetector>(s_.config, s_.state, recorder_.launchTrace(),
                                               FlightClock::of(s_.clock));
}

void StationRuntime::armLaunchDetection() {
  if (!detector_) {
    prepareLaunchDetection();
  }
  detector_->arm();
  timers_.start(kLaunchDetection, LaunchDetector::kPeriodMs, [this] { detectionTick(); });
}

void StationRuntime::disarmLaunchDetection() {
  timers_.stop(kLaunchDetection);
  if (detector_) {
    detector_->disarm();
  }
}

void StationRuntime::detectionTick() {
  if (detector_ && detector_->tick()) {
    timers_.stop(kLaunchDetection);
    observer_.launchDetected();
  }
}

void StationRuntime::handOff(const std::string &kind) {
  auto job = std::make_shared<TelegramHandOff::Job>(handOff_.prepare(kind));
  work_.post([job] { TelegramHandOff::makeCopies(*job); },
             [this, job, kind] { observer_.handedOff(kind, handOff_.launch(*job)); });
}

void StationRuntime::setWarmUp(bool on, std::function<void()> step) {
  if (on) {
    timers_.start(kWarmUp, 1000, std::move(step));
  } else {
    timers_.stop(kWarmUp);
  }
}

void StationRuntime::startAcquisition(const telemetry::AcquisitionSettings &settings) {
  if (shuttingDown_) {
    return;
  }
  telemetry::AcquisitionLoop &loop = *loop_;
  if (stopsPending_ > 0) {
    // After the stop under way, in order.
    work_.post([&loop, settings] {
      loop.setSettings(settings);
      loop.start();
    });
    return;
  }
  loop.setSettings(settings);
  loop.start();
}

void StationRuntime::stopAcquisition(bool closeLink) {
  telemetry::AcquisitionLoop &loop = *loop_;
  telemetry::SerialLink &link = s_.link;
  auto ended = std::make_shared<bool>(false);
  ++stopsPending_;
  work_.post(
      [&loop, &link, ended, closeLink] {
        *ended = loop.stop();
        if (closeLink) {
          link.close();
        }
      },
      [this, ended] {
        --stopsPending_;
        observer_.acquisitionStopped(*ended);
      });
}

void StationRuntime::openLink(const std::string &lineComm, const std::string &lineSel,
                              std::function<void(int)> opened) {
  telemetry::SerialLink &link = s_.link;
  if (stopsPending_ == 0) {
    opened(link.open(lineComm, lineSel));
    return;
  }
  auto rc = std::make_shared<int>(0);
  work_.post([&link, rc, lineComm, lineSel] { *rc = link.open(lineComm, lineSel); },
             [rc, opened = std::move(opened)] { opened(*rc); });
}

StationReadings StationRuntime::readings() {
  return StationReadings(s_.state);
}

bool StationRuntime::acquisitionRunning() const {
  return stopsPending_ == 0 && loop_->running();
}

void StationRuntime::terminateRadarServer() {
  if (!radarLink_) {
    return;
  }
  if (const auto pid = radarLink_->releaseServer()) {
    // The connection drops as the server ends; the link then starts the
    // newly chosen kind's server.
    work_.post([pid = *pid] { platform::terminateProcess(pid, 1000); });
  }
}

} // namespace station
