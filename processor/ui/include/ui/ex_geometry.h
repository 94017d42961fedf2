#pragma once
// World geometry of the graphs: x is a profile value, y a height, and y grows
// upward, so a rectangle's top is its larger y.
#include <optional>
#include <vector>

namespace zuf {

struct TExPoint {
  double x = 0;
  double y = 0;
  bool operator==(const TExPoint &) const = default;
};

struct TExRect {
  TExPoint topLeft;
  TExPoint bottomRight;

  static TExRect fromEdges(double left, double top, double right, double bottom) {
    return {{left, top}, {right, bottom}};
  }
  double left() const { return topLeft.x; }
  double top() const { return topLeft.y; }
  double right() const { return bottomRight.x; }
  double bottom() const { return bottomRight.y; }
  double width() const { return right() - left(); }
  double height() const { return top() - bottom(); }
  bool contains(const TExPoint &p) const {
    return p.x >= left() && p.x <= right() && p.y <= top() && p.y >= bottom();
  }
  TExRect translated(double dx, double dy) const {
    return {{topLeft.x + dx, topLeft.y + dy}, {bottomRight.x + dx, bottomRight.y + dy}};
  }
  bool operator==(const TExRect &) const = default;
};

// A point list; an empty entry (a null) breaks a line.
using TExList = std::vector<std::optional<TExPoint>>;

// The smallest rectangle holding every point; empty when there is none.
std::optional<TExRect> boundingRect(const TExList &points);

} // namespace zuf
