#include "orlend_app.h"

#include "acquisition_events.h"
#include "complex_wnd.h"
#include "main_frame.h"
#include "parameter_wnd.h"
#include "platform/dirclean.h"
#include "station/archive_dirs.h"
#include "station/operator_protocol.h"
#include "station/radar_server_link.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station/wizard_script.h"
#include "station/work_log.h"
#include "station_flight_recording.h"
#include "station_images.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"
#include "telemetry/sonde_catalogue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <ctime>

namespace station {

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
  events_ = std::make_unique<AcquisitionEvents>();
  loop_ = std::make_unique<telemetry::AcquisitionLoop>(*link_, *state_, *events_);
  if (options_.unattended) {
    // A wizard has no default answer: unattended, each one is cancelled
    // (and said so on standard error) unless a script drives it.
    wizardScript_ = std::make_unique<WizardScript>();
    wizardScript_->reportUnanswered = true;
  }
  services_ = std::make_unique<StationServices>(StationServices{*config_, *log_, *sondes_, *link_, *state_,
                                                                *loop_, *protocol_, prompt_, systemClock(),
                                                                wizardScript_.get()});
  if (!config_->CmdProcessorName.empty()) {
    // The scratch directory's files are removed directly, never through a shell.
    std::string error;
    platform::removeRegularFiles(config_->TempFileDir, &error);
    if (!error.empty()) {
      log_->writef("*Scratch directory not emptied: %s", error.c_str());
    }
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
  if (CComplexWnd *panel = frame_->complexWnd()) {
    recording_ = std::make_unique<StationFlightRecording>(*services_, frame_.get(), options_.unattended);
    if (RadarServerLink *link = panel->radarServerLink()) {
      // The recording tick ages what the link last received on channel 1.
      recording_->recorder().setServerAges(&link->ages());
      // A panel whose server never answered goes, and its link with it.
      QObject::connect(panel, &CComplexWnd::creationFailed, qApp,
                       [this] { recording_->recorder().setServerAges(nullptr); });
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

void COrlendApp::requestExit() {
  if (frame_) {
    frame_->allowClose();
    frame_->close();
    frame_.reset();
  }
  recording_.reset();
  QCoreApplication::quit();
}

void COrlendApp::exitInstance() {
  // The panel goes first: it stops the recording timer that feeds the recorder.
  frame_.reset();
  recording_.reset();
  if (loop_) {
    loop_->stop();
  }
  services_.reset();
  wizardScript_.reset();
  loop_.reset();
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
  if (log_) {
    log_->close();
    log_.reset();
  }
}

} // namespace station
