#pragma once
// A fresh folder for a test's pictures under $AERO_ARTIFACTS (kept after the
// run), or under the temporary folder when that is not set.
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path artifacts(const std::string &sub) {
  const char *root = std::getenv("AERO_ARTIFACTS");
  const std::filesystem::path dir =
      std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) / sub;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
