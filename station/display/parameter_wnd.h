#pragma once
// The parameter window: the left three quarters of the station window.
#include <QWidget>

namespace station {

class StationImages;

class CParameterWnd : public QWidget {
  Q_OBJECT
public:
  CParameterWnd(const StationImages &images, QWidget *parent);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const StationImages &images_;
};

} // namespace station
