#pragma once
// A made-up sounding written as the station and the processor store it: the
// record files (".crd", ".tu", ".info") and the products (".TAE3", ".KN4",
// ".SPoints"). Used where a whole flight is needed: window tests, benchmark.
#include <filesystem>
#include <string>

namespace arcdata::fixture {

struct FlightOptions {
  int durationSeconds = 7200;
  int stepSeconds = 10;
  bool products = true; // also the table, the telegram and the significant points
};

struct FlightFiles {
  std::filesystem::path crd, tu, info, tae3, kn4, spoints;
};

// Writes base + each extension into `folder` (created when missing).
FlightFiles writeFlight(const std::filesystem::path &folder, const std::string &base,
                        const FlightOptions &options = {});

// The model behind the files, for checks: height (m) at time t (s).
double heightAt(double t);

} // namespace arcdata::fixture
