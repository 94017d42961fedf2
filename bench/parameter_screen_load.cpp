// Runs what the station runs while it tracks a sonde with the parameter
// screen shown: the serial link to a radar complex, the acquisition loop at
// the configured LoopDelay, and the screen with its timers and panels, for a
// given time. cpu_usage.sh reads this process's CPU time from /proc.
//
//   parameter-screen-load DATA_PTY SELECTOR_PTY SECONDS [LOOP_DELAY_MS] [TAB]
#include "acquisition_events.h"
#include "display_context.h"
#include "parameter_wnd.h"
#include "station/station_config.h"
#include "station/work_log.h"
#include "station_images.h"
#include "telemetry/acquisition_loop.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: parameter-screen-load DATA_PTY SELECTOR_PTY SECONDS [LOOP_DELAY_MS] [TAB]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const std::string data = argv[1];
  const std::string selector = argv[2];
  const int seconds = std::atoi(argv[3]);
  const int loopDelay = argc > 4 ? std::atoi(argv[4]) : 500;
  const int tab = argc > 5 ? std::atoi(argv[5]) : 0;

  const std::filesystem::path work = std::filesystem::temp_directory_path() / "parameter-screen-load";
  std::filesystem::create_directories(work);
  station::WorkLog log;
  log.open(work / "orlend_log.txt");
  station::StationConfig config(station::kStationKeyPath, log);
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  if (link.open(data + ":115200,n,8,1", selector) != telemetry::kLinkOk) {
    std::fprintf(stderr, "parameter-screen-load: cannot open %s\n", data.c_str());
    return 1;
  }
  station::StationImages images;
  images.load();
  station::AcquisitionEvents relay;
  station::CParameterWnd wnd(images, station::DisplayContext{station::StationReadings(state), link, config, log}, nullptr);
  wnd.resize(1079, 900);
  wnd.connectAcquisition(relay);
  wnd.show();
  wnd.enableValues(true);
  wnd.enableTabs(true);
  wnd.tabs()->setCurrentIndex(tab);

  telemetry::AcquisitionLoop loop(link, state, relay);
  telemetry::AcquisitionSettings settings;
  settings.LoopDelay = uint32_t(loopDelay);
  settings.DistanceShift = 0;
  settings.ArchiveFileDir = work.string();
  loop.setSettings(settings);
  state.AutoDrive = 1;
  state.AutoZoneSwitch = 1;
  loop.start();
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  loop.stop();
  std::printf("cycles %ld\n", loop.cycles());
  return rc;
}
