/*
 * Deletes the regular files and symbolic links directly inside a directory, leaving subdirectories
 * and other entries alone, and returns how many went. A failure does not stop the walk; only the
 * first one is reported in *error, and a missing directory counts as empty.
 */
#include "platform/dirclean.h"

namespace platform {
int removeRegularFiles(const std::filesystem::path &dir, std::string *error) {
  namespace fs = std::filesystem;
  const auto fail = [error](const fs::path &what, const std::error_code &ec) {
    if (error && error->empty()) {
      *error = what.string() + ": " + ec.message();
    }
  };
  int removed = 0;
  if (dir.empty()) {
    return 0;
  }
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) {
      fail(dir, ec);
    }
    return 0;
  }
  // increment(ec), not ++: a read error of the directory must not throw.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code sec;
    const auto st = it->symlink_status(sec);
    // symlink_status examines the link itself, so a link to a directory is removed as a link and
    // its target is never touched.
    if (!sec && (fs::is_regular_file(st) || fs::is_symlink(st))) {
      if (fs::remove(it->path(), sec)) {
        ++removed;
      } else if (sec) {
        fail(it->path(), sec);
      }
    }
  }
  if (ec) {
    fail(dir, ec);
  }
  return removed;
}
} // namespace platform
