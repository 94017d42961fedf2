// Before any Qt header: Qt's "signals" keyword would rename a parameter there.
#include "telemetry/measurement_state.h"

#include "flight1_dlg.h"
#include "parameter_wnd.h"
#include "qt_question_box.h"
#include "station/station_clock.h"
#include "station/station_services.h"
#include "station_flight_recording.h"
#include "telegr_graph_wnd.h"
#include "transr_graph_wnd.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace station {

StationFlightRecording::StationFlightRecording(StationServices &services, QWidget *parent, bool unattended)
    : s_(services), parent_(parent),
      questions_(unattended
                     ? std::unique_ptr<QuestionBox>(std::make_unique<PromptQuestionBox>(services.prompt))
                     : std::make_unique<QtQuestionBox>(parent)),
      recorder_(services.config, services.sondes, services.state, services.log, services.protocol,
                FlightClock::of(services.clock)),
      handOff_(services.config, services.state, *questions_),
      detectionPeriodMs_(services.clock.timerMs(LaunchDetector::kPeriodMs)) {
  recorder_.setHooks(handOffHooks(handOff_));
}

StationFlightRecording::~StationFlightRecording() = default;

void StationFlightRecording::attachScreen(CParameterWnd &screen) {
  handOff_.setPanel(
      [panel = QPointer<CTelegrGraphWnd>(screen.telegrGraph())](const std::vector<int> &ids, bool enabled) {
        for (int id : ids) {
          if (QPushButton *b = panel ? panel->button(id) : nullptr) {
            b->setEnabled(enabled);
          }
        }
      });
  screen.telegrGraph()->setHandOff([this](const std::string &kind) { handOff_.handOff(kind); });
  recorder_.setHooks(handOffHooks(handOff_, [transceiver = QPointer<CTransrGraphWnd>(screen.transrGraph())] {
    if (transceiver) {
      transceiver->syncZone();
    }
  }));
}

bool StationFlightRecording::startFlight() {
  CFlight1Dlg dlg(s_.config, s_.state, recorder_, parent_, FlightClock::of(s_.clock));
  dlg.setDetectionPeriod(detectionPeriodMs_);
  if (releaseHook_) {
    // A real balloon goes a while after the operator ticks "Автопуск": the
    // detector first gathers its heights on the ground, or it would take an
    // ascent already under way for the pad. The simulated one does the same.
    QObject::connect(
        dlg.autoLaunchBox(), &QCheckBox::toggled, &dlg, [this, box = dlg.autoLaunchBox()](bool on) {
          if (on) {
            QTimer::singleShot(kReleaseAfterDetectionTicks * detectionPeriodMs_, box, [this, box] {
              if (box->isChecked()) {
                releaseHook_();
              }
            });
          }
        });
    QObject::connect(dlg.launchButton(), &QPushButton::clicked, &dlg, [this] { releaseHook_(); });
  }
  if (dlg.run(s_.wizardScript) != QDialog::Accepted) {
    return false;
  }
  recorder_.start();
  return true;
}

void StationFlightRecording::endFlight() {
  recorder_.end();
}

void StationFlightRecording::abandonFlight() {
  recorder_.abandon();
}

void StationFlightRecording::recordTick() {
  recorder_.tick();
}

} // namespace station
