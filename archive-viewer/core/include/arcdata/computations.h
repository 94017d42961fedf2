#pragma once
// What the viewer computes from the records: profiles, trajectory, height,
// ascent rate and the telemetry-period step lines.
#include "arcdata/flight_plot.h"
#include "arcdata/records.h"

#include <optional>
#include <vector>

namespace arcdata {

// Values at or below this are missing in the text tables and record files.
inline constexpr double kMissingBelow = -99;

// Horizontal position of the sonde in km: X east, Y north.
struct Horizontal {
  double x = 0;
  double y = 0;
};
Horizontal horizontalPosition(double range, double azimuthDeg, double elevationDeg);

// Height above the radar in metres with the earth-curvature term; nullopt
// outside -500 m .. 45 km, where a record is not trusted.
std::optional<double> heightWithCurvature(double range, double elevationDeg);

// The ascent rate as the viewer draws it: from 30 s on, either at every
// record (no smoothing) or once the smoothing interval has passed since the
// last point. The first rate is the average since launch.
class AscentRate {
public:
  AscentRate(bool smoothing, int intervalSeconds) : smoothing_(smoothing), interval_(intervalSeconds) {}
  // The rate to draw at time t for height z (m), or nullopt.
  std::optional<double> next(double t, double z);

private:
  bool smoothing_;
  int interval_;
  double t0_ = 0;
  double z0_ = 0;
};

// A telemetry-period line that records only changes: non-zero values when
// they differ from the last one, and one gap after a value for a zero.
void addPeriod(Series &line, double x, int value);

// Stair steps for drawing: each value holds until the next point's time.
Series stairs(const Series &line);

struct AscentOptions {
  bool smoothing = true;
  int intervalSeconds = 60;
};

// The plotting steps of a load; each appends to the plot.
void plotTable(const Tae3Table &table, FlightPlot &plot);
void plotSignificantPoints(const SignificantPoints &points, FlightPlot &plot);
void plotTelemetry(const std::vector<TuRecord> &records, FlightPlot &plot);
void plotPeriods(const std::vector<TdRecord> &records, FlightPlot &plot);
void plotCoordinates(const std::vector<CrdRecord> &records, const AscentOptions &options, FlightPlot &plot);

} // namespace arcdata
