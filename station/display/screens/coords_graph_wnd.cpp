#include "coords_graph_wnd.h"

#include "my_dc.h"
#include "panel_style.h"
#include "station/strformat.h"
#include "text_tip.h"

#include <QLabel>
#include <QPaintEvent>
#include <cmath>

namespace station {

namespace {

constexpr double kDegree = M_PI / 180.0;

// The profile plot's world: 200 km out, 36 km up, the origin a tenth of
// the height above the bottom.
void setProfileWorld(CMyDC &dc, const QRect &r) {
  dc.setViewportOrg(QPointF(r.left(), r.bottom() - r.height() / 10.0));
  dc.setViewportExt(r.width(), 0.9 * r.height());
  dc.setWindowExt(200, -36);
}

QPointF polar(QPointF centre, double azimuthDeg, double radius) {
  const double a = (azimuthDeg - 90.0) * kDegree;
  return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

QPen solid(QColor colour, int width) {
  QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap);
  return pen;
}

} // namespace

CCoordsGraphWnd::CCoordsGraphWnd(const DisplayContext &context, QWidget *parent)
    : QWidget(parent), context_(context) {
  preparePanel(this, "CoordGraph");
  // Pen 0 is pure green for the newest sample, older ones fade to grey-green.
  for (int k = 0; k < 10; ++k) {
    pens_[size_t(k)] = solid(QColor(12 * k, 255 - 12 * k, 12 * k), 2);
  }
  const char *texts[] = {"0", "10", "20", "30", "0", "100", "200", "0", "90", "180", "270"};
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = new QLabel(QString::fromUtf8(texts[i]), this);
    labels_[i]->adjustSize();
  }
  profileTip_ = new CTextTip(this);
  azimuthTip_ = new CTextTip(this);
}

QRect CCoordsGraphWnd::profileRect() const {
  return QRect(QPoint(20, 60), QPoint(width() - height() + 70, height() - 60));
}

QRect CCoordsGraphWnd::azimuthRect() const {
  return QRect(QPoint(width() - height() + 100, 60), QPoint(width() - 20, height() - 60));
}

QPointF CCoordsGraphWnd::sightPoint() const {
  QPainter none;
  CMyDC dc(none);
  setProfileWorld(dc, profileRect());
  const telemetry::SondeFix fix = context_.readings.fix();
  const double range = fix.Range;
  const double e = fix.Elevation * kDegree;
  return dc.toDevice(range * std::cos(e), range * std::sin(e));
}

QPointF CCoordsGraphWnd::azimuthEnd() const {
  const QRect r = azimuthRect();
  return polar(QRectF(r).center(), context_.readings.fix().Azimuth, r.width() / 2.0 - 2);
}

void CCoordsGraphWnd::refreshLive() {
  placeTips();
  update(profileRect().adjusted(-8, -2, 2, 8));
  update(azimuthRect().adjusted(-2, -2, 2, 2));
}

void CCoordsGraphWnd::placeTips() {
  const telemetry::SondeFix fix = context_.readings.fix();
  profileTip_->place(QString::fromStdString(strprintf("D=%.1f\nE=%.1f", fix.Range, fix.Elevation)),
                     sightPoint().toPoint(), CTextTip::TopLeft);
  azimuthTip_->place(QString::fromStdString(strprintf("A=%.1f", fix.Azimuth)), azimuthEnd().toPoint(),
                     CTextTip::BottomRight);
}

void CCoordsGraphWnd::placeLabels() {
  const int w = width();
  const int h = height();
  const double s = (w - h + 50) / 304.0;
  const QPoint at[] = {{5, 197},
                       {0, 157},
                       {0, 117},
                       {0, 77},
                       {16, 227},
                       {int(160 * s), 227},
                       {int(312 * s), 227},
                       {w - 105, 43},
                       {w - 18, 133},
                       {w - 115, 225},
                       {w - 208, 133}};
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->move(at[i]);
  }
}

void CCoordsGraphWnd::resizeEvent(QResizeEvent *) {
  placeLabels();
  placeTips();
}

void CCoordsGraphWnd::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  const telemetry::MinuteRings rings = context_.readings.minutes();
  const telemetry::SondeFix fix = context_.readings.fix();
  const double range = fix.Range;
  const double e = fix.Elevation * kDegree;
  const double azimuth = fix.Azimuth;

  // Profile plot.
  const QRect pr = profileRect();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(kPlotGrey);
  p.drawRect(pr);
  CMyDC dc(p);
  setProfileWorld(dc, pr);
  dc.moveTo(0, 0);
  dc.lineTo(200, -2.4); // the earth's surface dropping away with distance
  p.setPen(solid(Qt::black, 2));
  for (int h = 0; h <= 30; h += 10) {
    dc.moveTo(-1, h);
    dc.lineTo(-2, h);
  }
  for (int d = 0; d <= 200; d += 20) {
    dc.moveTo(d, -4);
    dc.lineTo(d, -4.5);
  }
  p.save();
  p.setClipRect(pr.adjusted(1, 1, 0, 0));
  p.setBrush(Qt::NoBrush);
  const int count = std::min(rings.Distance.count, rings.Height.count);
  for (int i = 0; i < count; ++i) {
    p.setPen(pens_[size_t(count - 1 - i)]);
    dc.dot(rings.Distance.values[size_t(i)], rings.Height.values[size_t(i)]);
  }
  const double x = range * std::cos(e);
  const double y = range * std::sin(e);
  p.setPen(pens_[0]);
  dc.moveTo(0, 0);
  dc.lineTo(x, y);
  p.setPen(QPen(Qt::white, 1));
  dc.moveTo(0, y);
  dc.lineTo(200, y);
  dc.moveTo(x, -3.5);
  dc.lineTo(x, 36);
  p.restore();

  // Azimuth disc, clockwise from the top.
  const QRect ar = azimuthRect();
  const QPointF centre = QRectF(ar).center();
  const double r = ar.width() / 2.0;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(kPlotGrey);
  p.drawEllipse(centre, r, r);
  p.setBrush(Qt::NoBrush);
  const int c = rings.Azimuth.count;
  for (int i = 0; i < c; ++i) {
    p.setPen(pens_[size_t(c - 1 - i)]);
    p.drawEllipse(polar(centre, rings.Azimuth.values[size_t(i)], (i - c + 11) * r / 11), 2.0, 2.0);
  }
  p.setPen(pens_[0]);
  p.drawLine(centre, polar(centre, azimuth, r - 2));
}

} // namespace station
