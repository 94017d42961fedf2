#pragma once
// The objects a graph control draws, in list order: lines, point shapes and
// the grid. Point lists are shared, so that one list can be shown as a line
// and as points, in both controls, and edited in one place.
#include "ui/ex_geometry.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QSize>
#include <memory>

class QPainter;

namespace zuf {

// World rectangle onto the client area: top-left to (0, 0), bottom-right to
// (width, height), truncated to whole pixels.
class XYMapping {
public:
  XYMapping(const TExRect &world, QSize client) : world_(world), client_(client) {}
  QPoint toClient(const TExPoint &p) const;
  TExPoint toWorld(const QPoint &p) const;
  const TExRect &world() const { return world_; }
  QSize client() const { return client_; }

private:
  TExRect world_;
  QSize client_;
};

class XYGraphBase {
public:
  virtual ~XYGraphBase() = default;
  virtual void draw(QPainter &painter, const XYMapping &mapping) const = 0;
};

class XYPointsGraph : public XYGraphBase {
public:
  explicit XYPointsGraph(std::shared_ptr<TExList> points = std::make_shared<TExList>())
      : points_(std::move(points)) {}
  const std::shared_ptr<TExList> &points() const { return points_; }
  void setPoints(std::shared_ptr<TExList> points) { points_ = std::move(points); }
  std::optional<TExRect> bounds() const { return boundingRect(*points_); }

private:
  std::shared_ptr<TExList> points_;
};

// A polyline through the points with its pen, broken at each null.
class XYGraphOfLines : public XYPointsGraph {
public:
  using XYPointsGraph::XYPointsGraph;
  QPen pen{Qt::black, 1};
  void draw(QPainter &painter, const XYMapping &mapping) const override;
};

enum class PointShape { Circle, Square, Diamond, Triangle };

// A shape of the given type and size (pixels from the centre) at each point.
class XYGraphOfPoints : public XYPointsGraph {
public:
  using XYPointsGraph::XYPointsGraph;
  PointShape shape = PointShape::Circle;
  int size = 2;
  QBrush brush{Qt::black};
  QPen pen{Qt::black, 1};
  void draw(QPainter &painter, const XYMapping &mapping) const override;
};

// Grid lines at every multiple of the mark spacing, the two axes (value 0 and
// height 0) and value labels beside the marks (none at 0). The spacing is
// either fixed or chosen for a number of marks across the visible range.
// Labels stay whole inside the client area: value labels are centred under
// their lines and pushed inwards at the edges, height labels sit above their
// lines (below at the top edge); one that would cover its neighbour is left out.
class XYGraphGrid : public XYGraphBase {
public:
  void setSpacing(double x, double y);
  void setMarkCounts(int x, int y);
  // The spacing in use for a visible rectangle.
  double spacingX(const TExRect &visible) const;
  double spacingY(const TExRect &visible) const;

  // Scales the range by a power of ten into (0.1, 1], tries the steps 0.5,
  // 0.3, 0.25, 0.2, 0.1, 0.05, … until range / step reaches the number of
  // marks, and takes the step tried before (the first when the first reaches
  // it). 0 for an empty or unusable range.
  static double chooseSpacing(double range, int marks);

  QPen gridPen{Qt::gray, 1};
  QPen axesPen{Qt::black, 3};
  // Labels in the application's normal font, dark over the grey grid.
  QFont font;
  QColor labelColor{Qt::black};
  void draw(QPainter &painter, const XYMapping &mapping) const override;

private:
  double fixedX_ = 0, fixedY_ = 0;
  int marksX_ = 10, marksY_ = 15;
  bool automatic_ = true;
};

} // namespace zuf
