// The archive loaders must take any file: the KN-4 archive's two halves must
// together give the whole file, and a significant-point file that loads must
// survive a save and a second load unchanged (up to the 6 digits written).
#include "telegrams/kn4_telegramm_archiver.h"
#include "telegrams/spoints_archiver.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string &base() {
  static const std::string path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-fuzz-XXXXXX").string();
    static const std::string dir = ::mkdtemp(tmpl.data());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return dir + "/flight";
  }();
  return path;
}

void write(const std::string &name, const uint8_t *data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

bool close(float a, float b) {
  return a == b || std::fabs(a - b) <= 1e-5f * std::fmax(std::fabs(a), std::fabs(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  write(base() + ".KN4", data, size);
  std::vector<std::string> ab, cd, all;
  zuf::KN4TelegrammArchiver(base(), 1).load(ab);
  zuf::KN4TelegrammArchiver(base(), 2).load(cd);
  zuf::KN4TelegrammArchiver(base(), 3).load(all);
  ab.insert(ab.end(), cd.begin(), cd.end());
  if (ab != all) {
    std::abort();
  }
  zuf::KN4TelegrammArchiver(base(), 1).exists();
  zuf::KN4TelegrammArchiver(base(), 2).exists();
  zuf::KN4TelegrammArchiver(base(), 1).save({"TTAA=", "TTBB="});

  write(base() + ".SPoints", data, size);
  zuf::SPointsArchiver points(base());
  float top = 0;
  points.exists(top);
  zuf::PointSeries d, s, t, u;
  if (points.load(d, s, t, u)) {
    points.save(d, s, t, u);
    zuf::PointSeries d2, s2, t2, u2;
    if (!points.load(d2, s2, t2, u2)) {
      std::abort();
    }
    const zuf::PointSeries *before[] = {&d, &s, &t, &u};
    const zuf::PointSeries *after[] = {&d2, &s2, &t2, &u2};
    for (int b = 0; b < 4; ++b) {
      if (before[b]->heights.size() != after[b]->heights.size()) {
        std::abort();
      }
      for (std::size_t i = 0; i < before[b]->heights.size(); ++i) {
        if (!close(before[b]->heights[i], after[b]->heights[i]) ||
            !close(before[b]->values[i], after[b]->values[i])) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
