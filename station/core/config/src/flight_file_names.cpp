/*
 * Derives a flight's file names from local times and the directory setting, and moves an earlier
 * flight's files aside when their base name would be reused. Names are a "/" plus a strftime stamp
 * appended to the directory, where an empty setting means "."; the raw data file adds ".cd".
 * moveAsideEarlierFlight collects the extensions of regular files that share the base name,
 * skipping the raw file and the protocol to keep. It then renames them together to the first "-N"
 * suffix that is free for all of them.
 */
#include "station/flight_file_names.h"

#include "station/strformat.h"

#include <system_error>

namespace station {

namespace {

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

constexpr const char *kRawData = ".cd";

} // namespace

// Minute resolution, so two launches in the same minute share a base. detectionBase adds the
// seconds.
std::string FlightFileNames::base(std::time_t launch) {
  return "/" + strftimeString("%Y%m%d-%H%M", localTime(launch));
}

std::string FlightFileNames::detectionBase(std::time_t armed) {
  return "/" + strftimeString("%Y%m%d-%H%M%S", localTime(armed));
}

std::filesystem::path FlightFileNames::rawData(const std::string &dir, std::time_t start) {
  return rawData(dir, localTime(start));
}

std::filesystem::path FlightFileNames::rawData(const std::string &dir, const std::tm &localStart) {
  return std::filesystem::path(directory(dir)) / (strftimeString("%Y%m%d-%H%M", localStart) + kRawData);
}

std::string FlightFileNames::directory(const std::string &setting) {
  return setting.empty() ? std::string(".") : setting;
}

std::string FlightFileNames::basePath(const std::string &dirSetting, const std::string &base) {
  return directory(dirSetting) + base;
}

FlightFileNames::RecordExtensions FlightFileNames::recordExtensions(int telemetrySource) {
  RecordExtensions e;
  // Source 1 gives ".tu1" and ".tu", source 0 keeps the RecordExtensions defaults, and any other
  // number gets null for both.
  if (telemetrySource == 1) {
    e.channel0 = ".tu1";
    e.channel1 = ".tu";
  } else if (telemetrySource != 0) {
    // No telemetry files for an unknown source.
    e.channel0 = nullptr;
    e.channel1 = nullptr;
  }
  return e;
}

const std::vector<std::string> &FlightFileNames::handOffExtensions() {
  static const std::vector<std::string> extensions = {".crd", ".info", ".tu"};
  return extensions;
}

std::string FlightFileNames::movedAside(const std::string &basePath, int n) {
  return basePath + "-" + std::to_string(n);
}

std::string moveAsideEarlierFlight(const std::string &basePath, const std::filesystem::path &keepProtocol) {
  namespace fs = std::filesystem;
  const fs::path base(basePath);
  const fs::path dir = base.has_parent_path() ? base.parent_path() : fs::path(".");
  // The trailing dot means "base-1.crd" does not match "base", so files already moved aside are
  // not collected again.
  const std::string stem = base.filename().string() + ".";
  std::error_code ec;
  std::vector<std::string> extensions;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) {
      continue;
    }
    // Starts one character back so the extension keeps its dot, e.g. ".crd".
    const std::string ext = name.substr(stem.size() - 1);
    // The raw file belongs to the running check-up, not to a flight.
    if (ext == kRawData || (!keepProtocol.empty() && fs::equivalent(it->path(), keepProtocol, ec))) {
      // A failed equivalent() check, such as a protocol path that does not exist, is cleared so it
      // does not end the directory loop.
      ec.clear();
      continue;
    }
    ec.clear();
    if (it->is_regular_file(ec)) {
      extensions.push_back(ext);
    }
    ec.clear();
  }
  if (extensions.empty()) {
    return {};
  }
  // Tries -1, -2 and so on until no target exists for any collected extension. With base.crd and
  // base.info present and base-1.crd taken, both go to -2.
  for (int n = 1;; ++n) {
    const std::string target = FlightFileNames::movedAside(basePath, n);
    bool free = true;
    for (const std::string &ext : extensions) {
      free = free && !fs::exists(target + ext, ec);
    }
    if (!free) {
      continue;
    }
    for (const std::string &ext : extensions) {
      // Rename failures are not reported; the target is returned regardless.
      fs::rename(basePath + ext, target + ext, ec);
    }
    return target;
  }
}

} // namespace station
