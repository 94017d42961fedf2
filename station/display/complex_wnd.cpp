#include "complex_wnd.h"

namespace station {

CComplexWnd::CComplexWnd(QWidget *parent) : QWidget(parent) {
  setObjectName("Complex");
  setAutoFillBackground(true);
}

} // namespace station
