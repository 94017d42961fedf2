#pragma once
// The editing control: the point under the mouse (within 3 pixels both ways)
// is marked with a dashed cross, green for a curve point and red when it is
// also a significant point; a press on it raises OnPointClick.
#include "ui/xy_graph_control.h"

#include <memory>
#include <optional>

namespace zuf {

class TXYGraphControlEditable : public TXYGraphControl {
  Q_OBJECT
public:
  static constexpr int kHitDistance = 3;

  explicit TXYGraphControlEditable(QWidget *parent = nullptr);

  // The clickable curve points and the significant points among them; the
  // lists are shared with the graph objects that draw them.
  void setClickableLists(std::shared_ptr<const TExList> curve, std::shared_ptr<const TExList> significant);

  // Index in the curve list of the first curve point near pos.
  std::optional<int> findCurvePoint(const QPoint &pos) const;
  // Index in the significant point list of the entry equal to p.
  std::optional<int> findSignificantPoint(const TExPoint &p) const;
  // The point marked now, as an index in the curve list.
  std::optional<int> hoveredPoint() const { return hovered_; }

signals:
  // significantPoint: index is in the significant point list, else in the curve list.
  void OnPointClick(bool significantPoint, int index);

protected:
  void paintOverlay(QPainter &painter) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  std::shared_ptr<const TExList> curve_;
  std::shared_ptr<const TExList> significant_;
  std::optional<int> hovered_;
};

} // namespace zuf
