#pragma once
// The control panel: the right quarter of the station window. It shows the
// state of StationModes (buttons, lock boxes, module rows with their lamps)
// and turns clicks into its commands; it keeps the recording timer (timer 1)
// and the warm-up timer (timer 2) and runs the wizards.
#include "station/station_modes.h"

#include <QPointer>
#include <QTimer>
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
class CModeDlg;
class CStatusDlg;

class CComplexWnd : public QWidget, public ModesView {
  Q_OBJECT
public:
  // events: the acquisition loop's news (the module refresh); may be null.
  CComplexWnd(StationServices &services, const StationImages &images, AcquisitionEvents *events,
              QWidget *parent);
  ~CComplexWnd() override;

  // The rest of the panel's creation: the radar server link, the operator
  // protocol and the recording timer. Where a radar server is used the panel
  // stays hidden until the first connection is made, then finishes and shows
  // itself, or emits creationFailed() when the connection is given up; the
  // event loop runs on meanwhile.
  void create();
  bool created() const { return created_; }
  // The link of stations with an outside telemetry processor; null otherwise
  // and before create().
  RadarServerLink *radarServerLink() const { return radarLink_.get(); }

  StationModes &modes() { return *modes_; }
  // A control by its command id (buttons, locks, lamps) or a row text by
  // 1000 + row, the complex status text by 1000.
  QWidget *control(int id) const;
  // The recorder behind the flight button and the recording timer.
  void setFlightRecording(FlightRecording *recording);
  const QTimer &recordingTimer() const { return recordingTimer_; }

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

  // The radar server link of stations with an outside telemetry processor.
  bool startRadarServerLink();
  void stopRadarServerLink();
  void terminateRadarServer();
  void finishCreate();

  void buildControls();
  void layoutControls();
  QPixmap lampImage(Lamp lamp) const;

  StationServices &s_;
  const StationImages &images_;
  std::unique_ptr<StationModes> modes_;
  QTimer recordingTimer_; // timer 1
  QTimer warmUpTimer_;    // timer 2
  QLabel *complexText_ = nullptr;
  std::map<int, QWidget *> controls_;
  std::map<int, TabbedText *> rowTexts_;
  std::map<int, QPushButton *> lamps_;
  std::map<int, QPushButton *> buttons_;
  std::map<int, QCheckBox *> locks_;
  QWidget *powerGroup_ = nullptr;
  QWidget *rowsGroup_ = nullptr;
  std::unique_ptr<RadarServerLink> radarLink_;
  bool created_ = false;
  QPointer<CModeDlg> modeDlg_;
  QPointer<CStatusDlg> statusDlg_;
};

} // namespace station
