#pragma once
// The station objects a window needs, made for one test: a work log and an
// empty registry hive in a temporary directory (every configuration value at
// its default), a closed serial link and a fresh measurement state.
#include "display_context.h"
#include "panel_rig.h"
#include "station/station_config.h"
#include "station/work_log.h"
#include "telemetry/measurement_state.h"
#include "telemetry/serial_link.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct StationObjects {
  StationObjects() {
    testApp();
    ::setenv("WINREG_DIR", (dir / "winreg").c_str(), 1);
    log.open(dir / "orlend_log.txt");
    config = std::make_unique<station::StationConfig>(station::kStationKeyPath, log);
  }
  ~StationObjects() { ::unsetenv("WINREG_DIR"); }

  station::DisplayContext context() {
    return station::DisplayContext{station::StationReadings(state), link,    *config, log,
                                   [this] { return now; },          secondMs};
  }
  std::string logText() const { return readBytes(dir / "orlend_log.txt"); }

  TempDir dir;
  station::WorkLog log;
  std::unique_ptr<station::StationConfig> config;
  telemetry::SerialLink link;
  telemetry::MeasurementState state;
  std::time_t now = 1700000000; // 2023-11-14 22:13:20 UTC
  int secondMs = 1000;
};
