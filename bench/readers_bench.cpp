// Reading a hive (open and the 53 values of a configuration) and a flight's
// three files, each made longer in the way hostile files are long: a hex
// value continued over many lines, comment lines by the million, one very
// long line. The input size is the argument; a linear reader keeps the time
// per byte flat as it grows.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace reg = platform::registry;

const std::string kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zuvuv]\r\n";

std::filesystem::path scratch() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    const char *made = ::mkdtemp(tmpl.data());
    return std::filesystem::path(made ? made : ".");
  }();
  return dir;
}

void write(const std::filesystem::path &p, const std::string &bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

void readConfiguration(benchmark::State &state, const std::string &body) {
  ::setenv("WINREG_DIR", scratch().c_str(), 1);
  write(scratch() / "HKEY_LOCAL_MACHINE.reg", kHead + body + "\"LoopDelay\"=dword:000001f4\r\n");
  for (auto _ : state) {
    auto key = reg::Key::open(reg::Hive::LocalMachine, "SOFTWARE\\Zuvuv");
    for (int i = 0; i < 53; ++i) {
      benchmark::DoNotOptimize(key->queryDword("Value" + std::to_string(i)));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void HiveWithHexContinuation(benchmark::State &state) {
  std::string body = "\"Blob\"=hex:00";
  while (body.size() < static_cast<std::size_t>(state.range(0))) {
    body += ",\\\r\n  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10";
  }
  readConfiguration(state, body + "\r\n");
}
BENCHMARK(HiveWithHexContinuation)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 22)
    ->Unit(benchmark::kMillisecond);

void HiveWithComments(benchmark::State &state) {
  std::string body;
  while (body.size() < static_cast<std::size_t>(state.range(0))) {
    body += "; a remark that a careless export left behind\r\n";
  }
  readConfiguration(state, body);
}
BENCHMARK(HiveWithComments)->RangeMultiplier(8)->Range(1 << 16, 1 << 26)->Unit(benchmark::kMillisecond);

void InfoWithOneLongLine(benchmark::State &state) {
  const std::string info =
      "StationSynopticIndex:\t27612\r\nStationLongitude:\t37\r\nStationLattitude:\t55\r\n"
      "StationHeightAboveSeaLevel:\t147\r\nOnGroundPressure:\t995.3\r\nStartYear:\t2026\r\n"
      "StartMonth:\t01\r\nStartDay:\t15\r\nStartHour:\t00\r\nStartMinute:\t00\r\nRemark:\t" +
      std::string(static_cast<std::size_t>(state.range(0)), 'x') + "\r\n";
  std::string crd, tu;
  for (int t = 0; t < 600; t += 10) {
    crd += std::to_string(t) + "\t" + std::to_string(100 + t * 5) + "\t0.78540\t0.30000\r\n";
    tu += std::to_string(t) + "\t-2.50\t85.00\r\n";
  }
  for (auto _ : state) {
    zuf::FlightDataCollector collector;
    benchmark::DoNotOptimize(zuf::readFlightTexts(collector, info, tu, crd));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(InfoWithOneLongLine)->RangeMultiplier(8)->Range(1 << 16, 1 << 24)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
