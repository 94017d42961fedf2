#pragma once
// A work log in a temporary directory with a fixed clock, read back as lines.
#include "platform/codepage.h"
#include "platform/textfile.h"
#include "station/work_log.h"
#include "testing/tempdir.h"

#include <string>
#include <vector>

struct LogFixture {
  TempDir dir;
  station::WorkLog log{[] { return std::time_t{1736240703}; }}; // 2025-01-07 09:05:03 UTC
  LogFixture() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    log.open(dir / "orlend_log.txt");
  }
  // The messages after the header and the opening line, without time stamps.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    const auto lines = platform::readTextLines(dir / "orlend_log.txt");
    for (std::size_t i = 3; lines && i < lines->size(); ++i) {
      out.push_back((*lines)[i].substr(18));
    }
    return out;
  }
};
