// Before any Qt header: Qt's "signals" keyword would rename a parameter there.

#include "station_flight_recording.h"
#include "acquisition_events.h"
#include "flight1_dlg.h"
#include "parameter_wnd.h"
#include "qt_question_box.h"
#include "runtime/station_runtime.h"
#include "station/station_clock.h"
#include "station/station_services.h"
#include "telegr_graph_wnd.h"
#include "transr_graph_wnd.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace station {

StationFlightRecording::StationFlightRecording(StationRuntime &runtime, AcquisitionEvents &events,
                                               StationServices &services, QWidget *parent, bool unattended)
    : runtime_(runtime), events_(events), s_(services), parent_(parent),
      questions_(unattended
                     ? std::unique_ptr<QuestionBox>(std::make_unique<PromptQuestionBox>(services.prompt))
                     : std::make_unique<QtQuestionBox>(parent)),
      detectionPeriodMs_(services.clock.timerMs(LaunchDetector::kPeriodMs)) {
  runtime_.setQuestionBox(questions_.get());
}

StationFlightRecording::~StationFlightRecording() {
  // The runtime may outlive this recording.
  runtime_.setQuestionBox(nullptr);
}

FlightRecorder &StationFlightRecording::recorder() {
  return runtime_.recorder();
}

TelegramHandOff &StationFlightRecording::handOff() {
  return runtime_.telegramHandOff();
}

void StationFlightRecording::attachScreen(CParameterWnd &screen) {
  AcquisitionEvents &events = events_;
  CTelegrGraphWnd *telegrams = screen.telegrGraph();
  // Both connections have the telegram window as receiver, so its slots run on its thread. The
  // hand-off news is queued outright.
  QObject::connect(&events, &AcquisitionEvents::telegramKindsSwitched, telegrams,
                   &CTelegrGraphWnd::enableKinds);
  QObject::connect(&events, &AcquisitionEvents::telegramHandedOff, telegrams, &CTelegrGraphWnd::handedOff,
                   Qt::QueuedConnection);
  // The lambda captures this, so the panel's hand-off buttons reach the runtime through this
  // recording.
  telegrams->setHandOff([this](const std::string &kind) { runtime_.handOff(kind); });
  QObject::connect(&events, &AcquisitionEvents::autoZoneSwitchChanged, screen.transrGraph(),
                   &CTransrGraphWnd::syncZone);
}

bool StationFlightRecording::startFlight() {
  CFlight1Dlg dlg(runtime_, events_, parent_);
  bool launchPressed = false;
  // The flag lives on this stack frame. The dialog is the receiver, so the connection ends with
  // the dialog before the flag goes. It tells the runtime whether "Пуск" marked the release; with
  // "Автопуск" alone it stays false.
  QObject::connect(dlg.launchButton(), &QPushButton::clicked, &dlg,
                   [&launchPressed] { launchPressed = true; });
  if (releaseHook_) {
    // A real balloon goes a while after the operator ticks "Автопуск": the
    // detector first gathers its heights on the ground, or it would take an
    // ascent already under way for the pad. The simulated one does the same.
    QObject::connect(
        dlg.autoLaunchBox(), &QCheckBox::toggled, &dlg, [this, box = dlg.autoLaunchBox()](bool on) {
          if (on) {
            // With a clock that keeps a 2000 ms period as 2000 real ms, the release comes 15 ×
            // 2000 = 30000 ms after ticking. The box is the timer's context, so the timer dies
            // with the dialog. The check skips the release if the box was unticked meanwhile.
            QTimer::singleShot(kReleaseAfterDetectionTicks * detectionPeriodMs_, box, [this, box] {
              if (box->isChecked()) {
                releaseHook_();
              }
            });
          }
        });
    QObject::connect(dlg.launchButton(), &QPushButton::clicked, &dlg, [this] { releaseHook_(); });
  }
  // Only an accepted dialog starts the flight. A cancel, or a script without an action for this
  // dialog, returns false and leaves the runtime untouched.
  if (dlg.run(s_.wizardScript) != QDialog::Accepted) {
    return false;
  }
  runtime_.startFlight(launchPressed);
  return true;
}

void StationFlightRecording::endFlight() {
  runtime_.endFlight();
}

void StationFlightRecording::abandonFlight() {
  runtime_.abandonFlight();
}

void StationFlightRecording::recordTick() {
  runtime_.recorder().tick();
}

} // namespace station
