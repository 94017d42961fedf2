// Encoding the BUFR report of a two-hour sounding: the levels from the built
// profiles and level sets, and the packed message. Goal: under 50 ms for a
// flight recorded every second.
#include "bufr/temp_bufr.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "telegrams/kn4_telegramm_creator.h"

#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A two-hour ICAO-atmosphere sounding written by flight-sim, its profiles and level sets built.
struct Flight {
  std::filesystem::path dir;
  std::unique_ptr<zuf::KN4TelegrammCreator> creator;
  explicit Flight(int step) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    const auto status = platform::runProcess(
        {std::string(AERO_BIN_DIR) + "/flight-sim", "--out", dir.string(), "--base", "flight", "--atmosphere",
         "isa", "--step", std::to_string(step), "--burst", "36150", "--launch", "2026-01-15 00:00"});
    const std::string b = (dir / "flight").string();
    zuf::FlightDataCollector collector;
    if (status != 0 || !zuf::read(collector, b + ".crd", b + ".tu", b + ".info")) {
      return;
    }
    creator = std::make_unique<zuf::KN4TelegrammCreator>(
        std::make_unique<zuf::ProfilesAnalyser>(collector), 3, std::vector<std::string>{},
        std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{});
    // The telegram's own work, done before the report is asked for.
    zuf::soundingLevels(*creator);
  }
  ~Flight() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_EncodeReport(benchmark::State &state) {
  Flight flight(static_cast<int>(state.range(0)));
  if (!flight.creator) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = zuf::encodeSoundingBufr(*flight.creator).size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["levels"] = static_cast<double>(zuf::soundingLevels(*flight.creator).size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Recorded every second, and every ten seconds as the station does by default.
BENCHMARK(BM_EncodeReport)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LevelsOnly(benchmark::State &state) {
  Flight flight(static_cast<int>(state.range(0)));
  if (!flight.creator) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuf::soundingLevels(*flight.creator).size());
  }
}
BENCHMARK(BM_LevelsOnly)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
