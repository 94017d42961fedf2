// Opening a two-hour flight recorded every second, with its table and
// telegram: reading and computing alone, and until the window has drawn it.
// The goal for the window is under 300 ms.
#include "arcview/mainfrm.h"

#include "arcdata/flight_loader.h"
#include "fixture_flight.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path g_folder;
const std::string kBase = "20261213-0800";

void BM_ReadAndComputeFlight(benchmark::State &state) {
  platform::UnattendedPrompt prompt;
  arcdata::FlightLoader loader(prompt, nullptr);
  for (auto _ : state) {
    arcdata::FlightPlot plot;
    const auto outcome = loader.load(g_folder, kBase + ".TAE3", arcdata::FileType::Tae3, {}, plot);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(plot.range.data());
  }
}
BENCHMARK(BM_ReadAndComputeFlight)->Unit(benchmark::kMillisecond);

void BM_OpenFlightInWindow(benchmark::State &state) {
  const std::filesystem::path settings = g_folder / "flightarchive.CFG";
  platform::UnattendedPrompt prompt;
  arcview::TfmMainFrm window({settings, settings}, &prompt);
  window.resize(1280, 960);
  window.show();
  QCoreApplication::processEvents();
  const QString file = QString::fromStdString((g_folder / (kBase + ".TAE3")).string());
  for (auto _ : state) {
    window.openPath(file);
    // The heaviest page, drawn: range, angles and height over 7200 s.
    window.tabs()->setCurrentIndex(arcview::TfmMainFrm::tabIndex(arcview::ChartPage::Coordinates));
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
  }
}
BENCHMARK(BM_OpenFlightInWindow)->Unit(benchmark::kMillisecond);

// The aerological diagram of the same flight from opening the file in the
// window, which also fills every other chart. The goal for the diagram is
// under 100 ms (BM_DiagramPage); the charts' own filling comes on top here.
void BM_OpenFlightOnTheDiagram(benchmark::State &state) {
  const std::filesystem::path settings = g_folder / "flightarchive.CFG";
  platform::UnattendedPrompt prompt;
  arcview::TfmMainFrm window({settings, settings}, &prompt);
  window.resize(1280, 960);
  window.show();
  QCoreApplication::processEvents();
  const QString file = QString::fromStdString((g_folder / (kBase + ".TAE3")).string());
  window.openPath(file);
  window.tabs()->setCurrentIndex(arcview::TfmMainFrm::diagramTabIndex());
  for (auto _ : state) {
    window.openPath(file);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.diagramPage()->grab());
  }
}
BENCHMARK(BM_OpenFlightOnTheDiagram)->Unit(benchmark::kMillisecond);

// The diagram page alone from opening the file: reading, placing every
// record, the indices, the parcel and the drawing, without the other charts.
void BM_DiagramPage(benchmark::State &state) {
  platform::UnattendedPrompt prompt;
  arcdata::FlightLoader loader(prompt, nullptr);
  arcview::TDiagramPage page;
  page.resize(1200, 900);
  page.show();
  std::size_t levels = 0;
  for (auto _ : state) {
    arcdata::FlightPlot plot;
    loader.load(g_folder, kBase + ".TAE3", arcdata::FileType::Tae3, {}, plot);
    page.showFlight(plot);
    benchmark::DoNotOptimize(page.grab());
    levels = plot.diagram.empty() ? 0 : plot.diagram.front().levels.size();
  }
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_DiagramPage)->Unit(benchmark::kMillisecond);

// A damaged or endless recording: a million rows of ".crd" and ".tu" (the
// processor reads such a ".crd" in about 9 s). Opened in the window and its
// heaviest pages drawn; the goal is a few seconds on the station computer.
const std::string kMillionBase = "million";

void writeMillionRows(const std::filesystem::path &folder) {
  std::string crd, tu;
  crd.reserve(32u << 20);
  tu.reserve(24u << 20);
  char line[96];
  for (unsigned i = 0; i < 1'000'000; ++i) {
    std::snprintf(line, sizeof line, "%u\t%.0f\t%.5f\t%.5f\r\n", i, 100 + i * 0.1,
                  std::fmod(i / 200000.0, 6.28), 0.1 + 0.6 * std::exp(-static_cast<double>(i) / 300000.0));
    crd += line;
    std::snprintf(line, sizeof line, "%u\t%.2f\t%.2f\r\n", i, 20 - i * 0.00008, 80 - i * 0.00007);
    tu += line;
  }
  std::ofstream(folder / (kMillionBase + ".crd"), std::ios::binary) << crd;
  std::ofstream(folder / (kMillionBase + ".tu"), std::ios::binary) << tu;
}

void BM_OpenMillionRowCrdInWindow(benchmark::State &state) {
  const std::filesystem::path settings = g_folder / "flightarchive.CFG";
  platform::UnattendedPrompt prompt;
  arcview::TfmMainFrm window({settings, settings}, &prompt);
  window.resize(1280, 960);
  window.show();
  QCoreApplication::processEvents();
  const QString file = QString::fromStdString((g_folder / (kMillionBase + ".crd")).string());
  for (auto _ : state) {
    window.openPath(file);
    for (const auto page :
         {arcview::ChartPage::Coordinates, arcview::ChartPage::Trajectory, arcview::ChartPage::Telemetry}) {
      window.tabs()->setCurrentIndex(arcview::TfmMainFrm::tabIndex(page));
      QCoreApplication::processEvents();
      benchmark::DoNotOptimize(window.grab());
    }
  }
}
BENCHMARK(BM_OpenMillionRowCrdInWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  QApplication app(argc, argv);
  g_folder = std::filesystem::temp_directory_path() / ("flightarchive-bench-" + std::to_string(::getpid()));
  arcdata::fixture::writeFlight(g_folder, kBase, {7200, 1, true});
  writeMillionRows(g_folder);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
  return 0;
}
