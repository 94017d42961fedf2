#pragma once
// The control panel: the right quarter of the station window. It shows the
// state of StationModes (buttons, lock boxes, module rows with their lamps)
// and turns clicks into its commands, and it runs the wizards. The station
// runtime keeps the recording and warm-up timers, the radar server link and
// the operator protocol: the application's, or the panel's own when it is
// made alone.
#include "station/station_modes.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QCheckBox;

namespace station {

struct StationServices;
class StationImages;
class AcquisitionEvents;
class TabbedText;
class RadarServerLink;
class StationRuntime;
class RuntimeDriver;
class QuestionBox;
class CModeDlg;
class CStatusDlg;

class CComplexWnd : public QWidget, public ModesView {
  Q_OBJECT
public:
  // events: the acquisition loop's and the runtime's news; may be null.
  // Without a runtime in the services the panel makes and drives its own,
  // with `events` (or its own relay) as the observer.
  CComplexWnd(StationServices &services, const StationImages &images, AcquisitionEvents *events,
              QWidget *parent);
  ~CComplexWnd() override;

  // The rest of the panel's creation: the runtime's (the radar server link,
  // the operator protocol and the recording timer). Where a radar server is
  // used the panel stays hidden until the first connection is made, then
  // shows itself, or emits creationFailed() when the connection is given up;
  // the event loop runs on meanwhile.
  void create();
  bool created() const { return created_; }
  // The link of stations with an outside telemetry processor; null before create().
  RadarServerLink *radarServerLink() const;
  StationRuntime &runtime() const { return *runtime_; }

  StationModes &modes() { return *modes_; }
  // A control by its command id (buttons, locks, lamps) or a row text by
  // 1000 + row, the complex status text by 1000.
  QWidget *control(int id) const;
  // The recorder behind the flight button and the recording timer.
  void setFlightRecording(FlightRecording *recording);

  // The windows the panel opens.
  void openSettings() override;
  void openModeDialog() override;
  void closeModeDialog() override;
  void openStatusDialog(const std::string &title, const std::string &condition, int module) override;

public slots:
  // Once per acquisition cycle (queued from the loop's thread).
  void refreshModules();

signals:
  // The parameter screen follows: values on while the complex is on, tabs
  // usable after a passed check-up.
  void complexPowerChanged(bool on);
  void parameterTabsChanged(bool enabled);
  // The operator confirmed the exit.
  void exitRequested();
  // No radar server could be reached: the panel must not be created.
  void creationFailed();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  // ModesView
  void panelChanged() override;
  bool runPowerOnWizard() override;
  bool runCheckUpWizard(bool &openExtraPanel) override;
  bool runPreFlightWizard() override;
  void setWarmUpTimer(bool running) override;
  void closeProgram() override;

  void finishCreate();

  void buildControls();
  void layoutControls();
  QPixmap lampImage(Lamp lamp) const;

  StationServices &s_;
  const StationImages &images_;
  // The panel's own runtime, when the services bring none.
  std::unique_ptr<AcquisitionEvents> ownEvents_;
  std::unique_ptr<QuestionBox> ownQuestions_;
  std::unique_ptr<StationRuntime> ownRuntime_;
  StationRuntime *runtime_ = nullptr;
  RuntimeDriver *driver_ = nullptr;
  std::unique_ptr<StationModes> modes_;
  QLabel *complexText_ = nullptr;
  std::map<int, QWidget *> controls_;
  std::map<int, TabbedText *> rowTexts_;
  std::map<int, QPushButton *> lamps_;
  std::map<int, QPushButton *> buttons_;
  std::map<int, QCheckBox *> locks_;
  QWidget *powerGroup_ = nullptr;
  QWidget *rowsGroup_ = nullptr;
  bool created_ = false;
  QPointer<CModeDlg> modeDlg_;
  QPointer<CStatusDlg> statusDlg_;
};

} // namespace station
