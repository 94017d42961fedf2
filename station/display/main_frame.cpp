#include "main_frame.h"

#include "complex_wnd.h"
#include "parameter_wnd.h"
#include "station/frame_geometry.h"
#include "station/station_services.h"
#include "station/work_log.h"
#include "telemetry/acquisition_loop.h"

#include <QCloseEvent>

namespace station {

CMainFrame::CMainFrame(const StationImages &images, int screenHeight, StationServices &services,
                       AcquisitionEvents *events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), services_(services) {
  setWindowTitle(QString::fromUtf8(kStationTitle));
  const Rect size = mainFrameSize(screenHeight);
  setFixedSize(size.width, size.height);
  const Rect p = parameterWindowRect(size.width, size.height);
  const Rect c = complexWindowRect(size.width, size.height);
  parameter_ = new CParameterWnd(images, this);
  parameter_->setGeometry(p.x, p.y, p.width, p.height);
  complex_ = new CComplexWnd(services, images, events, this);
  complex_->setGeometry(c.x, c.y, c.width, c.height);
  if (!complex_->create()) {
    // The right quarter stays empty; the station cannot be switched on.
    delete complex_;
    complex_ = nullptr;
  }
}

CMainFrame::~CMainFrame() {
  // The loop goes first: it must not report to windows that are going.
  services_.loop.stop();
  delete parameter_;
  parameter_ = nullptr;
  delete complex_;
  complex_ = nullptr;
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
