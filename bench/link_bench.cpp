// One range poll (7-byte request, 110 data bytes back) through
// radar-complex-sim, against the time the bytes need on the wire at 10 bits
// per byte. The link should stay within 1.3 times the wire time.
#include "platform/process.h"
#include "telemetry/serial_link.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class SimulatorRun {
public:
  explicit SimulatorRun(int baud) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    pid_ = platform::spawnProcess({std::string(AERO_BIN_DIR) + "/radar-complex-sim", "--link", dir_.string(),
                                   "--baud", std::to_string(baud)});
    for (int i = 0; i < 500 && pid_ && !std::filesystem::exists(dir_ / "selector"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~SimulatorRun() {
    if (pid_) {
      platform::terminateProcess(*pid_);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  std::optional<pid_t> pid_;
};

void BM_RangePoll(benchmark::State &state) {
  const int baud = static_cast<int>(state.range(0));
  SimulatorRun sim(baud);
  telemetry::SerialLink link;
  if (link.open((sim.dir_ / "data").string() + ":" + std::to_string(baud) + ",n,8,1",
                (sim.dir_ / "selector").string()) != telemetry::kLinkOk) {
    state.SkipWithError("cannot open the link to the simulator");
    return;
  }
  std::array<uint8_t, 106> record{};
  double transaction = 0, wire = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int r = link.pollRange(record);
    const auto t1 = std::chrono::steady_clock::now();
    if (r != telemetry::kLinkOk) {
      state.SkipWithError("range poll failed");
      return;
    }
    transaction += std::chrono::duration<double>(t1 - t0).count();
    wire += link.lastWireBytes() * 10.0 / baud;
  }
  state.counters["wire_ms"] = 1000.0 * wire / double(state.iterations());
  state.counters["ratio"] = transaction / wire;
}

BENCHMARK(BM_RangePoll)->Arg(9600)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangePoll)->Arg(115200)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
