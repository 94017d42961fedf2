// CPU time of one acquisition cycle without its polls: the readings of a
// cycle (range, telemetry, receiver, four angle and four tracking replies)
// go through the loop's steps, with the raw data file written to disk and
// the far-zone smoothing and drive on. The link is closed, so the commands
// the steps send return at once. Goal: under 0.2 ms per cycle.
#include "telemetry/acquisition_steps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace telemetry;

void BM_CycleWithoutPolls(benchmark::State &bench) {
  const uint32_t receiverType = uint32_t(bench.range(0));
  std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
  const std::filesystem::path dir = ::mkdtemp(tmpl.data());
  SerialLink link;
  MeasurementState state;
  RawDataFile raw;
  AcquisitionObserver observer;
  if (raw.open(dir / "bench.cd") == RawDataFile::Opened::Failed) {
    bench.SkipWithError("cannot create the raw data file");
    return;
  }
  AcquisitionSteps steps(link, state, raw, observer);
  AcquisitionSettings settings;
  settings.ReceiverType = receiverType;
  steps.setSettings(settings);
  steps.reset();
  state.NearZone = 0;
  state.AutoDrive = 1;
  state.FlightRunning = 1;

  RangeRecordBytes range{};
  range[1] = 200;
  range[4] = 17;
  TelemetryReply telemetry;
  telemetry.counts = {10000, 11000, 13367, 11010};
  const std::array<uint16_t, 4> afc{200, 201, 202, 203};
  ReceiverStateBytes receiver{};
  receiver[8 + 7] = 120;
  TrackRecord track{};
  setTrackSignals(track, {5100, 4900, 4950, 5050});
  int turn = 0;
  for (auto _ : bench) {
    steps.tuneSweep();
    steps.range(range);
    steps.telemetry(telemetry);
    if (receiverType == 0) {
      steps.afcLevels(afc);
    } else {
      steps.receiver(receiver, ReceiverExtraBytes{});
    }
    for (int phase = 0; phase < 4; ++phase) {
      steps.angles({int16_t(2000 + (turn & 7)), 1500});
      steps.tracking(track);
    }
    ++turn;
  }
  raw.close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_CycleWithoutPolls)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
