/*
 * A widget that paints a white background, then each added graph object through one shared
 * world-to-client mapping, and finally an overlay hook that subclasses override.
 */
#include "ui/xy_graph_control.h"

#include <QPainter>

namespace zuf {

TXYGraphControl::TXYGraphControl(QWidget *parent) : QWidget(parent) {
  // Opaque because paintEvent fills every pixel, so Qt does not need to clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TXYGraphControl::setGraphBounds(const TExRect &bounds) {
  bounds_ = bounds;
  update();
}

void TXYGraphControl::addGraph(std::shared_ptr<XYGraphBase> graph) {
  // A null graph is ignored.
  if (graph) {
    graphs_.push_back(std::move(graph));
    update();
  }
}

void TXYGraphControl::clearGraphs() {
  graphs_.clear();
  update();
}

void TXYGraphControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const XYMapping m = mapping();
  for (const auto &g : graphs_) {
    // The painter state is saved and restored around each graph, including one that throws, so its
    // pen and brush do not carry over to the next.
    painter.save();
    try {
      g->draw(painter, m);
    } catch (...) {
      // One broken graph object must not hide the others.
    }
    painter.restore();
  }
  paintOverlay(painter);
}

} // namespace zuf
