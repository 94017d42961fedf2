#pragma once
// The configuration values the acquisition loop uses, copied out of the
// station configuration so that the loop (and its tests) need no registry.
#include <cstdint>
#include <string>

namespace station {
class StationConfig;
}

namespace telemetry {

struct AcquisitionSettings {
  uint32_t LoopDelay = 500; // ms between phases
  // Station seconds per real second: 1 on hardware, faster in training.
  double ClockSpeed = 1.0;
  uint32_t ReceiverType = 0;
  int32_t DistanceShift = -500; // m
  float AzimuthShift = 0.0f;    // degrees, always
  float ElevationShift = 0.0f;
  float AzimuthShift2 = 0.0f; // degrees, added in the near zone
  float ElevationShift2 = 0.0f;
  int32_t DistDriveScaleNear = 1000;
  int32_t DistDriveScaleFar = 100;
  int32_t DriveMultiplier = 1;
  int32_t DeviationSenderFreq = 0; // MHz
  std::string ArchiveFileDir;      // the archive month directory
};

AcquisitionSettings acquisitionSettings(const station::StationConfig &config);

} // namespace telemetry
