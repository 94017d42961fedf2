#pragma once
// The hand-made files under tests/fixtures and small helpers around them.
#include "arcdata/readers.h"
#include "platform/textfile.h"

#include <filesystem>
#include <string>
#include <vector>

inline std::filesystem::path fixturePath(const std::string &name) {
  return std::filesystem::path(AERO_SOURCE_DIR) / "archive-viewer/core/tests/fixtures" / name;
}

inline std::vector<std::string> fixtureLines(const std::string &name) {
  auto lines = platform::readFileLines(fixturePath(name));
  return lines ? *lines : std::vector<std::string>{};
}

// Lines of a table whose 9 header lines are filler, then `rows` (CP1251 bytes).
inline std::vector<std::string> tae3With(const std::vector<std::string> &rows) {
  std::vector<std::string> lines(9, "header");
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}
