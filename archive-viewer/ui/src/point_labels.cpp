#include "arcview/point_labels.h"

#include <QChart>
#include <QFontMetrics>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace arcview {

PointLabels::PointLabels(QChart *chart, QXYSeries *series)
    : QGraphicsItem(chart), chart_(chart), series_(series) {
  setZValue(100);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] {
    prepareGeometryChange();
    update();
  });
  QObject::connect(series, &QXYSeries::pointsReplaced, chart, [this] { update(); });
  for (QAbstractAxis *axis : series->attachedAxes()) {
    if (auto *value = qobject_cast<QValueAxis *>(axis)) {
      QObject::connect(value, &QValueAxis::rangeChanged, chart, [this] { update(); });
    }
  }
}

void PointLabels::setLabels(std::vector<QString> labels) {
  labels_ = std::move(labels);
  update();
}

QRectF PointLabels::boundingRect() const {
  return chart_->plotArea();
}

void PointLabels::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  drawn_ = 0;
  boxes_.clear();
  const QRectF area = chart_->plotArea();
  const QList<QPointF> points = series_->points();
  const QFontMetrics metrics(painter->font());
  painter->setClipRect(area);
  painter->setPen(series_->pen().color());
  // A trajectory crosses itself and turns back: a label is left out when it
  // would touch any label already drawn, not only the last one. The drawn
  // boxes are kept in cells of a label's size, so each test looks at a few.
  const double cellW = std::max(8.0, static_cast<double>(metrics.horizontalAdvance(QStringLiteral("00000"))));
  const double cellH = std::max(8.0, static_cast<double>(metrics.height()));
  const int columns = std::max(1, static_cast<int>(std::ceil(area.width() / cellW)) + 2);
  const int rows = std::max(1, static_cast<int>(std::ceil(area.height() / cellH)) + 2);
  std::vector<std::vector<QRectF>> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  const auto cellRange = [&](const QRectF &box, int &c0, int &c1, int &r0, int &r1) {
    c0 = std::clamp(static_cast<int>(std::floor((box.left() - area.left()) / cellW)) + 1, 0, columns - 1);
    c1 = std::clamp(static_cast<int>(std::floor((box.right() - area.left()) / cellW)) + 1, 0, columns - 1);
    r0 = std::clamp(static_cast<int>(std::floor((box.top() - area.top()) / cellH)) + 1, 0, rows - 1);
    r1 = std::clamp(static_cast<int>(std::floor((box.bottom() - area.top()) / cellH)) + 1, 0, rows - 1);
  };
  for (qsizetype i = 0; i < points.size() && i < static_cast<qsizetype>(labels_.size()); ++i) {
    const QPointF at = chart_->mapToPosition(points[i], series_);
    if (!area.contains(at)) {
      continue;
    }
    const QString &text = labels_[static_cast<std::size_t>(i)];
    if (text.isEmpty()) {
      continue;
    }
    const QRectF box =
        QRectF(metrics.boundingRect(text)).translated(at + QPointF(3, -3)).adjusted(-2, -2, 2, 2);
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    cellRange(box, c0, c1, r0, r1);
    bool free = true;
    for (int r = std::max(0, r0 - 1); free && r <= std::min(rows - 1, r1 + 1); ++r) {
      for (int c = std::max(0, c0 - 1); free && c <= std::min(columns - 1, c1 + 1); ++c) {
        for (const QRectF &other : cells[static_cast<std::size_t>(r * columns + c)]) {
          if (box.intersects(other)) {
            free = false;
            break;
          }
        }
      }
    }
    if (!free) {
      continue;
    }
    // On a light backing, so a label stays legible where the track runs under it.
    painter->fillRect(box.adjusted(1, 1, -1, -1), QColor(255, 255, 255, 200));
    painter->drawText(at + QPointF(3, -3), text);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        cells[static_cast<std::size_t>(r * columns + c)].push_back(box);
      }
    }
    boxes_.push_back(box);
    ++drawn_;
  }
}

} // namespace arcview
