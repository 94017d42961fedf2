// The KN-4 telegram from a flight's files, as the batch mode makes it: read,
// profiles, level sets, all four parts, wrapped. Goal: under 50 ms for a
// two-hour flight recorded every second, and near-linear growth (the flight
// ten times longer costs at most twelve times as much).
#include "telegrams/batch.h"

#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// A mid-latitude sounding recorded every second, written by flight-sim.
struct FlightFiles {
  std::filesystem::path dir;
  std::filesystem::path base;
  bool ok = false;
  explicit FlightFiles(int burst) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    base = dir / "flight";
    const auto status = platform::runProcess(
        {std::string(AERO_BIN_DIR) + "/flight-sim", "--out", dir.string(), "--base", "flight", "--atmosphere",
         "midlatitude", "--step", "1", "--burst", std::to_string(burst), "--launch", "2026-01-15 00:00"});
    ok = status == 0;
  }
  ~FlightFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// state.range(0): the burst height; 36 km at 5 m/s is two hours, 3.6 km a tenth of it.
void BM_Kn4Batch(benchmark::State &state) {
  const FlightFiles files(static_cast<int>(state.range(0)));
  if (!files.ok) {
    state.SkipWithError("flight-sim failed");
    return;
  }
  const zuf::TelegramKinds kinds = zuf::standardTelegramKinds();
  for (auto _ : state) {
    std::ostringstream out, err;
    const int code = zuf::runBatch({files.base, "KN4Telegramm", false}, kinds, zuf::Kn4Headers{}, out, err);
    if (code != zuf::kBatchOk) {
      state.SkipWithError("batch failed");
      return;
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Kn4Batch)->Arg(3600)->Arg(36000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
