// Every stability index of a two-hour sounding recorded every second (about
// 7 000 levels), computed on all of its levels. Goal: under 10 ms.
#include "app/thermo_batch.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "telegrams/kn4_telegramm_creator.h"
#include "thermo/index_table.h"

#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A moist mid-latitude summer sounding written by flight-sim (noise-free, so that
// the validation keeps every second), its profiles and level sets built.
struct Flight {
  std::filesystem::path dir;
  std::unique_ptr<zuf::KN4TelegrammCreator> creator;
  std::vector<thermo::CsvLevel> levels;
  thermo::Sounding sounding;
  explicit Flight(int step) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    const auto status = platform::runProcess(
        {std::string(AERO_BIN_DIR) + "/flight-sim", "--out", dir.string(), "--base", "flight", "--atmosphere",
         "midlatitude", "--step", std::to_string(step), "--burst", "36150", "--launch", "2026-07-03 11:30"});
    const std::string b = (dir / "flight").string();
    zuf::FlightDataCollector collector;
    if (status != 0 || !zuf::read(collector, b + ".crd", b + ".tu", b + ".info")) {
      return;
    }
    creator = std::make_unique<zuf::KN4TelegrammCreator>(
        std::make_unique<zuf::ProfilesAnalyser>(collector), 3, std::vector<std::string>{},
        std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{});
    levels = zuf::csvLevels(*creator);
    sounding = zuf::flightSounding(*creator, levels);
  }
  ~Flight() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The index table from the flight's levels: three parcels with CAPE and CIN, and everything else.
void BM_AllIndices(benchmark::State &state) {
  Flight flight(static_cast<int>(state.range(0)));
  if (!flight.creator) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(thermo::indexTableLines(thermo::computeIndices(flight.sounding)).size());
  }
  state.counters["levels"] = static_cast<double>(flight.sounding.levels.size());
}
BENCHMARK(BM_AllIndices)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The CSV's levels and lines from the built profiles (the telegram's level sets already made).
void BM_CsvLines(benchmark::State &state) {
  Flight flight(1);
  if (!flight.creator) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(thermo::csvLines(zuf::csvLevels(*flight.creator)).size());
  }
}
BENCHMARK(BM_CsvLines)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
