#include "telemetry/acquisition_settings.h"

#include "station/station_config.h"

namespace telemetry {

AcquisitionSettings acquisitionSettings(const station::StationConfig &c) {
  AcquisitionSettings s;
  s.LoopDelay = c.LoopDelay;
  s.ReceiverType = c.ReceiverType;
  s.DistanceShift = c.DistanceShift;
  s.AzimuthShift = c.AzimuthShift;
  s.ElevationShift = c.ElevationShift;
  s.AzimuthShift2 = c.AzimuthShift2;
  s.ElevationShift2 = c.ElevationShift2;
  s.DistDriveScaleNear = c.DistDriveScaleNear;
  s.DistDriveScaleFar = c.DistDriveScaleFar;
  s.DriveMultiplier = c.DriveMultiplier;
  s.DeviationSenderFreq = c.DeviationSenderFreq;
  s.ArchiveFileDir = c.ArchiveFileDir;
  return s;
}

} // namespace telemetry
