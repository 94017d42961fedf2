#pragma once
// The flight start dialog: readiness of the radar for the release, "Пуск" at
// the moment of release, or "Автопуск" and the station detects the release
// itself while it keeps the samples of the early ascent.
#include "station/flight_clock.h"
#include "station/launch_detector.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;

namespace telemetry {
class MeasurementState;
}

namespace station {

class StationConfig;
class FlightRecorder;
class WizardScript;
class StationRuntime;
class AcquisitionEvents;

class CFlight1Dlg : public QDialog {
  Q_OBJECT
public:
  // Opening reads the zone and the range record for the readiness lines.
  CFlight1Dlg(const StationConfig &config, telemetry::MeasurementState &state, FlightRecorder &recorder,
              QWidget *parent = nullptr, FlightClock clock = FlightClock::system());

  // The detection timer's period (2 s); shorter in training and tests.
  void setDetectionPeriod(int ms) { timer_.setInterval(ms); }
  // The station runtime detects the release on its clock instead: "Автопуск"
  // arms and disarms its detection, and its news of the release closes the
  // dialog. Before run().
  void detectThrough(StationRuntime &runtime, AcquisitionEvents &events);
  // Shows the dialog modally. With a script, its next action for this
  // dialog ticks "Автопуск" (field 1006) and presses "Пуск" (1) or
  // "Отмена" (2); without an action for it the dialog is cancelled.
  int run(WizardScript *script = nullptr);
  const LaunchDetector &detector() const { return detector_; }

  QLabel *zoneLine() const { return zone_; }
  QLabel *trackingLine() const { return tracking_; }
  QLabel *rangeLine() const { return range_; }
  QCheckBox *autoLaunchBox() const { return auto_; }
  QPushButton *launchButton() const { return launch_; }
  QPushButton *cancelButton() const { return cancel_; }
  QPushButton *backButton() const { return back_; }
  QPushButton *nextButton() const { return next_; }

public slots:
  // Timer 101: one detection step; closes with OK on a release.
  void detectionTick();

private:
  void autoLaunchToggled(bool on);
  void applyScript(WizardScript &script);

  LaunchDetector detector_;
  QTimer timer_;
  StationRuntime *runtime_ = nullptr;
  QLabel *zone_ = nullptr;
  QLabel *tracking_ = nullptr;
  QLabel *range_ = nullptr;
  QCheckBox *auto_ = nullptr;
  QPushButton *launch_ = nullptr;
  QPushButton *cancel_ = nullptr;
  QPushButton *back_ = nullptr;
  QPushButton *next_ = nullptr;
};

// The readiness lines of the dialog.
std::string zoneReadiness(bool nearZone);
std::string rangeReadiness(int coarseCount);

} // namespace station
