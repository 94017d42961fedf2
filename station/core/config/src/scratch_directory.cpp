/*
 * Empties the scratch directory named by TempFileDir. It first refuses a setting that is, contains
 * or is contained in the station directory or the archive root, and also refuses one that contains
 * the station directory. Paths are compared as lists of components after being resolved against
 * the station directory with symbolic links followed, so different spellings of one place compare
 * equal.
 */
#include "station/scratch_directory.h"

#include "platform/dirclean.h"
#include "station/work_log.h"

#include <algorithm>
#include <vector>

namespace station {

namespace {

namespace fs = std::filesystem;

// The directory's components as the file system resolves them (symbolic
// links followed as far as the path exists), without a trailing empty one.
std::vector<std::string> components(const std::string &setting, const fs::path &stationDir) {
  // An empty setting means the station directory, and relative settings are taken from it rather
  // than from the working directory.
  fs::path p = setting.empty() ? stationDir : fs::path(setting);
  if (p.is_relative()) {
    p = stationDir / p;
  }
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(p, ec);
  // If resolving fails, the unresolved path is used; lexically_normal still removes "." and "..".
  if (ec) {
    resolved = p;
  }
  std::vector<std::string> out;
  for (const fs::path &c : resolved.lexically_normal()) {
    // Dropping empty components makes a trailing separator irrelevant, so "/a/b/" equals "/a/b".
    if (!c.empty()) {
      out.push_back(c.string());
    }
  }
  return out;
}

bool within(const std::vector<std::string> &inner, const std::vector<std::string> &outer) {
  // A whole-component prefix test: {"/","a","b"} lies within {"/","a"}, but "/data/arch" is not
  // within "/data/archive".
  return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

} // namespace

std::string scratchDirectoryConflict(const std::string &tempDir, const std::string &archiveRoot,
                                     const fs::path &stationDir) {
  const auto scratch = components(tempDir, stationDir);
  const auto station = components("", stationDir);
  const auto archive = components(archiveRoot, stationDir);
  // An empty archive root resolves to the station directory, so a scratch directory under the
  // station directory is then refused as lying inside the archive.
  if (scratch == station) {
    return "it is the station directory";
  }
  if (within(station, scratch)) {
    return "it contains the station directory";
  }
  if (scratch == archive) {
    return "it is the archive directory";
  }
  if (within(scratch, archive)) {
    return "it lies inside the archive directory";
  }
  if (within(archive, scratch)) {
    return "it contains the archive directory";
  }
  return {};
}

int wipeScratchDirectory(const std::string &tempDir, const std::string &archiveRoot,
                         const fs::path &stationDir, WorkLog &log) {
  const std::string conflict = scratchDirectoryConflict(tempDir, archiveRoot, stationDir);
  if (!conflict.empty()) {
    log.writef("*TempFileDir refused, scratch directory not emptied: \"%s\": %s", tempDir.c_str(),
               conflict.c_str());
    // -1 marks a refusal, which is distinct from a successful wipe that removed 0 files.
    return -1;
  }
  // The files are removed directly, never through a shell.
  std::string error;
  const int removed = platform::removeRegularFiles(tempDir, &error);
  if (!error.empty()) {
    log.writef("*Scratch directory not emptied: %s", error.c_str());
  }
  // Logged even after an error, with however many files were removed.
  log.writef("Scratch directory emptied: \"%s\", %d files removed", tempDir.c_str(), removed);
  return removed;
}

} // namespace station
