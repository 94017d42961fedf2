#pragma once
// The viewer's chart look and behaviour: white plot area on a gradient, a
// yellow legend, rubber-band zoom undone by a right click or the reset action.
#include "arcdata/flight_plot.h"

#include <QAction>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <optional>
#include <utility>
#include <vector>

namespace arcview {

class ArcChartView : public QChartView {
  Q_OBJECT
public:
  explicit ArcChartView(QChart *chart, QWidget *parent = nullptr);

  QAction *resetZoomAction() const { return resetZoom_; }
  // Zooms to a rectangle of the plot area, as the rubber band does.
  void zoomTo(const QRectF &rect);
  void resetZoom();

signals:
  void zoomed();
  void zoomUndone();

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  QAction *resetZoom_;
};

QChart *newChart();
QValueAxis *newAxis(QChart *chart, const QString &title, const QColor &color, Qt::Alignment side);
QLineSeries *newLine(QChart *chart, const QString &name, const QColor &color, QAbstractAxis *x,
                     QAbstractAxis *y, int width = 1);
// Markers without a line, drawn as small squares.
QScatterSeries *newPoints(QChart *chart, const QString &name, const QColor &color, QAbstractAxis *x,
                          QAbstractAxis *y, int size = 4);

// Replaces the points of a series; gap points are left out, and a series of
// more points than a screen can show is thinned (arcdata/thinning.h). Returns
// the indices of the points drawn, in the series' order.
std::vector<std::size_t> setPoints(QXYSeries *series, const arcdata::Series &points);

// A printf format for an axis's labels: plain decimals, as many as the tick
// step needs, never an exponent.
QString plainLabelFormat(double lo, double hi, int ticks);

// Sets the axis to the range of the x (or y) values of the series, widened
// to round numbers; leaves it alone when they hold no point.
enum class Coordinate { X, Y };
void fitAxis(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series);

// A fixed range [lo, hi] with `ticks` ticks while every value lies inside it
// (humidity: 0 to 100 %); the fitted range otherwise.
void fitAxisWithin(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series,
                   double lo, double hi, int ticks);

// The range of the x (or y) values of the series; nullopt when they hold no point.
std::optional<std::pair<double, double>> valueRange(Coordinate c,
                                                    const std::vector<const arcdata::Series *> &series);

// Axis ticks at whole multiples of a step: the smallest of `steps` (ascending)
// that covers [lo, hi] in at most maxIntervals, or the last step.
struct Ticks {
  double min = 0, max = 0;
  int count = 2; // ticks, both ends included
};
Ticks wholeTicks(double lo, double hi, const std::vector<double> &steps, int maxIntervals);

// Telemetry periods are whole microseconds: ticks on whole numbers, labels
// without decimals or exponents. A single value gets a margin of its own.
void fitIntegerAxis(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series);

// A line drawn in pieces where its points have gaps: the first piece is the
// series named in the legend, the others share its pen and axes.
class BrokenLine {
public:
  BrokenLine(QChart *chart, QLineSeries *first) : chart_(chart), first_(first) {}
  void set(const arcdata::Series &points);
  QLineSeries *first() const { return first_; }
  int pieces() const { return 1 + static_cast<int>(more_.size()); }

private:
  QChart *chart_;
  QLineSeries *first_;
  std::vector<QLineSeries *> more_;
};

} // namespace arcview
