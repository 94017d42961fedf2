#pragma once
// The station's configuration: every value of the station key, loaded once at
// start with a logged default for each absent one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::registry {
class Key;
}

namespace station {

class WorkLog;

inline constexpr const char *kStationKeyPath = "SOFTWARE\\Zuvuv";

class StationConfig {
public:
  // Opens HKLM\keyPath (never creates it) and loads every value, logging each.
  StationConfig(std::string_view keyPath, WorkLog &log);
  ~StationConfig();
  StationConfig(const StationConfig &) = delete;
  StationConfig &operator=(const StationConfig &) = delete;

  // Write-back of one value; each logs its outcome. The field in memory is the
  // caller's business (callers change it first and pass it here).
  void writeDword(std::string_view name, uint32_t value);
  void writeFloat(std::string_view name, float value);
  void writeString(std::string_view name, std::string_view value);

  bool keyOpen() const { return key_ != nullptr; }
  // From now on the write-backs change nothing on disk (training mode: the
  // run's values live in memory only); each still logs what it kept.
  void keepInMemory() { inMemory_ = true; }
  bool inMemory() const { return inMemory_; }

  uint32_t Language = 0;
  uint32_t DebugStatus = 0;
  std::string ArchiveFileDir;
  std::string TempFileDir;
  uint32_t ReceiverType = 0;
  std::string AeroProcessorName;
  uint32_t AeroProcessorType = 0;
  std::string CmdProcessorName;
  std::string LineComm;
  std::string LineSel;
  uint32_t ClockMode = 0;
  int32_t LocalToMoscowDiff = 0;
  int32_t TelemetrySource = 0;
  uint32_t ProtocolDelay = 10000;
  uint32_t LoopDelay = 500;
  std::string StationLocation;
  uint32_t StationIndex = 0;
  int32_t StationLongitude = -37;
  int32_t StationLattitude = 55;
  int32_t StationAltitude = 0;
  int32_t DistanceShift = -500;
  float AzimuthShift = 0.0f;
  float ElevationShift = 0.0f;
  float AzimuthShift2 = 0.0f;
  float ElevationShift2 = 0.0f;
  float Point1Azimuth = 0.0f;
  float Point1Elevation = 0.0f;
  int32_t DistDriveScaleNear = 1000;
  int32_t DistDriveScaleFar = 100;
  int32_t LoclDriveScaleNear = 1000;
  int32_t LoclDriveScaleFar = 100;
  uint32_t DriveParm1 = 100;
  uint32_t DriveParm2 = 100;
  int32_t DriveMultiplier = 1;
  int32_t RecentSondeType = 0;
  std::string RecentSondeNumber = "******";
  uint32_t RecentStationMode = 0;
  float RecentParmA = 0.1f;
  float RecentParmB = 4000.0f;
  float RecentParmC = 100.0f;
  float RecentParmR01 = 29.7f;
  float RecentParmR02 = 29.7f;
  float RecentParmK = 100.0f;
  float RecentParmN = -5.0f;
  float RecentParmM = 0.1f;
  float RecentParmM1 = 0.0f;
  float RecentGroundTemp = 20.0f;
  float RecentGroundHumy = 60.0f;
  float RecentGroundPres = 1000.0f;
  float RecentGroundWD = 0.0f;
  float RecentGroundWS = 0.0f;
  std::string RecentGroundNebu = "/////";
  int32_t DeviationSenderFreq = 0;

private:
  void load(std::string_view keyPath);

  bool keptInMemory(const std::string &name);

  WorkLog &log_;
  std::unique_ptr<platform::registry::Key> key_;
  bool inMemory_ = false;
};

// The one selector of user texts by language: 0 Russian, anything else English.
inline const char *languageText(uint32_t language, const char *russian, const char *english) {
  return language == 0 ? russian : english;
}

} // namespace station
