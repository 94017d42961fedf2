// The processor gets heights back from the ".crd" rows; they must be the truth
// within the rounding of the file.
#include "sim_test_support.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// The processor's formula, written out here so that a fault in the model's
// geometry cannot cancel itself.
double processorHeight(double range, double base, double elevation) {
  const double radius = 6371.0 * 8 / 7; // km
  double f = range / 1000;
  double g = radius + base / 1000;
  return 1000 * (std::sqrt(f * f + g * g + 2 * f * g * std::sin(elevation)) - radius);
}

struct CrdRow {
  unsigned time;
  float range, azimuth, elevation; // the processor keeps 32-bit floats
};

std::vector<CrdRow> readCrd(const std::filesystem::path &path) {
  std::vector<CrdRow> rows;
  for (const std::string &line : crlfLines(readBytes(path))) {
    CrdRow r{};
    EXPECT_EQ(std::sscanf(line.c_str(), "%u\t%f\t%f\t%f", &r.time, &r.range, &r.azimuth, &r.elevation), 4)
        << line;
    rows.push_back(r);
  }
  return rows;
}

std::vector<double> truthHeights(const std::filesystem::path &path) {
  std::istringstream in(readBytes(path));
  std::string line;
  std::getline(in, line); // header
  std::vector<double> heights;
  while (std::getline(in, line)) {
    double time, height;
    EXPECT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &time, &height), 2);
    heights.push_back(height);
  }
  return heights;
}

} // namespace

TEST(RoundTrip, HeightsFromTheCoordinateFileAreTheTruth) {
  struct Case {
    const char *atmosphere;
    const char *altitude;
  };
  for (Case c : {Case{"isa", "0"}, Case{"midlatitude", "187"}}) {
    SCOPED_TRACE(c.atmosphere);
    TempDir dir;
    SimRun run = runSim({"--out", dir.path().string(), "--base", "f", "--atmosphere", c.atmosphere, "--alt",
                         c.altitude, "--descent", "--truth", (dir / "truth.csv").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<CrdRow> rows = readCrd(dir / "f.crd");
    std::vector<double> truth = truthHeights(dir / "truth.csv");
    ASSERT_EQ(rows.size(), truth.size());
    ASSERT_GT(rows.size(), 800u);
    // The first row is the sonde at the station: it fixes the processor's base.
    const double station = std::atof(c.altitude);
    const double base = station - processorHeight(rows[0].range, 0, rows[0].elevation);
    double farthest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const CrdRow &r = rows[i];
      // Half a metre of range and half of the fifth decimal of elevation.
      double tolerance =
          0.5 * std::abs(std::sin(r.elevation)) + 0.5e-5 * r.range * std::cos(r.elevation) + 0.01;
      ASSERT_NEAR(processorHeight(r.range, base, r.elevation), truth[i], tolerance) << "row " << r.time;
      farthest = std::max<double>(farthest, r.range);
    }
    EXPECT_GT(farthest, 50000); // the curvature of the sphere matters at these ranges
  }
}
