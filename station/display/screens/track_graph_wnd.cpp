/*
 * Builds the tracking tab. A disabled slider shows the azimuth code, a disc plots the tracking
 * error, and four columns plot the tracking signals, all read from context_.readings on each
 * paint. Buttons 100..107 sit in buttons_ at index id - 100. The first four send drive offsets,
 * the fifth cycles the nudge step, and the last three queue a tracking mode through context_.link
 * with a silent link target. Which drive button shows as active comes from readings.autoDrive and
 * idleMode_. refreshLive, called from outside, moves the slider, refreshes the mode buttons and
 * repaints the plots.
 */
#include "track_graph_wnd.h"

#include "panel_commands.h"
#include "panel_style.h"
#include "station/work_log.h"
#include "station_images.h"
#include "telemetry/serial_link.h"

#include "group_frame.h"
#include "link_target.h"
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace station {

namespace {

// p1 is the argument passed to queueTrackingWork, and autoDrive is the value written back to
// readings.
struct DriveMode {
  uint8_t p1;
  int autoDrive;
  const char *logLine;
};

// Any id other than local or distant gets the manual values.
DriveMode driveModeOf(int id) {
  switch (id) {
  case kDriveLocal:
    return {178, 0, "Drive mode changed: Local"};
  case kDriveDistant:
    return {177, 1, "Drive mode changed: Distant"};
  default:
    return {177, 0, "Drive mode changed: Manual"};
  }
}

// Pictures of the nudge buttons 100..103: left, right, up, down.
constexpr int kArrows[4] = {140, 133, 137, 139};

} // namespace

CTrackGraphWnd::CTrackGraphWnd(const DisplayContext &context, const StationImages &images, QWidget *parent)
    : QWidget(parent), context_(context) {
  preparePanel(this, "TrackGraph");
  control_ = new GroupFrame(QString::fromUtf8("Управление"), this);
  display_ = new GroupFrame(QString::fromUtf8("Отображение"), this);
  slider_ = new QSlider(Qt::Horizontal, this);
  // The range is labelled -360..+360 below it, and ticks every 5000 split it into eight intervals.
  slider_->setRange(-20000, 20000);
  slider_->setTickInterval(5000);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setEnabled(false);
  const char *marks[] = {"-360", "0", "+360"};
  for (size_t i = 0; i < 3; ++i) {
    sliderLabels_[i] = new QLabel(marks[i], this);
    sliderLabels_[i]->adjustSize();
  }
  smoothed_ = new QCheckBox(QString::fromUtf8("Сглаженные значения"), this);
  smoothed_->setChecked(true);
  // Repaints only the plot area left of the control group, since the checkbox only changes which
  // signals are plotted.
  connect(smoothed_, &QCheckBox::toggled, this, [this] { update(0, 30, width() - 130, 161); });

  // The four nudge buttons get arrow icons instead of text, and the fifth gets the step text set
  // after the loop.
  const char *texts[8] = {"", "", "", "", "", "Местное", "Дистанц.", "Ручное"};
  for (int i = 0; i < 8; ++i) {
    const int id = kNudgeAzimuthMinus + i;
    auto *b = new QPushButton(QString::fromUtf8(texts[i]), this);
    b->setObjectName(QString("button%1").arg(id));
    if (i < 4) {
      b->setIcon(QIcon(images.image(kArrows[i])));
      b->setIconSize(QSize(14, 14));
    }
    // Only the three drive-mode buttons (105..107) are checkable.
    if (id >= kDriveLocal) {
      b->setCheckable(true);
    }
    connect(b, &QPushButton::clicked, this, [this, id] { pressButton(id); });
    buttons_[size_t(i)] = b;
  }
  buttons_[4]->setText(QString::fromStdString(nudgeStepText(context_.readings.nudgeStep())));
  showDriveMode();
}

void CTrackGraphWnd::showDriveMode() {
  // The station may switch to automatic tracking on its own (the release,
  // the far zone); the buttons show the mode the drive is in.
  if (context_.readings.autoDrive() != 0) {
    // While the station drives itself, the remembered idle choice resets to manual, so manual is
    // what shows once automatic tracking stops.
    idleMode_ = kDriveManual;
  }
  const int shown = context_.readings.autoDrive() != 0 ? int(kDriveDistant) : idleMode_;
  for (int id = kDriveLocal; id <= kDriveManual; ++id) {
    // The active mode's button is checked and disabled, so it can't be pressed again, and the
    // other two stay pressable.
    button(id)->setChecked(id == shown);
    button(id)->setEnabled(id != shown);
  }
}

QPushButton *CTrackGraphWnd::button(int id) const {
  // Ids outside 100..107 give nullptr.
  const int i = id - kNudgeAzimuthMinus;
  return i >= 0 && i < 8 ? buttons_[size_t(i)] : nullptr;
}

QRect CTrackGraphWnd::signalRect() const {
  return QRect(QPoint(190, 30), QPoint(width() - 130, 190));
}

void CTrackGraphWnd::resizeEvent(QResizeEvent *) {
  const int w = width();
  slider_->setGeometry(0, 200, 161, 27);
  sliderLabels_[0]->move(0, 227);
  sliderLabels_[1]->move(77, 227);
  sliderLabels_[2]->move(130, 227);
  control_->setGeometry(QRect(QPoint(w - 111, 22), QPoint(w, 260)));
  display_->setGeometry(QRect(QPoint(190, 200), QPoint(w - 130, 260)));
  smoothed_->setGeometry(QRect(QPoint(205, 225), QPoint(w - 150, 245)));
  smoothed_->raise();
  const QRect rects[8] = {
      QRect(QPoint(w - 99, 78), QPoint(w - 72, 106)),  QRect(QPoint(w - 39, 78), QPoint(w - 12, 106)),
      QRect(QPoint(w - 69, 47), QPoint(w - 42, 75)),   QRect(QPoint(w - 69, 109), QPoint(w - 42, 137)),
      QRect(QPoint(w - 69, 78), QPoint(w - 42, 106)),  QRect(QPoint(w - 96, 150), QPoint(w - 15, 180)),
      QRect(QPoint(w - 96, 185), QPoint(w - 15, 215)), QRect(QPoint(w - 96, 220), QPoint(w - 15, 250)),
  };
  for (size_t i = 0; i < 8; ++i) {
    buttons_[i]->setGeometry(rects[i]);
    buttons_[i]->raise();
  }
}

void CTrackGraphWnd::refreshLive() {
  slider_->setValue(context_.readings.azimuthCode());
  showDriveMode();
  update(QRect(QPoint(0, 30), QPoint(width() - 130, 190)));
}

void CTrackGraphWnd::pressButton(int id) {
  // The current step from readings sets the size of each nudge, with its sign chosen by direction.
  const int step = context_.readings.nudgeStep();
  switch (id) {
  case kNudgeAzimuthMinus:
    nudge(-step, 0);
    break;
  case kNudgeAzimuthPlus:
    nudge(step, 0);
    break;
  case kNudgeElevationPlus:
    nudge(0, step);
    break;
  case kNudgeElevationMinus:
    nudge(0, -step);
    break;
  case kNudgeStepButton:
    // Stores the next step in readings first; the label is then rebuilt from readings, so both
    // show the same value.
    context_.readings.setNudgeStep(nextNudgeStep(step));
    buttons_[4]->setText(QString::fromStdString(nudgeStepText(context_.readings.nudgeStep())));
    break;
  case kDriveLocal:
  case kDriveDistant:
  case kDriveManual:
    driveMode(id);
    break;
  default:
    break;
  }
}

void CTrackGraphWnd::nudge(int azimuth, int elevation) {
  // No completion is shown: the angles on the screen show the move.
  context_.link.queueDriveOffsets(int16_t(azimuth), int16_t(elevation), 0, commands_);
}

void CTrackGraphWnd::driveMode(int id) {
  const DriveMode mode = driveModeOf(id);
  context_.link.queueTrackingWork(mode.p1, 0, commands_, true);
  // Distant is not remembered as the idle mode. The autoDrive flag it sets makes showDriveMode
  // show distant and reset the idle mode to manual.
  if (id != kDriveDistant) {
    idleMode_ = id;
  }
  context_.readings.setAutoDrive(mode.autoDrive);
  showDriveMode();
  context_.log.write(mode.logLine);
}

std::array<uint16_t, 4> CTrackGraphWnd::chosenSignals() const {
  return telemetry::trackSignals(smoothed_->isChecked() ? context_.readings.trackSmoothed()
                                                        : context_.readings.trackReply());
}

void CTrackGraphWnd::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const std::array<uint16_t, 4> s = chosenSignals();

  // Error plot: a disc with the elevation half marked and the error as a dot.
  const QRect er = errorRect();
  const QPoint centre = er.center();
  p.save();
  QPainterPath disc;
  disc.addEllipse(QRectF(er));
  p.setClipPath(disc);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(disc, kPlotGrey);
  p.setRenderHint(QPainter::Antialiasing, false);
  // With the error rect 30..190, the white line lies at y 55 when the elevation code is above
  // 4999, and at y 165 otherwise.
  const int lineY = context_.readings.elevationCode() > 4999 ? (er.top() + er.bottom()) / 4
                                                             : 3 * (er.top() + er.bottom()) / 4;
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(er.left(), lineY, er.right(), lineY);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(er.left(), centre.y(), er.right(), centre.y());
  p.drawLine(centre.x(), er.top(), centre.x(), er.bottom());
  // The dot offset is the difference of opposite signals scaled 160 px per 2500. For example, s0 =
  // 1500 and s2 = 1000 give x = 32.
  int x = (int(s[0]) - int(s[2])) * 160 / 2500;
  int y = (int(s[1]) - int(s[3])) * 160 / 2500;
  const double distance = std::hypot(x, y);
  // Offsets beyond the 80 px disc radius are pulled onto the rim along the same direction. For
  // example, (100, 60) at distance 116.6 becomes (69, 41).
  if (distance > 80) {
    x = int(std::lround(x * 80 / distance));
    y = int(std::lround(y * 80 / distance));
  }
  p.setPen(QPen(Qt::green, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPoint(centre + QPoint(x, y));
  p.restore();

  // Signal plot: one column per signal, green while they agree.
  const QRect sr = signalRect();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(kPlotGrey);
  p.drawRect(sr);
  const int column = sr.width() / 4;
  for (int i = 1; i < 4; ++i) {
    p.drawLine(sr.left() + i * column, sr.top(), sr.left() + i * column, sr.bottom());
  }
  // The bars are green while all four signals lie within 250 of each other, and white otherwise.
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  p.setPen(QPen(*hi - *lo <= 250 ? Qt::green : Qt::white, 2));
  for (int i = 0; i < 4; ++i) {
    // A signal of 2500 reaches the top, and larger values are held at the top. In the 161 px high
    // rect, 1250 sits about 80 px above the bottom.
    const int y = std::max(sr.top(), sr.bottom() - int(s[size_t(i)]) * sr.height() / 2500);
    p.drawLine(sr.left() + i * column + 2, y, sr.left() + (i + 1) * column - 2, y);
  }
}

} // namespace station
