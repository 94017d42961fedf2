#pragma once
// A control that maps its graph bounds (a world rectangle) onto its client
// area and draws its graph objects on white.
#include "ui/xy_graphs.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace zuf {

class TXYGraphControl : public QWidget {
  Q_OBJECT
public:
  explicit TXYGraphControl(QWidget *parent = nullptr);

  virtual void setGraphBounds(const TExRect &bounds);
  const TExRect &graphBounds() const { return bounds_; }

  // Graph objects are drawn in the order added; an object may sit in several controls.
  void addGraph(std::shared_ptr<XYGraphBase> graph);
  void clearGraphs();
  const std::vector<std::shared_ptr<XYGraphBase>> &graphs() const { return graphs_; }

  XYMapping mapping() const { return XYMapping(bounds_, size()); }
  QPoint toClient(const TExPoint &p) const { return mapping().toClient(p); }
  TExPoint toWorld(const QPoint &p) const { return mapping().toWorld(p); }

protected:
  void paintEvent(QPaintEvent *event) override;
  // Drawn over the graph objects by the descendants.
  virtual void paintOverlay(QPainter &) {}

private:
  TExRect bounds_ = TExRect::fromEdges(0, 1, 1, 0);
  std::vector<std::shared_ptr<XYGraphBase>> graphs_;
};

} // namespace zuf
