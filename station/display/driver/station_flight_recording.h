#pragma once
// The flight button's recording: the flight start dialog in front of the
// station runtime's flight recorder, and the parameter screen's telegram
// panel and zone box following the runtime's news.
#include "station/flight_recorder.h"
#include "station/flight_recording.h"
#include "station/launch_detector.h"
#include "station/telegram_handoff.h"

#include <functional>
#include <memory>

class QWidget;

namespace station {

struct StationServices;
class StationRuntime;
class QuestionBox;
class CParameterWnd;
class AcquisitionEvents;

class StationFlightRecording : public FlightRecording {
public:
  // Questions go to message boxes that do not block over `parent`, or,
  // with `unattended`, to the services' prompt, which answers at once.
  // `events` carries the runtime's news.
  StationFlightRecording(StationRuntime &runtime, AcquisitionEvents &events, StationServices &services,
                         QWidget *parent, bool unattended);
  ~StationFlightRecording() override;

  bool startFlight() override;
  void endFlight() override;
  void abandonFlight() override;
  void recordTick() override;

  FlightRecorder &recorder();
  // What the telegram panel's buttons call, and where it is switched on and off.
  TelegramHandOff &handOff();
  // The parameter screen's telegram buttons hand the flight off through the
  // runtime and follow the kinds it offers; its transceiver panel's
  // "Автопереход" box follows the flight start.
  void attachScreen(CParameterWnd &screen);
  // The real length of a detection period, which the training release waits
  // for (2 s of station time by default).
  void setDetectionPeriod(int ms) { detectionPeriodMs_ = ms; }
  // Training mode's release of its simulated balloon: at "Пуск" at once, after
  // "Автопуск" once the detector has had kReleaseAfterDetectionTicks periods.
  void setReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }
  static constexpr int kReleaseAfterDetectionTicks = 15;

private:
  StationRuntime &runtime_;
  AcquisitionEvents &events_;
  StationServices &s_;
  QWidget *parent_;
  std::unique_ptr<QuestionBox> questions_;
  int detectionPeriodMs_ = LaunchDetector::kPeriodMs;
  std::function<void()> releaseHook_;
};

} // namespace station
