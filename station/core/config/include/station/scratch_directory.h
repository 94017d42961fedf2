#pragma once
// The scratch directory (TempFileDir) is emptied at start. A setting that
// points at the station's own files or at the flight archive would delete
// them, so such a setting is refused and the wipe skipped.
#include <filesystem>
#include <string>

namespace station {

class WorkLog;

// Why the scratch directory may not be emptied ("" when it may): it is or
// contains the station directory, or it is, contains or lies inside the
// archive tree. A subdirectory of the station directory is its own place:
// only the regular files directly in the scratch directory are removed.
// Empty settings stand for the station directory.
std::string scratchDirectoryConflict(const std::string &tempDir, const std::string &archiveRoot,
                                     const std::filesystem::path &stationDir);

// Empties the scratch directory unless the setting is refused; the work log
// tells which, and how many files went. Returns the count, -1 when refused.
int wipeScratchDirectory(const std::string &tempDir, const std::string &archiveRoot,
                         const std::filesystem::path &stationDir, WorkLog &log);

} // namespace station
