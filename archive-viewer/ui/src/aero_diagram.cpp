#include "arcview/aero_diagram.h"

#include "arcdata/diagram.h"
#include "thermo/moist_air.h"
#include "thermo/parcel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace arcview {

namespace {

// °C of skew per unit of ln p: isotherms at about 45° on a square diagram.
constexpr double kSkew = 35.0;
constexpr double kBottomPressure = 1050.0;
constexpr double kDefaultTop = 100.0;
const double kIsobars[] = {1000, 925, 850, 700, 600, 500, 400, 300, 250,
                           200,  150, 100, 70,  50,  30,  20,  10,  5};
constexpr int kLeft = 44, kRight = 56, kTop = 8, kBottom = 24;

double yOf(double p) {
  return std::log(1000.0 / p);
}
double pOf(double y) {
  return 1000.0 * std::exp(-y);
}

std::vector<double> logPressures(double from, double to, int n) {
  std::vector<double> p;
  for (int i = 0; i <= n; ++i) {
    p.push_back(from * std::pow(to / from, static_cast<double>(i) / n));
  }
  return p;
}

} // namespace

TAeroDiagram::TAeroDiagram(QWidget *parent)
    : QWidget(parent), resetZoom_(new QAction(QStringLiteral("Исходный масштаб"), this)) {
  setObjectName(QStringLiteral("aeroDiagram"));
  setMinimumSize(320, 320);
  setFocusPolicy(Qt::StrongFocus);
  resetZoom_->setShortcut(Qt::Key_Escape);
  resetZoom_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(resetZoom_);
  connect(resetZoom_, &QAction::triggered, this, &TAeroDiagram::resetZoom);

  // The background lines do not depend on the sounding: made once.
  const std::vector<double> all = logPressures(kBottomPressure, 5, 60);
  for (double theta = 230; theta <= 520; theta += 10) {
    Line line;
    for (double p : all) {
      line.points.emplace_back(thermo::temperatureOnDryAdiabat(p, theta), p);
    }
    dryAdiabats_.push_back(std::move(line));
  }
  const std::vector<double> moist = logPressures(1000, 100, 60);
  for (double tw = -24; tw <= 40; tw += 4) {
    const thermo::ParcelPath path = thermo::liftParcel({1000, tw, tw}, moist);
    Line line;
    for (std::size_t i = 0; i < moist.size(); ++i) {
      line.points.emplace_back(path.temperature[i], moist[i]);
    }
    moistAdiabats_.push_back(std::move(line));
  }
  for (double r : {0.1, 0.4, 1.0, 2.0, 4.0, 7.0, 10.0, 16.0, 24.0, 32.0}) {
    Line line;
    for (double p : logPressures(kBottomPressure, 400, 12)) {
      line.points.emplace_back(thermo::dewPointFromMixingRatio(p, r / 1000.0), p);
    }
    mixingLines_.push_back(std::move(line));
  }
  homeView();
}

void TAeroDiagram::setSoundings(const std::vector<arcdata::DiagramSounding> &soundings,
                                const thermo::StabilityIndices &indices) {
  soundings_ = soundings;
  indices_ = indices;
  rebuildParcel();
  homeView();
  update();
}

void TAeroDiagram::setKind(DiagramKind kind) {
  if (kind_ != kind) {
    kind_ = kind;
    homeView();
    update();
  }
}

void TAeroDiagram::setParcel(ParcelChoice parcel) {
  if (parcel_ != parcel) {
    parcel_ = parcel;
    rebuildParcel();
    update();
  }
}

void TAeroDiagram::rebuildParcel() {
  parcelP_.clear();
  parcelT_.clear();
  parcelB_.clear();
  envT_.clear();
  if (soundings_.empty()) {
    return;
  }
  const thermo::ParcelIndices &chosen = parcel_ == ParcelChoice::SurfaceBased ? indices_.surfaceBased
                                        : parcel_ == ParcelChoice::MixedLayer ? indices_.mixedLayer
                                                                              : indices_.mostUnstable;
  if (!thermo::isKnown(chosen.start.pressure)) {
    return;
  }
  const thermo::Sounding s = arcdata::thermoSounding(soundings_.front());
  const std::vector<double> envTv = thermo::environmentVirtualTemperatures(s);
  std::vector<double> pressures;
  std::vector<std::size_t> index;
  for (std::size_t i = 0; i < s.levels.size(); ++i) {
    if (s.levels[i].pressure <= chosen.start.pressure) {
      pressures.push_back(s.levels[i].pressure);
      index.push_back(i);
    }
  }
  const thermo::ParcelPath path = thermo::liftParcel(chosen.start, pressures);
  for (std::size_t k = 0; k < pressures.size(); ++k) {
    if (!thermo::isKnown(path.temperature[k])) {
      continue;
    }
    parcelP_.push_back(pressures[k]);
    parcelT_.push_back(path.temperature[k]);
    envT_.push_back(s.levels[index[k]].temperature);
    parcelB_.push_back(path.virtualTemperature[k] - envTv[index[k]]);
  }
}

void TAeroDiagram::homeView() {
  double top = kDefaultTop, lowest = kBottomPressure;
  double tMin = 1e9, tMax = -1e9;
  if (!soundings_.empty()) {
    double pMin = 1e9;
    for (const thermo::CsvLevel &l : soundings_.front().levels) {
      if (thermo::isKnown(l.pressure) && thermo::isKnown(l.temperature)) {
        pMin = std::min(pMin, l.pressure);
        lowest = std::max(lowest, l.pressure + 10);
        if (l.pressure >= kDefaultTop) {
          tMin = std::min(tMin, l.temperature);
          tMax = std::max(tMax, l.temperature);
        }
        if (thermo::isKnown(l.dewPoint) && l.pressure >= kDefaultTop) {
          tMin = std::min(tMin, l.dewPoint);
        }
      }
    }
    // A flight that ends low is shown up to its top.
    if (pMin > kDefaultTop && pMin < 1e9) {
      top = std::max(pMin * 0.9, kDefaultTop);
    }
  }
  const double y0 = yOf(lowest), y1 = yOf(top);
  if (kind_ == DiagramKind::SkewT) {
    home_ = QRectF(QPointF(-40 + kSkew * y0, y0), QPointF(50 + kSkew * y0, y1));
  } else {
    if (tMin > tMax) {
      tMin = -90, tMax = 40;
    }
    home_ = QRectF(QPointF(std::floor(tMin / 10) * 10 - 10, y0), QPointF(std::ceil(tMax / 10) * 10 + 10, y1));
  }
  view_ = home_;
}

double TAeroDiagram::skew() const {
  return kind_ == DiagramKind::SkewT ? kSkew : 0.0;
}

QRectF TAeroDiagram::plotArea() const {
  return QRectF(kLeft, kTop, std::max(10, width() - kLeft - kRight), std::max(10, height() - kTop - kBottom));
}

QPointF TAeroDiagram::toDiagram(double t, double p) const {
  const double y = yOf(p);
  return {t + skew() * y, y};
}

QPointF TAeroDiagram::diagramToPixel(QPointF d) const {
  const QRectF a = plotArea();
  const double px = a.left() + (d.x() - view_.left()) / view_.width() * a.width();
  const double py = a.bottom() - (d.y() - view_.top()) / view_.height() * a.height();
  return {px, py};
}

QPointF TAeroDiagram::toPixel(double t, double p) const {
  return diagramToPixel(toDiagram(t, p));
}

void TAeroDiagram::zoomTo(const QRect &pixels) {
  const QRectF a = plotArea();
  const QRectF r = QRectF(pixels).normalized().intersected(a);
  if (r.width() < 4 || r.height() < 4) {
    return;
  }
  const auto toD = [&](QPointF px) {
    return QPointF(view_.left() + (px.x() - a.left()) / a.width() * view_.width(),
                   view_.top() + (a.bottom() - px.y()) / a.height() * view_.height());
  };
  const QPointF lo = toD(r.bottomLeft()), hi = toD(r.topRight());
  view_ = QRectF(lo, hi);
  update();
  emit zoomed();
}

void TAeroDiagram::resetZoom() {
  view_ = home_;
  update();
  emit zoomUndone();
}

void TAeroDiagram::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    dragFrom_ = event->pos();
    dragTo_ = event->pos();
  }
}

void TAeroDiagram::mouseMoveEvent(QMouseEvent *event) {
  if (dragFrom_) {
    dragTo_ = event->pos();
    update();
  }
}

void TAeroDiagram::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    resetZoom();
    return;
  }
  if (event->button() == Qt::LeftButton && dragFrom_) {
    const QRect r = QRect(*dragFrom_, event->pos()).normalized();
    dragFrom_.reset();
    zoomTo(r);
    update();
  }
}

void TAeroDiagram::drawCurve(QPainter &painter, const std::vector<QPointF> &tp) const {
  QPainterPath path;
  bool open = false;
  for (const QPointF &v : tp) {
    if (!thermo::isKnown(v.x()) || !thermo::isKnown(v.y())) {
      open = false;
      continue;
    }
    const QPointF px = toPixel(v.x(), v.y());
    if (open) {
      path.lineTo(px);
    } else {
      path.moveTo(px);
      open = true;
    }
  }
  // A path is filled with the brush too; curves are lines only.
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.restore();
}

void TAeroDiagram::drawBackground(QPainter &painter) const {
  const QRectF a = plotArea();
  painter.setFont(QFont(QStringLiteral("Arial"), 7));
  // Isobars with their pressures on the left.
  painter.setPen(QPen(QColor(150, 150, 150), 1));
  for (double p : kIsobars) {
    const double y = diagramToPixel({view_.left(), yOf(p)}).y();
    if (y < a.top() - 0.5 || y > a.bottom() + 0.5) {
      continue;
    }
    painter.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    painter.drawText(QRectF(0, y - 7, kLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(p, 'f', 0));
  }
  painter.save();
  painter.setClipRect(a);
  // Isotherms, every 10 °C.
  const double pBottom = pOf(view_.top()), pTop = pOf(view_.bottom());
  for (int t = -160; t <= 60; t += 10) {
    painter.setPen(QPen(t == 0 ? QColor(0, 90, 200) : QColor(120, 160, 210), t == 0 ? 1.4 : 0.8));
    painter.drawLine(toPixel(t, pBottom), toPixel(t, pTop));
  }
  painter.setPen(QPen(QColor(200, 140, 80), 0.8));
  for (const Line &l : dryAdiabats_) {
    drawCurve(painter, l.points);
  }
  painter.setPen(QPen(QColor(40, 150, 70), 0.8, Qt::DashLine));
  for (const Line &l : moistAdiabats_) {
    drawCurve(painter, l.points);
  }
  painter.setPen(QPen(QColor(150, 80, 170), 0.8, Qt::DotLine));
  for (const Line &l : mixingLines_) {
    drawCurve(painter, l.points);
  }
  // Labels: mixing ratios at their top, pseudo-adiabats at 200 hPa, dry adiabats at 150 hPa.
  painter.setPen(QColor(150, 80, 170));
  const double ratios[] = {0.1, 0.4, 1, 2, 4, 7, 10, 16, 24, 32};
  for (std::size_t i = 0; i < mixingLines_.size(); ++i) {
    const QPointF end = mixingLines_[i].points.back();
    painter.drawText(toPixel(end.x(), end.y()) + QPointF(-6, -3), QString::number(ratios[i]));
  }
  painter.setPen(QColor(40, 150, 70));
  for (std::size_t i = 0; i < moistAdiabats_.size(); i += 2) {
    const QPointF at = moistAdiabats_[i].points[45]; // near 350 hPa
    painter.drawText(toPixel(at.x(), at.y()) + QPointF(2, 0), QString::number(-24 + 4 * static_cast<int>(i)));
  }
  painter.setPen(QColor(200, 140, 80));
  for (std::size_t i = 0; i < dryAdiabats_.size(); i += 2) {
    const double p = 150;
    const double theta = 230 + 10.0 * static_cast<double>(i);
    painter.drawText(toPixel(thermo::temperatureOnDryAdiabat(p, theta), p) + QPointF(2, -2),
                     QString::number(theta, 'f', 0));
  }
  painter.restore();
  // Isotherm labels along the bottom edge.
  painter.setPen(QColor(0, 70, 160));
  for (int t = -160; t <= 60; t += 10) {
    const double x = toPixel(t, pBottom).x();
    if (x >= a.left() && x <= a.right()) {
      painter.drawText(QRectF(x - 15, a.bottom() + 2, 30, 14), Qt::AlignCenter, QString::number(t));
    }
  }
}

void TAeroDiagram::drawParcel(QPainter &painter) const {
  if (parcelP_.size() < 2) {
    return;
  }
  const thermo::ParcelIndices &chosen = parcel_ == ParcelChoice::SurfaceBased ? indices_.surfaceBased
                                        : parcel_ == ParcelChoice::MixedLayer ? indices_.mixedLayer
                                                                              : indices_.mostUnstable;
  const double lfc = chosen.areas.lfcPressure, el = chosen.areas.elPressure;
  // +1 inside the positive area, -1 inside the negative one, 0 elsewhere.
  const auto area = [&](std::size_t i) {
    if (!thermo::isKnown(lfc)) {
      return 0;
    }
    const double p = parcelP_[i];
    if (parcelB_[i] > 0 && p <= lfc && (!thermo::isKnown(el) || p >= el)) {
      return 1;
    }
    if (parcelB_[i] < 0 && p >= lfc) {
      return -1;
    }
    return 0;
  };
  painter.setPen(Qt::NoPen);
  std::size_t i = 0;
  while (i < parcelP_.size()) {
    const int kind = area(i);
    std::size_t j = i;
    while (j + 1 < parcelP_.size() && area(j + 1) == kind) {
      ++j;
    }
    if (kind != 0 && j > i) {
      QPolygonF polygon;
      for (std::size_t k = i; k <= j; ++k) {
        polygon << toPixel(envT_[k], parcelP_[k]);
      }
      for (std::size_t k = j + 1; k-- > i;) {
        polygon << toPixel(parcelT_[k], parcelP_[k]);
      }
      painter.setBrush(kind > 0 ? QColor(230, 60, 40, 90) : QColor(40, 90, 230, 80));
      painter.drawPolygon(polygon);
    }
    i = j + 1;
  }
  std::vector<QPointF> path;
  path.reserve(parcelP_.size());
  for (std::size_t k = 0; k < parcelP_.size(); ++k) {
    path.emplace_back(parcelT_[k], parcelP_[k]);
  }
  painter.setPen(QPen(Qt::black, 1.4, Qt::DashLine));
  drawCurve(painter, path);
}

void TAeroDiagram::drawSoundings(QPainter &painter) const {
  const QColor others[][2] = {{QColor(140, 0, 140), QColor(0, 140, 140)},
                              {QColor(200, 120, 0), QColor(0, 100, 0)}};
  for (std::size_t s = soundings_.size(); s-- > 0;) {
    std::vector<QPointF> t, td;
    t.reserve(soundings_[s].levels.size());
    td.reserve(soundings_[s].levels.size());
    for (const thermo::CsvLevel &l : soundings_[s].levels) {
      if (thermo::isKnown(l.pressure)) {
        t.emplace_back(l.temperature, l.pressure);
        td.emplace_back(l.dewPoint, l.pressure);
      }
    }
    // Gaps in the dew point are bridged: a missing humidity is not a break in the air.
    td.erase(std::remove_if(td.begin(), td.end(), [](const QPointF &v) { return !thermo::isKnown(v.x()); }),
             td.end());
    t.erase(std::remove_if(t.begin(), t.end(), [](const QPointF &v) { return !thermo::isKnown(v.x()); }),
            t.end());
    if (s == 0) {
      painter.setPen(QPen(QColor(210, 0, 0), 2));
      drawCurve(painter, t);
      painter.setPen(QPen(QColor(0, 150, 0), 2));
      drawCurve(painter, td);
    } else {
      const auto &c = others[(s - 1) % 2];
      painter.setPen(QPen(c[0], 1.5, Qt::DashDotLine));
      drawCurve(painter, t);
      painter.setPen(QPen(c[1], 1.5, Qt::DashDotLine));
      drawCurve(painter, td);
    }
  }
}

void TAeroDiagram::drawBarbs(QPainter &painter) const {
  if (soundings_.empty()) {
    return;
  }
  const QRectF a = plotArea();
  const double x = a.right() + kRight / 2.0;
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::black);
  double lastY = 1e9;
  for (const thermo::CsvLevel &l : soundings_.front().levels) {
    if (!thermo::isKnown(l.pressure) || !thermo::isKnown(l.direction) || !thermo::isKnown(l.speed)) {
      continue;
    }
    const double y = diagramToPixel({view_.left(), yOf(l.pressure)}).y();
    if (y > a.bottom() || y < a.top() || lastY - y < 22) {
      continue;
    }
    lastY = y;
    // The staff points to where the wind comes from; feathers on its left:
    // a flag 25 m/s, a full barb 5 m/s, a half barb 2.5 m/s.
    const double angle = l.direction * std::numbers::pi / 180.0;
    const QPointF dir(std::sin(angle), -std::cos(angle));
    const QPointF side(-dir.y(), dir.x());
    const QPointF base(x, y);
    const double length = 22;
    if (l.speed < 1.25) {
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(base, 3, 3);
      painter.setBrush(Qt::black);
      continue;
    }
    const QPointF tip = base + dir * length;
    painter.drawLine(base, tip);
    double v = std::round(l.speed / 2.5) * 2.5;
    double along = length;
    while (v >= 25) {
      QPolygonF flag;
      flag << base + dir * along << base + dir * (along - 5) << base + dir * along + side * 9 - dir * 1.0;
      painter.drawPolygon(flag);
      along -= 6;
      v -= 25;
    }
    while (v >= 5) {
      painter.drawLine(base + dir * along, base + dir * along + side * 9 + dir * 3.0);
      along -= 3.5;
      v -= 5;
    }
    if (v >= 2.5) {
      if (along == length) {
        along -= 3.5;
      }
      painter.drawLine(base + dir * along, base + dir * along + side * 4.5 + dir * 1.5);
    }
  }
  painter.setBrush(Qt::NoBrush);
}

void TAeroDiagram::drawHodograph(QPainter &painter) const {
  if (soundings_.empty() || soundings_.front().winds.size() < 2) {
    return;
  }
  const auto &winds = soundings_.front().winds;
  const double ground = winds.front().height;
  double vmax = 10;
  for (const thermo::WindLevel &w : winds) {
    if (w.height - ground <= 10000 && thermo::isKnown(w.speed)) {
      vmax = std::max(vmax, w.speed);
    }
  }
  vmax = std::ceil(vmax / 10) * 10;
  const QRectF a = plotArea();
  const double size = std::min(150.0, std::min(a.width(), a.height()) * 0.35);
  const QRectF box(a.right() - size - 4, a.top() + 4, size, size);
  painter.setPen(QPen(Qt::gray, 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  const QPointF c = box.center();
  const double scale = size / 2 / vmax;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(190, 190, 190), 0.8));
  for (double r = 10; r <= vmax; r += 10) {
    painter.drawEllipse(c, r * scale, r * scale);
  }
  painter.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
  painter.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()));
  painter.setPen(Qt::darkGray);
  painter.setFont(QFont(QStringLiteral("Arial"), 7));
  painter.drawText(box.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("0–10 км, %1 м/с").arg(vmax, 0, 'f', 0));
  // Colour by height above the ground: 0-3 km red, 3-6 km green, 6-10 km blue.
  const QColor bands[] = {QColor(220, 30, 30), QColor(30, 160, 30), QColor(30, 60, 220)};
  QPointF last;
  bool have = false;
  for (const thermo::WindLevel &w : winds) {
    const double above = w.height - ground;
    if (above > 10000) {
      break;
    }
    if (!thermo::isKnown(w.direction) || !thermo::isKnown(w.speed)) {
      continue;
    }
    const double angle = w.direction * std::numbers::pi / 180.0;
    const QPointF now(c.x() - w.speed * std::sin(angle) * scale, c.y() + w.speed * std::cos(angle) * scale);
    if (have) {
      painter.setPen(QPen(bands[above < 3000 ? 0 : (above < 6000 ? 1 : 2)], 1.6));
      painter.drawLine(last, now);
    }
    last = now;
    have = true;
  }
}

void TAeroDiagram::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Qt::white);
  drawBackground(painter);
  painter.save();
  painter.setClipRect(plotArea());
  drawParcel(painter);
  drawSoundings(painter);
  painter.restore();
  drawBarbs(painter);
  drawHodograph(painter);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plotArea());
  // Legend.
  painter.setFont(QFont(QStringLiteral("Arial"), 8));
  QString legend =
      kind_ == DiagramKind::SkewT ? QStringLiteral("Косоугольная T–lg p") : QStringLiteral("Эмаграмма");
  if (!soundings_.empty() && !soundings_.front().name.empty()) {
    legend += QStringLiteral("   ") + QString::fromStdString(soundings_.front().name);
  }
  for (std::size_t s = 1; s < soundings_.size(); ++s) {
    legend += QStringLiteral("   - · - ") + QString::fromStdString(soundings_[s].name);
  }
  painter.drawText(QRectF(kLeft + 4, kTop + 2, width() - kLeft - kRight - 170, 16), Qt::AlignLeft, legend);
  if (dragFrom_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(QRect(*dragFrom_, dragTo_).normalized());
  }
}

} // namespace arcview
