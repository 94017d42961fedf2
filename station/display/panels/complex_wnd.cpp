/*
 * Builds and runs the station's control panel: a power frame with the complex lamp, the subsystem
 * rows, option and warm-up buttons, and five button rows with lock boxes beside them. StationModes
 * holds the panel state and decides every action. The window builds its widgets from that state
 * once and calls the modes on each click. After a button click, panelChanged() copies the state
 * back into the widgets. The panel uses the services' runtime. Without one it makes its own, with
 * a prompt question box, its own events when none are given, and a driver to pump it.
 */
#include "complex_wnd.h"

#include "acquisition_events.h"
#include "mode_dlg.h"
#include "platform/prompt.h"
#include "runtime/station_runtime.h"
#include "runtime_driver.h"
#include "settings_sheet.h"
#include "station/operator_protocol.h"
#include "station/question_box.h"
#include "station/radar_server_link.h"
#include "station/station_clock.h"
#include "station/station_config.h"
#include "station/station_services.h"
#include "station_images.h"
#include "station_wizards.h"
#include "status_dlg.h"
#include "tabbed_text.h"
#include "telemetry/serial_link.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace station {

CComplexWnd::CComplexWnd(StationServices &services, const StationImages &images, AcquisitionEvents *events,
                         QWidget *parent)
    : QWidget(parent), s_(services), images_(images) {
  setObjectName("Complex");
  setAutoFillBackground(true);
  QFont f("Arial");
  f.setPointSize(9);
  setFont(f);

  if (s_.runtime) {
    runtime_ = s_.runtime;
  } else {
    if (!events) {
      ownEvents_ = std::make_unique<AcquisitionEvents>();
    }
    ownQuestions_ = std::make_unique<PromptQuestionBox>(s_.prompt);
    RuntimeSettings settings;
    settings.radarServerPort = s_.radarServerPort;
    settings.radarServerRetry = s_.radarServerRetryInterval;
    // The given events observe the panel's own runtime. Without them the panel's own instance
    // does, so the runtime always has an observer.
    RuntimeObserver &observer = events ? static_cast<RuntimeObserver &>(*events) : *ownEvents_;
    ownRuntime_ = std::make_unique<StationRuntime>(s_, *ownQuestions_, observer, settings);
    runtime_ = ownRuntime_.get();
    // The driver is a child of the panel. The destructor deletes it explicitly, before the runtime
    // it pumps.
    driver_ = new RuntimeDriver(*runtime_, s_.clock, this);
  }
  // With a shared runtime and no events, news is null and nothing below is connected. The panel
  // then shows only through create().
  AcquisitionEvents *news = events ? events : ownEvents_.get();

  modes_ = std::make_unique<StationModes>(services, *this);
  // Switching the parameter screen also switches the runtime's value display before the window
  // hears of it.
  modes_->onParameterScreen = [this](bool on) {
    runtime_->setValuesShown(on);
    emit complexPowerChanged(on);
  };
  modes_->onParameterTabs = [this](bool on) { emit parameterTabsChanged(on); };
  // The recording timer reaches the recorder through the flight button's
  // recording, which decides whether there is one.
  runtime_->setRecordTick([this] { modes_->recordTick(); });
  // The widgets are built from the modes' panel state, so modes_ must exist first. panelChanged()
  // then fills in their texts, icons and states.
  buildControls();
  panelChanged();

  if (news) {
    // Emitted on the loop's thread, delivered here on the panel's.
    connect(news, &AcquisitionEvents::modulesRefreshed, this, &CComplexWnd::refreshModules,
            Qt::QueuedConnection);
    // Queued: the application may destroy the panel when no server answered.
    connect(
        news, &AcquisitionEvents::runtimeCreated, this,
        [this](bool connected) {
          // The runtime reports whether a radar server answered. If so, creation finishes and the
          // panel shows; if not, creationFailed leaves the outcome to the application.
          if (connected) {
            finishCreate();
          } else {
            emit creationFailed();
          }
        },
        Qt::QueuedConnection);
  }
}

CComplexWnd::~CComplexWnd() {
  // Both callbacks capture this. They are cleared first because a shared runtime outlives the
  // panel.
  runtime_->setRecordTick({});
  runtime_->setWarmUp(false, {});
  // The own runtime ends its server and its link's thread before the panel goes.
  delete driver_;
  // The driver goes first, and its destructor clears the runtime's notifier, so no pump reaches a
  // runtime being destroyed.
  ownRuntime_.reset();
}

void CComplexWnd::create() {
  // True means the server answered at once. Otherwise the panel stays hidden until
  // runtimeCreated(true) calls finishCreate().
  if (runtime_->create()) {
    finishCreate();
  } else {
    // Shown once the radar server has answered.
    hide();
  }
}

void CComplexWnd::finishCreate() {
  created_ = true;
  show();
}

RadarServerLink *CComplexWnd::radarServerLink() const {
  return runtime_->radarServerLink();
}

void CComplexWnd::setFlightRecording(FlightRecording *recording) {
  modes_->setFlightRecording(recording);
}

QWidget *CComplexWnd::control(int id) const {
  const auto it = controls_.find(id);
  // An unknown id gives null rather than inserting into the map.
  return it == controls_.end() ? nullptr : it->second;
}

void CComplexWnd::buildControls() {
  const PanelState &p = modes_->panel();
  auto reg = [this](int id, QWidget *w) {
    controls_[id] = w;
    // Names such as "id1000" for the complex text let a control be found by the same id as
    // control().
    w->setObjectName(QString("id%1").arg(id));
  };
  // The group frames are drawn behind the controls, not around them as
  // parents: a disabled frame must not disable what it frames.
  auto *g1 = new QGroupBox("Пит./Работосп. комплекса", this);
  g1->setEnabled(false);
  powerGroup_ = g1;
  auto *g2 = new QGroupBox("Состояние подсистем", this);
  g2->setEnabled(false);
  rowsGroup_ = g2;

  complexText_ = new QLabel(this);
  reg(1000, complexText_);
  // Row 0 is the complex lamp at kLampComplex. Rows 1 to rowCount add a lamp at kLampComplex + row
  // and a text at 1000 + row. For example, rowCount 3 gives four lamps and texts 1001 to 1003.
  for (int row = 0; row <= p.rowCount; ++row) {
    const int id = kLampComplex + row;
    auto *lamp = new QPushButton(this);
    lamp->setFlat(true);
    lamp->setIconSize(QSize(16, 16));
    lamp->setFocusPolicy(Qt::NoFocus);
    connect(lamp, &QPushButton::clicked, this, [this, id] { modes_->lampClicked(id); });
    lamps_[id] = lamp;
    reg(id, lamp);
    if (row > 0) {
      auto *text = new TabbedText(QString(), this);
      rowTexts_[row] = text;
      reg(1000 + row, text);
    }
  }
  for (const auto &[id, state] : p.buttons) {
    auto *b = new QPushButton(QString::fromStdString(state.text), this);
    // Checkable only for the pressed look; the state comes from the modes.
    b->setCheckable(true);
    b->setAutoDefault(false);
    const int buttonId = id;
    connect(b, &QPushButton::clicked, this, [this, buttonId] {
      // A button id outside these cases does nothing but still refreshes the panel.
      switch (buttonId) {
      case kButtonPower:
        modes_->switchPower();
        break;
      case kButtonCheckUp:
        modes_->checkUp();
        break;
      case kButtonPrepare:
        modes_->prepareFlight();
        break;
      case kButtonFlight:
        modes_->flight();
        break;
      case kButtonExit:
        modes_->exitProgram();
        break;
      case kButtonOptions:
        modes_->options();
        break;
      case kButtonWarmUp:
        modes_->warmUp();
        break;
      }
      // A click toggles the look by itself; the modes decide it.
      panelChanged();
    });
    buttons_[id] = b;
    reg(id, b);
  }
  for (const auto &[id, state] : p.locks) {
    auto *l = new QCheckBox("Блк.", this);
    // Text to the left of the box.
    l->setLayoutDirection(Qt::RightToLeft);
    // Every box reads "Блк."; its name tells which button it locks (for
    // screen readers and the scripted operator).
    if (const auto b = p.buttons.find(id - kLockPower + kButtonPower); b != p.buttons.end()) {
      l->setAccessibleName(QString::fromStdString("Блк. " + b->second.text));
    }
    const int lockId = id;
    connect(l, &QCheckBox::clicked, this,
            [this, lockId](bool checked) { modes_->lockClicked(lockId, checked); });
    locks_[id] = l;
    reg(id, l);
  }
  layoutControls();
}

void CComplexWnd::resizeEvent(QResizeEvent *) {
  layoutControls();
}

void CComplexWnd::layoutControls() {
  // Coordinates are relative to the panel. Right-side controls follow its width and the lower rows
  // follow its height.
  const int L = 0, T = 0, R = width(), B = height();
  // Rectangles as edges: left, top, right, bottom.
  auto place = [](QWidget *w, int l, int t, int r, int b) {
    if (w) {
      w->setGeometry(l, t, r - l, b - t);
    }
  };
  place(powerGroup_, L + 5, T + 5, R - 6, T + 49);
  place(complexText_, L + 10, T + 22, L + 149, T + 41);
  place(lamps_[kLampComplex], R - 31, T + 22, R - 15, T + 38);
  place(rowsGroup_, L + 5, T + 55, R - 6, T + 216);
  for (const auto &[row, text] : rowTexts_) {
    // Rows are 20 px apart from y 70: row 1 spans 70 to 86, row 3 spans 110 to 126.
    const int top = T + 70 + (row - 1) * 20;
    place(text, L + 10, top, L + 129, top + 16);
    place(lamps_[kLampComplex + row], R - 31, top, R - 15, top + 16);
  }
  place(buttons_[kButtonOptions], L + 10, T + 230, R - 11, T + 259);
  place(buttons_[kButtonWarmUp], L + 10, T + 270, R - 11, T + 299);
  // These are offsets from the bottom, power row highest. With a height of 600, the power row
  // spans 355 to 394 and the fifth row 555 to 594. operator[] gives null for an absent id, which
  // place skips.
  const int rowTops[] = {245, 195, 145, 95, 45};
  for (int i = 0; i < 5; ++i) {
    const int top = B - rowTops[i];
    place(locks_[kLockPower + i], L + 5, top, L + 59, top + 39);
    place(buttons_[kButtonPower + i], R - 110, top, R - 6, top + 39);
  }
}

QPixmap CComplexWnd::lampImage(Lamp lamp) const {
  switch (lamp) {
  case Lamp::Green:
    return images_.image(kLampGreen);
  case Lamp::Yellow:
    return images_.image(kLampYellow);
  case Lamp::Red:
    return images_.image(kLampRed);
  case Lamp::Grey:
  // Grey and any other lamp value show the grey image.
  default:
    return images_.image(kLampGrey);
  }
}

void CComplexWnd::panelChanged() {
  const PanelState &p = modes_->panel();
  complexText_->setText(QString::fromStdString(p.complexText));
  lamps_[kLampComplex]->setIcon(lampImage(p.complexLamp));
  for (const auto &[row, text] : rowTexts_) {
    // p.rows is indexed directly by row number, so it needs an entry for every row built, from 1
    // to rowCount.
    const PanelRow &r = p.rows[static_cast<std::size_t>(row)];
    text->setText(QString::fromStdString(r.text));
    QPushButton *lamp = lamps_[kLampComplex + row];
    lamp->setIcon(lampImage(r.lamp));
    lamp->setEnabled(r.lampEnabled);
  }
  for (const auto &[id, state] : p.buttons) {
    // The widgets are looked up by the ids they were built from, so the button and lock sets must
    // stay as they were at build time.
    QPushButton *b = buttons_[id];
    b->setText(QString::fromStdString(state.text));
    b->setEnabled(state.enabled);
    b->setChecked(state.pressed);
  }
  for (const auto &[id, state] : p.locks) {
    QCheckBox *l = locks_[id];
    l->setEnabled(state.enabled);
    l->setChecked(state.checked);
  }
}

void CComplexWnd::refreshModules() {
  modes_->refreshFromLink();
}

bool CComplexWnd::runPowerOnWizard() {
  // Each wizard sends link commands for the modes' link target. Check-up adds a module refresh and
  // pre-flight adds ending the radar server.
  WizardContext context{s_, {}, {}, modes_->linkTarget()};
  return runStepDialogs(context, this, powerOnSteps());
}

bool CComplexWnd::runCheckUpWizard(bool &openExtraPanel) {
  WizardContext context{s_, [this] { modes_->refreshFromLink(); }, {}, modes_->linkTarget()};
  const bool finished = runStepDialogs(context, this, checkUpSteps());
  // The wizard reports through its context whether the extra panel is to open.
  openExtraPanel = context.openExtraPanel;
  return finished;
}

bool CComplexWnd::runPreFlightWizard() {
  WizardContext context{s_, {}, [this] { runtime_->terminateRadarServer(); }, modes_->linkTarget()};
  return runStepDialogs(context, this, preFlightSteps());
}

void CComplexWnd::setWarmUpTimer(bool running) {
  // Warm-up ticks reach modes_->warmUpTick() through the runtime's timer. The destructor clears
  // this with setWarmUp(false, {}).
  runtime_->setWarmUp(running, [this] { modes_->warmUpTick(); });
}

void CComplexWnd::closeProgram() {
  emit exitRequested();
}

void CComplexWnd::openSettings() {
  // The settings sheet is modal and built anew on each opening.
  COptionsDlg sheet(s_.config, s_.prompt, window());
  sheet.exec();
}

void CComplexWnd::openModeDialog() {
  // The mode dialog is made once, parented to the top window, and reused. show() and raise() bring
  // it back to the front.
  if (!modeDlg_) {
    modeDlg_ = new CModeDlg(s_.link, window());
  }
  modeDlg_->show();
  modeDlg_->raise();
}

void CComplexWnd::closeModeDialog() {
  if (modeDlg_) {
    modeDlg_->close();
  }
}

void CComplexWnd::openStatusDialog(const std::string &title, const std::string &condition, int module) {
  if (!statusDlg_) {
    statusDlg_ = new CStatusDlg(window());
  }
  // Each opening refills the dialog with the module's current link statistics.
  statusDlg_->fill(QString::fromStdString(title), QString::fromStdString(condition),
                   s_.link.statistics(module));
  statusDlg_->show();
  statusDlg_->raise();
}

} // namespace station
