#include "orlend_app.h"

#include "main_frame.h"
#include "platform/dirclean.h"
#include "station/archive_dirs.h"
#include "station/sonde_catalogue.h"
#include "station/station_config.h"
#include "station/work_log.h"
#include "station_images.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"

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
  config_ = std::make_unique<StationConfig>(kStationKeyPath, *log_);
  sondes_ = std::make_unique<CRuzSondes>("sondes.ini", *log_);
  if (!config_->CmdProcessorName.empty()) {
    // The scratch directory's files are removed directly, never through a shell.
    platform::removeRegularFiles(config_->TempFileDir);
  }
  images_ = std::make_unique<StationImages>();
  images_->load();

  const QScreen *screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  frame_ = std::make_unique<CMainFrame>(*images_, DisplayContext{*state_, *link_, *config_, *log_},
                                        screenRect.height());
  frame_->centreOn(screenRect);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const ArchiveSubdirs sub = archiveSubdirs(local);
  archiveYear_ = sub.year;
  archiveMonth_ = sub.month;
  config_->ArchiveFileDir = prepareArchiveMonthDirectory(config_->ArchiveFileDir, local);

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
  QCoreApplication::quit();
}

void COrlendApp::exitInstance() {
  frame_.reset();
  sondes_.reset();
  config_.reset();
  images_.reset();
  state_.reset();
  link_.reset();
  if (log_) {
    log_->close();
    log_.reset();
  }
}

} // namespace station
