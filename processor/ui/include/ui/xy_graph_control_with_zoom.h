#pragma once
// The overview control: shows a red zoom window that the operator drags with
// the mouse; the window is always kept inside the graph bounds and the zoomed
// control shows what lies inside it.
#include "ui/xy_graph_control.h"

#include <QPointer>

namespace zuf {

class TXYGraphControlWithZoom : public TXYGraphControl {
  Q_OBJECT
public:
  explicit TXYGraphControlWithZoom(QWidget *parent = nullptr);

  // Shifted (never resized) until it lies inside the graph bounds.
  void setZoomWindow(const TExRect &window);
  const TExRect &zoomWindow() const { return zoom_; }
  void setGraphBounds(const TExRect &bounds) override;
  // The control whose graph bounds follow the zoom window.
  void setZoomedControl(TXYGraphControl *control);
  bool dragging() const { return dragging_; }

signals:
  void zoomWindowChanged(const zuf::TExRect &window);

protected:
  void paintOverlay(QPainter &painter) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TExRect fitted(TExRect window) const;
  void changed();

  TExRect zoom_ = TExRect::fromEdges(0, 1, 1, 0);
  TExRect requested_ = zoom_;
  QPointer<TXYGraphControl> zoomed_;
  bool dragging_ = false;
  TExPoint dragFrom_;
};

} // namespace zuf
