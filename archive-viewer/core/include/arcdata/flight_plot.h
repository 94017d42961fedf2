#pragma once
// The points of every chart of the viewer, computed from the files and kept
// once the records are dropped. The window copies them into its chart series.
#include "thermo/indices.h"
#include "thermo/level_csv.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace arcdata {

struct PlotPoint {
  double x = 0;
  double y = 0;
  bool isGap() const { return std::isnan(y); }
};
using Series = std::vector<PlotPoint>;

// A further sounding of the same file, drawn over the flight for comparison.
struct OtherSounding {
  std::string name;
  Series temperature, humidity, windSpeed, windDirection; // against height in km
  Series trajectory;                                      // km east and north of its own launch point
};

// A sounding of the aerological diagram (arcdata/diagram.h builds them).
struct DiagramSounding {
  std::string name;
  // Ascending; time and drift are missing where the source has none.
  std::vector<thermo::CsvLevel> levels;
  std::vector<thermo::WindLevel> winds;
  bool fullResolution = false; // the levels are the sonde's own samples
};

struct FlightPlot {
  // The list box: the table's lines, then the telegram's (UTF-8).
  std::vector<std::string> listLines;

  // Profiles: x is the value, y the height in km.
  Series temperature, humidity, windSpeed, windDirection;
  // Significant points, same axes as their curves.
  Series spDirection, spSpeed, spTemperature, spHumidity;

  // Telemetry against time (s).
  Series tuTemperature, tuHumidity;

  // Coordinates against time (s): range in km, angles in degrees, height in km.
  Series range, azimuth, elevation, height;
  // Horizontal trajectory: x east, y north (km); each point's time in whole seconds.
  Series trajectory;
  std::vector<long> trajectoryTimes;
  Series ascentRate; // m/s against time

  // Telemetry periods against the time of day (s): reference "Tr", "Tt1", "Tu",
  // "Tt2". A gap point (y NaN) breaks a line.
  std::array<Series, 4> periods;

  std::vector<OtherSounding> others;

  // The aerological diagram: the flight first, the file's other soundings after it.
  std::vector<DiagramSounding> diagram;

  void clear() { *this = FlightPlot{}; }
};

} // namespace arcdata
