// A 2-hour sounding at --step 1: 5 m/s up to 36 km is 7200 s, 7201 rows per file.
#include "record_writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

flightsim::SimOptions twoHourFlight(const std::filesystem::path &dir) {
  flightsim::ParseResult r = flightsim::parseOptions({"--out", dir.string(), "--base", "bench",
                                                      "--atmosphere", "midlatitude", "--step", "1", "--burst",
                                                      "36000", "--noise", "--dropouts", "--second-channel"},
                                                     0);
  return *r.options;
}

std::filesystem::path benchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "flight-sim-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

void BM_SimulateTwoHourFlight(benchmark::State &state) {
  flightsim::SimOptions options = twoHourFlight(std::filesystem::temp_directory_path());
  for (auto _ : state) {
    flightsim::FlightRecord record = flightsim::simulateRecord(options);
    benchmark::DoNotOptimize(record.coordinates.data());
  }
}
BENCHMARK(BM_SimulateTwoHourFlight)->Unit(benchmark::kMillisecond);

void BM_WriteTwoHourFlight(benchmark::State &state) {
  std::filesystem::path dir = benchDir();
  flightsim::SimOptions options = twoHourFlight(dir);
  options.truth = dir / "truth.csv";
  for (auto _ : state) {
    flightsim::FlightRecord record = flightsim::simulateRecord(options);
    benchmark::DoNotOptimize(flightsim::writeRecord(record, options));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteTwoHourFlight)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
