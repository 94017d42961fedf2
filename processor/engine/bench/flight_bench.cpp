// Reading a two-hour flight recorded every second and building both profiles.
// Goal: under 10 ms per flight and under 20 MB peak memory.
#include "engine/flight_data_collector.h"
#include "engine/flight_reader.h"
#include "engine/profiles_analyser.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct FlightFiles {
  std::filesystem::path dir;
  std::filesystem::path base;
  FlightFiles() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "aero-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    base = dir / "20260115-0000";
    write();
  }
  ~FlightFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A steady 5 m/s ascent through the ICAO atmosphere, drifting with a westerly wind
  // that grows with height, in the station's file formats.
  void write() const {
    std::FILE *info = std::fopen((base.string() + ".info").c_str(), "wb");
    std::fprintf(info, "StationSynopticIndex:\t27612\r\nStationLongitude:\t-37\r\nStationLattitude:\t55\r\n"
                       "StationHeightAboveSeaLevel:\t150\r\nOnGroundPressure:\t995.0\r\n"
                       "OnGroundWindDirection:\t270.\r\nOnGroundWindVelocity:\t3.\r\nStartYear:\t2026\r\n"
                       "StartMonth:\t01\r\nStartDay:\t15\r\nStartHour:\t00\r\nStartMinute:\t00\r\n"
                       "NebulosityCode:\t/////\r\n");
    std::fclose(info);
    std::FILE *crd = std::fopen((base.string() + ".crd").c_str(), "wb");
    std::FILE *tu = std::fopen((base.string() + ".tu").c_str(), "wb");
    const double rEff = 6371000.0 * 8 / 7;
    double east = 0;
    for (int t = 0; t <= 7200; ++t) {
      const double h = 150 + 5.0 * t;
      east += 3 + h / 1000;
      const double target = rEff + h;
      const double phi = std::asin(east / target);
      const double dz = target * std::cos(phi) - (rEff + 150);
      std::fprintf(crd, "%u\t%.0f\t%.5f\t%.5f\r\n", t, std::hypot(east, dz), 1.5707963, std::atan2(dz, east));
      const double temp = h < 11000 ? 15 - 0.0065 * h : (h < 20000 ? -56.5 : -56.5 + 0.001 * (h - 20000));
      std::fprintf(tu, "%u\t%.2f\t%.2f\r\n", t, temp, 60.0);
    }
    std::fclose(crd);
    std::fclose(tu);
  }
};

void BM_ReadFlightAndBuildProfiles(benchmark::State &state) {
  const FlightFiles files;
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
