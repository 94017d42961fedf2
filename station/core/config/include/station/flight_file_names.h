#pragma once
// The names of a sounding's files, in one place. Every name is stamped from
// the station's clock by the caller (the time passed in), so a training run's
// files carry its simulated time like the rows inside them.
//
//   base      "/%Y%m%d-%H%M" of the launch (local time): .crd, .info, .tu,
//             .tu1, .tu2, .prot, and the hand-off copies in the scratch directory
//   detection "/%Y%m%d-%H%M%S" of the moment "Автопуск" was ticked: .file1
//   raw data  "%Y%m%d-%H%M.cd" of the check-up's start
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace station {

class FlightFileNames {
public:
  // A flight's base, "/" + launch time.
  static std::string base(std::time_t launch);
  // The launch detection's base while it waits for the release.
  static std::string detectionBase(std::time_t armed);
  // The raw acquisition file of a check-up started at `start`, in `dir`.
  static std::filesystem::path rawData(const std::string &dir, std::time_t start);
  static std::filesystem::path rawData(const std::string &dir, const std::tm &localStart);

  // A directory setting as the flight files use it: empty stands for the
  // station directory.
  static std::string directory(const std::string &setting);
  // directory(setting) + base.
  static std::string basePath(const std::string &dirSetting, const std::string &base);

  // The record files of a flight: coordinates, information, and the
  // telemetry files of channel 0 and 1 (".tu" is the channel the processor
  // reads; TelemetrySource 1 takes it from the radar server).
  struct RecordExtensions {
    const char *coordinates = ".crd";
    const char *info = ".info";
    const char *channel0 = ".tu";
    const char *channel1 = ".tu2";
  };
  static RecordExtensions recordExtensions(int telemetrySource);
  static constexpr const char *kProtocol = ".prot";
  static constexpr const char *kLaunchTrace = ".file1";
  // What the processor reads of a flight, copied for it while the flight runs.
  static const std::vector<std::string> &handOffExtensions();

  // The base an earlier flight's files move to: base + "-N".
  static std::string movedAside(const std::string &basePath, int n);
};

// Files of an earlier flight with the same base (a new flight within the
// same minute) are renamed to FlightFileNames::movedAside(base, N) (the first
// N free for every one of them) instead of being overwritten. The raw data
// file and the operator protocol at `keepProtocol` belong to the run and stay
// where they are. Returns the new base path, or empty when there was nothing
// to move.
std::string moveAsideEarlierFlight(const std::string &basePath, const std::filesystem::path &keepProtocol);

} // namespace station
