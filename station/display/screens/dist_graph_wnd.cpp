/*
 * Shows the range finder's echo record and moves its window. The constructor builds the five
 * buttons, the axis and window labels and a hidden tip, and placeChildren lays them out from the
 * right edge on each resize. refreshRange runs after a range poll: it rewrites the window labels
 * from the record's status and coarse bytes, places the tip and repaints the plot, which
 * paintEvent draws from the same record. pressButton either toggles the range step locally or
 * queues a range finder command on the link.
 */
#include "dist_graph_wnd.h"

#include "my_dc.h"
#include "panel_commands.h"
#include "panel_style.h"
#include "station/strformat.h"
#include "station_images.h"
#include "telemetry/serial_link.h"
#include "text_tip.h"

#include "group_frame.h"
#include "link_target.h"
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace station {

namespace {

// Reads a little-endian 16-bit value from bytes at and at+1, so bytes 0x34 then 0x12 give 0x1234;
// the caller keeps at+1 inside the record.
uint16_t word(const telemetry::RangeRecordBytes &r, size_t at) {
  return uint16_t(r[at] | (r[at + 1] << 8));
}

// Button pictures: window closer, farther, to its start, to its end.
constexpr int kPictures[4] = {140, 133, 134, 132};

} // namespace

CDistGraphWnd::CDistGraphWnd(const DisplayContext &context, const StationImages &images, QWidget *parent)
    : QWidget(parent), context_(context) {
  preparePanel(this, "DistGraph");
  group_ = new GroupFrame(QString::fromUtf8("Управление"), this);
  // Button i gets the id kRangeCloser + i, the mapping button() reverses. The first four carry
  // pictures; the fifth shows the current range step, and pressButton rewrites that text.
  for (int i = 0; i < 5; ++i) {
    const int id = kRangeCloser + i;
    auto *b = new QPushButton(this);
    b->setObjectName(QString("button%1").arg(id));
    if (i < 4) {
      b->setIcon(QIcon(images.image(kPictures[i])));
      b->setIconSize(QSize(14, 14));
    } else {
      b->setText(QString::fromStdString(rangeStepText(context_.readings.rangeStep())));
    }
    // The id is captured by value, so each button reports its own id to pressButton.
    connect(b, &QPushButton::clicked, this, [this, id] { pressButton(id); });
    buttons_[size_t(i)] = b;
  }
  // These are only the start-up texts: refreshRange overwrites the window labels, while the axis
  // labels stay fixed.
  const char *axis[] = {"0", "0.5", "1.0"};
  const char *window[] = {"0", "0.75", "1.5"};
  for (size_t i = 0; i < 3; ++i) {
    axis_[i] = new QLabel(axis[i], this);
    axis_[i]->adjustSize();
    window_[i] = new QLabel(window[i], this);
    window_[i]->setMinimumWidth(40);
    window_[i]->adjustSize();
  }
  tip_ = new CTextTip(this);
  tip_->hide();
}

QRect CDistGraphWnd::plotRect() const {
  return QRect(QPoint(25, 35), QPoint(width() - 130, 235));
}

QPushButton *CDistGraphWnd::button(int id) const {
  const int i = id - kRangeCloser;
  // An id outside the five yields null instead of indexing past the array.
  return i >= 0 && i < 5 ? buttons_[size_t(i)] : nullptr;
}

QString CDistGraphWnd::windowLabel(int i) const {
  return window_[size_t(i)]->text();
}

// Uses the same origin and extents as paintEvent, with the origin at the plot's bottom-left and a
// negative y extent. The painter is never begun and only the mapping is used, so the tip lands on
// the point the plot draws.
QPointF CDistGraphWnd::toPlot(double x, double y) const {
  QPainter none;
  CMyDC dc(none);
  const QRect r = plotRect();
  dc.setViewportOrg(QPointF(r.left(), r.bottom()));
  dc.setViewportExt(r.width(), r.height());
  dc.setWindowExt(100, -256);
  return dc.toDevice(x, y);
}

void CDistGraphWnd::placeChildren() {
  const int w = width();
  group_->setGeometry(QRect(QPoint(w - 111, 22), QPoint(w, 260)));
  // The order matches buttons_: closer and farther on the top row, start and end on the row below,
  // and the step button between the first two.
  const QRect rects[5] = {
      QRect(QPoint(w - 99, 62), QPoint(w - 72, 90)), QRect(QPoint(w - 39, 62), QPoint(w - 12, 90)),
      QRect(QPoint(w - 99, 124), QPoint(w - 72, 152)), QRect(QPoint(w - 39, 124), QPoint(w - 12, 152)),
      QRect(QPoint(w - 69, 62), QPoint(w - 42, 90))};
  for (size_t i = 0; i < 5; ++i) {
    buttons_[i]->setGeometry(rects[i]);
    // Raising keeps the buttons above the group frame that encloses them.
    buttons_[i]->raise();
  }
  axis_[0]->move(10, 227);
  axis_[1]->move(10, 127);
  axis_[2]->move(10, 27);
  // Scales the window labels' x positions against a 411-pixel plot width: for w = 536, s is 1 and
  // the labels sit at 9, 202 and 393.
  const double s = (w - 125) / 411.0;
  window_[0]->move(int(9 * s), 240);
  window_[1]->move(int(202 * s), 240);
  window_[2]->move(int(393 * s), 240);
}

void CDistGraphWnd::resizeEvent(QResizeEvent *) {
  placeChildren();
}

void CDistGraphWnd::refreshRange() {
  // Record layout as used here: byte 0 is the status, byte 1 the coarse value, the words at 2 and
  // 4 are the level and fine positions, and the echo samples start at byte 6.
  const telemetry::RangeRecordBytes r = context_.readings.rangeRecord();
  const uint8_t status = r[0];
  const uint8_t coarse = r[1];
  const double start = rangeWindowStart(status, coarse);
  // The three labels read start, start + 0.75 and start + 1.5, matching the three axis positions
  // under the plot.
  for (int i = 0; i < 3; ++i) {
    window_[size_t(i)]->setText(QString::fromStdString(strprintf("%.1f", start + 0.75 * i)));
    window_[size_t(i)]->adjustSize();
  }
  // The tip sits where the two white lines drawn by paintEvent cross: x is the fine word and y the
  // level word.
  tip_->place(QString::fromStdString(rangeTipText(status, coarse, word(r, 4))),
              toPlot(word(r, 4), word(r, 2)).toPoint(), CTextTip::TopLeft);
  tip_->show();
  // Repaints only the plot and the label strip under it, not the button group.
  update(QRect(QPoint(10, 35), QPoint(width() - 130, 245)));
}

void CDistGraphWnd::pressButton(int id) {
  StationReadings &readings = context_.readings;
  // The step toggle never reaches the link; it changes only the stored step and the button's text.
  if (id == kRangeStepToggle) {
    readings.setRangeStep(toggledRangeStep(readings.rangeStep()));
    buttons_[4]->setText(QString::fromStdString(rangeStepText(readings.rangeStep())));
    return;
  }
  const telemetry::RangeRecordBytes r = readings.rangeRecord();
  // rangeButtonCommand chooses from the button, the finder's mode, status, coarse and step; an
  // empty result means this press sends nothing.
  const auto command = rangeButtonCommand(id, readings.rangeFinderMode(), r[0], r[1], readings.rangeStep());
  if (!command) {
    return;
  }
  // No completion is shown: the next range poll shows where the window went.
  if (command->kind == telemetry::kLinkRangeFinderTest) {
    context_.link.queueRangeFinderTest(command->P1, command->P2, 0, commands_);
  } else {
    context_.link.queueRangeFinderWork(command->P1, command->P2, 0, commands_, false);
  }
}

void CDistGraphWnd::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect pr = plotRect();
  const telemetry::RangeRecordBytes r = context_.readings.rangeRecord();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(kPlotGrey);
  p.drawRect(pr);
  CMyDC dc(p);
  dc.setViewportOrg(QPointF(pr.left(), pr.bottom()));
  dc.setViewportExt(pr.width(), pr.height());
  dc.setWindowExt(100, -256);
  p.setPen(QPen(Qt::black, 2));
  // Eleven ticks on each axis, every 25.6 of the 256 y units and every 10 of the 100 x units,
  // drawn just outside the plot's left and bottom edges.
  for (int i = 0; i <= 10; ++i) {
    dc.moveTo(0, 25.6 * i);
    dc.lineTo(-1, 25.6 * i);
    dc.moveTo(10 * i, 0);
    dc.lineTo(10 * i, -3);
  }
  p.save();
  // The clip keeps the trace and the white lines off the frame's border; save and restore drop it
  // before the painter ends.
  p.setClipRect(pr.adjusted(1, 1, 0, 0));
  p.setPen(QPen(Qt::green, 2));
  // One echo sample per x unit, bytes 6 to 105, each plotted as a height of 0 to 255.
  dc.moveTo(0, r[6]);
  for (int i = 1; i < 100; ++i) {
    dc.lineTo(i, r[size_t(6 + i)]);
  }
  p.setPen(QPen(Qt::white, 1));
  const double level = word(r, 2);
  const double fine = word(r, 4);
  dc.moveTo(0, level);
  dc.lineTo(100, level);
  dc.moveTo(fine, 0);
  dc.lineTo(fine, 256);
  p.restore();
}

} // namespace station
