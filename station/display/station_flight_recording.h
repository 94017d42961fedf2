#pragma once
// The flight recorder behind the control panel's flight button and recording
// timer: the flight start dialog, the record files, and the hand-off to the
// processor with its questions during the flight.
#include "station/flight_recorder.h"
#include "station/flight_recording.h"
#include "station/launch_detector.h"
#include "station/telegram_handoff.h"

#include <memory>

class QWidget;

namespace station {

struct StationServices;
class QuestionBox;
class CParameterWnd;

class StationFlightRecording : public FlightRecording {
public:
  // Questions go to message boxes that do not block over `parent`, or,
  // with `unattended`, to the services' prompt, which answers at once.
  StationFlightRecording(StationServices &services, QWidget *parent, bool unattended);
  ~StationFlightRecording() override;

  bool startFlight() override;
  void endFlight() override;
  void abandonFlight() override;
  void recordTick() override;

  FlightRecorder &recorder() { return recorder_; }
  // What the telegram panel's buttons call, and where it is switched on and off.
  TelegramHandOff &handOff() { return handOff_; }
  // The parameter screen's telegram buttons hand the flight off and are
  // switched by the recorder; its transceiver panel's "Автопереход" box
  // follows the flight start.
  void attachScreen(CParameterWnd &screen);
  // The period of the start dialog's detection timer (2 s on a station).
  void setDetectionPeriod(int ms) { detectionPeriodMs_ = ms; }
  // Training mode's release of its simulated balloon: at "Пуск" at once, after
  // "Автопуск" once the detector has had kReleaseAfterDetectionTicks periods.
  void setReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }
  static constexpr int kReleaseAfterDetectionTicks = 15;

private:
  StationServices &s_;
  QWidget *parent_;
  std::unique_ptr<QuestionBox> questions_;
  FlightRecorder recorder_;
  TelegramHandOff handOff_;
  int detectionPeriodMs_ = LaunchDetector::kPeriodMs;
  std::function<void()> releaseHook_;
};

} // namespace station
