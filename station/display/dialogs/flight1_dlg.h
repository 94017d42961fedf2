#pragma once
// The flight start dialog: readiness of the radar for the release, "Пуск" at
// the moment of release, or "Автопуск" and the station detects the release
// itself while it keeps the samples of the early ascent. The detection, its
// trace file and its clock are the station runtime's; the dialog only arms it
// and closes on its news.
#include "station/launch_detector.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace station {

class WizardScript;
class StationRuntime;
class AcquisitionEvents;

class CFlight1Dlg : public QDialog {
  Q_OBJECT
public:
  // Opening reads the zone and the range record for the readiness lines and
  // gives the runtime a fresh launch detection; "Автопуск" arms and disarms
  // it, and the runtime's news of the release (on `events`) closes the
  // dialog.
  CFlight1Dlg(StationRuntime &runtime, AcquisitionEvents &events, QWidget *parent = nullptr);
  // Shows the dialog modally. With a script, its next action for this
  // dialog ticks "Автопуск" (field 1006) and presses "Пуск" (1) or
  // "Отмена" (2); without an action for it the dialog is cancelled.
  int run(WizardScript *script = nullptr);
  const LaunchDetector *detector() const;

  QLabel *zoneLine() const { return zone_; }
  QLabel *trackingLine() const { return tracking_; }
  QLabel *rangeLine() const { return range_; }
  QCheckBox *autoLaunchBox() const { return auto_; }
  QPushButton *launchButton() const { return launch_; }
  QPushButton *cancelButton() const { return cancel_; }
  QPushButton *backButton() const { return back_; }
  QPushButton *nextButton() const { return next_; }

private:
  void autoLaunchToggled(bool on);
  void applyScript(WizardScript &script);

  StationRuntime &runtime_;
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
