/*
 * A graph control that lets the operator point at and click points of a curve list. Hovering near
 * a point draws a dashed cross-hair through it: red when an equal point is in the significant
 * list, dark green otherwise. A click emits OnPointClick with either the significant-list index
 * (true) or the curve index (false).
 */
#include "ui/xy_graph_control_editable.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace zuf {

TXYGraphControlEditable::TXYGraphControlEditable(QWidget *parent) : TXYGraphControl(parent) {
  // Tracking makes move events arrive without a button held, which hovering needs.
  setMouseTracking(true);
}

void TXYGraphControlEditable::setClickableLists(std::shared_ptr<const TExList> curve,
                                                std::shared_ptr<const TExList> significant) {
  curve_ = std::move(curve);
  significant_ = std::move(significant);
  // The old hovered index may not fit the new lists.
  hovered_.reset();
  update();
}

// Returns the first point, in list order, whose client position lies within kHitDistance of pos on
// both axes; that is a square, not a circle. Null entries are skipped.
std::optional<int> TXYGraphControlEditable::findCurvePoint(const QPoint &pos) const {
  if (!curve_) {
    return std::nullopt;
  }
  const XYMapping m = mapping();
  for (std::size_t i = 0; i < curve_->size(); ++i) {
    const auto &p = (*curve_)[i];
    if (!p) {
      continue;
    }
    const QPoint c = m.toClient(*p);
    if (std::abs(c.x() - pos.x()) <= kHitDistance && std::abs(c.y() - pos.y()) <= kHitDistance) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

std::optional<int> TXYGraphControlEditable::findSignificantPoint(const TExPoint &p) const {
  if (!significant_) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < significant_->size(); ++i) {
    // Matches by exact equality; the first equal entry wins.
    if ((*significant_)[i] && *(*significant_)[i] == p) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

void TXYGraphControlEditable::paintOverlay(QPainter &painter) {
  // The index is checked against the list's current size and entry before it is used.
  if (!hovered_ || !curve_ || *hovered_ >= static_cast<int>(curve_->size()) || !(*curve_)[*hovered_]) {
    return;
  }
  const TExPoint p = *(*curve_)[*hovered_];
  const QColor colour = findSignificantPoint(p) ? Qt::red : Qt::darkGreen;
  painter.setPen(QPen(colour, 1, Qt::DashLine));
  const QPoint c = toClient(p);
  painter.drawLine(0, c.y(), width(), c.y());
  painter.drawLine(c.x(), 0, c.x(), height());
}

void TXYGraphControlEditable::mouseMoveEvent(QMouseEvent *event) {
  const std::optional<int> found = findCurvePoint(event->position().toPoint());
  // Repaints only when the hovered point changes.
  if (found != hovered_) {
    hovered_ = found;
    update();
  }
  TXYGraphControl::mouseMoveEvent(event);
}

void TXYGraphControlEditable::mousePressEvent(QMouseEvent *event) {
  TXYGraphControl::mousePressEvent(event);
  const std::optional<int> found = findCurvePoint(event->position().toPoint());
  if (!found) {
    return;
  }
  // findCurvePoint returns only indices of non-null entries, so this entry can be dereferenced.
  if (const auto s = findSignificantPoint(*(*curve_)[*found])) {
    emit OnPointClick(true, *s);
  } else {
    emit OnPointClick(false, *found);
  }
}

void TXYGraphControlEditable::leaveEvent(QEvent *event) {
  // Leaving the widget removes the cross-hair.
  if (hovered_) {
    hovered_.reset();
    update();
  }
  TXYGraphControl::leaveEvent(event);
}

} // namespace zuf
