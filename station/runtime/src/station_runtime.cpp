#include "runtime/station_runtime.h"

#include "platform/process.h"
#include "station/flight_file_names.h"
#include "station/interrupted_flights.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"

#include <algorithm>
#include <filesystem>

namespace station {

namespace {

// The outcome of the runtime's own commands is shown by the drive's angles.
class IgnoredCompletions : public telemetry::LinkCompletionTarget {
public:
  void post(const telemetry::LinkMessage &) override {}
};

const FaultName kRegistryFault{"registry value cannot be written", "Реестр: значение не записано"};
const FaultName kRangeFault{"range stays invalid", "Дальность недостоверна"};

// The work log's and the operator's names of a link fault.
FaultName linkFaultName(int module, int kind, int receiverType) {
  static constexpr const char *modules[telemetry::kLinkModules] = {"transceiver", "range finder", "tracking",
                                                                   "telemetry",   "angles",       "AFC"};
  static constexpr const char *kinds[telemetry::kLinkFaultKinds] = {
      "no reply", "truncated reply", "garbled reply", "bad checksum", "line error"};
  static constexpr const char *screenKinds[telemetry::kLinkFaultKinds] = {
      "нет ответа", "неполный ответ", "искаженный ответ", "ошибка контрольной суммы", "ошибка линии"};
  return {std::string(modules[module]) + " link: " + kinds[kind],
          std::string(telemetry::moduleName(module, receiverType)) + ": " + screenKinds[kind]};
}

} // namespace

StationRuntime::StationRuntime(StationServices &services, QuestionBox &questions, RuntimeObserver &observer,
                               RuntimeSettings settings)
    : s_(services), questions_(questions), observer_(observer), settings_(settings),
      questionQueue_(questions), timers_(services.clock), faults_(services.log),
      recorder_(services.config, services.sondes, services.state, services.log, services.protocol,
                FlightClock::of(services.clock)),
      handOff_(services.config, services.state, questionQueue_),
      ownLoop_(services.loop
                   ? nullptr
                   : std::make_unique<telemetry::AcquisitionLoop>(services.link, services.state, observer)),
      loop_(services.loop ? services.loop : ownLoop_.get()),
      commands_(std::make_shared<IgnoredCompletions>()) {
  s_.loop = loop_;
  handOff_.setPanel(
      [this](const std::vector<std::string> &kinds, bool on) { observer_.telegramKindsEnabled(kinds, on); });
  // A "Yes" to a question of the flight takes the same way as a button.
  handOff_.setRoute([this](const std::string &kind) { handOff(kind); });
  handOff_.setReportRoute([this](const TelegramHandOff::ReportJob &job) { makeReport(job); });
  recorder_.setHooks(handOffHooks(handOff_, [this] { observer_.autoZoneSwitchSet(); }));
  recorder_.writeFaults().setHandler([this](const std::string &text) { observer_.writeFaultChanged(text); });
  work_.setNotifier([this] { notify(); });
  faults_.setListener([this](const std::vector<ActiveFault> &faults) { observer_.faultsChanged(faults); });
  recorder_.setFaultLog(&faults_);
  s_.config.setWriteWatcher([this](std::string_view, bool written) {
    if (written) {
      faults_.cleared(kRegistryFault.log, s_.clock.tickCount());
    } else {
      faults_.raised(kRegistryFault, s_.clock.tickCount());
    }
  });
  for (int m = 0; m < telemetry::kLinkModules; ++m) {
    linkFaultsSeen_[m] = s_.link.faultCounts(m);
  }
  loop_->setCycleHook([this] { watchCycle(); });
}

StationRuntime::~StationRuntime() {
  loop_->setCycleHook({});
  s_.config.setWriteWatcher({});
  // The link's thread and its servers end before the objects they feed: the
  // work's destructor finishes the posted stop.
  if (!shuttingDown_ && radarLink_) {
    recorder_.setServerAges(nullptr);
    work_.post([link = std::shared_ptr<RadarServerLink>(std::move(radarLink_))] { link->stop(); });
  }
  if (recorder_.running()) {
    // The station closes during a flight: the record ends as the operator's
    // "Конец полета" would end it, so the flight is not taken for a crash.
    recorder_.end();
  }
  faults_.closeAll(s_.clock.tickCount());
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
  reportInterruptedFlights();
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

void StationRuntime::reportInterruptedFlights() {
  for (const std::string &base : findInterruptedFlights(s_.config.ArchiveFileDir)) {
    const std::string name = std::filesystem::path(base).filename().string();
    s_.log.writef("*Flight interrupted: \"%s\" was never ended", base.c_str());
    s_.protocol.write("\n* Прерванный полет: " + name + " (запись не закончена)\n");
    if (!markFlightInterrupted(base, s_.clock.now())) {
      s_.log.writef("*Operator protocol cannot be reopened: \"%s%s\"", base.c_str(),
                    FlightFileNames::kProtocol);
    }
    platform::PromptRequest r;
    r.caption = "Прерванный полет";
    r.text = "Запись полета " + name + " не была закончена: станция остановилась во время полета.";
    r.icon = platform::PromptIcon::Warning;
    questions_.ask(r, nullptr);
  }
}

void StationRuntime::watchCycle() {
  const uint32_t now = s_.clock.tickCount();
  for (int m = 0; m < telemetry::kLinkModules; ++m) {
    const telemetry::LinkFaultCounts counts = s_.link.faultCounts(m);
    for (int k = 0; k < telemetry::kLinkFaultKinds; ++k) {
      if (counts[k] > linkFaultsSeen_[m][k]) {
        faults_.occurred(linkFaultName(m, k, int(s_.config.ReceiverType)), counts[k] - linkFaultsSeen_[m][k],
                         now);
      }
    }
    linkFaultsSeen_[m] = counts;
  }
  // Before the release the range finder may well have nothing to measure.
  const telemetry::SondeFix fix = s_.state.Fix.get();
  if (s_.state.FlightRunning != 0 && (!fix.RangeValid || fix.Range <= 0)) {
    if (!rangeInvalidSince_) {
      rangeInvalidSince_ = now;
    }
    if (now - *rangeInvalidSince_ >= kRangeInvalidMs) {
      faults_.raised(kRangeFault, now);
    }
  } else {
    rangeInvalidSince_.reset();
    faults_.cleared(kRangeFault.log, now);
  }
  faults_.settle(now);
}

void StationRuntime::setRecordTick(std::function<void()> tick) {
  recordTick_ = std::move(tick);
}

void StationRuntime::pump() {
  if (radarLink_) {
    radarLink_->dispatch();
  }
  work_.deliver();
  // The acquisition thread's raw file faults are told here, with the record files'.
  for (const platform::RowFileStatus &news : loop_->takeRawFileNews()) {
    recorder_.writeFaults().note(news);
  }
  timers_.pump();
  // What a processor archived in the scratch directory during the flight
  // stays with the flight; the scratch directory is emptied at the next start.
  for (auto &products : handOff_.endedProducts()) {
    work_.post([products = std::move(products)] { TelegramHandOff::keepProducts(products); });
  }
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

void StationRuntime::startFlight(bool launchPressed) {
  timers_.stop(kLaunchDetection);
  recorder_.start();
  if (recorder_.running()) {
    // The raw file of the check-up is named after the launch from here on,
    // like the flight's own files.
    loop_->nameRawFileAfterLaunch(s_.state.FlightStartTime.get());
    if (!launchPressed) {
      trackFromRelease();
    }
  }
}

void StationRuntime::trackFromRelease() {
  // A sonde left untracked until the far-zone switch at 1 km costs the
  // ground layer its winds; the antenna follows it from the release.
  if (s_.state.AutoDrive != 0) {
    return;
  }
  s_.link.queueTrackingWork(kDistantDriveWork, 0, commands_, true);
  s_.state.AutoDrive = 1;
  s_.log.write("Drive mode changed: Distant");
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

void StationRuntime::makeReport(const TelegramHandOff::ReportJob &job) {
  auto error = std::make_shared<std::string>();
  auto made = std::make_shared<bool>(false);
  work_.post([job, error, made] { *made = TelegramHandOff::makeReport(job, error.get()); },
             [this, job, error, made] {
               if (*made) {
                 s_.log.writef("Flight: BUFR report \"%s\" made", job.archived.c_str());
               } else {
                 s_.log.writef("*Flight: BUFR report \"%s\" not made: %s", job.archived.c_str(),
                               error->c_str());
               }
             });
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
