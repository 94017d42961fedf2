#pragma once
// Labels beside the points of a series (the trajectory's times). Labels that
// would overlap one already drawn are left out, so a flight of thousands of
// points stays readable; zooming in shows more of them.
#include <QGraphicsItem>
#include <QString>
#include <QXYSeries>
#include <vector>

namespace arcview {

class PointLabels : public QGraphicsItem {
public:
  PointLabels(QChart *chart, QXYSeries *series);
  void setLabels(std::vector<QString> labels);
  // How many labels the last paint drew (for tests).
  int drawnCount() const { return drawn_; }
  // The boxes of the labels the last paint drew, margins included (for tests).
  const std::vector<QRectF> &drawnBoxes() const { return boxes_; }

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
  QChart *chart_;
  QXYSeries *series_;
  std::vector<QString> labels_;
  int drawn_ = 0;
  std::vector<QRectF> boxes_;
};

} // namespace arcview
