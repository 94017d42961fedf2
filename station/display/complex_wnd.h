#pragma once
// The control panel: the right quarter of the station window.
#include <QWidget>

namespace station {

class CComplexWnd : public QWidget {
  Q_OBJECT
public:
  explicit CComplexWnd(QWidget *parent);
};

} // namespace station
