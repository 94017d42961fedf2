/*
 * Builds the transceiver tab in one of two layouts, chosen once from the configured receiver type.
 * Type 2 is the sender layout, with receiver and transmitter frequency sliders. Other types show
 * the receiver slider and a fixed gain group. Releasing a slider queues a tuning command through
 * context_.link with target_, whose completions arrive in linkCompleted. The requested value waits
 * in a pending slot until then, and is either committed or rolled back to the last committed
 * value. The zone buttons queue a zone change plus the drive scale, and a timer running every
 * secondMs (syncZone) copies the zone state from readings. The spectrum and its tip, also drawn
 * from readings, are refreshed through refreshSpectrum.
 */
#include "transr_graph_wnd.h"

#include "panel_commands.h"
#include "panel_style.h"
#include "qt_link_target.h"
#include "station/station_config.h"
#include "station/strformat.h"
#include "telemetry/serial_link.h"
#include "text_tip.h"

#include "group_frame.h"
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace station {

namespace {

QSlider *makeSlider(QWidget *parent, int min, int max, int tick, int value) {
  auto *s = new QSlider(Qt::Horizontal, parent);
  s->setRange(min, max);
  s->setTickInterval(tick);
  s->setTickPosition(QSlider::TicksBelow);
  s->setValue(value);
  // Each slider starts disabled and is enabled only while its group is tuned by hand.
  s->setEnabled(false);
  return s;
}

QLabel *makeLabel(const char *text, QWidget *parent) {
  auto *l = new QLabel(QString::fromUtf8(text), parent);
  l->adjustSize();
  return l;
}

QPushButton *makeButton(const char *text, int id, QWidget *parent) {
  auto *b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString("button%1").arg(id));
  // All of these buttons are checkable. Their exclusive states are kept by setTuningButtons and
  // syncZone, not by a button group.
  b->setCheckable(true);
  return b;
}

} // namespace

CTransrGraphWnd::CTransrGraphWnd(const DisplayContext &context, QWidget *parent)
    : QWidget(parent), context_(context), receiverType_(int(context.config.ReceiverType)) {
  preparePanel(this, "TransrGraph");
  target_ =
      std::make_shared<QtLinkTarget>(this, [this](const telemetry::LinkMessage &m) { linkCompleted(m); });
  const bool sender = senderPanel();

  receiverGroup_ =
      new GroupFrame(QString::fromUtf8(sender ? "Частота приемника, ГГц" : "Частота, ГГц"), this);
  zoneGroup_ = new GroupFrame(QString::fromUtf8("Зона"), this);
  lowerGroup_ = new GroupFrame(QString::fromUtf8(sender ? "Частота передатчика, ГГц" : "Усиление, дБ"), this);

  receiverLabel_ = makeLabel("Fc=1.680", this);
  // The receiver slider works in display numbers 1950..1970 with a tick every 2, and it starts at
  // the committed default.
  receiverSlider_ = makeSlider(this, 1950, 1970, 2, kReceiverCommitted);
  receiverSlider_->setObjectName("slider1");
  receiverLow_ = makeLabel("1.67", this);
  receiverHigh_ = makeLabel("1.69", this);
  receiverAuto_ = makeButton("Авто", kReceiverAuto, this);
  receiverManual_ = makeButton("Ручное", kReceiverManual, this);

  autoZone_ = new QCheckBox(QString::fromUtf8("Автопереход"), this);
  autoZone_->setObjectName("check13");
  autoZone_->setChecked(context_.readings.autoZoneSwitch());
  near_ = makeButton("Ближняя", kNearZone, this);
  far_ = makeButton("Дальняя", kFarZone, this);

  transmitterLabel_ = makeLabel(sender ? "Fc=1.680" : "K=130", this);
  transmitterSlider_ =
      sender ? makeSlider(this, 1670, 1690, 2, kTransmitterCommitted) : makeSlider(this, 0, 80, 10, 0);
  transmitterSlider_->setObjectName("slider33");
  transmitterLow_ = makeLabel(sender ? "1.67" : "130", this);
  transmitterHigh_ = makeLabel(sender ? "1.69" : "50", this);
  transmitterAuto_ = makeButton("Авто", kTransmitterAuto, this);
  transmitterManual_ = makeButton("Ручное", kTransmitterManual, this);
  if (!sender) {
    // The gain cannot be changed: the group only shows its fixed setting.
    transmitterAuto_->setChecked(true);
    transmitterAuto_->setEnabled(false);
    transmitterManual_->setEnabled(false);
    transmitterLabel_->setEnabled(false);
  }

  // Both groups start in automatic. Only the sender layout also switches readings to following and
  // channel search to match.
  setTuningButtons(receiverAuto_, receiverManual_, true);
  if (sender) {
    setTuningButtons(transmitterAuto_, transmitterManual_, true);
    context_.readings.setSenderFollow(true);
    context_.readings.setChannelSearch(true);
  }

  connect(receiverAuto_, &QPushButton::clicked, this, [this] { pressButton(kReceiverAuto); });
  connect(receiverManual_, &QPushButton::clicked, this, [this] { pressButton(kReceiverManual); });
  connect(near_, &QPushButton::clicked, this, [this] { pressButton(kNearZone); });
  connect(far_, &QPushButton::clicked, this, [this] { pressButton(kFarZone); });
  // The checkbox writes readings directly. syncZone copies readings back with signals blocked, so
  // that copy does not write again.
  connect(autoZone_, &QCheckBox::toggled, this, [this](bool on) { context_.readings.setAutoZoneSwitch(on); });
  if (sender) {
    connect(transmitterAuto_, &QPushButton::clicked, this, [this] { pressButton(kTransmitterAuto); });
    connect(transmitterManual_, &QPushButton::clicked, this, [this] { pressButton(kTransmitterManual); });
  }

  // While the operator drags, the label follows; the command goes on release.
  // A move by keyboard or a click on the groove is a release at once.
  connect(receiverSlider_, &QSlider::sliderMoved, this,
          [this](int n) { receiverLabel_->setText(QString::fromStdString(receiverFrequencyText(n))); });
  connect(receiverSlider_, &QSlider::sliderReleased, this,
          [this] { releaseReceiverSlider(receiverSlider_->value()); });
  // Keyboard moves and groove clicks arrive only here. Drag moves are skipped while the handle is
  // down, because sliderReleased sends them, and programmatic_ skips values set by the display
  // code itself.
  connect(receiverSlider_, &QSlider::valueChanged, this, [this](int n) {
    if (!programmatic_ && !receiverSlider_->isSliderDown()) {
      releaseReceiverSlider(n);
    }
  });
  if (sender) {
    connect(transmitterSlider_, &QSlider::sliderMoved, this, [this](int f) {
      transmitterLabel_->setText(QString::fromStdString(transmitterFrequencyText(f)));
    });
    connect(transmitterSlider_, &QSlider::sliderReleased, this,
            [this] { releaseTransmitterSlider(transmitterSlider_->value()); });
    connect(transmitterSlider_, &QSlider::valueChanged, this, [this](int f) {
      if (!programmatic_ && !transmitterSlider_->isSliderDown()) {
        releaseTransmitterSlider(f);
      }
    });
  }

  tip_ = new CTextTip(this);
  zoneTimer_ = new QTimer(this);
  zoneTimer_->setInterval(context_.secondMs);
  connect(zoneTimer_, &QTimer::timeout, this, &CTransrGraphWnd::syncZone);
  zoneTimer_->start();
  // Runs once now so the zone buttons are right before the first timer tick.
  syncZone();
  placeTip();
}

CTransrGraphWnd::~CTransrGraphWnd() {
  target_->detach();
}

bool CTransrGraphWnd::senderPanel() const {
  // Only receiver type 2 gets the sender layout.
  return receiverType_ == 2;
}

QPushButton *CTransrGraphWnd::button(int id) const {
  switch (id) {
  case kReceiverAuto:
    return receiverAuto_;
  case kReceiverManual:
    return receiverManual_;
  case kNearZone:
    return near_;
  case kFarZone:
    return far_;
  case kTransmitterAuto:
    return transmitterAuto_;
  case kTransmitterManual:
    return transmitterManual_;
  default:
    return nullptr;
  }
}

void CTransrGraphWnd::resizeEvent(QResizeEvent *) {
  const int w = width();
  receiverGroup_->setGeometry(QRect(QPoint(0, 22), QPoint(w, 138)));
  zoneGroup_->setGeometry(QRect(QPoint(0, 144), QPoint(195, 260)));
  lowerGroup_->setGeometry(QRect(QPoint(210, 144), QPoint(w, 260)));
  receiverLabel_->setGeometry(QRect(QPoint(220, 53), QPoint(w - 105, 73)));
  receiverSlider_->setGeometry(QRect(QPoint(220, 73), QPoint(w - 105, 103)));
  receiverLow_->move(220, 103);
  receiverHigh_->move(w - 133, 103);
  receiverAuto_->setGeometry(QRect(QPoint(w - 96, 48), QPoint(w - 15, 78)));
  receiverManual_->setGeometry(QRect(QPoint(w - 96, 88), QPoint(w - 15, 118)));
  autoZone_->setGeometry(QRect(QPoint(70, 140), QPoint(181, 170)));
  near_->setGeometry(QRect(QPoint(57, 170), QPoint(138, 200)));
  far_->setGeometry(QRect(QPoint(57, 210), QPoint(138, 240)));
  transmitterLabel_->setGeometry(QRect(QPoint(220, 175), QPoint(w - 105, 195)));
  transmitterSlider_->setGeometry(QRect(QPoint(220, 195), QPoint(w - 105, 225)));
  transmitterLow_->move(220, 225);
  transmitterHigh_->move(w - 133, 225);
  transmitterAuto_->setGeometry(QRect(QPoint(w - 96, 170), QPoint(w - 15, 200)));
  transmitterManual_->setGeometry(QRect(QPoint(w - 96, 210), QPoint(w - 15, 240)));
  // The controls were created after their group frames but are raised explicitly. The tip is
  // raised last so it stays on top of everything.
  for (QWidget *c :
       {static_cast<QWidget *>(receiverLabel_), static_cast<QWidget *>(receiverSlider_),
        static_cast<QWidget *>(receiverLow_), static_cast<QWidget *>(receiverHigh_),
        static_cast<QWidget *>(receiverAuto_), static_cast<QWidget *>(receiverManual_),
        static_cast<QWidget *>(autoZone_), static_cast<QWidget *>(near_), static_cast<QWidget *>(far_),
        static_cast<QWidget *>(transmitterLabel_), static_cast<QWidget *>(transmitterSlider_),
        static_cast<QWidget *>(transmitterLow_), static_cast<QWidget *>(transmitterHigh_),
        static_cast<QWidget *>(transmitterAuto_), static_cast<QWidget *>(transmitterManual_)}) {
    c->raise();
  }
  tip_->raise();
}

// The current mode's button is checked and disabled, and the other is unchecked and enabled, so
// only a change can be clicked. For example, automatic = true leaves Manual as the only live
// button.
void CTransrGraphWnd::setTuningButtons(QPushButton *autoButton, QPushButton *manualButton, bool automatic) {
  autoButton->setChecked(automatic);
  autoButton->setEnabled(!automatic);
  manualButton->setChecked(!automatic);
  manualButton->setEnabled(automatic);
}

void CTransrGraphWnd::pressButton(int id) {
  switch (id) {
  case kReceiverAuto:
  case kReceiverManual: {
    const bool automatic = id == kReceiverAuto;
    context_.readings.setChannelSearch(automatic);
    setTuningButtons(receiverAuto_, receiverManual_, automatic);
    // The slider is usable only in manual mode.
    receiverSlider_->setEnabled(!automatic);
    break;
  }
  case kTransmitterAuto:
  case kTransmitterManual: {
    // Tuning the transmitter only applies to the sender layout.
    if (!senderPanel()) {
      return;
    }
    const bool automatic = id == kTransmitterAuto;
    context_.readings.setSenderFollow(automatic);
    setTuningButtons(transmitterAuto_, transmitterManual_, automatic);
    transmitterSlider_->setEnabled(!automatic);
    break;
  }
  case kNearZone:
  case kFarZone:
    chooseZone(id);
    break;
  default:
    break;
  }
}

void CTransrGraphWnd::chooseZone(int id) {
  const bool nearZone = id == kNearZone;
  QPushButton *b = nearZone ? near_ : far_;
  // The pressed button stays disabled until the completion runs syncZone. It is re-enabled at once
  // if the command could not be queued. The id is passed as the request identifier, so
  // linkCompleted can tell near from far.
  b->setEnabled(false);
  if (context_.link.queueZone(nearZone ? 4 : 8, uint32_t(id), target_) != telemetry::kLinkOk) {
    b->setEnabled(true);
  }
  // The antenna drive's scale follows the zone.
  const int32_t scale = nearZone ? context_.config.LoclDriveScaleNear : context_.config.LoclDriveScaleFar;
  // Both drive parameters are queued whether or not the zone command was accepted. The scale is
  // narrowed to uint16_t.
  context_.link.queueDriveParameter(44, uint16_t(scale), 0, target_, true);
  context_.link.queueDriveParameter(46, uint16_t(scale), 0, target_, true);
}

void CTransrGraphWnd::setReceiverDisplay(int displayNumber) {
  // programmatic_ is raised around setValue so the valueChanged handler does not send this value
  // as an operator's move.
  programmatic_ = true;
  receiverSlider_->setValue(displayNumber);
  programmatic_ = false;
  receiverLabel_->setText(QString::fromStdString(receiverFrequencyText(displayNumber)));
}

void CTransrGraphWnd::setTransmitterDisplay(int megahertz) {
  programmatic_ = true;
  transmitterSlider_->setValue(limitTransmitterMhz(megahertz));
  programmatic_ = false;
  transmitterLabel_->setText(
      QString::fromStdString(transmitterFrequencyText(limitTransmitterMhz(megahertz))));
}

// Drops the pending request and shows the last committed channel again.
void CTransrGraphWnd::restoreReceiver() {
  pendingChannel_.reset();
  setReceiverDisplay(committedChannel_);
  // Only a receiver still tuned by hand gets its slider back.
  receiverSlider_->setEnabled(!context_.readings.channelSearch());
}

void CTransrGraphWnd::restoreTransmitter() {
  pendingTransmitter_.reset();
  setTransmitterDisplay(committedTransmitter_);
  transmitterSlider_->setEnabled(!context_.readings.senderFollow());
}

void CTransrGraphWnd::releaseReceiverSlider(int n) {
  // Clamps to the slider range, shows the value, and locks the slider until the completion
  // arrives. A command that can't be queued rolls back at once.
  n = std::clamp(n, 1950, 1970);
  setReceiverDisplay(n);
  receiverSlider_->setEnabled(false);
  pendingChannel_ = n;
  if (context_.link.queueTuneReceiver(receiverChannelCode(n), 0x40, kReceiverSlider, target_) !=
      telemetry::kLinkOk) {
    restoreReceiver();
  }
  // When the transmitter follows the receiver, a transmitter command is sent even if the receiver
  // command failed. The pending transmitter value is n - 280 (1960 gives 1680), while the display
  // and the command use the limited following frequency.
  if (senderPanel() && context_.readings.senderFollow()) {
    pendingTransmitter_ = n - 280;
    transmitterSlider_->setEnabled(false);
    const int follow = limitTransmitterMhz(followingTransmitterMhz(n, context_.config.DeviationSenderFreq));
    setTransmitterDisplay(follow);
    // The megahertz value is multiplied by 1000 for the command.
    if (context_.link.queueTransmitterFrequency(uint32_t(follow) * 1000u, kTransmitterSlider, target_) !=
        telemetry::kLinkOk) {
      restoreTransmitter();
    }
  }
}

void CTransrGraphWnd::releaseTransmitterSlider(int f) {
  if (!senderPanel()) {
    return;
  }
  // Limits the value, shows it, locks the slider, and records the pending value before queueing,
  // so a rejected queue can roll back to the committed value.
  f = limitTransmitterMhz(f);
  setTransmitterDisplay(f);
  transmitterSlider_->setEnabled(false);
  pendingTransmitter_ = f;
  if (context_.link.queueTransmitterFrequency(uint32_t(f) * 1000u, kTransmitterSlider, target_) !=
      telemetry::kLinkOk) {
    restoreTransmitter();
  }
}

void CTransrGraphWnd::linkCompleted(const telemetry::LinkMessage &m) {
  // Only link completions are handled. The identifier given when queueing picks the case.
  if (!m.isLinkCompletion()) {
    return;
  }
  const bool ok = m.result() == telemetry::kLinkOk;
  switch (m.identifier()) {
  case kReceiverSlider:
    // A success commits the pending value. A failure, or a completion with nothing pending,
    // restores the committed value instead.
    if (ok && pendingChannel_) {
      committedChannel_ = *pendingChannel_;
      pendingChannel_.reset();
      receiverSlider_->setEnabled(!context_.readings.channelSearch());
    } else {
      restoreReceiver();
    }
    break;
  case kTransmitterSlider:
    if (ok && pendingTransmitter_) {
      committedTransmitter_ = *pendingTransmitter_;
      pendingTransmitter_.reset();
      transmitterSlider_->setEnabled(!context_.readings.senderFollow());
    } else {
      restoreTransmitter();
    }
    break;
  case kNearZone:
    // A successful near request sets near. A failed near request leaves the zone at far, and a
    // failed far request leaves it at near.
    context_.readings.setNearZone(ok);
    syncZone();
    break;
  case kFarZone:
    context_.readings.setNearZone(!ok);
    syncZone();
    break;
  default:
    break;
  }
}

// The active zone's button is checked and disabled, and the other is enabled, like
// setTuningButtons.
void CTransrGraphWnd::syncZone() {
  const bool nearZone = context_.readings.nearZone();
  near_->setChecked(nearZone);
  near_->setEnabled(!nearZone);
  far_->setChecked(!nearZone);
  far_->setEnabled(nearZone);
  // The flight start switches the automatic zone change on from the core.
  const bool autoSwitch = context_.readings.autoZoneSwitch();
  if (autoZone_->isChecked() != autoSwitch) {
    // The blocker keeps the toggled handler from writing the same value back to readings.
    const QSignalBlocker block(autoZone_);
    autoZone_->setChecked(autoSwitch);
  }
}

void CTransrGraphWnd::refreshSpectrum() {
  placeTip();
  // Widened by one pixel so the rect's right and bottom border lines are repainted too.
  update(spectrumRect().adjusted(0, 0, 1, 1));
}

void CTransrGraphWnd::showTunedChannel(int displayNumber) {
  setReceiverDisplay(displayNumber);
}

void CTransrGraphWnd::showTransmitterFrequency(int megahertz) {
  if (!senderPanel()) {
    return;
  }
  // The configured deviation is added before the value is limited and shown.
  const int shown = megahertz + context_.config.DeviationSenderFreq;
  setTransmitterDisplay(shown);
}

void CTransrGraphWnd::placeTip() {
  const QRect r = spectrumRect();
  // best is clamped to a valid channel. The tip reads 1670 + best MHz in GHz, for example best 10
  // gives "Fз=1.680", and its x is the channel's position out of 20 across the rect.
  const int best = std::clamp(context_.readings.bestChannel(), 0, telemetry::kReceiverChannels - 1);
  const double ghz = (1670 + best) / 1000.0;
  const std::string text =
      receiverType_ != 0 ? strprintf("Fз=%.3f\nP=%u", ghz, unsigned(context_.readings.receiverState()[4]))
                         : strprintf("Fз=%.3f", ghz);
  tip_->place(QString::fromStdString(text), QPoint(r.left() + r.width() * best / 20, r.top()),
              CTextTip::TopLeft);
}

void CTransrGraphWnd::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect r = spectrumRect();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(kPlotGrey);
  p.drawRect(r);
  p.save();
  // The clip leaves out the top and left border lines, so the trace cannot paint over them.
  p.setClipRect(r.adjusted(1, 1, 0, 0));
  const int best = std::clamp(context_.readings.bestChannel(), 0, telemetry::kReceiverChannels - 1);
  const int w = r.width();
  const int h = r.height();
  QPolygon line;
  if (receiverType_ != 0) {
    const telemetry::ReceiverStateBytes state = context_.readings.receiverState();
    // The 21 points come from state bytes 8..28, with 0..255 scaled onto the height.
    for (int i = 0; i <= 20; ++i) {
      line << QPoint(r.left() + i * w / 20, r.bottom() - state[size_t(8 + i)] * h / 256);
    }
  } else {
    // The sweep levels are scaled so that the best channel reaches the top.
    const auto levels = context_.readings.channelLevels();
    // q makes the best channel's level land at the top. For example, level 5000 with h 100 gives q
    // 50, and the point is 100 px up. q is held at 1 when the best level is below h, which avoids
    // a divide by zero. Higher channels are cut off by the clip.
    int q = levels[size_t(best)] / h;
    if (q == 0) {
      q = 1;
    }
    for (int i = 0; i <= 20; ++i) {
      line << QPoint(r.left() + i * w / 20, r.bottom() - levels[size_t(i)] / q);
    }
  }
  p.setPen(QPen(Qt::green, 2));
  p.drawPolyline(line);
  p.setPen(QPen(Qt::white, 1));
  // The vertical marker is drawn at the best channel's column, the same x as the tip.
  const int x = r.left() + w * best / 20;
  p.drawLine(x, r.top(), x, r.bottom());
  p.restore();
}

} // namespace station
