#pragma once
// A sounding written by flight-sim into a fresh folder and read back, with
// the KN-4 creator the report is made from and the flight model's truth in
// truth.csv beside it.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "telegrams/kn4_telegramm_creator.h"

#include "platform/process.h"
#include "testing/tempdir.h"

#include <memory>
#include <string>
#include <vector>

struct SimulatedFlight {
  TempDir dir;
  zuf::FlightDataCollector collector;
  std::unique_ptr<zuf::KN4TelegrammCreator> creator;

  // flight-sim's options besides --out and --base; emptyProbe drops the radiosonde samples;
  // moreInfo is appended to the information file, as newer stations write more keys.
  explicit SimulatedFlight(const std::vector<std::string> &options, bool emptyProbe = false,
                           const std::string &moreInfo = {}) {
    std::vector<std::string> argv{std::string(AERO_BIN_DIR) + "/flight-sim",
                                  "--out",
                                  dir.path().string(),
                                  "--base",
                                  "f",
                                  "--truth",
                                  (dir / "truth.csv").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    if (platform::runProcess(argv).value_or(-1) != 0) {
      return;
    }
    if (emptyProbe) {
      writeBytes(dir / "f.tu", "");
    }
    if (!moreInfo.empty()) {
      writeBytes(dir / "f.info", readBytes(dir / "f.info") + moreInfo);
    }
    if (!zuf::read(collector, dir / "f.crd", dir / "f.tu", dir / "f.info")) {
      return;
    }
    creator = std::make_unique<zuf::KN4TelegrammCreator>(
        std::make_unique<zuf::ProfilesAnalyser>(collector), 3, std::vector<std::string>{},
        std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{});
  }
};
