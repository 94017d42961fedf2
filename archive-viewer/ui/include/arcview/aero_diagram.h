#pragma once
// The aerological diagram: skew-T log-p or emagram with isotherms, dry
// adiabats, pseudo-adiabats and mixing-ratio lines, the flight's temperature
// and dew point, a lifted parcel with its positive and negative areas, wind
// barbs along the right edge and a hodograph. Drag a rectangle to zoom; a
// right click or Esc returns to the whole diagram.
#include "arcdata/flight_plot.h"
#include "thermo/indices.h"

#include <QAction>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

namespace arcview {

enum class DiagramKind { SkewT, Emagram };
enum class ParcelChoice { SurfaceBased, MixedLayer, MostUnstable };

class TAeroDiagram : public QWidget {
  Q_OBJECT
public:
  explicit TAeroDiagram(QWidget *parent = nullptr);

  // The soundings to draw (the first is the flight) and its indices.
  void setSoundings(const std::vector<arcdata::DiagramSounding> &soundings,
                    const thermo::StabilityIndices &indices);
  void setKind(DiagramKind kind);
  DiagramKind kind() const { return kind_; }
  void setParcel(ParcelChoice parcel);
  ParcelChoice parcel() const { return parcel_; }

  // The shown part in diagram coordinates: x the (skewed) temperature, y = ln(1000/p).
  QRectF view() const { return view_; }
  bool isZoomed() const { return view_ != home_; }
  // Zooms to a rectangle of the widget, as the rubber band does.
  void zoomTo(const QRect &pixels);
  void resetZoom();
  QAction *resetZoomAction() const { return resetZoom_; }

  // Widget position of temperature t (°C) at pressure p (hPa).
  QPointF toPixel(double t, double p) const;

signals:
  void zoomed();
  void zoomUndone();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  struct Line {
    std::vector<QPointF> points; // (t °C, p hPa)
  };
  void rebuildParcel();
  void homeView();
  QRectF plotArea() const;
  double skew() const;
  QPointF toDiagram(double t, double p) const;
  QPointF diagramToPixel(QPointF d) const;
  void drawBackground(class QPainter &painter) const;
  void drawSoundings(QPainter &painter) const;
  void drawParcel(QPainter &painter) const;
  void drawBarbs(QPainter &painter) const;
  void drawHodograph(QPainter &painter) const;
  void drawCurve(QPainter &painter, const std::vector<QPointF> &tp) const;

  std::vector<arcdata::DiagramSounding> soundings_;
  thermo::StabilityIndices indices_;
  DiagramKind kind_ = DiagramKind::SkewT;
  ParcelChoice parcel_ = ParcelChoice::MixedLayer;
  // The chosen parcel: its path and the environment at the same levels.
  std::vector<double> parcelP_, parcelT_, parcelB_, envT_;
  std::vector<Line> dryAdiabats_, moistAdiabats_, mixingLines_;
  QRectF home_, view_;
  std::optional<QPoint> dragFrom_;
  QPoint dragTo_;
  QAction *resetZoom_;
};

} // namespace arcview
