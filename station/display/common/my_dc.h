#pragma once
// A drawing context with a world window over a painter: world point (x, y)
// lands at the viewport origin plus (vx*x/wx, vy*y/wy) pixels, so a negative
// world height makes y grow upwards. The painter's own transform is untouched.
#include <QPainter>
#include <QPointF>

namespace station {

class CMyDC {
public:
  explicit CMyDC(QPainter &painter) : painter_(painter) {}

  void setViewportOrg(QPointF origin) { origin_ = origin; }
  void setViewportExt(double vx, double vy) {
    vx_ = vx;
    vy_ = vy;
  }
  void setWindowExt(double wx, double wy) {
    wx_ = wx;
    wy_ = wy;
  }
  QPointF toDevice(double x, double y) const {
    return {origin_.x() + (wx_ != 0 ? vx_ * x / wx_ : 0), origin_.y() + (wy_ != 0 ? vy_ * y / wy_ : 0)};
  }
  void moveTo(double x, double y) { current_ = toDevice(x, y); }
  void lineTo(double x, double y) {
    const QPointF to = toDevice(x, y);
    painter_.drawLine(current_, to);
    current_ = to;
  }
  // A dot drawn with the current pen: a small ring of twice its width, so
  // that a trail of single samples stays visible.
  void dot(double x, double y) {
    current_ = toDevice(x, y);
    const double r = painter_.pen().widthF();
    painter_.drawEllipse(current_, r, r);
  }
  QPainter &painter() { return painter_; }

private:
  QPainter &painter_;
  QPointF origin_;
  double vx_ = 1, vy_ = 1, wx_ = 1, wy_ = 1;
  QPointF current_;
};

} // namespace station
