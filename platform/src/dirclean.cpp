#include "platform/dirclean.h"

namespace platform {
int removeRegularFiles(const std::filesystem::path &dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  if (dir.empty()) {
    return 0;
  }
  fs::directory_iterator it(dir, ec);
  if (ec) {
    return 0;
  }
  for (const auto &entry : it) {
    std::error_code sec;
    const auto st = entry.symlink_status(sec);
    if (!sec && (fs::is_regular_file(st) || fs::is_symlink(st))) {
      if (fs::remove(entry.path(), sec)) {
        ++removed;
      }
    }
  }
  return removed;
}
} // namespace platform
