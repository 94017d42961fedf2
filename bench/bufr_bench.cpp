// Encoding the BUFR report of a two-hour sounding: the levels from the built
// profiles and level sets, and the packed message (3 09 057, and 3 09 052).
// Goal: under 50 ms for a flight recorded every second. ecCodes' own encoder
// packing the same report is measured beside it: it is what the own packer
// would be replaced by if it kept the goal.
#include "bufr/temp_bufr.h"
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "reference_eccodes_encoder.h"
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
    bytes = zuf::encodeSoundingBufr(*flight.creator, static_cast<zuf::BufrTemplate>(state.range(1))).size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["levels"] = static_cast<double>(zuf::soundingLevels(*flight.creator).size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Recorded every second, and every ten seconds as the station does by default.
BENCHMARK(BM_EncodeReport)
    ->Args({1, static_cast<int>(zuf::BufrTemplate::HighResolution309057)})
    ->Args({10, static_cast<int>(zuf::BufrTemplate::HighResolution309057)})
    ->Args({1, static_cast<int>(zuf::BufrTemplate::HighResolution309052)})
    ->Unit(benchmark::kMillisecond);

// The same report from the same levels through ecCodes' keys and one pack.
void BM_EncodeWithEccodes(benchmark::State &state) {
  Flight flight(static_cast<int>(state.range(0)));
  if (!flight.creator) {
    state.SkipWithError("flight-sim could not write the flight");
    return;
  }
  zuf::LaunchSite site = zuf::launchSiteOf(flight.creator->analyser().collector().info());
  site.software = zuf::groundSoftware();
  const auto levels = zuf::qualityControlled(zuf::soundingLevels(*flight.creator));
  const auto shears = zuf::windShearLevels(*flight.creator);
  const auto form = static_cast<zuf::BufrTemplate>(state.range(1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = zuf::referenceTempBufr(site, levels, shears, form).size();
  }
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeWithEccodes)
    ->Args({1, static_cast<int>(zuf::BufrTemplate::HighResolution309057)})
    ->Args({1, static_cast<int>(zuf::BufrTemplate::HighResolution309052)})
    ->Unit(benchmark::kMillisecond);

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
