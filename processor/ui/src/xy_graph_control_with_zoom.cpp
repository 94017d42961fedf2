/*
 * An overview graph that draws a red frame for a zoom window given in world coordinates and lets
 * the operator drag it with the left button. The frame is kept inside the graph bounds. Each new
 * window becomes the bounds of an optional zoomed control and is emitted through
 * zoomWindowChanged. requested_ holds the window as asked for, and zoom_ holds the fitted window
 * that is shown.
 */
#include "ui/xy_graph_control_with_zoom.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zuf {

TXYGraphControlWithZoom::TXYGraphControlWithZoom(QWidget *parent) : TXYGraphControl(parent) {
  setMouseTracking(true);
}

// Moves w without resizing it so that it lies inside the bounds, with y growing upward (top above
// bottom). If w is at least as wide as the bounds, or sticks out on the left, its left edge is
// aligned to the bounds. Otherwise, if it sticks out on the right, its right edge is aligned.
// Example: bounds x 0..100 and window 90..110 give dx -10, so the window becomes 80..100. The y
// axis works the same way from the top.
TExRect TXYGraphControlWithZoom::fitted(TExRect w) const {
  const TExRect &b = graphBounds();
  double dx = 0, dy = 0;
  if (w.width() >= b.width() || w.left() < b.left()) {
    dx = b.left() - w.left();
  } else if (w.right() > b.right()) {
    dx = b.right() - w.right();
  }
  if (w.height() >= b.height() || w.top() > b.top()) {
    dy = b.top() - w.top();
  } else if (w.bottom() < b.bottom()) {
    dy = b.bottom() - w.bottom();
  }
  return w.translated(dx, dy);
}

// Every change of the window ends here: the zoomed control gets the window as its bounds, this
// control repaints, and listeners are told.
void TXYGraphControlWithZoom::changed() {
  if (zoomed_) {
    zoomed_->setGraphBounds(zoom_);
  }
  update();
  emit zoomWindowChanged(zoom_);
}

void TXYGraphControlWithZoom::setZoomWindow(const TExRect &window) {
  requested_ = window;
  // Fitted against the current bounds; requested_ keeps the unfitted window for later changes of
  // the bounds.
  zoom_ = fitted(requested_);
  changed();
}

void TXYGraphControlWithZoom::setGraphBounds(const TExRect &bounds) {
  TXYGraphControl::setGraphBounds(bounds);
  // Fitted from what was asked for, so that a window set before its bounds
  // keeps its place.
  zoom_ = fitted(requested_);
  changed();
}

void TXYGraphControlWithZoom::setZoomedControl(TXYGraphControl *control) {
  zoomed_ = control;
  if (zoomed_) {
    zoomed_->setGraphBounds(zoom_);
  }
}

void TXYGraphControlWithZoom::paintOverlay(QPainter &painter) {
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  // A window at the edge of the bounds maps onto the control's width or
  // height, one pixel past its last: drawn inside, all four sides show.
  const QRect area = rect().adjusted(0, 0, -1, -1);
  // Normalised because client y runs downward while world y runs upward.
  const QRect window = QRect(toClient(zoom_.topLeft), toClient(zoom_.bottomRight)).normalized();
  painter.drawRect(QRect(
      QPoint(std::clamp(window.left(), 0, area.right()), std::clamp(window.top(), 0, area.bottom())),
      QPoint(std::clamp(window.right(), 0, area.right()), std::clamp(window.bottom(), 0, area.bottom()))));
}

void TXYGraphControlWithZoom::mousePressEvent(QMouseEvent *event) {
  const TExPoint at = toWorld(event->position().toPoint());
  // A drag starts only from inside the frame.
  if (event->button() == Qt::LeftButton && zoom_.contains(at)) {
    dragging_ = true;
    dragFrom_ = at;
  }
  TXYGraphControl::mousePressEvent(event);
}

void TXYGraphControlWithZoom::mouseMoveEvent(QMouseEvent *event) {
  const TExPoint at = toWorld(event->position().toPoint());
  if (dragging_) {
    // Moves by the world distance since the last event, then re-fits, so the frame stops at the
    // bounds. requested_ follows, so a later change of the bounds re-fits from the dragged
    // position.
    zoom_ = fitted(zoom_.translated(at.x - dragFrom_.x, at.y - dragFrom_.y));
    requested_ = zoom_;
    dragFrom_ = at;
    changed();
  }
  // The move cursor shows over the frame and throughout a drag.
  setCursor(dragging_ || zoom_.contains(at) ? Qt::SizeAllCursor : Qt::ArrowCursor);
  TXYGraphControl::mouseMoveEvent(event);
}

void TXYGraphControlWithZoom::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    // Only the left button ends a drag, matching the button that starts one.
    dragging_ = false;
  }
  TXYGraphControl::mouseReleaseEvent(event);
}

} // namespace zuf
