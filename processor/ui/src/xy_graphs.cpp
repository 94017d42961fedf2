/*
 * Maps world coordinates, with y up, to client pixels, with y down, and draws graph objects
 * through that mapping. There are polylines broken at null points, markers in four shapes, and a
 * grid whose spacing is either fixed or chosen from a mark count. The grid draws labelled lines
 * and axes. boundingRect gives a point list's extent in the same top-left/bottom-right convention.
 */
#include "ui/xy_graphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zuf {
namespace {

// Far outside any client area, yet safe to turn into an int.
constexpr double kPixelLimit = 1e6;

// Non-finite values become 0, and others are clamped before the cast, because converting an
// out-of-range double to int is undefined.
int toPixel(double v) {
  if (!std::isfinite(v)) {
    return 0;
  }
  return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Lines drawn for one axis at most; a spacing far too fine for the range draws none.
constexpr long kMaxGridLines = 2000;

// At most 6 significant digits, so e.g. 0.30000000000000004 prints as "0.3".
QString label(double v) {
  return QString::number(v, 'g', 6);
}

} // namespace

// Returns nullopt when the list has no non-null point. topLeft keeps the smallest x and largest y,
// and bottomRight the largest x and smallest y; e.g. (1,5) and (3,2) give (1,5)–(3,2).
std::optional<TExRect> boundingRect(const TExList &points) {
  std::optional<TExRect> r;
  for (const auto &p : points) {
    if (!p) {
      continue;
    }
    if (!r) {
      r = TExRect{*p, *p};
      continue;
    }
    r->topLeft.x = std::min(r->topLeft.x, p->x);
    r->topLeft.y = std::max(r->topLeft.y, p->y);
    r->bottomRight.x = std::max(r->bottomRight.x, p->x);
    r->bottomRight.y = std::min(r->bottomRight.y, p->y);
  }
  return r;
}

// World left maps to 0 and world right to the client width; world top maps to 0. Example: world x
// 0..10, client 200 wide, x 2.5 maps to 50. A world of zero width or height maps everything to 0
// on that axis.
QPoint XYMapping::toClient(const TExPoint &p) const {
  const double w = world_.width();
  const double h = world_.height();
  const double x = w != 0 ? (p.x - world_.left()) * client_.width() / w : 0;
  const double y = h != 0 ? (world_.top() - p.y) * client_.height() / h : 0;
  return {toPixel(x), toPixel(y)};
}

// The inverse of toClient; a client of zero size gives the world's left or top.
TExPoint XYMapping::toWorld(const QPoint &p) const {
  const double x =
      client_.width() != 0 ? world_.left() + p.x() * world_.width() / client_.width() : world_.left();
  const double y =
      client_.height() != 0 ? world_.top() - p.y() * world_.height() / client_.height() : world_.top();
  return {x, y};
}

// Consecutive non-null points form one polyline; a null point ends it, and a run of a single point
// draws nothing.
void XYGraphOfLines::draw(QPainter &painter, const XYMapping &mapping) const {
  painter.setPen(pen);
  QPolygon run;
  const auto flush = [&] {
    if (run.size() > 1) {
      painter.drawPolyline(run);
    }
    run.clear();
  };
  for (const auto &p : *points()) {
    if (!p) {
      flush();
      continue;
    }
    run << mapping.toClient(*p);
  }
  flush();
}

void XYGraphOfPoints::draw(QPainter &painter, const XYMapping &mapping) const {
  painter.setPen(pen);
  painter.setBrush(brush);
  for (const auto &p : *points()) {
    if (!p) {
      continue;
    }
    const QPoint c = mapping.toClient(*p);
    // A square of side 2*size+1 centred on the point, so size 0 draws a single pixel.
    const QRect box(c.x() - size, c.y() - size, 2 * size + 1, 2 * size + 1);
    switch (shape) {
    case PointShape::Circle:
      painter.drawEllipse(box);
      break;
    case PointShape::Square:
      painter.drawRect(box);
      break;
    case PointShape::Diamond:
      painter.drawPolygon(QPolygon({QPoint(c.x(), c.y() - size), QPoint(c.x() + size, c.y()),
                                    QPoint(c.x(), c.y() + size), QPoint(c.x() - size, c.y())}));
      break;
    case PointShape::Triangle:
      painter.drawPolygon(QPolygon({QPoint(c.x(), c.y() - size), QPoint(c.x() + size, c.y() + size),
                                    QPoint(c.x() - size, c.y() + size)}));
      break;
    }
  }
  // The brush is reset so that later drawing with this painter is not filled.
  painter.setBrush(Qt::NoBrush);
}

void XYGraphGrid::setSpacing(double x, double y) {
  // Setting spacings switches the grid to fixed mode; setMarkCounts switches it back, and the last
  // call wins.
  fixedX_ = x;
  fixedY_ = y;
  automatic_ = false;
}

void XYGraphGrid::setMarkCounts(int x, int y) {
  marksX_ = x;
  marksY_ = y;
  automatic_ = true;
}

double XYGraphGrid::spacingX(const TExRect &visible) const {
  return automatic_ ? chooseSpacing(std::fabs(visible.width()), marksX_) : fixedX_;
}

double XYGraphGrid::spacingY(const TExRect &visible) const {
  return automatic_ ? chooseSpacing(std::fabs(visible.height()), marksY_) : fixedY_;
}

double XYGraphGrid::chooseSpacing(double range, int marks) {
  if (!(range > 0) || !std::isfinite(range)) {
    return 0;
  }
  double scale = std::pow(10.0, std::ceil(std::log10(range)));
  double r = range / scale;
  // Rounding can leave r just outside (0.1, 1].
  if (r > 1) {
    scale *= 10;
    r /= 10;
  } else if (r <= 0.1) {
    scale /= 10;
    r *= 10;
  }
  static const double cycle[] = {0.5, 0.3, 0.25, 0.2, 0.1};
  double previous = cycle[0];
  double decade = 1;
  for (int i = 0; i < 100; ++i) {
    const double step = cycle[i % 5] * decade;
    if (r / step >= marks) {
      return (i == 0 ? step : previous) * scale;
    }
    previous = step;
    if (i % 5 == 4) {
      decade /= 10;
    }
  }
  return previous * scale;
}

void XYGraphGrid::draw(QPainter &painter, const XYMapping &mapping) const {
  const TExRect &w = mapping.world();
  const QSize client = mapping.client();
  // Sorted, so a world given flipped still yields low and high bounds.
  const double left = std::min(w.left(), w.right()), right = std::max(w.left(), w.right());
  const double bottom = std::min(w.bottom(), w.top()), top = std::max(w.bottom(), w.top());
  painter.setFont(font);
  const QFontMetrics fm(font);

  // Calls each(k, k*step) for every multiple of step inside [lo, hi]; e.g. lo -3, hi 7, step 2
  // gives k -1..3, i.e. -2, 0, 2, 4, 6. Nothing is drawn when step is not positive, the bounds are
  // not finite, or more than kMaxGridLines+1 marks would result.
  const auto marks = [](double lo, double hi, double step, auto &&each) {
    if (!(step > 0)) {
      return;
    }
    const double first = std::ceil(lo / step), last = std::floor(hi / step);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > kMaxGridLines) {
      return;
    }
    for (long k = static_cast<long>(first); k <= static_cast<long>(last); ++k) {
      each(k, k * step);
    }
  };

  // Lines first, labels over them; each label is placed in a box of its own.
  struct Label {
    QRect box;
    QString text;
  };
  std::vector<Label> labels;
  const auto place = [&](QRect box, const QString &text) {
    for (const Label &l : labels) {
      // A label that touches an earlier one, allowing 2 pixels of margin sideways and 1 pixel
      // vertically, is dropped; x labels are placed first, so they win.
      if (l.box.adjusted(-2, -1, 2, 1).intersects(box)) {
        return;
      }
    }
    labels.push_back({box, text});
  };
  painter.setPen(gridPen);
  marks(left, right, spacingX(w), [&](long k, double v) {
    // Zero is not drawn as a grid line and gets no label; the axis pen draws it below.
    if (k == 0) {
      return;
    }
    const int x = mapping.toClient({v, top}).x();
    painter.drawLine(x, 0, x, client.height());
    const QString text = label(v);
    const int tw = fm.horizontalAdvance(text);
    // Centred under its line, pushed inwards at the edges.
    const int lx = std::clamp(x - tw / 2, 0, std::max(0, client.width() - tw));
    // x labels sit along the bottom edge.
    place(QRect(lx, client.height() - fm.height() - 1, tw, fm.height()), text);
  });
  marks(bottom, top, spacingY(w), [&](long k, double v) {
    if (k == 0) {
      return;
    }
    const int y = mapping.toClient({left, v}).y();
    painter.drawLine(0, y, client.width(), y);
    const QString text = label(v);
    // Above its line, or below it where the top edge would cut it.
    const int ly =
        y - 1 - fm.height() >= 0 ? y - 1 - fm.height() : std::min(y + 2, client.height() - fm.height());
    place(QRect(2, ly, fm.horizontalAdvance(text), fm.height()), text);
  });

  painter.setPen(axesPen);
  // An axis is drawn only when zero lies within the visible range.
  if (left <= 0 && 0 <= right) {
    const int x = mapping.toClient({0, top}).x();
    painter.drawLine(x, 0, x, client.height());
  }
  if (bottom <= 0 && 0 <= top) {
    const int y = mapping.toClient({left, 0}).y();
    painter.drawLine(0, y, client.width(), y);
  }

  painter.setPen(labelColor);
  // Labels are drawn last, over the lines and axes.
  for (const Label &l : labels) {
    painter.drawText(l.box, Qt::AlignLeft | Qt::AlignVCenter, l.text);
  }
}

} // namespace zuf
