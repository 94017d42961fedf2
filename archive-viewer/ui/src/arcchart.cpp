#include "arcview/arcchart.h"

#include "arcdata/thinning.h"

#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace arcview {

ArcChartView::ArcChartView(QChart *chart, QWidget *parent)
    : QChartView(chart, parent), resetZoom_(new QAction(QStringLiteral("Исходный масштаб"), this)) {
  setRubberBand(QChartView::RectangleRubberBand);
  setRenderHint(QPainter::Antialiasing, false);
  resetZoom_->setShortcut(Qt::Key_Escape);
  resetZoom_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(resetZoom_);
  connect(resetZoom_, &QAction::triggered, this, &ArcChartView::resetZoom);
}

void ArcChartView::zoomTo(const QRectF &rect) {
  chart()->zoomIn(rect);
  emit zoomed();
}

void ArcChartView::resetZoom() {
  if (chart()->isZoomed()) {
    chart()->zoomReset();
  }
  emit zoomUndone();
}

void ArcChartView::mouseReleaseEvent(QMouseEvent *event) {
  // A right click undoes the zoom as a whole instead of halving it.
  if (event->button() == Qt::RightButton) {
    resetZoom();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && chart()->isZoomed()) {
    emit zoomed();
  }
}

QChart *newChart() {
  auto *chart = new QChart;
  chart->setTitle(QString());
  QLinearGradient gradient(0, 0, 0, 1);
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0, QColor(0xF0, 0xF0, 0xFF));
  gradient.setColorAt(1, QColor(0xC8, 0xD2, 0xE6));
  chart->setBackgroundBrush(gradient);
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundBrush(Qt::white);
  chart->setPlotAreaBackgroundVisible(true);
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  QLegend *legend = chart->legend();
  legend->setAlignment(Qt::AlignTop);
  legend->setBrush(QColor(Qt::yellow));
  legend->setPen(QPen(Qt::black));
  legend->setBackgroundVisible(true);
  legend->setLabelColor(Qt::black);
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

QString plainLabelFormat(double lo, double hi, int ticks) {
  const double step = ticks > 1 ? (hi - lo) / (ticks - 1) : hi - lo;
  if (!(step > 0) || !std::isfinite(step)) {
    return QStringLiteral("%.0f");
  }
  // As few decimals as show every tick exactly; zoomed ranges have odd
  // steps and get enough decimals to tell the ticks apart.
  int decimals = 0;
  for (double scaled = step; decimals < 6; ++decimals, scaled *= 10) {
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) {
      break;
    }
  }
  if (decimals == 6) {
    decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 1, 0, 6);
  }
  return QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f');
}

QValueAxis *newAxis(QChart *chart, const QString &title, const QColor &color, Qt::Alignment side) {
  auto *axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setTitleBrush(color);
  axis->setLinePenColor(color);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  // Plain numbers ("10000", "0.5") at every range, zoomed or not: an
  // exponent ("1e+04") is not what an operator reads off a chart.
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis](qreal lo, qreal hi) {
    axis->setLabelFormat(plainLabelFormat(lo, hi, axis->tickCount()));
  });
  QObject::connect(axis, &QValueAxis::tickCountChanged, axis, [axis](int ticks) {
    axis->setLabelFormat(plainLabelFormat(axis->min(), axis->max(), ticks));
  });
  chart->addAxis(axis, side);
  return axis;
}

QLineSeries *newLine(QChart *chart, const QString &name, const QColor &color, QAbstractAxis *x,
                     QAbstractAxis *y, int width) {
  auto *series = new QLineSeries;
  series->setName(name);
  QPen pen(color);
  pen.setWidth(width);
  series->setPen(pen);
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  return series;
}

QScatterSeries *newPoints(QChart *chart, const QString &name, const QColor &color, QAbstractAxis *x,
                          QAbstractAxis *y, int size) {
  auto *series = new QScatterSeries;
  series->setName(name);
  series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  series->setMarkerSize(size);
  series->setColor(color);
  series->setBorderColor(color);
  // Painted as images, not one graphics item per point: thousands of points stay fast.
  QImage marker(size, size, QImage::Format_ARGB32_Premultiplied);
  marker.fill(color);
  series->setLightMarker(marker);
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  return series;
}

std::vector<std::size_t> setPoints(QXYSeries *series, const arcdata::Series &points) {
  std::vector<std::size_t> kept = arcdata::drawnIndices(points);
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(kept.size()));
  std::size_t shown = 0;
  for (const std::size_t i : kept) {
    const arcdata::PlotPoint &p = points[i];
    if (!p.isGap()) {
      list.append(QPointF(p.x, p.y));
      kept[shown++] = i;
    }
  }
  kept.resize(shown);
  series->replace(list);
  return kept;
}

std::optional<std::pair<double, double>> valueRange(Coordinate c,
                                                    const std::vector<const arcdata::Series *> &series) {
  double lo = INFINITY;
  double hi = -INFINITY;
  for (const arcdata::Series *s : series) {
    for (const arcdata::PlotPoint &p : *s) {
      if (p.isGap()) {
        continue;
      }
      const double v = c == Coordinate::X ? p.x : p.y;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (!(lo <= hi)) {
    return std::nullopt;
  }
  return std::pair{lo, hi};
}

Ticks wholeTicks(double lo, double hi, const std::vector<double> &steps, int maxIntervals) {
  Ticks t;
  if (steps.empty() || !(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
    return t;
  }
  for (const double step : steps) {
    t.min = std::floor(lo / step) * step;
    t.max = std::ceil(hi / step) * step;
    if (t.max <= t.min) {
      t.max = t.min + step;
    }
    const double intervals = std::round((t.max - t.min) / step);
    t.count = static_cast<int>(std::min(intervals, 1000.0)) + 1;
    if (intervals <= maxIntervals) {
      break;
    }
  }
  return t;
}

void fitIntegerAxis(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series) {
  const auto range = valueRange(c, series);
  if (!range) {
    return;
  }
  auto [lo, hi] = *range;
  if (hi - lo < 1) {
    const double pad = std::max(1.0, std::round(std::abs(lo) * 0.05));
    lo -= pad;
    hi += pad;
  }
  std::vector<double> steps;
  for (double decade = 1; decade <= 1e9; decade *= 10) {
    steps.insert(steps.end(), {decade, 2 * decade, 5 * decade});
  }
  const Ticks t = wholeTicks(lo, hi, steps, 8);
  axis->setRange(t.min, t.max);
  axis->setTickType(QValueAxis::TicksFixed);
  axis->setTickCount(t.count);
  axis->setLabelFormat(QStringLiteral("%.0f"));
}

void fitAxis(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series) {
  const auto range = valueRange(c, series);
  if (!range) {
    return;
  }
  auto [lo, hi] = *range;
  if (hi - lo < 1e-9) {
    const double pad = std::max(1.0, std::abs(lo) * 0.05);
    lo -= pad;
    hi += pad;
  }
  axis->setRange(lo, hi);
  axis->applyNiceNumbers();
}

void fitAxisWithin(QValueAxis *axis, Coordinate c, const std::vector<const arcdata::Series *> &series,
                   double lo, double hi, int ticks) {
  const auto range = valueRange(c, series);
  if (range && range->first >= lo && range->second <= hi) {
    axis->setRange(lo, hi);
    axis->setTickCount(ticks);
    return;
  }
  fitAxis(axis, c, series);
}

void BrokenLine::set(const arcdata::Series &points) {
  for (QLineSeries *s : more_) {
    chart_->removeSeries(s);
    delete s;
  }
  more_.clear();
  // Each piece is a series of its own; a damaged file that breaks the line
  // at every record would make hundreds of thousands. Past this many pieces
  // the rest is drawn joined.
  constexpr std::size_t kMostPieces = 256;
  std::vector<arcdata::Series> parts(1);
  for (const arcdata::PlotPoint &p : points) {
    if (p.isGap()) {
      if (!parts.back().empty() && parts.size() < kMostPieces) {
        parts.emplace_back();
      }
    } else {
      parts.back().push_back(p);
    }
  }
  if (parts.size() > 1 && parts.back().empty()) {
    parts.pop_back();
  }
  setPoints(first_, parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    auto *s = new QLineSeries;
    s->setName(first_->name());
    s->setPen(first_->pen());
    s->setPointsVisible(first_->pointsVisible());
    s->setMarkerSize(first_->markerSize());
    chart_->addSeries(s);
    for (QAbstractAxis *axis : first_->attachedAxes()) {
      s->attachAxis(axis);
    }
    for (QLegendMarker *m : chart_->legend()->markers(s)) {
      m->setVisible(false);
    }
    setPoints(s, parts[i]);
    more_.push_back(s);
  }
}

} // namespace arcview
