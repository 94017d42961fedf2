#include "parameter_wnd.h"

#include "station_images.h"

#include <QPainter>

namespace station {

CParameterWnd::CParameterWnd(const StationImages &images, QWidget *parent)
    : QWidget(parent), images_(images) {
  setObjectName("Parameter");
}

void CParameterWnd::paintEvent(QPaintEvent *) {
  // Until live values arrive the window shows the station picture.
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 64));
  const QPixmap pic = images_.image(kPicture);
  if (!pic.isNull()) {
    p.drawPixmap((width() - pic.width()) / 2, (height() - pic.height()) / 2, pic);
  }
}

} // namespace station
