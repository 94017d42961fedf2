// Feeds any bytes to the viewer's readers, plots what they return and thins
// the curves as the window does. The
// first byte picks the reader, the rest is the file.
#include "arcdata/computations.h"
#include "arcdata/readers.h"
#include "arcdata/settings.h"
#include "arcdata/thinning.h"
#include "platform/readfile.h"
#include "platform/textfile.h"
#include "reader_limits.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Inputs as large as the viewer reads a file (a 10 MB line, a million rows).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  return fuzzing::upToReaderLimit(argc, argv, platform::kMaxInputFileSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
  const auto lines = platform::splitLines(text);
  arcdata::FlightPlot plot;
  switch (data[0] % 7) {
  case 0:
    arcdata::plotTable(arcdata::readTae3(lines), plot);
    break;
  case 1:
    arcdata::plotTable(arcdata::readOldTae3(lines), plot);
    break;
  case 2:
    arcdata::plotTelemetry(arcdata::readTu(lines).records, plot);
    break;
  case 3:
    arcdata::plotCoordinates(arcdata::readCrd(lines).records, {data[0] % 2 == 0, data[0] % 600}, plot);
    break;
  case 4:
    arcdata::plotPeriods(arcdata::readTd(lines).records, plot);
    for (const auto &line : plot.periods) {
      (void)arcdata::stairs(line);
    }
    break;
  case 5:
    arcdata::plotSignificantPoints(arcdata::readSPoints(lines), plot);
    break;
  case 6: {
    auto ini = arcdata::IniFile::parse(text);
    const auto settings = arcdata::readSettings(ini);
    arcdata::writeSettings(ini, settings);
    (void)ini.text();
    break;
  }
  }
  // What the window draws of each curve.
  for (const arcdata::Series *series :
       {&plot.temperature, &plot.humidity, &plot.tuTemperature, &plot.tuHumidity, &plot.range,
        &plot.trajectory, &plot.ascentRate, &plot.periods[0]}) {
    (void)arcdata::drawnIndices(*series, 8);
  }
  return 0;
}
