#include "station/flight_recorder.h"

#include <system_error>
#include <vector>

namespace station {

std::string moveAsideEarlierFlight(const std::string &basePath, const std::filesystem::path &keepProtocol) {
  namespace fs = std::filesystem;
  const fs::path base(basePath);
  const fs::path dir = base.has_parent_path() ? base.parent_path() : fs::path(".");
  const std::string stem = base.filename().string() + ".";
  std::error_code ec;
  std::vector<std::string> extensions;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) {
      continue;
    }
    const std::string ext = name.substr(stem.size() - 1);
    // The raw file belongs to the running check-up, not to a flight.
    if (ext == ".cd" || (!keepProtocol.empty() && fs::equivalent(it->path(), keepProtocol, ec))) {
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
  for (int n = 1;; ++n) {
    const std::string target = basePath + "-" + std::to_string(n);
    bool free = true;
    for (const std::string &ext : extensions) {
      free = free && !fs::exists(target + ext, ec);
    }
    if (!free) {
      continue;
    }
    for (const std::string &ext : extensions) {
      fs::rename(basePath + ext, target + ext, ec);
    }
    return target;
  }
}

} // namespace station
