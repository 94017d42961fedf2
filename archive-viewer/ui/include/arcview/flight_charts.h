#pragma once
// The seven chart pages of the viewer with every series created up front;
// `show` replaces their points with a flight's.
#include "arcview/arcchart.h"
#include "arcview/point_labels.h"

#include "arcdata/flight_plot.h"

#include <QDateTimeAxis>
#include <QString>
#include <array>
#include <memory>

namespace arcview {

// Chart pages in tab order (the list page comes before them).
enum class ChartPage { Profiles, Wind, Telemetry, Coordinates, Trajectory, AscentRate, Periods };
inline constexpr int kChartPages = 7;

class FlightCharts {
public:
  FlightCharts();
  ~FlightCharts();
  FlightCharts(const FlightCharts &) = delete;
  FlightCharts &operator=(const FlightCharts &) = delete;

  // The view of a page; the caller's tab widget takes ownership.
  ArcChartView *view(ChartPage page) const { return views_[static_cast<std::size_t>(page)]; }
  static QString caption(ChartPage page);

  void show(const arcdata::FlightPlot &plot);
  // True when the page has a point to show after the last `show`.
  bool hasData(ChartPage page) const { return hasData_[static_cast<std::size_t>(page)]; }

  QValueAxis *elevationAxis() const { return elevation_; }
  QValueAxis *heightAxis() const { return height_; }
  const PointLabels *trajectoryLabels() const { return labels_; }

private:
  struct Series;
  void buildProfiles();
  void buildWind();
  void buildTelemetry();
  void buildCoordinates();
  void buildTrajectory();
  void buildAscentRate();
  void buildPeriods();

  std::array<ArcChartView *, kChartPages> views_{};
  std::array<bool, kChartPages> hasData_{};
  std::unique_ptr<Series> s_;
  QValueAxis *elevation_ = nullptr;
  QValueAxis *height_ = nullptr;
  PointLabels *labels_ = nullptr;
};

} // namespace arcview
