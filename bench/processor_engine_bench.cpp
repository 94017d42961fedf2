// Reading a two-hour flight recorded every second and building both profiles.
// Goal: under 10 ms per flight and under 20 MB peak memory.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/profiles_analyser.h"

#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace {

// A two-hour ICAO-atmosphere sounding recorded every second, written by flight-sim.
struct FlightFiles {
  std::filesystem::path dir;
  std::filesystem::path base;
  bool ok = false;
  FlightFiles() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    base = dir / "flight";
    const auto status = platform::runProcess(
        {std::string(AERO_BIN_DIR) + "/flight-sim", "--out", dir.string(), "--base", "flight", "--atmosphere",
         "isa", "--step", "1", "--burst", "36150", "--launch", "2026-01-15 00:00"});
    ok = status == 0;
  }
  ~FlightFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ReadFlightAndBuildProfiles(benchmark::State &state) {
  const FlightFiles files;
  if (!files.ok) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  const std::string b = files.base.string();
  std::size_t windPoints = 0;
  for (auto _ : state) {
    zuf::FlightDataCollector collector;
    if (!zuf::read(collector, b + ".crd", b + ".tu", b + ".info")) {
      state.SkipWithError("cannot read the flight");
      return;
    }
    zuf::ProfilesAnalyser analyser(collector);
    windPoints = analyser.calculateWindProfile().heights().size();
    benchmark::DoNotOptimize(analyser.probeProfile()->heightAtPressure(99.95));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["wind_points"] = static_cast<double>(windPoints);
}
BENCHMARK(BM_ReadFlightAndBuildProfiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
