// The plain-text products of a two-hour sounding recorded every second, each
// built from a fresh analyser as the batch mode does. Goal: under 50 ms each,
// and near-linear growth with the flight's length.
#include "telegrams/layer_telegramm_creator.h"
#include "telegrams/memory_data_out_server.h"
#include "telegrams/pre_layer_telegramm_creator.h"
#include "telegrams/raw_data_telegramm_creator.h"
#include "telegrams/tae3_telegramm_creator.h"

#include "synthetic_flight.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

zuf::FlightDataCollector flight(double seconds) {
  synthetic::Flight f;
  f.duration = seconds;
  f.step = 1;
  f.track = [](double t) { return synthetic::Position{150 + 5 * t, 8 * t + 300 * std::sin(t / 600), 3 * t}; };
  f.temperature = [](double h) { return h < 11000 ? 15 - 0.0065 * h : -56.5 + 0.001 * (h - 11000); };
  return synthetic::collect(f);
}

void BM_RawData(benchmark::State &state) {
  const auto collector = flight(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    zuf::ProfilesAnalyser analyser(collector);
    const auto &probe = analyser.calculateProbeDataProfile();
    using F = zuf::OneDimentionalNetFunction;
    zuf::RawDataTelegrammCreator creator(collector, F(analyser.times(), analyser.heights(), 120),
                                         F(collector.coordinateTimes(), collector.ranges(), 120),
                                         F(collector.coordinateTimes(), collector.elevations(), 120),
                                         F(collector.coordinateTimes(), collector.azimuths(), 120),
                                         F(probe.heights(), probe.temperatures(), 600),
                                         F(collector.probeTimes(), collector.humidities(), 120));
    zuf::MemoryDataOutServer sink;
    creator.createTelegramm(sink);
    benchmark::DoNotOptimize(sink.lines().size());
  }
}

template <class Creator> void BM_FromAnalyser(benchmark::State &state) {
  const auto collector = flight(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    Creator creator(std::make_unique<zuf::ProfilesAnalyser>(collector));
    zuf::MemoryDataOutServer sink;
    creator.createTelegramm(sink);
    benchmark::DoNotOptimize(sink.lines().size());
  }
}

} // namespace

BENCHMARK(BM_RawData)->Arg(720)->Arg(7200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FromAnalyser, zuf::LayerTelegrammCreator)
    ->Arg(720)
    ->Arg(7200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FromAnalyser, zuf::PreLayerTelegrammCreator)
    ->Arg(720)
    ->Arg(7200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FromAnalyser, zuf::TAE3TelegrammCreator)
    ->Arg(720)
    ->Arg(7200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
