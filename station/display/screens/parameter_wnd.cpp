/*
 * Builds the parameter window and keeps it in step with the acquisition and the complex. The
 * constructor creates thirteen read-only fields with their labels, three group frames, the tab bar
 * with its five panels, and the picture shown in their place. connectAcquisition routes the news:
 * refresh fills the coordinate and aerological fields after each phase, showSecond the clocks and
 * flight time, and showAscentRate the ascent rate. enableValues and enableTabs, driven by the
 * complex, gate the fields and the tabs; current_ holds the shown panel, or -1 while the picture
 * shows.
 */
#include "parameter_wnd.h"

#include "acquisition_events.h"
#include "coords_graph_wnd.h"
#include "dist_graph_wnd.h"
#include "parameter_texts.h"
#include "station/station_config.h"
#include "station/work_log.h"
#include "station_images.h"
#include "telegr_graph_wnd.h"
#include "track_graph_wnd.h"
#include "transr_graph_wnd.h"

#include "group_frame.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>

namespace station {

namespace {

// Field slots, in the order of their labels.
enum Field : size_t {
  // These values index fields_, labels_ and kFields. layoutChildren loops over the contiguous runs
  // kDate..kFlight, kRange..kElevation and kTemperature..kHumPeriod, so inserting a slot shifts
  // whole groups.
  kDate,
  kTime,
  kFlight,
  kRange,
  kHeight,
  kAscent,
  kAzimuth,
  kElevation,
  kTemperature,
  kHumidity,
  kRefPeriod,
  kTempPeriod,
  kHumPeriod,
};

struct FieldSpec {
  const char *name;
  const char *label;
  const char *initial;
};

// The entries must follow the Field order. The time label is empty because the constructor and
// showSecond take it from clockLabel instead.
constexpr FieldSpec kFields[13] = {
    {"date", "Дата", kZeroDate},
    {"time", "", kZeroTime},
    {"flight", "Полет", kZeroTime},
    {"range", "Дальность, [км]", "0.00 ?"},
    {"height", "Высота, [км]", "0.00 ?"},
    {"ascent", "Скор.подъема, [м/с]", "0.0 ?"},
    {"azimuth", "Азимут, [гр.]", "0.00 ?"},
    {"elevation", "Угол места, [гр.]", "0.00 ?"},
    {"temperature", "Температура, [гр.Ц]", "20.0 ?"},
    {"humidity", "Влажность, [%]", "78 ?"},
    {"refPeriod", "Период опоры, [мкс]", "0 ?"},
    {"tempPeriod", "Период темп., [мкс]", "0 ?"},
    {"humPeriod", "Период влаж., [мкс]", "0 ?"},
};

// A tab's index is the index into panels_ that showPanel receives.
const char *kTabTexts[5] = {"Координаты", "Дальность", "Слежение", "Приемопередатчик", "Телеграммы"};

// Shown in place of the panels until the check-up has succeeded.
class PictureWnd : public QWidget {
public:
  PictureWnd(const QPixmap &pixmap, QWidget *parent) : QWidget(parent), pixmap_(pixmap) {
    setObjectName("Picture");
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 64));
    if (pixmap_.isNull()) {
      return;
    }
    // Only a picture taller than the widget is scaled down; any picture is then centred on the
    // dark fill.
    const QPixmap shown =
        pixmap_.height() > height() ? pixmap_.scaledToHeight(height(), Qt::SmoothTransformation) : pixmap_;
    p.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
  }

private:
  QPixmap pixmap_;
};

} // namespace

CParameterWnd::CParameterWnd(const StationImages &images, const DisplayContext &context, QWidget *parent,
                             TelegramRequest handOff)
    : QWidget(parent), context_(context) {
  setObjectName("Parameter");
  QFont font("Arial");
  font.setPixelSize(12);
  setFont(font);

  groups_[0] = new GroupFrame(QString::fromUtf8("Дата и время"), this);
  groups_[1] = new GroupFrame(QString::fromUtf8("Координаты радиозонда"), this);
  groups_[2] = new GroupFrame(QString::fromUtf8("Аэрологические параметры"), this);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const char *label = i == kTime ? clockLabel(context_.config.ClockMode) : kFields[i].label;
    labels_[i] = new QLabel(QString::fromUtf8(label), this);
    labels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields_[i] = addField(kFields[i].name, kFields[i].initial);
  }

  tabs_ = new QTabBar(this);
  tabs_->setObjectName("Tabs");
  tabs_->setDrawBase(false);
  for (const char *t : kTabTexts) {
    tabs_->addTab(QString::fromUtf8(t));
  }
  // The tab bar stays disabled until enableTabs(true), and the lambda below ignores changes while
  // it is.
  tabs_->setEnabled(false);
  pane_ = new QFrame(this);
  pane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

  // With no hand-off given, each telegram request is only written to the work log.
  if (!handOff) {
    WorkLog *log = &context_.log;
    handOff = [log](const std::string &kind) { log->writef("Telegram requested: \"%s\"", kind.c_str()); };
  }
  coords_ = new CCoordsGraphWnd(context_, this);
  dist_ = new CDistGraphWnd(context_, images, this);
  track_ = new CTrackGraphWnd(context_, images, this);
  transr_ = new CTransrGraphWnd(context_, this);
  telegr_ = new CTelegrGraphWnd(context_, std::move(handOff), this);
  // This order must match kTabTexts, because tab indexes select panels here.
  panels_ = {coords_, dist_, track_, transr_, telegr_};
  // Every panel starts hidden, so the picture is what shows until the tabs are enabled.
  for (QWidget *panel : panels_) {
    panel->hide();
  }
  picture_ = new PictureWnd(images.image(kPicture), this);
  writeFault_ = new QLabel(this);
  writeFault_->setObjectName("WriteFault");
  writeFault_->setStyleSheet("color: #c00000; font-weight: bold");
  writeFault_->setWordWrap(true);
  writeFault_->hide();
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (tabs_->isEnabled()) {
      showPanel(index);
    }
  });
}

CParameterWnd::~CParameterWnd() = default;

QLineEdit *CParameterWnd::addField(const char *name, const char *initial) {
  auto *f = new QLineEdit(QString::fromUtf8(initial), this);
  f->setObjectName(name);
  f->setReadOnly(true);
  f->setFocusPolicy(Qt::NoFocus);
  // Fields start disabled; enableValues turns them on while the complex runs.
  f->setEnabled(false);
  f->setTextMargins(0, 0, 0, 0);
  return f;
}

void CParameterWnd::connectAcquisition(const AcquisitionEvents &events) {
  // Queued connections run every slot on this window's thread, whichever thread emits the signal.
  connect(&events, &AcquisitionEvents::phaseFinished, this, &CParameterWnd::refresh, Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::rangeRefreshed, dist_, &CDistGraphWnd::refreshRange,
          Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::transceiverRefreshed, transr_, &CTransrGraphWnd::refreshSpectrum,
          Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::receiverRetuned, transr_, &CTransrGraphWnd::showTunedChannel,
          Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::transmitterRetuned, transr_,
          &CTransrGraphWnd::showTransmitterFrequency, Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::stationSecond, this, &CParameterWnd::showSecond, Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::stationMinute, this, &CParameterWnd::showAscentRate,
          Qt::QueuedConnection);
  connect(&events, &AcquisitionEvents::writeFault, this, &CParameterWnd::showWriteFault,
          Qt::QueuedConnection);
}

void CParameterWnd::showWriteFault(const QString &text) {
  writeFault_->setText(text);
  writeFault_->setToolTip(text);
  // An empty text hides the label again.
  writeFault_->setVisible(!text.isEmpty());
}

void CParameterWnd::resizeEvent(QResizeEvent *) {
  layoutChildren();
}

void CParameterWnd::layoutChildren() {
  const int l = 0, t = 0, r = width(), b = height();
  groups_[0]->setGeometry(QRect(QPoint(l + 5, t + 5), QPoint(l + 404, t + 49)));
  groups_[1]->setGeometry(QRect(QPoint(l + 5, t + 55), QPoint(l + 289, t + 224)));
  groups_[2]->setGeometry(QRect(QPoint(r - 290, t + 55), QPoint(r - 6, t + 224)));
  const int clockLeft[3] = {l + 65, l + 195, l + 325};
  // Clock fields sit in one row at x 65, 195 and 325, each with its label 52 pixels to the left.
  for (size_t i = kDate; i <= kFlight; ++i) {
    fields_[i]->setGeometry(clockLeft[i], t + 20, 69, 21);
    labels_[i]->setGeometry(clockLeft[i] - 52, t + 20, 50, 21);
  }
  // The jump from 120 to 170 leaves a blank row between the ascent rate and the azimuth.
  const int coordTop[5] = {70, 95, 120, 170, 195};
  for (size_t i = kRange; i <= kElevation; ++i) {
    fields_[i]->setGeometry(l + 170, t + coordTop[i - kRange], 90, 21);
    labels_[i]->setGeometry(l + 25, t + coordTop[i - kRange], 143, 21);
  }
  // Temperature and humidity take the first two rows, then a blank row, then the three periods.
  const int aeroTop[5] = {70, 95, 145, 170, 195};
  for (size_t i = kTemperature; i <= kHumPeriod; ++i) {
    fields_[i]->setGeometry(r - 116, t + aeroTop[i - kTemperature], 90, 21);
    labels_[i]->setGeometry(r - 260, t + aeroTop[i - kTemperature], 142, 21);
  }
  // Beside the clocks, where the operator looks first.
  writeFault_->setGeometry(QRect(QPoint(l + 410, t + 5), QPoint(r - 6, t + 49)));
  // Raising puts the labels and fields above the group frames, which were created before them.
  for (size_t i = 0; i < fields_.size(); ++i) {
    labels_[i]->raise();
    fields_[i]->raise();
  }
  // Tab control L+5..R-6, B-330..B-6; the panels sit inside it.
  const QRect tabArea(QPoint(l + 5, b - 330), QPoint(r - 6, b - 6));
  const int barHeight = tabs_->sizeHint().height();
  tabs_->setGeometry(tabArea.left(), tabArea.top(), tabArea.width(), barHeight);
  // The pane starts one pixel above the bar's bottom edge, so the two overlap and join.
  pane_->setGeometry(tabArea.adjusted(0, barHeight - 1, 0, 0));
  // The panels sit 20 pixels inside the tab area's sides and 10 pixels inside its bottom.
  const QRect panelArea(QPoint(l + 25, b - 298), QPoint(r - 26, b - 16));
  for (QWidget *panel : panels_) {
    panel->setGeometry(panelArea);
    panel->raise();
  }
  picture_->setGeometry(panelArea);
  picture_->raise();
  // The raises above put the picture on top, so the shown panel is lifted back over it.
  if (current_ >= 0) {
    panels_[size_t(current_)]->raise();
  }
}

void CParameterWnd::setField(QLineEdit *field, const std::string &text) {
  const QString s = QString::fromStdString(text);
  // Unchanged text is not set again, which spares a repaint on every refresh.
  if (field->text() != s) {
    field->setText(s);
  }
}

void CParameterWnd::enableValues(bool enable) {
  enabled_ = enable;
  for (QLineEdit *f : fields_) {
    f->setEnabled(enable);
  }
  // Switching off zeroes only the date and time; the other fields keep their last values, greyed
  // out.
  if (!enable) {
    setField(fields_[kDate], kZeroDate);
    setField(fields_[kTime], kZeroTime);
  }
}

void CParameterWnd::enableTabs(bool enable) {
  tabs_->setEnabled(enable);
  if (enable) {
    // Signals are blocked so that setting index 0 does not fire currentChanged; showPanel(0) is
    // then called directly, even if the bar was already at 0.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(0);
    showPanel(0);
  } else {
    if (current_ >= 0) {
      panels_[size_t(current_)]->hide();
    }
    current_ = -1;
    picture_->show();
    picture_->raise();
  }
}

void CParameterWnd::showPanel(int index) {
  // Any index outside 0..4, including -1, is ignored.
  if (index < 0 || index >= int(panels_.size())) {
    return;
  }
  if (current_ >= 0) {
    panels_[size_t(current_)]->hide();
  }
  picture_->hide();
  current_ = index;
  panels_[size_t(index)]->show();
  panels_[size_t(index)]->raise();
}

void CParameterWnd::refresh() {
  // Refresh leaves the clocks and the ascent rate alone; their own ticks fill them.
  coords_->refreshLive();
  track_->refreshLive();
  const ValueTexts v = valueTexts(context_.readings, context_.config.TelemetrySource);
  setField(fields_[kRange], v.range);
  setField(fields_[kHeight], v.height);
  setField(fields_[kAzimuth], v.azimuth);
  setField(fields_[kElevation], v.elevation);
  setField(fields_[kTemperature], v.temperature);
  setField(fields_[kHumidity], v.humidity);
  setField(fields_[kRefPeriod], v.refPeriod);
  setField(fields_[kTempPeriod], v.tempPeriod);
  setField(fields_[kHumPeriod], v.humPeriod);
}

void CParameterWnd::showSecond(qint64 now, qint64 flightElapsed) {
  if (!enabled_) {
    return; // a tick queued before the switch-off
  }
  const ClockTexts c =
      clockTexts(std::time_t(now), context_.config.ClockMode, context_.config.LocalToMoscowDiff);
  // An unknown clock mode leaves the date and time as they were.
  if (c.update) {
    setField(fields_[kDate], c.date);
    setField(fields_[kTime], c.time);
  }
  // The clock may have been changed in the settings meanwhile.
  const QString zone = QString::fromUtf8(clockLabel(context_.config.ClockMode));
  // The label is set only when the mode's text differs.
  if (labels_[kTime]->text() != zone) {
    labels_[kTime]->setText(zone);
  }
  // The flight time is written on every tick, even when the clock mode is unknown.
  setField(fields_[kFlight], flightTimeText(long(flightElapsed)));
}

void CParameterWnd::showAscentRate(double rate) {
  setField(fields_[kAscent], ascentRateText(rate));
  coords_->update();
}

} // namespace station
