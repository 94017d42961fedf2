#include "orlend_app.h"

#include "acquisition_events.h"
#include "complex_wnd.h"
#include "main_frame.h"
#include "parameter_wnd.h"
#include "runtime/station_runtime.h"
#include "runtime_driver.h"
#include "station/archive_dirs.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/radar_server_link.h"
#include "station/scratch_directory.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/telegram_handoff.h"
#include "station/wizard_script.h"
#include "station/work_log.h"
#include "station_flight_recording.h"
#include "station_images.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"
#include "telemetry/serial_port.h"
#include "telemetry/sonde_catalogue.h"
#include "transr_graph_wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace station {

namespace {

// The radar server's local port is 5050. Runs that keep servers side by side
// (the program's tests) move it with AERO_RADAR_SERVER_PORT; 0 keeps the usual.
uint16_t radarServerPortSetting() {
  const char *text = std::getenv("AERO_RADAR_SERVER_PORT");
  if (!text) {
    return 0;
  }
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(text, text + std::strlen(text), port);
  return ec == std::errc() && *end == '\0' && port > 0 && port < 65536 ? static_cast<uint16_t>(port) : 0;
}

} // namespace

COrlendApp::COrlendApp(RunOptions options, platform::Prompt &prompt)
    : options_(std::move(options)), prompt_(prompt) {}

COrlendApp::~COrlendApp() {
  exitInstance();
}

int COrlendApp::initInstance() {
  // POSIX sockets need no library start-up, so the first step cannot fail here.
  log_ = std::make_unique<WorkLog>();
  if (!log_->open("orlend_log.txt")) {
    platform::PromptRequest r;
    r.caption = "orlend";
    r.text = "Закройте окно телеметрии!";
    r.icon = platform::PromptIcon::Error;
    prompt_.ask(r);
    log_.reset();
    return 1;
  }
  link_ = std::make_unique<telemetry::SerialLink>();
  state_ = std::make_unique<telemetry::MeasurementState>();
  protocol_ = std::make_unique<OperatorProtocol>(*log_);
  config_ = std::make_unique<StationConfig>(kStationKeyPath, *log_);
  sondes_ = std::make_unique<CRuzSondes>("sondes.ini", *log_);
  if (options_.training) {
    // Ticks, calendar time and timer periods run as fast as the simulators.
    clock_ = std::make_unique<ScaledStationClock>(options_.training->speed);
    if (!startTraining()) {
      exitInstance();
      return 1;
    }
  }
  events_ = std::make_unique<AcquisitionEvents>();
  if (options_.unattended) {
    // A wizard has no default answer: unattended, each one is cancelled
    // (and said so on standard error) unless a script drives it.
    wizardScript_ = std::make_unique<WizardScript>();
    wizardScript_->reportUnanswered = true;
  }
  const StationClock &clock = clock_ ? *clock_ : systemClock();
  state_->setTickSource([&clock] { return clock.tickCount(); });
  state_->setCalendarSource([&clock] { return clock.now(); });
  services_ = std::make_unique<StationServices>(StationServices{
      *config_, *log_, *sondes_, *link_, *state_, nullptr, *protocol_, prompt_, clock, wizardScript_.get()});
  if (training_) {
    services_->radarServerPort = training_->serverPort();
  }
  RuntimeSettings runtimeSettings;
  runtimeSettings.radarServerPort =
      services_->radarServerPort != 0 ? services_->radarServerPort : radarServerPortSetting();
  runtimeSettings.radarServerRetry = services_->radarServerRetryInterval;
  questions_ = std::make_unique<PromptQuestionBox>(prompt_);
  // The runtime owns the acquisition loop, the recorder, the launch
  // detection, the radar server link and the timers; the windows reach the
  // loop through the services.
  runtime_ = std::make_unique<StationRuntime>(*services_, *questions_, *events_, runtimeSettings);
  services_->runtime = runtime_.get();
  driver_ = std::make_unique<RuntimeDriver>(*runtime_, clock);
  if (!config_->CmdProcessorName.empty()) {
    // What a processor archived there after the last run ended stays with its
    // flight; the wipe is then refused where it would delete station files or
    // flights, and that scratch directory is not read either.
    std::error_code ec;
    const std::filesystem::path stationDir = std::filesystem::current_path(ec);
    if (scratchDirectoryConflict(config_->TempFileDir, config_->ArchiveFileDir, stationDir).empty()) {
      TelegramHandOff::keepLeftProducts(config_->TempFileDir, config_->ArchiveFileDir);
    }
    wipeScratchDirectory(config_->TempFileDir, config_->ArchiveFileDir, stationDir, *log_);
  }
  images_ = std::make_unique<StationImages>();
  images_->load();

  // The month directory is settled before the frame: the control panel
  // opens the operator protocol in it as it is created.
  const std::time_t now = services_->clock.now();
  std::tm local{};
  localtime_r(&now, &local);
  const ArchiveSubdirs sub = archiveSubdirs(local);
  archiveYear_ = sub.year;
  archiveMonth_ = sub.month;
  config_->ArchiveFileDir = prepareArchiveMonthDirectory(config_->ArchiveFileDir, local);

  const QScreen *screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  frame_ = std::make_unique<CMainFrame>(*images_, screenRect.height(), *services_, events_.get());
  frame_->centreOn(screenRect);
  if (training_) {
    // Nobody may take a training run's data for a real sounding.
    frame_->setWindowTitle(QString::fromUtf8("Учебный режим - ") + frame_->windowTitle());
  }
  if (CComplexWnd *panel = frame_->complexWnd()) {
    recording_ = std::make_unique<StationFlightRecording>(*runtime_, *events_, *services_, frame_.get(),
                                                          options_.unattended);
    if (training_) {
      // The operator lets the simulated balloon go with "Пуск" or "Автопуск".
      recording_->setReleaseHook([this] {
        if (training_) {
          training_->release();
        }
      });
    }
    panel->setFlightRecording(recording_.get());
    if (CParameterWnd *screen = frame_->parameterWnd()) {
      recording_->attachScreen(*screen);
    }
    // Queued: the exit is confirmed inside the panel's own click handler.
    QObject::connect(
        panel, &CComplexWnd::exitRequested, qApp, [this] { requestExit(); }, Qt::QueuedConnection);
  }

  frame_->show();
  if (!options_.screenshot.empty()) {
    const QString file = QString::fromStdString(options_.screenshot);
    QTimer::singleShot(300, frame_.get(), [this, file] { frame_->grab().save(file, "PNG"); });
  }
  if (options_.quitAfter >= 0) {
    QTimer::singleShot(static_cast<int>(options_.quitAfter * 1000), [this] { requestExit(); });
  }
  return -1;
}

bool COrlendApp::startTraining() {
  const TrainingOptions &o = *options_.training;
  // The run's settings change in memory only; the registry stays as it is.
  config_->keepInMemory();
  int baud = 9600;
  const std::string &line = config_->LineComm;
  if (const auto colon = line.find(':'); colon != std::string::npos) {
    if (const auto settings = telemetry::parseModeString(std::string_view(line).substr(colon + 1));
        settings && settings->baud) {
      baud = *settings->baud;
    }
  }
  // The simulated radar stands at the station's height.
  TrainingOptions simulated = o;
  simulated.stationHeight = std::max(0, config_->StationAltitude);
  // The sun over the station heats the simulated sensor as the processor's
  // radiation correction expects; the configuration counts longitude west.
  simulated.site =
      TrainingSite{double(config_->StationLattitude), -double(config_->StationLongitude), clock_->now()};
  training_ = std::make_unique<TrainingSimulators>();
  std::string error;
  const std::filesystem::path bin = simulatorDir();
  if (!training_->start(bin, simulated, baud, error)) {
    log_->writef("*Training mode not started: %s", error.c_str());
    platform::PromptRequest r;
    r.caption = "orlend";
    r.text = "Учебный режим: имитатор комплекса не запущен (" + error + ")";
    r.icon = platform::PromptIcon::Error;
    prompt_.ask(r);
    training_.reset();
    return false;
  }
  // The shifts calibrate the real range finder and antenna; the simulated
  // ones have none. The antenna is aimed where the simulated balloon waits.
  config_->DistanceShift = 0;
  config_->AzimuthShift = config_->ElevationShift = 0;
  config_->AzimuthShift2 = config_->ElevationShift2 = 0;
  if (const auto pad = training_->launchPoint()) {
    config_->Point1Azimuth = static_cast<float>(pad->azimuthDeg);
    config_->Point1Elevation = static_cast<float>(pad->elevationDeg);
  }
  config_->LineComm = training_->dataLine();
  config_->LineSel = training_->selectorLine();
  // Flights, protocol and the processor's products of a training run stay
  // apart from the real ones: its archive and scratch directory sit beside them.
  config_->ArchiveFileDir = trainingArchiveDir(config_->ArchiveFileDir).string();
  config_->TempFileDir = trainingArchiveDir(config_->TempFileDir).string();
  for (const std::string &dir : {config_->ArchiveFileDir, config_->TempFileDir}) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  // A kind served by a radar server gets the simulated one, on a port of its own.
  for (int i = 0; i < sondes_->count(); ++i) {
    const SondeTypeEntry e = sondes_->entryOrFresh(i);
    if (!e.TlmProcessorName.empty()) {
      sondes_->setServerCommand(i, training_->serverCommand(bin, o, e.Type));
    }
  }
  log_->writef("Training mode: flight %s, speed %g, lines %s, archive \"%s\"", o.flight.c_str(), o.speed,
               config_->LineSel.c_str(), config_->ArchiveFileDir.c_str());
  return true;
}

void COrlendApp::requestExit(int code) {
  // The request may come while a dialog's own event loop runs (a wizard step,
  // the flight start dialog, a question): leaving every loop lets those
  // dialogs return and go out of scope first, and exitInstance() tears the
  // frame down once nothing on the stack holds one of its children.
  // The event loop ends once the runtime has, with this code: not at once
  // with 0 as the last window closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  if (frame_) {
    frame_->allowClose();
  }
  if (leaving_) {
    return;
  }
  leaving_ = true;
  if (!runtime_ || !events_) {
    QCoreApplication::exit(code);
    return;
  }
  // The loop may be in the middle of a transaction and the radar servers
  // take their grace period to end: the runtime ends them off this thread
  // and the event loop ends when they have, or after kExitWaitMs at most.
  QObject::connect(
      events_.get(), &AcquisitionEvents::runtimeShutDown, qApp, [code] { QCoreApplication::exit(code); },
      Qt::QueuedConnection);
  QTimer::singleShot(kExitWaitMs, qApp, [code] { QCoreApplication::exit(code); });
  runtime_->shutdown();
}

void COrlendApp::exitInstance() {
  // The panel goes first: it stops the recording timer that feeds the recorder.
  frame_.reset();
  recording_.reset();
  driver_.reset();
  // The runtime ends the loop, the radar server link and closes the
  // protocol; its background work finishes what was posted (usually done by
  // now: requestExit() waited for it).
  if (runtime_) {
    runtime_->shutdown();
  }
  runtime_.reset();
  questions_.reset();
  services_.reset();
  wizardScript_.reset();
  events_.reset();
  sondes_.reset();
  config_.reset();
  protocol_.reset();
  state_.reset();
  if (link_) {
    link_->close();
  }
  link_.reset();
  images_.reset();
  if (training_) {
    training_->stop();
    training_.reset();
  }
  if (log_) {
    log_->close();
    log_.reset();
  }
}

} // namespace station
