#include "main_frame.h"

#include "complex_wnd.h"
#include "parameter_wnd.h"
#include "station/frame_geometry.h"
#include "station/station_clock.h"
#include "station/station_services.h"
#include "station/work_log.h"

#include "acquisition_events.h"

#include <QCloseEvent>
#include <QLabel>

namespace station {

CMainFrame::CMainFrame(const StationImages &images, int screenHeight, StationServices &services,
                       AcquisitionEvents *events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), services_(services) {
  setWindowTitle(QString::fromUtf8(kStationTitle));
  const Rect size = mainFrameSize(screenHeight);
  setFixedSize(size.width, size.height);
  const Rect p = parameterWindowRect(size.width, size.height);
  const Rect c = complexWindowRect(size.width, size.height);
  const StationClock *clock = &services.clock;
  parameter_ =
      new CParameterWnd(images,
                        DisplayContext{StationReadings(services.state), services.link, services.config,
                                       services.log, [clock] { return clock->now(); }, clock->timerMs(1000)},
                        this);
  parameter_->setGeometry(p.x, p.y, p.width, p.height);
  // Over the foot of the parameter window: the faults the station sees now.
  faultLine_ = new QLabel(this);
  faultLine_->setGeometry(p.x + 4, p.y + p.height - 22, p.width - 8, 20);
  faultLine_->setStyleSheet(QStringLiteral("QLabel { color: white; background: #b00000; padding: 0 4px; }"));
  faultLine_->hide();
  if (events) {
    parameter_->connectAcquisition(*events);
    connect(events, &AcquisitionEvents::faultsShown, faultLine_, [this](const QStringList &faults) {
      faultLine_->setText(faults.join(QStringLiteral("; ")));
      faultLine_->setVisible(!faults.isEmpty());
      faultLine_->raise();
    });
  }
  complex_ = new CComplexWnd(services, images, events, this);
  complex_->setGeometry(c.x, c.y, c.width, c.height);
  // The screen's values run while the complex is on, its tabs from a passed
  // check-up on.
  connect(complex_, &CComplexWnd::complexPowerChanged, parameter_, &CParameterWnd::enableValues);
  connect(complex_, &CComplexWnd::parameterTabsChanged, parameter_, &CParameterWnd::enableTabs);
  connect(complex_, &CComplexWnd::creationFailed, this, [this] {
    // The right quarter stays empty; the station cannot be switched on. The
    // panel goes once its link has finished telling.
    if (complex_) {
      complex_->deleteLater();
      complex_ = nullptr;
    }
  });
  complex_->create();
}

CMainFrame::~CMainFrame() {
  // The loop runs on: its news come queued and go nowhere once the windows
  // have gone; the runtime stops it off this thread.
  delete parameter_;
  parameter_ = nullptr;
  delete complex_.data();
  complex_ = nullptr;
}

CComplexWnd *CMainFrame::complexWnd() const {
  return complex_.data();
}

void CMainFrame::centreOn(const QRect &screen) {
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

void CMainFrame::closeEvent(QCloseEvent *event) {
  // The window manager's close does not end the station; the panel's exit does.
  if (closeAllowed_) {
    event->accept();
  } else {
    event->ignore();
  }
}

} // namespace station
