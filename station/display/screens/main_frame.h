#pragma once
// The station window: fixed size from the screen, a caption but no system
// buttons, divided into the parameter window and the control panel.
#include <QPointer>
#include <QWidget>

namespace station {

class CParameterWnd;
class CComplexWnd;
class StationImages;
class AcquisitionEvents;
struct StationServices;

class CMainFrame : public QWidget {
  Q_OBJECT
public:
  CMainFrame(const StationImages &images, int screenHeight, StationServices &services,
             AcquisitionEvents *events = nullptr);
  ~CMainFrame() override;

  CParameterWnd *parameterWnd() const { return parameter_; }
  // Null when the panel could not be created (no radar server). Where a
  // radar server is used the panel is there but hidden until it answers.
  CComplexWnd *complexWnd() const;
  // Lets the next close request through (the orderly exit).
  void allowClose() { closeAllowed_ = true; }
  // Centres the window on the screen whose geometry is given.
  void centreOn(const QRect &screen);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  StationServices &services_;
  CParameterWnd *parameter_ = nullptr;
  QPointer<CComplexWnd> complex_;
  bool closeAllowed_ = false;
};

} // namespace station
