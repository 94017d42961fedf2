#include "arcdata/computations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace arcdata {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Earth-curvature term of the height, per square metre of horizontal distance.
constexpr double kCurvature = 5.887e-8;
constexpr double kHighestTrusted = 45000;
constexpr double kLowestTrusted = -500;
// The station writes 999.9 for a telemetry value that is not valid.
constexpr double kInvalidTelemetry = 900;
constexpr double kFirstRateAfter = 30;

// Missing markers (-999, -9999) and damaged values never reach a plot, where
// one of them would stretch an axis over thousands of units.
bool present(double v) {
  return std::isfinite(v) && v > kMissingBelow;
}
} // namespace

Horizontal horizontalPosition(double range, double azimuthDeg, double elevationDeg) {
  const double r = range * std::cos(elevationDeg * kRadiansPerDegree);
  const double az = azimuthDeg * kRadiansPerDegree;
  return {r * std::sin(az) / 1000.0, r * std::cos(az) / 1000.0};
}

std::optional<double> heightWithCurvature(double range, double elevationDeg) {
  const double el = elevationDeg * kRadiansPerDegree;
  const double r = range * std::cos(el);
  const double z = range * std::sin(el) + r * r * kCurvature;
  if (!(z < kHighestTrusted && z > kLowestTrusted)) {
    return std::nullopt;
  }
  return z;
}

std::optional<double> AscentRate::next(double t, double z) {
  if (!(t > kFirstRateAfter)) {
    return std::nullopt;
  }
  if (smoothing_ && t - t0_ < interval_) {
    return std::nullopt;
  }
  // A repeated or earlier time would divide by zero or turn the rate round.
  if (!(t > t0_)) {
    return std::nullopt;
  }
  const double rate = (z - z0_) / (t - t0_);
  t0_ = t;
  z0_ = z;
  return rate;
}

void addPeriod(Series &line, double x, int value) {
  if (line.empty()) {
    if (value != 0) {
      line.push_back({x, static_cast<double>(value)});
    }
    return;
  }
  const PlotPoint &last = line.back();
  if (value != 0) {
    if (last.isGap() || last.y != value) {
      line.push_back({x, static_cast<double>(value)});
    }
  } else if (!last.isGap()) {
    line.push_back({x, std::numeric_limits<double>::quiet_NaN()});
  }
}

Series stairs(const Series &line) {
  Series out;
  out.reserve(line.size() * 2);
  for (std::size_t i = 0; i < line.size(); ++i) {
    out.push_back(line[i]);
    if (!line[i].isGap() && i + 1 < line.size()) {
      out.push_back({line[i + 1].x, line[i].y});
    }
  }
  return out;
}

void plotTable(const Tae3Table &table, FlightPlot &plot) {
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const Tae3Row &row = table.rows[i];
    const double km = row.height / 1000.0;
    if (present(row.temperature)) {
      plot.temperature.push_back({row.temperature, km});
    }
    if (present(row.humidity)) {
      plot.humidity.push_back({static_cast<double>(row.humidity), km});
    }
    if (static_cast<int>(i) <= table.windLimit) {
      if (present(row.direction)) {
        plot.windDirection.push_back({static_cast<double>(row.direction), km});
      }
      if (present(row.speed)) {
        plot.windSpeed.push_back({static_cast<double>(row.speed), km});
      }
    }
  }
}

void plotSignificantPoints(const SignificantPoints &points, FlightPlot &plot) {
  Series *targets[4] = {&plot.spDirection, &plot.spSpeed, &plot.spTemperature, &plot.spHumidity};
  for (std::size_t b = 0; b < points.blocks.size(); ++b) {
    const PointBlock &block = points.blocks[b];
    for (std::size_t k = 0; k < block.heights.size() && k < block.values.size(); ++k) {
      // The processor archives a point without a value (humidity above the
      // sensor's reach) as -9999.
      if (!present(block.values[k]) || !present(block.heights[k])) {
        continue;
      }
      targets[b]->push_back({block.values[k], block.heights[k] / 1000.0});
    }
  }
}

void plotTelemetry(const std::vector<TuRecord> &records, FlightPlot &plot) {
  for (const TuRecord &r : records) {
    if (present(r.temperature) && r.temperature < kInvalidTelemetry) {
      plot.tuTemperature.push_back({r.time, r.temperature});
    }
    if (present(r.humidity) && r.humidity < kInvalidTelemetry) {
      plot.tuHumidity.push_back({r.time, r.humidity});
    }
  }
}

void plotPeriods(const std::vector<TdRecord> &records, FlightPlot &plot) {
  for (const TdRecord &r : records) {
    for (std::size_t k = 0; k < r.periods.size(); ++k) {
      addPeriod(plot.periods[k], r.timeOfDay, r.periods[k]);
    }
  }
}

void plotCoordinates(const std::vector<CrdRecord> &records, const AscentOptions &options, FlightPlot &plot) {
  AscentRate rate(options.smoothing, options.intervalSeconds);
  for (const CrdRecord &r : records) {
    if (present(r.range)) {
      plot.range.push_back({r.time, r.range / 1000.0});
    }
    if (present(r.azimuth)) {
      plot.azimuth.push_back({r.time, r.azimuth});
    }
    if (present(r.elevation)) {
      plot.elevation.push_back({r.time, r.elevation});
    }
    if (!present(r.range) || !present(r.azimuth) || !present(r.elevation)) {
      continue;
    }
    const Horizontal h = horizontalPosition(r.range, r.azimuth, r.elevation);
    plot.trajectory.push_back({h.x, h.y});
    // Clamped so that a damaged file cannot overflow the rounding.
    plot.trajectoryTimes.push_back(std::lround(std::clamp(r.time, -1e9, 1e9)));
    const auto z = heightWithCurvature(r.range, r.elevation);
    if (!z) {
      continue;
    }
    plot.height.push_back({r.time, *z / 1000.0});
    if (const auto va = rate.next(r.time, *z)) {
      plot.ascentRate.push_back({r.time, *va});
    }
  }
}

} // namespace arcdata
