#include "arcview/point_labels.h"

#include <QChart>
#include <QFontMetrics>
#include <QPainter>
#include <QValueAxis>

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
  const QRectF area = chart_->plotArea();
  const QList<QPointF> points = series_->points();
  const QFontMetrics metrics(painter->font());
  painter->setClipRect(area);
  painter->setPen(series_->pen().color());
  QRectF last;
  for (qsizetype i = 0; i < points.size() && i < static_cast<qsizetype>(labels_.size()); ++i) {
    const QPointF at = chart_->mapToPosition(points[i], series_);
    if (!area.contains(at)) {
      continue;
    }
    const QString &text = labels_[static_cast<std::size_t>(i)];
    const QRectF box = QRectF(metrics.boundingRect(text)).translated(at + QPointF(3, -3));
    if (box.adjusted(-2, -2, 2, 2).intersects(last)) {
      continue;
    }
    painter->drawText(at + QPointF(3, -3), text);
    last = box;
    ++drawn_;
  }
}

} // namespace arcview
